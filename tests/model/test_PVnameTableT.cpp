#include "model/PVnameTableT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names that share their length and their first, middle and last characters land on the same key: only
// the comparison tells them apart.
const PVnameTableT<int> kLookAlikes = {
    {"ReadoutNameVisualLabel", 1}, {"ReadoutIndeVisualLabel", 2}, {"ReadoutDepeVisualLabel", 3},
    {"Format", 4},                 {"Fxrmat", 5},                 {"", 6},
    {"Format", 7}, // given twice: the first code stays
};

TEST(PVnameTableT, FindsEachNameAndOnlyItsOwn) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"ReadoutNameVisualLabel", 1},
        {"ReadoutIndeVisualLabel", 2},
        {"ReadoutDepeVisualLabel", 3},
        {"Format", 4},
        {"Fxrmat", 5},
        {"", 6},
        {"Fyrmat", -1},                 // same length, first, middle and last characters as two names
        {"format", -1},                 // case counts
        {"Forma", -1},                  // a prefix is not the name
        {"ReadoutTypeVisualLabel", -1}, // one of a family the table does not hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(kLookAlikes.Find(StringC(c.name), -1), c.code) << '"' << c.name << '"';
}

TEST(PVnameTableT, LargeTablesFindEveryName) {
    // More names than the smallest table holds: it grows, and searches that run past its end go round.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("Mkr" + std::to_string(i) + (i % 2 ? "Label" : "Value"));
    std::vector<std::pair<std::string_view, int>> rows;
    for (size_t i = 0; i < names.size(); ++i)
        rows.emplace_back(names[i], int(i));
    const PVnameTableT<int> table(rows);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(table.Find(StringC(names[i]), -1), int(i)) << names[i];
    EXPECT_EQ(table.Find(StringC("Mkr300Value"), -1), -1);
    EXPECT_EQ(table.Find(StringC("Mkr1Value"), -1), -1);
}

} // namespace
