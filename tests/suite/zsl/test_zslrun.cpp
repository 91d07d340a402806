// The zslrun tool: exit codes and error lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

struct RunT {
    int status;
    std::string output; // stdout and stderr
};

RunT RunTool(const std::string& args) {
    RunT r{-1, ""};
    FILE* p = popen((std::string(ZSLRUN_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 256> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ZslrunTest, ExitCodesAndErrorLines) {
    // A folder of its own: with fixed names in the shared temporary folder, two runs of the suite at once
    // overwrote each other's scripts.
    std::string folder = ::testing::TempDir() + "zslrun_XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    struct RemovedT {
        std::string path;
        ~RemovedT() { std::filesystem::remove_all(path); }
    } removed{folder};
    const std::string dir = folder + "/";
    std::ofstream(dir + "zslrun_ok.zsl") << "decl x = 2;\nprint(\"x=\", x);\n";
    std::ofstream(dir + "zslrun_bad.zsl") << "print(1);\n  nosuch(2);\nprint(3);\n";
    std::ofstream(dir + "lib_dir_marker.zsl") << "defun from_lib() { return 7; }\n";
    std::ofstream(dir + "zslrun_inc.zsl") << "load(\"lib_dir_marker\"); print(from_lib());\n";

    RunT ok = RunTool(dir + "zslrun_ok.zsl");
    EXPECT_EQ(0, ok.status);
    EXPECT_EQ("x=2\n", ok.output);

    RunT bad = RunTool(dir + "zslrun_bad.zsl");
    EXPECT_EQ(1, bad.status);
    EXPECT_EQ("1\n" + dir + "zslrun_bad.zsl:2:3: unknown function 'nosuch'\n", bad.output);

    RunT inc = RunTool("-m PVS_ZSL -I /nonexistent -I " + dir + " " + dir + "zslrun_inc.zsl");
    EXPECT_EQ(0, inc.status) << inc.output;
    EXPECT_EQ("7\n", inc.output);

    EXPECT_EQ(1, RunTool("").status);
    EXPECT_EQ(1, RunTool(dir + "does_not_exist.zsl").status);
}

} // namespace

// Scripts found by fuzzing that once ran without end: each ends quickly, with its result or an error.
TEST(ZslrunTest, FuzzingReproducersEndWithAResultOrAnError) {
    const std::string dir = std::string(PVS_FIXTURES) + "/fuzz/";
    const std::pair<const char*, const char*> cases[] = {
        {"zsl-str-of-shared-list-exponential-hang-1.zsl", "string too long"},
        {"zsl-libfuzzer-timeout-string-growth-2.zsl", ""},
    };
    for (const auto& [file, says] : cases) {
        const RunT r = RunTool(dir + file);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << file << ": " << r.output.substr(0, 500);
        EXPECT_NE(r.output.find(says), std::string::npos) << file << ": " << r.output.substr(0, 500);
    }
}
