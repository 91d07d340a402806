// The script texts the program writes and reads (documents, undo records, plots, markers, command logs)
// run against recording natives.
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zsltest;

namespace {

// Compares whole recorded lines, so argument text must match exactly, including quotes and number
// format. It says nothing about how often or in which order the call was made.
bool Called(const std::string& line) {
    return std::find(Calls().begin(), Calls().end(), line) != Calls().end();
}

class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRecordingVocabulary();
        // These assignments give the fixtures the global names they use without defining them.
        // They stay defined for the later RunPvs and ReadFixture calls of the same test.
        ASSERT_TRUE(
            RunPvs("pvoId = get_pvs(); goId = get_pvs(); pvsId = goId; plotId = goId; legendID = goId;"
                   "sysId = get_pvs(); V = get_pvs(); pageId = get_pvs(); pvDefaultId = get_pvs();"
                   "PVSnumTraceTypes = 9;"));
        // Several tests compare the complete call list, so whatever the setup script recorded has
        // to be dropped before the test body starts.
        Calls().clear();
        KidCount() = 3;
    }
    // Returns the result of autil_read_file unchanged; the tests take 1 as success.
    int ReadFixture(const std::string& name) {
        return autil_read_file("PVS_ZSL", (std::string(PVS_FIXTURES) + "/zsl/" + name).c_str());
    }
    // A member, so it is capturing before SetUp runs: a message from the setup script would also
    // fail a test that expects none.
    CaptureC capture_;
};

