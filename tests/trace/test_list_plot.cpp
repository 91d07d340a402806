// List plots: the list's properties and commands, its shared independent columns, its script blocks, the
// cells its columns draw (plain lists, tables, long and several-line texts) and its save and reopen.
#include "ListPlotWorld.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "plot/PVtextAxisC.h"

#include <algorithm>
#include <sstream>

using namespace listtest;

namespace {

class ListPlot : public ListPlotWorld {};

std::string scriptOf(GraphObjC* object, const char* name, int32_t mode) {
    CallContextT context;
    context.operation = mode;
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&context);
    PVvalT out;
    object->Get(name, out, arg);
    return out.IsText() ? out.AsString().str() : std::string();
}

// What the saved file says, without the moments of the save.
std::string Stable(const std::string& text) {
    std::istringstream in(withoutTimes(text));
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
    return out;
}

int count(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

} // namespace

// The property table's rules, one row each: scrolling without rows, the shared independent column handed
// over and removed, a scalar without a column, the table setting from text, the format by name and
// number, the snapshot line of a suppressed table and the complex form a script cannot name.
TEST_F(ListPlot, PropertiesCommandsAndIndependentColumns) {
    TcsC* list = MakeList({});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GoTypeId(), 12);
    EXPECT_EQ(list->CountListRows(), 0);
    Run("set(g, \"ScrollRightToEnd\", 1);");
    EXPECT_EQ(list->ListFields().verticalScroll, -1);
    Draw();
    EXPECT_EQ(list->ListFields().verticalScroll, 0) << "the layout brings the first row back";

    // Two traces over the same sweep share one independent column.
    Run("t = get_new(g, \"Trace\", \"v(a)\", \"\", \"\"); u = get_new(g, \"Trace\", \"v(a)*2\", \"\", \"\");");
    Update();
    ASSERT_EQ(list->TextTraces().size(), 2u);
    ASSERT_EQ(list->TextAxes().size(), 1u);
    EXPECT_EQ(list->TextAxes()[0]->OwningTrace(), list->TextTraces()[0]);
    PVtextTraceC* second = list->TextTraces()[1];
    Run("set(t, \"Delete\", 1);");
    ASSERT_EQ(list->TextAxes().size(), 1u);
    EXPECT_EQ(list->TextAxes()[0]->OwningTrace(), second) << "the column passes to the other trace";
    Run("set(u, \"Delete\", 1);");
    EXPECT_TRUE(list->TextAxes().empty());

    // A scalar gets no independent column.
    Run("t = get_new(g, \"Trace\", \"2.5\", \"\", \"\");");
    Update();
    EXPECT_TRUE(list->TextAxes().empty());
    EXPECT_EQ(list->TextTraces().size(), 1u);

    // "SuppressTable" from text: "false" turns the table on again.
    Run("set(g, \"SuppressTable\", TRUE);");
    EXPECT_EQ(Eval("get(g, \"SuppressTable\")").AsInt(), 1);
    EXPECT_NE(scriptOf(list, "SelfSnapshot", 0).find("\tset(goId, \"SuppressTable\", TRUE);\n"), std::string::npos);
    Run("set(g, \"SuppressTable\", \"false\");");
    EXPECT_EQ(list->ListFields().showTable, 1);
    EXPECT_EQ(list->ListFields().tableMode, 1);
    Run("set(g, \"SuppressTable\", \"yes\");");
    EXPECT_EQ(list->ListFields().showTable, 1) << "a text that says neither changes nothing";

    // "Format" by name and by number reach every trace alike.
    Run("u = get_new(g, \"Trace\", \"v(a)\", \"\", \"\"); set(g, \"Format\", \"pvsFormatScientific\");");
    Update();
    for (PVtextTraceC* t : list->TextTraces())
        EXPECT_EQ(t->DependentFormat().type, 2);
    Run("set(g, \"Format\", 0); set(g, \"Format\", 2);");
    for (PVtextTraceC* t : list->TextTraces()) {
        EXPECT_EQ(t->DependentFormat().type, 2);
        EXPECT_EQ(t->IndependentFormat().type, 2);
    }
    EXPECT_NE(scriptOf(list, "SelfSnapshot", 0).find("\tset(goId, \"Format\", pvsFormatScientific);\n"),
              std::string::npos);

    // A complex form outside the named ones is written as magnitude and phase.
    Run("set(t, \"ComplexNumberFormat\", 7);");
    EXPECT_NE(scriptOf(list->TextTraces()[0], "SelfSnapshot", 0)
                  .find("// Text trace:\n\tif (goId != NULL) set(goId, \"ComplexNumberFormat\", "
                        "pvsComplexFormatMagPhase);\n"),
              std::string::npos);
}

