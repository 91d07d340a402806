// Errors: positions, native parameter errors, failures seen by callers, and inputs that must never crash.
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace zsltest;

namespace {

AvalT* NeedsString() {
    std::string s;
    if (!zsl::get_string_parm(0, s)) return nullptr;
    return aval_copy_string(s.c_str());
}

AvalT* RaisesParmError() {
    arun_parm_error(1, 304, "wrong type of parameter");
    return aval_copy_integer(1); // released by the interpreter, the call fails anyway
}

void RegisterErrorNatives() {
    static const AutilWordRowT rows[] = {
        {"needs_string", AutilFunctionE, {.function = NeedsString}, {}},
        {"raises", AutilFunctionE, {.function = RaisesParmError}, {}},
    };
    static const AutilVocabularyT voc{"ERR", 0, rows, 2};
    static int ok = autil_initialize(0, 0, 0, 1, &voc);
    ASSERT_EQ(1, ok);
}

struct ErrorCaseT {
    const char* text;
    const char* message; // formatted message, source "statement"
};

class ErrorTest : public ::testing::TestWithParam<ErrorCaseT> {};

TEST_P(ErrorTest, FailsWithPosition) {
    RegisterErrorNatives();
    CaptureC capture;
    EXPECT_EQ(0, autil_perform("ERR", GetParam().text));
    ASSERT_EQ(1u, capture.record().messages.size()) << capture.messages();
    EXPECT_EQ(GetParam().message, capture.record().messages[0].Format());
}

INSTANTIATE_TEST_SUITE_P(
    Parse, ErrorTest,
    ::testing::Values(ErrorCaseT{"x = ;", "statement:1:5: expected an expression near ';'"},
                      ErrorCaseT{"f(1", "statement:1:4: expected ',' or ')' at end of input"},
                      ErrorCaseT{"x = 1\ny = 2;", "statement:2:1: expected ';' near 'y'"},
                      ErrorCaseT{"s = \"open", "statement:1:5: unterminated string near '\"open'"},
                      ErrorCaseT{"/* never closed", "statement:1:1: unterminated comment at end of input"},
                      ErrorCaseT{"x = 99999999999999999999;",
                                 "statement:1:5: integer too large near '99999999999999999999'"},
                      ErrorCaseT{"x = 1 @ 2;", "statement:1:7: unexpected character near '@'"},
                      ErrorCaseT{"break;", "statement:1:1: not inside a loop near 'break'"},
                      ErrorCaseT{"defun f() { defun g() {} }",
                                 "statement:1:13: defun inside a function near 'defun'"},
                      ErrorCaseT{"1 = 2;", "statement:1:3: cannot assign to this near '='"}));

INSTANTIATE_TEST_SUITE_P(
    Run, ErrorTest,
    ::testing::Values(ErrorCaseT{"x = 1;\n  y = x / 0;", "statement:2:9: integer division by zero"},
                      ErrorCaseT{"x = nosuchname;", "statement:1:5: undefined name 'nosuchname'"},
                      ErrorCaseT{"nosuchfunction(1);", "statement:1:1: unknown function 'nosuchfunction'"},
                      ErrorCaseT{"x = \"a\" - 1;",
                                 "statement:1:9: invalid operands to '-': string and integer"},
                      ErrorCaseT{"x = list(1)[5];", "statement:1:12: index 5 out of range"},
                      ErrorCaseT{"needs_string(NULL);", "statement:1:1: needs_string: Value is null."},
                      ErrorCaseT{"needs_string(1);",
                                 "statement:1:1: needs_string: parameter 1: wrong type of parameter (304)"},
                      ErrorCaseT{"nth(1);", "statement:1:1: nth: parameter 2: parameter missing (13)"},
                      ErrorCaseT{"x = list;", "statement:1:5: 'list' is a function, not a value"}));

TEST(ErrorsTest, NativeErrorStopsTheCallAndTheCallerSeesFailure) {
    RegisterErrorNatives();
    CaptureC capture;
    ASSERT_EQ(1, autil_perform("ERR", "after = 0; defun outer() { raises(1, 2); after = 1; return 5; }"));
    AvalT* result = nullptr;
    EXPECT_EQ(0, autil_callv("ERR", "outer", &result, 0, nullptr));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(1, autil_perform("ERR", "print(after);"));
    EXPECT_EQ("0\n", capture.output());
    EXPECT_NE(std::string::npos, capture.messages().find("raises: parameter 2: wrong type of parameter"));
}

TEST(ErrorsTest, DeepRecursionEndsInAnError) {
    CaptureC capture;
    ASSERT_EQ(1, autil_perform("DEEP", "defun down(n) { if (n == 0) return 0; return 1 + down(n - 1); }"));
    EXPECT_EQ(1, autil_perform("DEEP", "print(down(1000));"));
    EXPECT_EQ(0, autil_perform("DEEP", "print(down(100000));"));
    EXPECT_NE(std::string::npos, capture.messages().find("calls nested too deeply")) << capture.messages();
    // The interpreter is usable afterwards.
    EXPECT_EQ(1, autil_perform("DEEP", "print(down(10));"));
    EXPECT_EQ("1000\n10\n", capture.output());
}

TEST(ErrorsTest, RunawayInputsEndInErrors) {
    CaptureC capture;
    const std::string cases[] = {
        std::string(200000, '(') + "1" + std::string(200000, ')') + ";",
        "x = " + std::string(200000, '-') + "1;",
        std::string(100000, '{'),
        "x = " + std::string(50000, '!') + "1;",
        "x = 1" +
            [] {
                std::string s;
                for (int i = 0; i < 100000; ++i)
                    s += " ^ 1";
                return s;
            }() +
            ";",
        [] {
            std::string s;
            for (int i = 0; i < 20000; ++i)
                s += "if (1) x = 1; else ";
            return s + "x = 2;";
        }(),
        "x = 0" +
            [] {
                std::string s;
                for (int i = 0; i < 100000; ++i)
                    s += " + 1";
                return s;
            }() +
            ";",
        "x = y" +
            [] {
                std::string s;
                for (int i = 0; i < 100000; ++i)
                    s += "[0]";
                return s;
            }() +
            ";",
        "s = \"ab\"; while (1) s = s + s;",
        "L = list(); while (1) L = list(L);",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(0, autil_perform("RUNAWAY", text.c_str())) << text.substr(0, 40);
}

TEST(ErrorsTest, LongFlatInputsRun) {
    std::string text = "x = 0;";
    for (int i = 0; i < 100000; ++i)
        text += "x = x + 1;\n";
    for (int i = 0; i < 50000; ++i)
        text += "{}";
    CaptureC capture;
    ASSERT_EQ(1, autil_perform("FLAT", (text + "print(x);").c_str())) << capture.messages();
    EXPECT_EQ("100000\n", capture.output());
}

// Seeded random inputs built from the language's own pieces: each must parse or fail cleanly.
TEST(ErrorsTest, RandomInputsNeverCrash) {
    static const char* const pieces[] = {
        "(",         ")",         "{",       "}",          "[",       "]",
        ",",         ";",         "=",       "==",         "!=",      "<",
        "<=",        ">",         ">=",      "+",          "-",       "*",
        "/",         "%",         "^",       "!",          "&&",      "||",
        "?",         ":",         "..",      "::",         "decl ",   "if ",
        "else ",     "while ",    "do ",     "for ",       "return ", "break ",
        "continue ", "defun ",    "TRUE",    "FALSE",      "NULL",    "x",
        "y",         "f",         "list",    "nth",        "print",   "str",
        "0",         "1",         "-1",      "2.5",        "1e308",   "0x7fffffffffffffff",
        "\"s\"",     "'q'",       "\"\\x4",  "/*",         "*/",      "//",
        "\n",        " ",         "sprintf", "\"%d%s%f\"", "append",  "substr",
        "load",      "what_file", "abs",
    };
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(1, 60);
    CaptureC capture;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int n = length(rng);
        for (int i = 0; i < n; ++i)
            text += pieces[pick(rng)];
        // Loops may not terminate; only straight-line and recursive code is run.
        if (text.find("while") != std::string::npos || text.find("for ") != std::string::npos ||
            text.find("do ") != std::string::npos)
            continue;
        autil_perform("RANDOM", text.c_str());
    }
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int n = length(rng) * 4;
        for (int i = 0; i < n; ++i)
            text += char(byte(rng));
        autil_perform("RANDOM", text.c_str());
    }
    SUCCEED();
}

} // namespace