struct FixtureCaseT {
    const char* file;
    std::vector<std::string> expected; // calls that must have been recorded
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ScriptsTest.
class ScriptFixtureTest : public ScriptsTest, public ::testing::WithParamInterface<FixtureCaseT> {};

TEST_P(ScriptFixtureTest, RunsToItsEnd) {
    ASSERT_EQ(1, ReadFixture(GetParam().file)) << capture_.messages();
    // The return value alone is not enough: a fixture must also finish without a single message.
    EXPECT_EQ("", capture_.messages());
    // Each expected call has to occur somewhere in the record; extra calls and a different order
    // pass.
    for (const std::string& call : GetParam().expected)
        EXPECT_TRUE(Called(call)) << call;
}

// The expected strings carry two layers of escapes. C:\\\\data in this source is C:\\data in the
// record, which is script text for C:\data. Values such as 3000000001 and 4294967295 lie above
// 2147483647, so they show that a Uid or colour is not squeezed into a signed 32-bit integer. The
// handle is recorded as h whichever variable held it.
INSTANTIATE_TEST_SUITE_P(
    NotesTexts, ScriptFixtureTest,
    ::testing::Values(
        FixtureCaseT{
            "document.pvs",
            {"pvs_get_exec_path(\"" PVS_FIXTURES "/zsl/document.pvs\")", "set(h, \"Name\", \"doc.pvs\")",
             "get(h, \"DatasetServer\")", "get_new(h, \"DatasetAlias\", \"run1\", \"C:\\\\data\\\\run1.ds\")",
             "get_first(h, \"Page\")", "get_new(h, \"Page\")", "set(h, \"Uid\", 3000000001)",
             "set(h, \"Bottom\", -65432)", "set(h, \"Yrot\", 6.283185)", "set(h, \"Moveable\", TRUE)",
             "set(h, \"String\", \"say \\\"hi\\\"\\nline two \\\\ end\")",
             "set(h, \"ComplexNumberFormat\", 1)", "set(h, \"Uid\", 4294967295)",
             "set(h, \"DisplayOrder\", list(25163, 9842, 770))", "get_next(h)",
             "set(h, \"EnableExpressionUpdates\", TRUE)"}},
        FixtureCaseT{"delete_contents.zsl", {"set(h, \"Delete\", 1)", "get_first(h, \"Kid\")"}},
        FixtureCaseT{"plot.zsl",
                     {"set(h, \"LegendOnOff\", TRUE)", "get_new(h, \"Axis\", 1, \"X Axis\")",
                      "set(h, \"Uid\", 2147483648)", "set(h, \"MinValue\", -1e+300)",
                      "set(h, \"StepSize\", 0.4)", "set(h, \"TraceType\", 8)",
                      "set(h, \"DensityStartColor\", 4294967295)",
                      "get_new(h, \"MarkerNew\", \"m1\", \"\\\"freq\\\"\", 0, \"\\\"\\\"\", \"\", 0, \"\")",
                      "get_new(h, \"Legend\", 10, -20)", "get_first(h, \"StackedGo\")",
                      "set(h, \"DeleteAllPlots\", NULL)", "set(h, \"Expression\", NULL)", "get(h, \"Type\")",
                      "set(h, \"Status\", 0)", "set(h, \"InitPlot\", 0)"}},
        FixtureCaseT{
            "markers.zsl",
            {"set(h, \"IndepStart\", -1)", "set(h, \"IndepStop\", 1000000000.0)",
             "set(h, \"LegendViewBoxOffset\", list(5, -5))", "set(h, \"ComplexNumberFormat\", 1)",
             "get_new(h, \"LineMarkerNew\", \"m1\", \"1e9\", 0, \"1000000000\", \"dB(S(2,1))\", 0, 0)",
             "set(h, \"One5Xorigin\", 1.5e-05)",
             "set(h, \"DataPointsList\", list(list(\"1\", \"2\"), list(\"3\", \"4\")))",
             "set(h, \"Event\", 1, list(1200, 3400, 0))", "set(h, \"Lclk\", \"HitSelect\")",
             "set(h, \"MkrMove\", -1)"}},
        FixtureCaseT{"document_function.pvt", {"get_new(h, \"Box\")", "set(h, \"Right\", 10)"}}));

TEST_F(ScriptsTest, UndoRecordDefinedByStatementThenCalledByName) {
    // The undo wrapper has no line break before its closing brace.
    ASSERT_EQ(1, ReadFixture("undo_record.zsl"));
    // The wrapper takes a handle, so one is fetched by name first; clearing the calls afterwards
    // leaves only those made by the undo record.
    AvalT* handle = nullptr;
    ASSERT_EQ(1, autil_callv("PVS_ZSL", "get_pvs", &handle, 0, nullptr));
    Calls().clear();
    // Starts as a non-null dummy, so the nullptr check below proves that the call stored its
    // result and did not merely leave the variable alone.
    AvalT* result = reinterpret_cast<AvalT*>(1);
    const AvalT* args[] = {handle};
    EXPECT_EQ(1, autil_callv("PVS_ZSL", "PVSundoRedo", &result, 1, args));
    EXPECT_EQ(nullptr, result);
    // Comparing the whole vector fixes the order and the number of the calls as well as their
    // text.
    EXPECT_EQ((std::vector<std::string>{"set(h, \"Status\", 3)", "set(h, \"SlotState\", 1)",
                                        "set(h, \"Delete\", 0)", "set(h, \"RebuildPageMenu\", 0)"}),
              Calls());
    aval_free_value(handle);
}

TEST_F(ScriptsTest, StatementsOfTheCommandLogRunOneByOne) {
    const char* lines[] = {"\t set(sysId, \"Command\", 8);",
                           "\t set(sysId, \"Event\", 1, list(1200, 3400, 0));",
                           "set(pvsId, \"NewObjPath\", \"C:\\\\dir\\\\x\");"};
    // Each line is a run of its own, so sysId and pvsId must outlive the run that set them in
    // SetUp.
    for (const char* line : lines)
        EXPECT_EQ(1, RunPvs(line)) << line;
    EXPECT_EQ((std::vector<std::string>{"set(h, \"Command\", 8)", "set(h, \"Event\", 1, list(1200, 3400, 0))",
                                        "set(h, \"NewObjPath\", \"C:\\\\dir\\\\x\")"}),
              Calls());
}

TEST_F(ScriptsTest, DefaultsSnapshotSkipsCommentedEntries) {
    // The first two entries are commented out and must leave no trace in the calls. The last one
    // shows that % signs pass through unchanged and that PROPformatForZSL arrives as 1.
    EXPECT_EQ(1, RunPvs("// PVS Defaults:\n"
                        "\t //set(pvDefaultId, \"BackupFileExtension\", \"~\");\n"
                        "\t //set(pvDefaultId, \"SnapDistanceX\", 0.125000);\n"
                        "\tset(pvDefaultId, \"GridOn\", 1);\n"
                        "\tset(pvDefaultId, \"TimeFormatString\", \"%H:%M\", PROPformatForZSL);\n"));
    EXPECT_EQ(
        (std::vector<std::string>{"set(h, \"GridOn\", 1)", "set(h, \"TimeFormatString\", \"%H:%M\", 1)"}),
        Calls());
}

TEST_F(ScriptsTest, VocabularyConstantsReadFromScripts) {
    struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"PVS_ZSL_VOC_NAME", "\"PVS_ZSL\""},
        {"pvsPlotLogoTitle", "\"XOL Logo\""},
        {"PROPlazyReference", "4"},
        {"pvsMenuText24 == pvsMarkerPrompt", "1"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so its output holds that case's text alone.
        // identify_value gives source text, which is why string values are expected with their
        // quotes and integers without.
        CaptureC out;
        ASSERT_EQ(1, RunPvs(std::string("print(identify_value(") + c.expression + "));")) << c.expression;
        EXPECT_EQ(std::string(c.value) + "\n", out.output()) << c.expression;
    }
    CaptureC errors;
    // The vocabulary holds this name only with trailing blanks, which a script identifier cannot
    // contain, so the run fails with 0 and an error naming the word.
    EXPECT_EQ(0, RunPvs("x = LB_DRAG_STOP;"));
    EXPECT_NE(std::string::npos, errors.messages().find("undefined name 'LB_DRAG_STOP'"));
}

} // namespace