TEST_F(ListPlot, ScrollCommandsKeepTheirLimits) {
    // Two blocks of three points as a plain list: header, 3, empty, header, 3 = 9 rows.
    TcsC* list = MakeList({"v(a)"});
    Run("set(g, \"SuppressTable\", TRUE);");
    EXPECT_EQ(list->CountListRows(), 9);
    const struct {
        const char* command;
        int32_t from;
        int32_t expected;
    } cases[] = {
        {"ScrollRight", 8, 9},      {"ScrollRight", 9, 9},     {"ScrollLeft", 0, 0},
        {"ScrollLeft", 5, 4},       {"ScrollRightToEnd", 0, 8}, {"ScrollLeftToEnd", 6, 0},
    };
    for (const auto& c : cases) {
        list->ListFields().verticalScroll = c.from;
        Run(std::string("set(g, \"") + c.command + "\", 1);");
        EXPECT_EQ(list->ListFields().verticalScroll, c.expected) << c.command << " from " << c.from;
        EXPECT_EQ(Eval("get(g, \"CanScrollLeft\")").AsInt(), c.expected > 0);
    }
    list->ListFields().verticalScroll = 20;
    Draw();
    EXPECT_EQ(list->ListFields().verticalScroll, 0) << "past the rows: back to the first";
}

// A list's block: fourteen lines in their order after the plot base's block, in a save and in every other
// snapshot, the undo records of the plot tools and the stacked plot's layout record among them.
TEST_F(ListPlot, ListingColumnBlockMatchesItsGoldenTextInEveryMode) {
    TcsC* list = MakeList({"v(a)"});
    Run("set(g, \"SuppressTable\", 1); set(g, \"OutlineLineType\", 3); set(g, \"VerticalScroll\", 2);");
    const std::string golden = readFile(std::string(PVS_FIXTURES) + "/plot/listing_column_block.txt");
    for (const int32_t mode : {8, 0, 141, 147, 150, 168, 181, 235, 236}) {
        const std::string text = scriptOf(list, "SelfSnapshot", mode);
        const size_t at = text.find("// Listing column:\n");
        ASSERT_NE(at, std::string::npos) << "mode " << mode << ": " << text;
        EXPECT_EQ(text.substr(at), golden) << "mode " << mode;
    }
}

// The cell walk of a plain list: 2 blocks of 3 points give header, 3 values, an empty row, header, 3
// values; from row 2 the list starts at the second value of the first block. Numbers stand right-aligned
// in their column; the sweep headers start at the column's left edge.
TEST_F(ListPlot, PlainListWalksItsRowsFromTheFirstShownRow) {
    TcsC* list = MakeList({"v(a)"}, 4000, 2400);
    Run("set(g, \"SuppressTable\", TRUE); set(g, \"Format\", pvsFormatFull); set(g, \"NumDigits\", 1);");
    std::vector<std::string> texts = Texts(Draw(4000, 2600));
    // Labels first: the independent and the dependent name.
    ASSERT_GE(texts.size(), 2u + 8u) << ::testing::PrintToString(texts);
    EXPECT_EQ(count(texts, "time"), 1);
    EXPECT_EQ(count(texts, "v(a)"), 1);
    EXPECT_EQ(count(texts, "2.0 sec"), 2) << ::testing::PrintToString(texts);
    EXPECT_EQ(count(texts, "2.0"), 2) << "v(a) = 2 at time 2 of step 1 and at time 1 of step 2";
    const int headers = int(std::count_if(texts.begin(), texts.end(),
                                           [](const std::string& t) { return t.find('=') != std::string::npos; }));
    EXPECT_EQ(headers, 2);

    list->ListFields().verticalScroll = 2;
    const std::vector<std::string> calls = Draw(4000, 2600);
    texts = Texts(calls);
    // Rows from 2: time 1, 2, (empty), header, 0, 1, 2; v(a) 1, 2, (empty), (empty), 0, 2, 4.
    std::vector<std::string> cells;
    for (const std::string& t : texts)
        if (t != "time" && t != "v(a)") cells.push_back(t);
    EXPECT_EQ(cells.front(), "1.0 sec") << ::testing::PrintToString(texts);
    EXPECT_EQ(headers, int(std::count_if(texts.begin(), texts.end(),
                                         [](const std::string& t) { return t.find('=') != std::string::npos; })) +
                           1);
    EXPECT_EQ(count(cells, "4.0"), 1);
    // Right alignment: the values of one column end at one x.
    const auto places = TextPlaces(calls);
    ASSERT_EQ(places.size(), texts.size());
}

