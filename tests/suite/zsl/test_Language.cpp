// The language of ZSL.md: literals, operators, standard words and statements.
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace zsltest;

namespace {

struct ValueCaseT {
    const char* expression;
    const char* value; // source form
};

class ExpressionTest : public ::testing::TestWithParam<ValueCaseT> {};

TEST_P(ExpressionTest, Evaluates) {
    EXPECT_EQ(GetParam().value, Value(GetParam().expression));
}

INSTANTIATE_TEST_SUITE_P(Literals, ExpressionTest,
                         ::testing::Values(ValueCaseT{"0x1F", "31"}, ValueCaseT{"4294967296", "4294967296"},
                                           ValueCaseT{".5", "0.5"}, ValueCaseT{"1.", "1.0"},
                                           ValueCaseT{"1e-9", "1e-09"}, ValueCaseT{"2.5E+3", "2500.0"},
                                           ValueCaseT{"'single'", "\"single\""},
                                           ValueCaseT{"\"\\x41\\q\\t\"", "\"A\\\\q\\t\""},
                                           ValueCaseT{"TRUE", "TRUE"}, ValueCaseT{"NULL", "NULL"},
                                           ValueCaseT{"-9", "-9"}));

INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTest,
    ::testing::Values(
        ValueCaseT{"1 + 2 * 3", "7"}, ValueCaseT{"(1 + 2) * 3", "9"}, ValueCaseT{"7 / 2", "3"},
        ValueCaseT{"-7 / 2", "-3"}, ValueCaseT{"-7 % 3", "-1"}, ValueCaseT{"7.0 / 2", "3.5"},
        ValueCaseT{"7 % 2.5", "2.0"}, ValueCaseT{"2 ^ 10", "1024"}, ValueCaseT{"2 ^ -1", "0.5"},
        ValueCaseT{"2 ^ 3 ^ 2", "512"}, ValueCaseT{"-2 ^ 2", "4"},
        ValueCaseT{"9223372036854775807 + 1", "-9223372036854775808"},
        ValueCaseT{"\"ab\" + \"cd\"", "\"abcd\""}, ValueCaseT{"1 == 1.0", "1"}, ValueCaseT{"TRUE == 1", "1"},
        ValueCaseT{"NULL == 0", "0"}, ValueCaseT{"NULL == NULL", "1"}, ValueCaseT{"\"a\" == \"a\"", "1"},
        ValueCaseT{"\"a\" != \"b\"", "1"}, ValueCaseT{"list(1, \"x\") == list(1.0, \"x\")", "1"},
        ValueCaseT{"\"a\" < \"b\"", "1"}, ValueCaseT{"2 >= 2.5", "0"}, ValueCaseT{"!0", "1"},
        ValueCaseT{"!\"\"", "1"}, ValueCaseT{"!0.0", "1"}, ValueCaseT{"!NULL", "1"},
        ValueCaseT{"!\"x\"", "0"}, ValueCaseT{"1 && 0", "0"}, ValueCaseT{"0 || 2", "1"},
        ValueCaseT{"1 ? \"y\" : \"n\"", "\"y\""}, ValueCaseT{"list(10, 20)[1]", "20"},
        ValueCaseT{"\"abc\"[2]", "\"c\""}, ValueCaseT{"complex(1, 2) * complex(0, 1)", "complex(-2, 1)"},
        ValueCaseT{"complex(1, 2) == complex(1, 2)", "1"}));

