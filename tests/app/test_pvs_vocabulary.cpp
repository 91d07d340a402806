/*
 * Checks the words the program offers to its ZSL scripts from two sides: the rows of the
 * vocabulary's table, and the values scripts get when they use the words. The vocabulary is
 * registered before each test, because evaluation and look-up find it by name. The script side
 * wraps an expression in a function, runs the definition, calls it, copies the result out and
 * releases it. Row numbers and constants are pinned, so a word added, moved or renumbered shows up
 * here.
 */
#include "app/pvs_vocabulary.h"
#include "model/pvs_version.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Vocabulary : public ::testing::Test {
protected:
    // Runs again for every test in the process, so registering a second time must also succeed.
    void SetUp() override { ASSERT_NE(pvs_register_vocabulary(), 0); }

    // The value a script computes for expression in "PVS_ZSL"; the caller releases it.
    AvalT* Eval(const std::string& expression) {
        // Each evaluation defines the same function name again, so the latest definition has to
        // replace the one before.
        std::string fn = "defun pvs_vocabulary_eval() { return " + expression + "; }";
        EXPECT_TRUE(autil_perform(kPvsVocabularyName, fn.c_str())) << expression;
        AvalT* result = nullptr;
        EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_vocabulary_eval", &result, 0, nullptr));
        return result;
    }
    int64_t Integer(const std::string& expression) {
        AvalT* v = Eval(expression);
        int64_t n = aval_integer_value(v);
        aval_free_value(v);
        return n;
    }
    // Copies by length and not up to a zero byte, and does so before the value is released. A
    // missing value or one without string data gives an empty text.
    std::string Text(const std::string& expression) {
        AvalT* v = Eval(expression);
        std::string s =
            v && aval_string_data(v) ? std::string(aval_string_data(v), aval_string_length(v)) : "";
        aval_free_value(v);
        return s;
    }
};

TEST_F(Vocabulary, DescriptorLayout) {
    const AutilVocabularyT& voc = pvs_vocabulary();
    // Asserted and not just expected, since the rows below are read by index up to 433, the last
    // one.
    ASSERT_EQ(voc.count, 434);
    // Compares the addresses, so the descriptor must use the shared name itself and not an equal
    // copy.
    EXPECT_EQ(voc.name, kPvsVocabularyName);
    EXPECT_EQ(voc.zero, 0);
    // Samples include the places where the kind changes: 50 to 52 go from function to string to
    // integer, and 430 to 432 from integer to string to function.
    struct Row {
        int row;
        const char* name;
        int32_t kind;
    } const rows[] = {
        {0, "pvsUI2C", AutilFunctionE},
        {10, "get_pvs", AutilFunctionE},
        {50, "pvs_modify_expression", AutilFunctionE},
        {51, "PVS_ZSL_VOC_NAME", AutilStringE},
        {52, "MOUSE_MOVE", AutilIntegerE},
        {77, "pvsMenuFileNew", AutilIntegerE},
        {221, "pvsPalettePlotExpression", AutilIntegerE},
        {222, "pvsPlotE", AutilIntegerE},
        {231, "pvsPaletteDrawLine", AutilIntegerE},
        {377, "pvsManualExpressionsUpdate", AutilIntegerE},
        {383, "pvsMenuDssServerMode", AutilIntegerE},
        {412, "pvsDotGrid", AutilIntegerE},
        {430, "pvsDebugPrint", AutilIntegerE},
        {431, "pvsPlotLogoTitle", AutilStringE},
        {432, "pvs_open_qt_text_dialog", AutilFunctionE},
        {433, "pvs_open_qt_equation_dialog", AutilFunctionE},
    };
    for (const Row& r : rows) {
        const AutilWordRowT& w = voc.rows[r.row];
        EXPECT_EQ(w.kind, r.kind) << r.row;
        EXPECT_STREQ(w.name, r.name) << r.row;
    }
    EXPECT_EQ(voc.rows[51].value.text, kPvsVocabularyName);
    for (int i = 0; i < voc.count; ++i) {
        EXPECT_EQ(voc.rows[i].reserved[0], nullptr) << i;
        EXPECT_EQ(voc.rows[i].reserved[1], nullptr) << i;
    }
}

TEST_F(Vocabulary, ScriptsReadTheConstants) {
    EXPECT_EQ(Text("PVS_ZSL_VOC_NAME"), "PVS_ZSL");
    EXPECT_EQ(Text("pvsPlotLogoTitle"), "XOL Logo");
    // Some names share a number, such as 105 and 223, so a value alone does not tell which word
    // was used. The PROP and NakedDraw values are single bits.
    struct Case {
        const char* name;
        int64_t value;
    } const cases[] = {
        {"pvsMenuText24", 105},
        {"pvsMarkerPrompt", 105},
        {"pvsMenuInsertSlider", 223},
        {"pvsPalettePlotSlider", 223},
        {"PROPformatForZSL", 1},
        {"PROPsnapShotExclude", 2},
        {"PROPlazyReference", 4},
        {"pvsNakedDrawEraseAndDrawOnly", 8192},
        {"pvsNakedDrawEraseAndDrawRedraw", 16384},
        {"pvsNakedDrawEraseOnly", 32768},
        {"pvsNakedDrawDrawOnly", 65536},
        {"PVopErrorE", -1},
        {"PVopDoKeyE", 23},
        {"pvsIsDeltaModeMarker", 2048},
        {"pvsNoGrid", 2},
        {"PV_RESET_C", 10},
        {"pvsMenuFileClose", 210},
        {"pvsDebugPrint", 242},
        {"pvsEquationE", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Integer(c.name), c.value) << c.name;
}

TEST_F(Vocabulary, NamesWithTrailingBlanksAreExact) {
    AvocC* voc = avoc_find(kPvsVocabularyName);
    ASSERT_NE(voc, nullptr);
    struct Case {
        const char* name;
        int64_t value;
    } const cases[] = {{"LB_DRAG_STOP   ", 5}, {"LB_PRESS_AND_HOLD  ", 6}, {"RB_DRAG_STOP ", 10}};
    for (const Case& c : cases) {
        AvocWordC* w = avoc_find_word(voc, c.name);
        ASSERT_NE(w, nullptr) << '"' << c.name << '"';
        EXPECT_EQ(aval_integer_value(avoc_word_value(w)), c.value);
        // Cuts at the first blank, so "RB_DRAG_STOP " becomes "RB_DRAG_STOP", which must not be
        // found: the blanks belong to the name.
        std::string bare(c.name, std::strcspn(c.name, " "));
        EXPECT_EQ(avoc_find_word(voc, bare.c_str()), nullptr) << bare;
    }
}

TEST_F(Vocabulary, ProgramAnsweredWords) {
    EXPECT_EQ(Text("pvsGetVersion2C()"), pvs_version_text());
    EXPECT_EQ(Integer("pvs_remap_nolt_to_tamsurel_mode()"), 1);
    // is_null turns a call without a result into 1, which Integer can read.
    EXPECT_EQ(Integer("is_null(pvs_testing_timeout_cb())"), 1);
    EXPECT_EQ(Integer("is_null(pvsUI2C(0, 0, 0, 1.0, 2.0, 1))"), 1);
}

} // namespace
