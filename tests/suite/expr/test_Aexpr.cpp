// The library's handles: equations as interpreter words, modify and delete, blocked words, constant
// expressions, messages, dependents, script functions inside equations and equations inside scripts.
#include "ExprTestSupport.h"

#include "zsl/Avoc.h"
#include "zsl/Vocabulary.h"

namespace {

using exprtest::ExprTest;

int64_t IntegerOf(AvalT* v) {
    const int64_t i = v ? aval_integer_value(v) : -999;
    aval_free_value(v);
    return i;
}

// An integer, boolean or real result as a number.
double NumberOf(AvalT* v) {
    const double d = !v                         ? -999
                     : aval_type(v) == AvalReal ? aval_real_value(v)
                                                : double(aval_integer_value(v));
    aval_free_value(v);
    return d;
}

TEST_F(ExprTest, AnEquationIsAWordOfItsVocabulary) {
    AvalT* h = Define("gain = 3 * 4");
    AvocWordC* w = aexpr_word(h);
    ASSERT_TRUE(w);
    EXPECT_EQ(avoc_find_word(avoc_find("EXPRTEST"), "gain"), w);
    EXPECT_EQ(aexpr_name(h), "gain");
    EXPECT_EQ(aexpr_text(h), "gain = 3 * 4");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, h)), 12);
    // Other equations read it by name until its word is blocked.
    AvalT* twice = Define("twice = gain * 2");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, twice)), 24);
    avoc_set_word_block_flag(w, 1);
    EXPECT_EQ(aexpr_evaluate(db, twice), nullptr);
    EXPECT_NE(aexpr_has_message(twice, AexprErrorE)->text.find("unknown name \"gain\""), std::string::npos);
    avoc_set_word_block_flag(w, 0);
    aexpr_delete(db, h);
    EXPECT_EQ(avoc_find_word(avoc_find("EXPRTEST"), "gain"), nullptr);
}

// A read after a syntax check takes the parse the check made only for the very text it checked: a read of
// another text, or after a failed check, parses its own.
TEST_F(ExprTest, AReadAfterASyntaxCheckReadsItsOwnText) {
    const struct {
        const char* checked;
        const char* read;
        int64_t value;
    } cases[] = {
        {"a1 = 2 + 3", "a1 = 2 + 3", 5},
        {"a2 = 2 + 3", "a2 = 2 * 3", 6},
        {"a3 = (2 +", "a3 = 7", 7},
        {"7 - 1", "b4 = 7 - 2", 5},
    };
    for (const auto& c : cases) {
        std::string message;
        int position = 0;
        aexpr_syntax_check(c.checked, &position, &message);
        AvalT* h = Define(c.read);
        ASSERT_TRUE(h) << c.read;
        EXPECT_EQ(aexpr_text(h), c.read);
        EXPECT_EQ(IntegerOf(aexpr_evaluate(db, h)), c.value) << c.checked << " then " << c.read;
    }
    // The checked parse is taken once: the same text read twice makes two equations of their own.
    aexpr_syntax_check("8 + 1", nullptr, nullptr);
    AvalT* first = Define("8 + 1");
    AvalT* second = Define("8 + 1");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, first)), 9);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, second)), 9);
}

// A checked read parses once and then reads as the plain, constant and modifying reads do; a text that
// does not parse is refused with its fault, and a modify refused so leaves the old equation as it was.
TEST_F(ExprTest, ACheckedReadActsAsTheReadOfItsKind) {
    bool parsed = false;
    std::string message;
    AvalT* x = aexpr_read_checked(db, "x = 1", AexprReadE, nullptr, parsed, message);
    ASSERT_TRUE(x && parsed);
    AvalT* kept = aexpr_read_checked(db, "kept = x * 10", AexprReadConstE, nullptr, parsed, message);
    ASSERT_TRUE(kept && parsed);
    AvalT* x2 = aexpr_read_checked(db, "x = 2", AexprModifyE, x, parsed, message);
    ASSERT_TRUE(x2 && parsed);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, kept)), 10) << "a constant keeps its first value";
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, x2)), 2);

    EXPECT_EQ(aexpr_read_checked(db, "x = 2 +", AexprModifyE, x2, parsed, message), nullptr);
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, x2)), 2) << "a refused text leaves the equation";
    // Parsed but refused when read: the name belongs to another equation.
    message.clear();
    EXPECT_EQ(aexpr_read_checked(db, "kept = 3", AexprReadE, nullptr, parsed, message), nullptr);
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(message.empty());
    // Modifying a constant keeps it constant.
    AvalT* kept2 = aexpr_read_checked(db, "kept = x * 100", AexprModifyE, kept, parsed, message);
    ASSERT_TRUE(kept2);
    AvalT* x3 = aexpr_modify(db, x2, "x = 3");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, kept2)), 200);
    for (AvalT* h : {x, kept, x2, kept2, x3})
        aval_free_value(h);
}