INSTANTIATE_TEST_SUITE_P(
    StandardWords, ExpressionTest,
    ::testing::Values(
        ValueCaseT{"list(1, \"a\", list())", "list(1, \"a\", list())"},
        ValueCaseT{"nth(1, list(10, 20))", "20"}, ValueCaseT{"listlen(append(list(1), 2))", "2"},
        ValueCaseT{"car(list(3, 4))", "3"}, ValueCaseT{"cdr(list(3, 4))", "list(4)"},
        ValueCaseT{"car(list())", "NULL"}, ValueCaseT{"strlen(\"abc\")", "3"},
        ValueCaseT{"strcat(\"a\", 1, 2.5, NULL, TRUE)", "\"a12.5NULLTRUE\""},
        ValueCaseT{"substr(\"hello\", 1, 3)", "\"ell\""}, ValueCaseT{"substr(\"hello\", 3, 99)", "\"lo\""},
        ValueCaseT{"strstr(\"hello\", \"ll\")", "2"}, ValueCaseT{"strstr(\"hello\", \"z\")", "-1"},
        ValueCaseT{"toupper(\"aB\")", "\"AB\""}, ValueCaseT{"tolower(\"aB\")", "\"ab\""},
        ValueCaseT{"sprintf(\"%05.1f|%-3d|%s|%x|%%|%c|%e\", 3.14159, 7, list(1), 255, 65, 1000)",
                   "\"003.1|7  |list(1)|ff|%|A|1.000000e+03\""},
        ValueCaseT{"atoi(\"42x\")", "42"}, ValueCaseT{"atof(\"2.5\")", "2.5"},
        ValueCaseT{"itoa(12)", "\"12\""}, ValueCaseT{"str(0.1 + 0.2)", "\"0.3\""},
        ValueCaseT{"str(list(\"a\"))", "\"list(\\\"a\\\")\""},
        ValueCaseT{"identify_value(\"q\\\"\")", "\"\\\"q\\\\\\\"\\\"\""},
        ValueCaseT{"type_name(1)", "\"integer\""}, ValueCaseT{"type_name(stdout)", "\"FILE\""},
        ValueCaseT{"is_list(list())", "1"}, ValueCaseT{"is_null(NULL)", "1"}, ValueCaseT{"is_real(1)", "0"},
        ValueCaseT{"is_boolean(FALSE)", "1"}, ValueCaseT{"abs(-3)", "3"}, ValueCaseT{"abs(-2.5)", "2.5"},
        ValueCaseT{"floor(2.5)", "2"}, ValueCaseT{"ceil(2.1)", "3"}, ValueCaseT{"min(3, 1, 2)", "1"},
        ValueCaseT{"max(1, 2.5)", "2.5"}, ValueCaseT{"sqrt(4)", "2.0"},
        ValueCaseT{"real(complex(1, 2))", "1.0"}, ValueCaseT{"imag(complex(1, 2))", "2.0"},
        ValueCaseT{"atan2(0, 1)", "0.0"}, ValueCaseT{"what_file(0)", "NULL"},
        ValueCaseT{"file_exists(\"/nonexistent/x\")", "0"}));

// Statement texts and what they print.
struct ProgramCaseT {
    const char* name;
    const char* text;
    const char* output;
};

class StatementTest : public ::testing::TestWithParam<ProgramCaseT> {};