namespace {

// Statements run as they are read: a syntax error stops the text after the statements before it ran.
TEST(ErrorsTest, StatementsBeforeASyntaxErrorHaveRun) {
    CaptureC capture;
    EXPECT_EQ(0, autil_perform("STREAM", "ran = 1;\nx = ;\nran = 2;"));
    ASSERT_EQ(1, autil_perform("STREAM", "print(ran);"));
    EXPECT_EQ("1\n", capture.output());
    EXPECT_EQ("statement:2:5: expected an expression near ';'\n", capture.messages());
}

} // namespace

namespace {

TEST(ErrorsTest, AnIterationLimitEndsEndlessLoops) {
    CaptureC capture;
    autil_set_iteration_limit(1000);
    EXPECT_EQ(0, autil_perform("LOOPS", "i = 0;\nwhile (1) i = i + 1;"));
    EXPECT_EQ(0, autil_perform("LOOPS", "for (;;) ;"));
    EXPECT_EQ(1, autil_perform("LOOPS", "for (j = 0; j < 500; j = j + 1) ; print(i);"));
    autil_set_iteration_limit(0);
    EXPECT_EQ("1000\n", capture.output());
    ASSERT_FALSE(capture.record().messages.empty());
    EXPECT_EQ("statement:2:1: loop iterations exceed the limit of 1000",
              capture.record().messages[0].Format());
}

} // namespace