// Binary operators bind by their level and run left to right within one level.
TEST_F(ExprTest, OperatorsBindByLevelAndRunLeftToRight) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2 + 3 * 4", 14},          {"2 * 3 + 4", 10},  {"10 - 4 - 3", 3},        {"64 / 4 / 2", 8},
        {"7 % 4 * 2", 6},           {"2 ^ 3 ^ 2", 512}, {"1 + 2 * 3 - 4 / 2", 5}, {"(1 + 2) * 3", 9},
        {"1 + 2 == 3", 1},          {"2 < 1 + 2", 1},   {"0 || 1 && 0", 0},       {"1 || 0 && 0", 1},
        {"3 - 1 == 2 && 4 > 3", 1}, {"-2 * 3 + 10", 4},
    };
    int k = 0;
    for (const auto& c : cases) {
        AvalT* h = Define("op" + std::to_string(k++) + " = " + c.text);
        ASSERT_TRUE(h) << c.text;
        EXPECT_EQ(NumberOf(aexpr_evaluate(db, h)), c.value) << c.text;
    }
}

TEST_F(ExprTest, ModifyRenamesAndRetexts) {
    AvalT* h = Define("a = 1");
    AvalT* h2 = aexpr_modify(db, h, "b = 2 + 3");
    ASSERT_TRUE(h2);
    EXPECT_EQ(avoc_find_word(avoc_find("EXPRTEST"), "a"), nullptr);
    EXPECT_TRUE(avoc_find_word(avoc_find("EXPRTEST"), "b"));
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, h2)), 5);
    // A name taken by another equation is refused and the old text stays.
    Define("c = 7");
    EXPECT_EQ(aexpr_modify(db, h2, "c = 1"), nullptr);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, h2)), 5);
    EXPECT_EQ(aexpr_read(db, "c = 8"), nullptr);
    // So is the name of a script function.
    ASSERT_TRUE(autil_perform("EXPRTEST", "defun helper() { return 1; }"));
    EXPECT_EQ(aexpr_modify(db, h2, "helper = 4"), nullptr);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, h2)), 5);
    EXPECT_EQ(aexpr_name(h2), "b");
    // A new equation refused for a function's name does not keep the name: once the function is gone
    // the name is free.
    EXPECT_EQ(aexpr_read(db, "helper = 5"), nullptr);
    avoc_find("EXPRTEST")->words.erase("helper");
    AvalT* freed = aexpr_read(db, "helper = 6");
    ASSERT_TRUE(freed);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, freed)), 6);
    aval_free_value(freed);
    aval_free_value(h2);
}

TEST_F(ExprTest, ConstantExpressionKeepsItsFirstValue) {
    AvalT* x = Define("x = 1");
    AvalT* c = aexpr_read_const_expression(db, "kept = x * 10");
    ASSERT_TRUE(c);
    AvalT* x2 = aexpr_modify(db, x, "x = 2");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, c)), 10);
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, c)), 10);
    AvalT* live = Define("live = x * 10");
    EXPECT_EQ(IntegerOf(aexpr_evaluate(db, live)), 20);
    aval_free_value(x2);
    aval_free_value(c);
}

TEST_F(ExprTest, MessagesAreKeptUntilReset) {
    AvalT* h = Define("bad = nothing + 1");
    EXPECT_EQ(aexpr_has_message(h, AexprErrorE), nullptr);
    EXPECT_EQ(aexpr_evaluate(db, h), nullptr);
    const AexprMessageT* m = aexpr_has_message(h, AexprErrorE);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->expression, "bad = nothing + 1");
    EXPECT_EQ(m->location, 6);
    EXPECT_EQ(aexpr_has_message(h, AexprWarningE), nullptr);
    aexpr_reset_messages(h);
    EXPECT_EQ(aexpr_has_message(h, AexprErrorE), nullptr);
}

