// Vocabulary registration, lookup across modules, exact names and blocking.
#include "ZslTestSupport.h"

#include "zsl/CallZSL.h"

#include <gtest/gtest.h>

using namespace zsltest;

namespace {

// Reads argument 0 as an integer and returns nullptr without a result when that fails.
AvalT* Twice() {
    int64_t n = 0;
    if (!zsl::get_int_parm(0, n)) return nullptr;
    return aval_copy_integer(2 * n);
}

AvalT* CountArgs() {
    return aval_copy_integer(arun_num_parm());
}

TEST(VocabularyTest, RegisteredWordsAreCallableFromScriptsAndByName) {
    static const AutilWordRowT rows[] = {
        {"twice", AutilFunctionE, {.function = Twice}, {}},
        {"count_args", AutilFunctionE, {.function = CountArgs}, {}},
        {"ANSWER", AutilIntegerE, {.integer = -42}, {}},
        {"GREETING", AutilStringE, {.text = "hello"}, {}},
    };
    static const AutilVocabularyT voc{"VOC_A", 0, rows, 4};
    ASSERT_EQ(1, autil_initialize(0, 0, 0, 1, &voc));
    CaptureC capture;
    // The pieces of the output are -84 from twice(-42), then hello, 2 and 0. The 2 shows that the
    // empty place after the comma in count_args(1,) counts as an argument.
    ASSERT_EQ(1, autil_perform("VOC_A", "print(twice(ANSWER), GREETING, count_args(1,), count_args());"));
    EXPECT_EQ("-84hello20\n", capture.output());

    // The same word called from C++: 21 goes in and 42 comes back through the ZSLValue.
    CallZSL call("twice", "VOC_A");
    call.add_arg(21);
    ZSLValue v = call.execute();
    EXPECT_TRUE(v.ran());
    EXPECT_EQ(42, IntZSLValue(v));
}

TEST(VocabularyTest, LookupFallsBackToZslButNotToOtherModules) {
    AvocC* pvs = avoc_create("VOC_B");
    ASSERT_NE(nullptr, pvs);
    EXPECT_EQ(pvs, avoc_find("VOC_B"));
    EXPECT_EQ(nullptr, avoc_find("VOC_NEVER_MADE"));
    // VOC_B has no word of its own by this name, so the one found comes from ZSL; the lookup with
    // a null vocabulary below gives the same word object.
    AvocWordC* list = avoc_find_word(pvs, "list");
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(avoc_word_is_function(list));
    EXPECT_EQ(list, avoc_find_word(nullptr, "list"));
    AvalT seven = AvalT::Integer(7);
    AvocWordC* c = avoc_define_value(pvs, "SEVEN", &seven);
    EXPECT_EQ(c, avoc_find_word(pvs, "SEVEN"));
    // The fallback goes one way: a word defined in VOC_B does not appear in ZSL.
    EXPECT_EQ(nullptr, avoc_find_word(avoc_find("ZSL"), "SEVEN"));
    EXPECT_EQ(7, aval_integer_value(avoc_word_value(c)));
}

TEST(VocabularyTest, NamesWithTrailingBlanksAreFoundOnlyExactly) {
    RegisterRecordingVocabulary();
    AvocC* pvs = avoc_find("PVS_ZSL");
    ASSERT_NE(nullptr, pvs);
    EXPECT_EQ(nullptr, avoc_find_word(pvs, "LB_DRAG_STOP"));
    // The three blanks belong to the name. Lookup neither trims nor pads, so the short form above
    // finds nothing.
    AvocWordC* w = avoc_find_word(pvs, "LB_DRAG_STOP   ");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(5, aval_integer_value(avoc_word_value(w)));
    EXPECT_NE(nullptr, avoc_find_word(pvs, "RB_DRAG_STOP "));
    EXPECT_EQ(nullptr, avoc_find_word(pvs, "RB_DRAG_STOP"));
}

TEST(VocabularyTest, BlockedWordsAreInvisibleUntilUnblocked) {
    AvocC* voc = avoc_create("VOC_C");
    AvalT v = AvalT::Integer(3);
    AvocWordC* w = avoc_define_value(voc, "eq1", &v);
    CaptureC capture;
    const char* text = "print(eq1);";
    EXPECT_EQ(1, autil_perform("VOC_C", text));
    avoc_set_word_block_flag(w, 1);
    EXPECT_TRUE(avoc_word_blocked(w));
    // Blocking hides the word from scripts only; avoc_find_word still returns it, so it can be
    // unblocked later.
    EXPECT_EQ(w, avoc_find_word(voc, "eq1"));
    EXPECT_EQ(0, autil_perform("VOC_C", text));
    avoc_set_word_block_flag(w, 0);
    EXPECT_EQ(1, autil_perform("VOC_C", text));
    // Three runs but two lines: the blocked run failed before printing.
    EXPECT_EQ("3\n3\n", capture.output());
}

TEST(VocabularyTest, MalformedTablesAreRefusedWhole) {
    static const AutilWordRowT bad[] = {
        {"fine", AutilIntegerE, {.integer = 1}, {}},
        {"broken", 7, {.integer = 1}, {}},
    };
    static const AutilWordRowT nullText[] = {{"t", AutilStringE, {.text = nullptr}, {}}};
    // One fault in each table: a row of kind 7, a string row with null text, and a vocabulary
    // without a name.
    static const AutilVocabularyT tables[] = {
        {"VOC_BAD", 0, bad, 2}, {"VOC_BAD2", 0, nullText, 1}, {nullptr, 0, bad, 1}};
    for (const AutilVocabularyT& t : tables)
        EXPECT_EQ(0, autil_initialize(0, 0, 0, 1, &t));
    // The first row of this table is valid, yet not even the vocabulary may exist after the
    // refusal.
    EXPECT_EQ(nullptr, avoc_find("VOC_BAD"));
    EXPECT_EQ(0, autil_initialize(0, 0, 0, 1, nullptr));
    // A null table pointer is accepted when the count is 0, but not when it is 1.
    EXPECT_EQ(1, autil_initialize(0, 0, 0, 0, nullptr));
}

TEST(VocabularyTest, ScriptFunctionsRedefinedWhileRunningFinishTheOldBody) {
    CaptureC capture;
    // f names autil_redefine before that word is registered; this works because the name is looked
    // up when f runs.
    ASSERT_EQ(1, autil_perform("VOC_D", "defun f() { autil_redefine(); print(\"old body\"); }"));
    static const AutilWordRowT rows[] = {{"autil_redefine",
                                          AutilFunctionE,
                                          {.function =
                                               [] {
                                                   autil_perform("VOC_D", "defun f() { print(\"new\"); }");
                                                   // The cast gives the lambda the return type AvalT*,
                                                   // which it needs to convert to the function pointer
                                                   // in the row.
                                                   return static_cast<AvalT*>(nullptr);
                                               }},
                                          {}}};
    static const AutilVocabularyT voc{"VOC_D", 0, rows, 1};
    ASSERT_EQ(1, autil_initialize(0, 0, 0, 1, &voc));
    // The first f() replaces itself midway and must still print "old body" from the body it
    // started with; the second call finds the new one.
    EXPECT_EQ(1, autil_perform("VOC_D", "f(); f();"));
    EXPECT_EQ("old body\nnew\n", capture.output());
}

} // namespace
