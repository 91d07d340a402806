// Faults: syntax errors with their position, unknown names, wrong shapes and arguments, loops between
// equations, and texts that must fail cleanly rather than crash.
#include "ExprTestSupport.h"

#include <random>

namespace {

using exprtest::ExprTest;

// Feeds faulty texts to the syntax check, to aexpr_read and to evaluation, and checks that the
// fault comes back as a message instead of a value. Two tables drive the parameterised tests: one
// of texts that do not parse, one of texts that parse but fail when evaluated against the imported
// amp.s2p. The other tests build loops, deep nesting, long chains and random texts, with smaller
// inputs beside them that must still evaluate.
struct SyntaxCaseT {
    const char* text;
    // Zero-based offset into text. Where the text stops too early it equals the length, as 6 for
    // the six characters of dB(S21.
    int position;
    const char* fault;
};

const SyntaxCaseT syntaxCases[] = {
    {"dB(S21", 6, "expected \",\" or \")\""},
    {"1 + * 2", 4, "unexpected \"*\""},
    {"a = ", 4, "a value is missing"},
    {"x[1", 3, "expected \"]\""},
    {"if a then b", 11, "expected \"else\""},
    {"if a b else c", 5, "expected \"then\""},
    {"line_marker(1.000000e+09, ", 26, "a value is missing"},
    {"3(4)", 1, "only a name can be called"},
    {"\"open", 0, "string"},
    {"1 2", 2, "unexpected \"2\""},
    {"decl x", 0, "unexpected \"decl\""},
};

class SyntaxErrors : public ExprTest, public ::testing::WithParamInterface<SyntaxCaseT> {};

TEST_P(SyntaxErrors, ReportThePosition) {
    const SyntaxCaseT& c = GetParam();
    // No case expects -2, so a check that fails to store a position cannot pass by accident.
    int position = -2;
    std::string message;
    EXPECT_EQ(aexpr_syntax_check(c.text, &position, &message), 0) << c.text;
    EXPECT_EQ(position, c.position) << c.text << ": " << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << c.text << ": " << message;
    ZslMessageRecordT record;
    ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
    EXPECT_EQ(aexpr_read(db, c.text), nullptr);
    // Put back before the ASSERT below, which leaves the test on failure and would otherwise keep
    // the local record installed after it is gone.
    catch_zsl_messages(previous, 0);
    ASSERT_EQ(record.messages.size(), 1u);
    EXPECT_EQ(record.messages[0].source, "ZSLEXPR");
    // Columns count from one and positions from zero: the fault at position 6 of dB(S21 is
    // reported in column 7.
    EXPECT_EQ(record.messages[0].column, c.position + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyntaxErrors, ::testing::ValuesIn(syntaxCases));

struct EvalCaseT {
    const char* text;
    // Offset of the part at fault: the operator for operands that do not fit (4, the + of S21 +
    // [1, 2]), the opening bracket for a bad index (3 in S21[7]), the start of the name for a name
    // or call.
    int location;
    // The call in which the fault arose, empty outside one. An unknown name does not count as its
    // own call: dB(nothere) gives dB, nofunc(1) gives nothing.
    const char* function;
    const char* fault;
};

const EvalCaseT evalCases[] = {
    {"dB(nothere)", 3, "dB", "unknown name \"nothere\""},
    {"nofunc(1)", 0, "", "unknown function \"nofunc\""},
    // A node or branch name the dataset lacks is a missing variable, not a missing function.
    {"v(nosuch)", 0, "", "unknown variable \"v(nosuch)\""},
    {"dB(i(vx, 2))", 3, "dB", "unknown variable \"i(vx,2)\""},
    {"S21 + [1, 2]", 4, "", "different shapes: 4 (frequency) and 2 (index)"},
    {"vs(S21, [1, 2, 3])", 0, "vs", "different shapes"},
    {"dB(S21, 2)", 0, "dB", "takes 1 argument, 2 given"},
    {"S21[7]", 3, "", "index 7 is outside the sweep of frequency (0..3)"},
    {"S21[0, 0]", 3, "", "2 indices for a value of 1 sweep level"},
    {"\"a\" - 1", 4, "", "cannot apply - to a string and a number"},
    {"dB(\"text\")", 0, "dB", "needs numbers"},
    {"S(3,1)", 0, "S", "matrix index 3 is outside 1..2"},
    {"frequency(1)", 0, "frequency", "\"frequency\" is neither a function nor a matrix"},
    {"circle(0, 1, 0)", 0, "circle", "number of segments"},
    {"indep(S21, 2)", 0, "indep", "level 2 is outside 1..1"},
    {"marker(S21)", 0, "marker", "takes 2 to 4 arguments, 1 given"},
};

class EvalErrors : public ExprTest, public ::testing::WithParamInterface<EvalCaseT> {};

TEST_P(EvalErrors, SayWhatAndWhere) {
    // The expected texts depend on this file's data: its four frequencies make 0..3 the valid
    // indices, and its two ports make 1..2 the matrix range.
    Import("amp.s2p", 1);
    const EvalCaseT& c = GetParam();
    auto r = Eval(c.text);
    ASSERT_FALSE(r.value) << c.text;
    EXPECT_NE(r.error.find(c.fault), std::string::npos) << c.text << ": " << r.error;
    EXPECT_EQ(r.location, c.location) << c.text << ": " << r.error;
    EXPECT_EQ(r.function, c.function) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, EvalErrors, ::testing::ValuesIn(evalCases));

TEST_F(ExprTest, EquationsThatReadThemselvesFailWithTheLoop) {
    AvalT* a = Define("a = b + 1");
    Define("b = c * 2");
    Define("c = a");
    // The loop comes to light on evaluation, which returns null and leaves the reason as an error
    // message on the handle asked for.
    ASSERT_EQ(aexpr_evaluate(db, a), nullptr);
    const AexprMessageT* m = aexpr_has_message(a, AexprErrorE);
    ASSERT_TRUE(m);
    EXPECT_NE(m->text.find("\"a\" depends on itself: a -> b -> c -> a"), std::string::npos) << m->text;
    // The chain leaves out the equation asked for at its start but ends with it, where the loop
    // closes.
    EXPECT_EQ(m->chain, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(m->location, 4); // at "b" in "a = b + 1"
}

TEST_F(ExprTest, DeepNestingIsRefusedNotAStackOverflow) {
    // Nesting can come from parentheses, from prefix operators or from a long sum, and each form
    // needs its own refusal before recursion uses up the stack.
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    int position = 0;
    std::string message;
    EXPECT_EQ(aexpr_syntax_check(deep.c_str(), &position, &message), 0);
    EXPECT_NE(message.find("nested too deeply"), std::string::npos);
    // Each minus is the operand of the one before it, so this is 100000 levels deep without a
    // single parenthesis.
    std::string minus(100000, '-');
    EXPECT_EQ(aexpr_syntax_check((minus + "1").c_str(), &position, &message), 0);
    // A long flat sum is as tall as it is long.
    std::string sum = "1";
    for (int i = 0; i < 100000; ++i)
        sum += "+1";
    EXPECT_EQ(aexpr_syntax_check(sum.c_str(), &position, &message), 0);
    EXPECT_NE(message.find("too long"), std::string::npos) << message;
    std::string fine = "1";
    // The limits must leave room for ordinary long sums: 500 additions to the first 1 still
    // evaluate, giving 501.
    for (int i = 0; i < 500; ++i)
        fine += "+1";
    auto r = Eval(fine);
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->Dep().num[0], 501);
}

TEST_F(ExprTest, LongChainsOfEquationsEndInAnError) {
    Define("e0 = 1");
    // Each equation reads the one before it, so e99 rests on 99 others, well past the limit of 64.
    for (int i = 1; i < 100; ++i)
        Define("e" + std::to_string(i) + " = e" + std::to_string(i - 1) + " + 1");
    auto r = Eval("e99");
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("more than 64 deep"), std::string::npos) << r.error;
    // From e60 down to e0 there are 61 equations, within the limit; e0 is 1 and each of the other
    // 60 adds 1, giving 61. Asking after e99 has failed also shows that the failure does not spoil
    // the equations below it.
    auto ok = Eval("e60");
    ASSERT_TRUE(ok.value) << ok.error;
    EXPECT_EQ(ok.value->Dep().num[0], 61);
}

// Random texts from the equation alphabet: every one either evaluates or fails with a message.
TEST_F(ExprTest, NoTextCrashes) {
    Import("amp.s2p", 1);
    const std::vector<std::string> pieces = {"S21",
                                             "S",
                                             "dB(",
                                             "marker(",
                                             "vs(",
                                             "indep(",
                                             "[",
                                             "]",
                                             "(",
                                             ")",
                                             ",",
                                             "::",
                                             "..",
                                             "+",
                                             "-",
                                             "*",
                                             "/",
                                             "^",
                                             "j",
                                             "1",
                                             "0",
                                             "2.5",
                                             "\"s\"",
                                             "if ",
                                             " then ",
                                             " else ",
                                             "==",
                                             "&&",
                                             "!",
                                             "line_marker(",
                                             "circle(",
                                             "what(",
                                             "sum(",
                                             "x = ",
                                             "size(",
                                             "S[2,1]",
                                             "zin(",
                                             "marker_peak(",
                                             "marker_offset(",
                                             "unwrap(",
                                             "find_index(",
                                             "collect(",
                                             "expand(",
                                             "max(",
                                             "type(",
                                             "exists(",
                                             "sqrt(",
                                             "S21[0..2]",
                                             "[]",
                                             "dBm(",
                                             "atan2(",
                                             "plot_vs(",
                                             "1e308",
                                             "%"};
    // The fixed seed gives the same texts on each run, so a text that fails can be reproduced.
    std::mt19937 rng(12345);
    int evaluated = 0, failed = 0;
    for (int n = 0; n < 10000; ++n) {
        std::string text;
        const int len = 1 + int(rng() % 8);
        // Pieces are joined without blanks, so neighbours may fuse into a new token, as S21 and 1
        // into the unknown name S211.
        for (int k = 0; k < len; ++k)
            text += pieces[rng() % pieces.size()];
        // A fresh recorder for each text, so that messages of an earlier one cannot stand in for a
        // missing message now.
        ZslMessageRecordT record;
        ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
        auto r = Eval(text);
        catch_zsl_messages(previous, 0);
        if (r.value) {
            ++evaluated;
        } else {
            ++failed;
            // The reason may arrive in the result or among the recorded messages; only a failure
            // silent in both is a fault.
            EXPECT_FALSE(r.error.empty() && record.messages.empty()) << text;
        }
    }
    // Guards the test itself: if the pieces only ever gave one outcome, the other branch would go
    // unchecked.
    EXPECT_GT(evaluated, 0);
    EXPECT_GT(failed, 0);
}

} // namespace