TEST_P(StatementTest, Prints) {
    CaptureC capture;
    std::string module = std::string("S_") + GetParam().name;
    EXPECT_EQ(1, autil_perform(module.c_str(), GetParam().text)) << capture.messages();
    EXPECT_EQ(GetParam().output, capture.output());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementTest,
    ::testing::Values(
        ProgramCaseT{"decl", "decl a, b = 2, c; print(a, b, c);", "NULL2NULL\n"},
        ProgramCaseT{"redecl", "decl x = 5; decl x; print(x); decl x = 6; print(x);", "5\n6\n"},
        ProgramCaseT{"undeclared", "y = 3; print(y + 1);", "4\n"},
        ProgramCaseT{"ifNoBraces", "x = 1; if (x == 1) print(\"one\"); else print(\"other\");", "one\n"},
        ProgramCaseT{"danglingElse", "if (1) if (0) print(\"a\"); else print(\"b\");", "b\n"},
        ProgramCaseT{"whileEmpty", "obj = 3; while (obj) { obj = obj - 1; } while(obj); print(obj);", "0\n"},
        ProgramCaseT{"doWhile", "i = 0; do { i = i + 1; } while (i < 3); print(i);", "3\n"},
        ProgramCaseT{"for",
                     "for (i = 0; i < 6; i = i + 1) { if (i == 1) continue; if (i == 4) break; print(i); }",
                     "0\n2\n3\n"},
        ProgramCaseT{"forEmpty", "i = 0; for (;;) { i = i + 1; if (i > 2) break; } print(i);", "3\n"},
        ProgramCaseT{"comments", "/* a\n b */ x = 1; // tail\nprint(x);", "1\n"},
        ProgramCaseT{"defunLocals",
                     "g = 1; defun f(a, b) { decl l = 10; g = g + a; n = 5; return list(a, b, l, n); }"
                     "print(f(2)); print(g);",
                     "list(2, NULL, 10, 5)\n3\n"},
        ProgramCaseT{"extraArgs", "defun f(a) { return a; } print(f(1, 2, 3));", "1\n"},
        ProgramCaseT{"emptyArgs", "defun f(a, b, c) { return list(a, b, c); } print(f(1,,)); print(f(,));",
                     "list(1, NULL, NULL)\nlist(NULL, NULL, NULL)\n"},
        ProgramCaseT{"recursion",
                     "defun fact(n) { if (n <= 1) return 1; return n * fact(n - 1); } print(fact(20));",
                     "2432902008176640000\n"},
        ProgramCaseT{"returnNothing", "defun f() { return; } print(f());", "NULL\n"},
        ProgramCaseT{"redefine", "defun f() { return 1; } defun f() { return 2; } print(f());", "2\n"},
        ProgramCaseT{"shortCircuit",
                     "defun boom() { print(\"boom\"); return 1; } x = 0 && boom(); y = 1 || boom();"
                     "print(x, y);",
                     "01\n"},
        ProgramCaseT{"assignValue", "a = b = 4; print(a + b);", "8\n"},
        ProgramCaseT{"topReturn", "print(1); return; print(2);", "1\n"},
        ProgramCaseT{"stringLoop", "s = \"\"; for (i = 0; i < 3; i = i + 1) s = s + itoa(i); print(s);",
                     "012\n"},
        ProgramCaseT{"print", "print(1, \" \", 2.0, \" \", TRUE, \" \", NULL, \" \", list(\"a\", 1.0));",
                     "1 2 TRUE NULL list(\"a\", 1.0)\n"},
        ProgramCaseT{"fputs", "fputs(stdout, \"x\"); fputs(stdout, \"y\\n\");", "xy\n"}),
    [](const ::testing::TestParamInfo<ProgramCaseT>& info) { return std::string(info.param.name); });

TEST(LanguageTest, ZslWordsVisibleFromEveryModuleAndModulesKeepTheirGlobals) {
    CaptureC capture;
    ASSERT_EQ(1, autil_perform("M1", "shared = 1; defun m1f() { return shared; }"));
    ASSERT_EQ(1, autil_perform("M2", "shared = 2; print(strlen(\"ab\"));"));
    EXPECT_EQ(0, autil_perform("M2", "m1f();"));
    AvalT* r = nullptr;
    ASSERT_EQ(1, autil_callv("M1", "m1f", &r, 0, nullptr));
    EXPECT_EQ(1, aval_integer_value(r));
    aval_free_value(r);
}

TEST(LanguageTest, TextFilesReadAndWrite) {
    CaptureC capture;
    std::string path = ::testing::TempDir() + "zsl_text_file_" + std::to_string(getpid()) + ".txt";
    std::string script = "f = fopen(\"" + path +
                         "\", \"w\"); fputs(f, \"one\\ntwo\"); fclose(f);"
                         "f = fopen(\"" +
                         path +
                         "\", \"r\"); print(identify_value(fgets(f)));"
                         "print(identify_value(fgets(f))); print(identify_value(fgets(f))); fclose(f);"
                         "print(is_null(fopen(\"/nonexistent/dir/x\", \"r\")));";
    ASSERT_EQ(1, autil_perform("Files", script.c_str())) << capture.messages();
    EXPECT_EQ("\"one\\n\"\n\"two\"\nNULL\n1\n", capture.output());
    std::remove(path.c_str());
}

} // namespace