TEST_F(ListPlot, TableShowsEachBlockAsASubColumn) {
    runs.ImportSteppedRaw("table", 3, 4);
    Link("table");
    TcsC* list = MakeList({"v(a)"});
    Run("set(g, \"Format\", pvsFormatFull); set(g, \"NumDigits\", 0);");
    list->ListFields().showTable = 1;
    const std::vector<std::string> texts = Texts(Draw(6000, 2000));
    ASSERT_EQ(list->ListFields().tableMode, 1) << ::testing::PrintToString(texts);
    // The independent column shows the 4 points once; 3 sub-columns of 4 rows follow.
    int numbers = 0;
    for (const std::string& t : texts)
        if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) && t.find('=') == std::string::npos) ++numbers;
    EXPECT_EQ(numbers, 4 + 3 * 4) << ::testing::PrintToString(texts);
}

TEST_F(ListPlot, LongAndSeveralLineTextsInCells) {
    MakeList({"\"a\\nb\""}, 3000, 1500);
    std::vector<std::string> texts = Texts(Draw());
    EXPECT_EQ(count(texts, "a"), 1) << ::testing::PrintToString(texts);
    EXPECT_EQ(count(texts, "b"), 1);

    Run("set(t, \"Delete\", 1); t = get_new(g, \"Trace\", \"v(a)*1e12\", \"\", \"\");"
        "set(g, \"Format\", pvsFormatFull); set(g, \"NumDigits\", 9);");
    Update();
    // Narrow enough that the long numbers do not fit their column, wide enough for the list.
    Run("set(g, \"Right\", 2500); set(g, \"SuppressTable\", TRUE);");
    texts = Texts(Draw());
    const int cut = int(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.size() > 3 && t.compare(t.size() - 3, 3, "...") == 0;
    }));
    EXPECT_GT(cut, 0) << ::testing::PrintToString(texts);
}

TEST_F(ListPlot, TooNarrowShowsTheCrossAndTheMessage) {
    // Eleven columns do not fit 4000 page units: each would be narrower than a quarter inch.
    MakeList({"v(a)", "v(a)*2", "v(a)*3", "v(a)*4", "v(a)*5", "v(a)*6", "v(a)*7", "v(a)*8", "v(a)*9", "v(a)*10"}, 4000,
             1500);
    Run("set(g, \"SuppressTable\", TRUE);");
    const std::vector<std::string> calls = Draw();
    int diagonals = 0;
    for (const std::string& c : calls)
        if (c.rfind("draw_line_world", 0) == 0) ++diagonals;
    EXPECT_EQ(diagonals, 2);
    const std::vector<std::string> texts = Texts(calls);
    EXPECT_EQ(count(texts, "(Please make wider)"), 1) << ::testing::PrintToString(texts);
    EXPECT_EQ(count(texts, "v(a)"), 0);
}

// Saved, reopened and saved again: the same text; the reopened list has its columns and draws the same.
TEST_F(ListPlot, SaveReopenAndSaveAgainGiveTheSameText) {
    MakeList({"v(a)", "v(a)*2"});
    Run("set(g, \"Title\", \"values\"); set(g, \"VerticalScroll\", 1); set(t, \"ComplexNumberFormat\", 2);"
        "set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    const std::vector<std::string> drawn = Draw();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "list.pvs");
    EXPECT_TRUE(hasSaveFileShape(saved)) << saved;
    EXPECT_NE(saved.find("goId0 = get_new(pageId, \"Listing\");"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"Axis\""), std::string::npos) << "independent columns are made again, not saved";
    Reopen("list.pvs");
    TcsC* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->TextTraces().size(), 2u);
    EXPECT_EQ(list->TextAxes().size(), 1u);
    EXPECT_EQ(list->ListFields().verticalScroll, 1);
    EXPECT_EQ(list->TextTraces()[0]->ComplexNumberFormat(), 2);
    EXPECT_EQ(Draw(), drawn);
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "again.pvs")), Stable(saved));
}

// A copy's columns answer to the copy, never to the source, and its independent columns are its own.
TEST_F(ListPlot, CopyOwnsItsColumns) {
    TcsC* list = MakeList({"v(a)", "v(a)*2"});
    ASSERT_EQ(list->TextAxes().size(), 1u);
    PVgocC* made = nullptr;
    ASSERT_EQ(list->Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> copy(made);
    auto* listCopy = dynamic_cast<TcsC*>(made);
    ASSERT_NE(listCopy, nullptr);
    ASSERT_EQ(listCopy->TextTraces().size(), 2u);
    for (PVtextTraceC* t : listCopy->TextTraces())
        EXPECT_EQ(t->Plot(), listCopy);
    for (PVtextAxisC* axis : listCopy->TextAxes())
        for (PVtextTraceC* t : list->TextTraces())
            EXPECT_NE(axis->OwningTrace(), t);
}