namespace {

// Calls by name carry strings, integers, booleans, lists (nested, mixed) and handles both ways.
TEST_F(ScriptsTest, CallsByNameCarryEveryKind) {
    // Returns its arguments swapped, then the first one again after a trip through a list and nth.
    // For a = "s" and b = 12 the result is list(12, "s", "s").
    ASSERT_EQ(1, RunPvs("defun echo_pair(a, b) { return list(b, a, nth(0, list(a))); }"));
    EXPECT_NE(nullptr, avoc_find_word(avoc_find("PVS_ZSL"), "nth")); // a "ZSL" word seen from "PVS_ZSL"
    AvalT* handle = nullptr;
    ASSERT_EQ(1, autil_callv("PVS_ZSL", "get_pvs", &handle, 0, nullptr));
    AvalT* nested = aval_create_list(2);
    AvalT* text = aval_copy_string("s");
    aval_put_list_item(nested, 0, text);
    aval_put_list_item(nested, 1, AvalTrue);
    AvalT* outer = aval_create_list(0);
    // outer is now list(list("s", TRUE)): a list in a list, with mixed kinds inside.
    aval_append_list_item(outer, nested);
    AvalT* number = aval_copy_integer(12);
    struct {
        const AvalT* first;
        const AvalT* second;
    } cases[] = {{text, number}, {AvalFalse, outer}, {handle, nullptr}};
    // In the last case the second argument is a C++ nullptr, which the script must see as NULL.
    for (const auto& c : cases) {
        const AvalT* args[] = {c.first, c.second};
        AvalT* result = nullptr;
        ASSERT_EQ(1, autil_callv("PVS_ZSL", "echo_pair", &result, 2, args));
        ASSERT_EQ(3, aval_list_length(result));
        // Index 1 holds the first argument and index 0 the second, because echo_pair swaps them.
        EXPECT_EQ(aval_type(c.first), aval_type(aval_nth_list(result, 1)));
        EXPECT_EQ(c.second ? aval_type(c.second) : AvalNull, aval_type(aval_nth_list(result, 0)));
        // Equal data pointers show that the handle came back with the same payload, not a copy of
        // it.
        if (aval_type(c.first) == aval_find_type("testHandle")) {
            EXPECT_EQ(aval_value_data(c.first), aval_value_data(aval_nth_list(result, 2)));
        }
        aval_free_value(result);
    }
    // Passing values as arguments or putting them into lists did not take them over, so each one
    // created here is still released here.
    for (AvalT* v : {handle, nested, text, outer, number})
        aval_free_value(v);
}

} // namespace
