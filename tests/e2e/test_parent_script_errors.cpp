// Scripts the parent runs, end to end through pvsctl: a failure's reply says where and why (file, line,
// column, reason), and what a script prints arrives before its reply.
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sstream>

#include <string>
#include <vector>

namespace {

ProcessRun sendScripts(const QTemporaryDir& dir, const QStringList& commands) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.insert("PVS_CONFIG_DIR", dir.path() + "/config");
    env.remove("ZSL_PATH");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, dir.path());
}

void write(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) all.push_back(line);
    return all;
}

} // namespace

TEST(ParentScriptErrors, RepliesSayWhereAndWhyAndPrintedOutputComesFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir.path() + "/bad.zsl", "decl a = 1;\ndecl x = ;\n");
    write(dir.path() + "/prints.zsl", "print(\"printed by the script\\n\");\n");
    const ProcessRun r = sendScripts(dir, {"SET_STANDALONE_CONTEXT", "RUN_ZSL set(1, 2, ;",
                                           "LOAD_ZSL " + dir.path() + "/bad.zsl",
                                           "LOAD_ZSL " + dir.path() + "/missing.zsl",
                                           "LOAD_ZSL " + dir.path() + "/prints.zsl", "RUN_ZSL decl fine = 1;"});
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 7u) << r.out << r.err;
    EXPECT_EQ(out[0], "8");
    EXPECT_EQ(out[1].rfind("12 statement:1:", 0), 0u) << out[1];
    EXPECT_NE(out[1].find("expected an expression"), std::string::npos) << out[1];
    const std::string bad = "12 " + (dir.path() + "/bad.zsl:2:").toStdString();
    EXPECT_EQ(out[2].rfind(bad, 0), 0u) << out[2];
    EXPECT_EQ(out[3].rfind("12 " + (dir.path() + "/missing.zsl").toStdString(), 0), 0u) << out[3];
    EXPECT_NE(out[3].find("not found"), std::string::npos) << out[3];
    EXPECT_EQ(out[4], "printed by the script");
    EXPECT_EQ(out[5], "8");
    EXPECT_EQ(out[6], "8");
}

// A program the parent tool left running (--keep) outlives the tool's output pipes: what it reports
// afterwards goes nowhere, and it keeps answering; what a later parent's script prints comes to that parent.
TEST(ParentScriptErrors, AProgramLeftRunningKeepsAnsweringAfterItsParentToolWentAway) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.insert("PVS_CONFIG_DIR", dir.path() + "/config");
    env.remove("ZSL_PATH");
    const ProcessRun kept =
        runProcess(PVS_PVSCTL, {"--program", PVS_PLOTVIEW, "--keep", "send", "SET_STANDALONE_CONTEXT"}, env, dir.path());
    const std::string marker = "keeps running at ";
    const size_t at = kept.err.find(marker);
    ASSERT_NE(at, std::string::npos) << kept.err;
    const QString address = QString::fromStdString(
        kept.err.substr(at + marker.size(), kept.err.find_first_of("\n ", at + marker.size()) - at - marker.size()));
    const auto send = [&](const QString& command) {
        return runProcess(PVS_PVSCTL, {"--attach", address, "send", command}, env, dir.path());
    };
    const std::vector<std::string> broken = lines(send("RUN_ZSL print(\"to a closed pipe\\n\"); set(1, 2, ;").out);
    ASSERT_EQ(broken.size(), 3u);
    EXPECT_EQ(broken[0], "11 to a closed pipe");
    EXPECT_EQ(broken[1], "11") << "the empty line printed after it";
    EXPECT_EQ(broken[2].rfind("12 statement:1:", 0), 0u) << broken[2];
    EXPECT_EQ(lines(send("RUN_ZSL decl fine = 1;").out), std::vector<std::string>{"8"});
    // A parent that attached later does not have the program's output: what a script prints comes to it as
    // notices before the reply, from a file and from a statement alike.
    write(dir.path() + "/prints.zsl", "print(\"first line\");\nprint(\"second \", 2);\n");
    EXPECT_EQ(lines(send("LOAD_ZSL " + dir.path() + "/prints.zsl").out),
              (std::vector<std::string>{"11 first line", "11 second 2", "8"}));
    const std::vector<std::string> failed = lines(send("RUN_ZSL print(\"from a statement\"); no_such_word();").out);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0], "11 from a statement");
    EXPECT_EQ(failed[1].rfind("12 ", 0), 0u) << failed[1];
    send("EXIT_FOR_REAL");
}
