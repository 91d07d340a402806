// The command table: every row with its name, id, kind, code and 14 op lists, checked against the
// listing in the fixtures, and the rules the rows follow.
#include "command/CommandTableRowT.h"
#include "command/OpDefTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line per row: row|name|id|kind|code|list 0|...|list 13.
std::vector<std::vector<std::string>> listing() {
    // A fixture that cannot be opened gives no rows, and the row count check of the caller then
    // fails.
    std::ifstream in(std::string(PVS_FIXTURES) + "/command/command_table.txt");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Each turn takes the text up to the next bar, and the last field follows the loop because
        // no bar ends it. Empty fields are kept: a||b gives a, an empty string and b, so an empty
        // op list still holds its place.
        for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            fields.push_back(line.substr(start, bar - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

TEST(CmdTable, EveryRowHasItsNameIdKindCodeAndFourteenOpLists) {
    const auto rows = listing();
    ASSERT_EQ(rows.size(), size_t(kCmdTableRows));
    for (int32_t r = 0; r < kCmdTableRows; ++r) {
        const auto& f = rows[r];
        // Stops the test before f is indexed: 5 leading fields and 14 lists make 19, the last at
        // index 18.
        ASSERT_EQ(f.size(), 5u + SlotCountE) << r;
        const CommandTableRowT& row = CmdTable[r];
        EXPECT_EQ(std::stoi(f[0]), r);
        EXPECT_EQ(row.name, f[1]) << r;
        EXPECT_EQ(row.id, std::stoi(f[2])) << row.name;
        EXPECT_EQ(row.kind, std::stoi(f[3])) << row.name;
        EXPECT_EQ(row.code, std::stoi(f[4])) << row.name;
        EXPECT_EQ(row.reserved, 0) << row.name;
        for (int32_t s = 0; s < SlotCountE; ++s)
            EXPECT_EQ(row.opList[s], f[5 + s]) << row.name << " slot " << s;
    }
}

// The last word in upper case, so that a list ending in Cancel matches CANCEL. A list without
// words gives an empty string.
std::string lastWord(const char* list) {
    std::istringstream words(list);
    std::string word, last;
    while (words >> word)
        last = word;
    // The cast is needed because toupper is undefined for negative char values.
    for (char& c : last)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return last;
}

TEST(CmdTable, RowsFollowTheTablesRules) {
    EXPECT_STREQ(CmdTable[0].name, "DefaultCmd");
    EXPECT_STREQ(CmdTable[1].name, "DragCmd");
    EXPECT_EQ(CmdTable[1].id, 2);
    EXPECT_STREQ(CmdTable[kCmdTableRows - 1].name, "pvsNullCmd");
    EXPECT_EQ(CmdTable[kCmdTableRows - 1].id, kNullCmdId);

    int cancelPushActions = 0, cancelEscapes = 0;
    std::map<int32_t, int32_t> firstRowOfId;
    std::set<std::string> names;
    for (int32_t r = 0; r < kCmdTableRows; ++r) {
        const CommandTableRowT& row = CmdTable[r];
        EXPECT_TRUE(row.kind == 0 || row.kind == 1 || row.kind == 2 || row.kind == 4) << row.name;
        EXPECT_TRUE(row.code >= 0 && row.code <= 39) << row.name;
        EXPECT_LE(row.id, kNullCmdId) << row.name;
        if (lastWord(row.opList[SlotActionE]) == "CANCELPUSH") ++cancelPushActions;
        if (lastWord(row.opList[SlotEscapeE]) == "CANCEL") ++cancelEscapes;
        names.insert(row.name);
        // emplace does not overwrite, so the map keeps the first row of each id, as the
        // dictionary's lookup does.
        firstRowOfId.emplace(row.id, r);
        // No op list of the table uses script items or groups.
        for (const char* list : row.opList)
            EXPECT_EQ(std::string(list).find_first_of("~!<>"), std::string::npos) << row.name;
    }
    // Both counts are exact: a row that gains or loses CancelPush at the end of its Action list,
    // or Cancel at the end of its Escape list, changes them.
    EXPECT_EQ(cancelPushActions, 142);
    EXPECT_EQ(cancelEscapes, 120);
    // Only the new-window view command appears twice; a lookup finds its first row.
    EXPECT_EQ(names.size(), size_t(kCmdTableRows - 1));
    EXPECT_EQ(firstRowOfId.at(44), 119);
    EXPECT_STREQ(CmdTable[129].name, CmdTable[119].name);
}

} // namespace