TEST_F(ExprTest, DependentsDirectAndByHierarchy) {
    AvalT* base = Define("base = 1");
    Define("mid = base + 1");
    Define("other = base * 3");
    Define("top = mid + other");
    Define("alone = 5");
    EXPECT_EQ(aexpr_dependents(db, "", base, 0), (std::vector<std::string>{"mid", "other"}));
    EXPECT_EQ(aexpr_dependents(db, "", base, 1), (std::vector<std::string>{"mid", "other", "top"}));
    EXPECT_EQ(aexpr_dependents(db, "top", nullptr, 1), (std::vector<std::string>{}));
}

// What an expression uses: the equations only, not functions or dataset names, nor the equation's own name
// (inside its text it means the variable it shadows); an unnamed expression answers through its handle.
TEST_F(ExprTest, UsesNameTheEquationsAnExpressionReads) {
    Define("base = 1");
    Define("mid = base + 1");
    AvalT* self = Define("S21 = dB(S21) + mid");
    AvalT* trace = Define("mid * base + sqrt(4) + volts");
    EXPECT_EQ(aexpr_uses(db, "", trace), (std::vector<std::string>{"base", "mid"}));
    EXPECT_EQ(aexpr_uses(db, "mid", nullptr), (std::vector<std::string>{"base"}));
    EXPECT_EQ(aexpr_uses(db, "", self), (std::vector<std::string>{"mid"}));
    EXPECT_EQ(aexpr_uses(db, "base", nullptr), (std::vector<std::string>{}));
    EXPECT_EQ(aexpr_uses(db, "nothing", nullptr), (std::vector<std::string>{}));
}

TEST_F(ExprTest, ScriptFunctionsAndConstantsInsideEquations) {
    ASSERT_TRUE(autil_perform("EXPRTEST", "defun twice(x) { return x * 2; } decl limit = 40;"));
    AvalT* h = Define("r = twice(dB(100)) + limit");
    AvalT* v = aexpr_evaluate(db, h);
    ASSERT_TRUE(v) << aexpr_has_message(h, AexprErrorE)->text;
    EXPECT_DOUBLE_EQ(aval_real_value(v), 120.0);
    aval_free_value(v);
    // A data value passes through a script function whole.
    ASSERT_TRUE(autil_perform("EXPRTEST", "defun same(x) { return x; }"));
    auto r = Eval("same([1, 2, 3]) * 2");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(exprtest::Reals(r.value), (std::vector<double>{2, 4, 6}));
    auto f = Eval("1 + failing_word(1)");
    EXPECT_NE(f.error.find("unknown function \"failing_word\""), std::string::npos) << f.error;
}

TEST_F(ExprTest, ScriptsEvaluateEquations) {
    ASSERT_TRUE(autil_perform("EXPRTEST", "defun sum_text(t) { return aexpr_eval(t); }"
                                          "defun count_text(t) { return aexpr_points(aexpr_eval(t)); }"));
    auto call = [](const char* fn, const char* text) {
        AvalT* arg = aval_copy_string(text);
        AvalT* result = nullptr;
        const int ran = autil_callv("EXPRTEST", fn, &result, 1, &arg);
        aval_free_value(arg);
        return ran ? result : nullptr;
    };
    EXPECT_EQ(IntegerOf(call("sum_text", "2 + 3")), 5);
    Define("gain = 6 * 7");
    ASSERT_TRUE(autil_perform("EXPRTEST", "defun gain_value() { return aexpr_value(gain); }"));
    AvalT* g = nullptr;
    ASSERT_TRUE(autil_callv("EXPRTEST", "gain_value", &g, 0, nullptr));
    EXPECT_EQ(IntegerOf(g), 42);
    EXPECT_EQ(IntegerOf(call("count_text", "[1, 2, 3] * j")), 3);
    ZslMessageRecordT record;
    ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
    EXPECT_EQ(call("sum_text", "1 +"), nullptr);
    catch_zsl_messages(previous, 0);
    EXPECT_FALSE(record.messages.empty());
}

} // namespace
