// Files: reading by path, loading by name along the search path, what_file, and the messages of failures.
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace zsltest;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: a fixed name is shared with a run of the same tests from another build.
        std::string pattern = ::testing::TempDir() + "zsl_files_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir_ = pattern;
        ASSERT_EQ(0, mkdir((dir_ + "/sub").c_str(), 0700));
        savedPath_ = AutilPath;
    }
    void TearDown() override {
        AutilPath = savedPath_;
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
    std::string dir_;
    std::string savedPath_;
};

TEST_F(FilesTest, FindTriesTheNameThenTheZslSuffixAlongThePath) {
    Write("plain", "x = 1;");
    Write("sub/script.zsl", "x = 2;");
    AutilPath = dir_ + ":" + dir_ + "/sub/";
    char buffer[4096];
    struct {
        const char* name;
        int answer;
        std::string path;
    } cases[] = {
        {"plain", 2, dir_ + "/plain"},
        {"script", 3, dir_ + "/sub/script.zsl"},
        {"script.zsl", 2, dir_ + "/sub/script.zsl"},
        {"missing", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, autil_find_file(c.name, buffer, sizeof buffer)) << c.name;
        if (c.answer >= 2) {
            EXPECT_EQ(c.path, buffer);
        }
    }
    char tiny[4];
    EXPECT_EQ(1, autil_find_file("plain", tiny, sizeof tiny));
    AutilPath = "";
    setenv("ZSL_PATH", (dir_ + "/sub").c_str(), 1);
    EXPECT_EQ(3, autil_find_file("script", buffer, sizeof buffer));
    unsetenv("ZSL_PATH");
}

TEST_F(FilesTest, LoadRunsIntoTheModuleAndDefunsBecomeWords) {
    Write("lib.zsl", "defun lib_double(x) { return 2 * x; }\nloaded = what_file(0);");
    AutilPath = dir_;
    CaptureC capture;
    ASSERT_EQ(1, autil_load_file("FILES", "lib"));
    ASSERT_EQ(1, autil_perform("FILES", "print(lib_double(4), \" \", loaded);"));
    EXPECT_EQ("8 " + dir_ + "/lib.zsl\n", capture.output());
    EXPECT_EQ(0, autil_load_file("FILES", "nothing_here"));
    EXPECT_NE(std::string::npos, capture.messages().find("nothing_here: file not found along the ZSL path"));
}

TEST_F(FilesTest, WhatFileFollowsNestedLoads) {
    Write("outer.zsl", "print(what_file(0)); load(\"inner\"); print(what_file(0));");
    Write("inner.zsl", "print(what_file(0), \" in \", what_file(1)); print(is_null(what_file(2)));");
    AutilPath = dir_;
    CaptureC capture;
    ASSERT_EQ(1, autil_read_file("FILES2", (dir_ + "/outer.zsl").c_str())) << capture.messages();
    std::string outer = dir_ + "/outer.zsl", inner = dir_ + "/inner.zsl";
    EXPECT_EQ(outer + "\n" + inner + " in " + outer + "\n1\n" + outer + "\n", capture.output());
}

TEST_F(FilesTest, FailuresNameTheFileAndPosition) {
    Write("bad.zsl", "x = 1;\n\nif (x) {\n  y = ;\n}\n");
    Write("selfload.zsl", "load(\"selfload\");");
    AutilPath = dir_;
    CaptureC capture;
    EXPECT_EQ(0, autil_read_file("FILES3", (dir_ + "/bad.zsl").c_str()));
    EXPECT_EQ(0, autil_read_file("FILES3", (dir_ + "/absent.zsl").c_str()));
    EXPECT_EQ(0, autil_load_file("FILES3", "selfload"));
    ASSERT_GE(capture.record().messages.size(), 3u);
    EXPECT_EQ(dir_ + "/bad.zsl:4:7: expected an expression near ';'", capture.record().messages[0].Format());
    EXPECT_EQ(dir_ + "/absent.zsl", capture.record().messages[1].source);
    EXPECT_NE(std::string::npos, capture.messages().find("files loaded too deeply"));
}

TEST_F(FilesTest, MessagesGoToTheCapturingRecord) {
    ZslMessageRecordT outer, inner;
    ZslMessageRecordT* previous = catch_zsl_messages(&outer, 1);
    report_gsl_error_location("ZSLEXPR", -1, "bad expression");
    ZslMessageRecordT* was = catch_zsl_messages(&inner, 1);
    EXPECT_EQ(&outer, was);
    report_gsl_error_location("ZSLEXPR", 4, "near here");
    catch_zsl_messages(was, 0);
    catch_zsl_messages(previous, 0);
    ASSERT_EQ(1u, outer.messages.size());
    EXPECT_EQ("ZSLEXPR: bad expression", outer.messages[0].Format());
    ASSERT_EQ(1u, inner.messages.size());
    EXPECT_EQ("ZSLEXPR:1:5: near here", inner.messages[0].Format());
}

} // namespace
