// The README's path from a circuit to a plot, run as the README gives it: simulate, import, plot through
// a design session's AUTOPLOT and open a document over the imported dataset. The commands are taken from
// the README itself, so the text and the program cannot drift apart.
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The shell block after the marker line, without its fences.
std::string readmeBlock(const std::string& marker) {
    QFile f(QString(PVS_SOURCE_DIR) + "/README.md");
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::istringstream in(f.readAll().toStdString());
    std::string line, block;
    bool found = false, inside = false;
    while (std::getline(in, line)) {
        if (!found) {
            found = line.find(marker) != std::string::npos;
            continue;
        }
        if (!inside) {
            inside = line.rfind("```", 0) == 0;
            continue;
        }
        if (line.rfind("```", 0) == 0) break;
        block += line + "\n";
    }
    return block;
}

} // namespace

TEST(ReadmeCircuitToPlot, RunsAsWritten) {
    if (QStandardPaths::findExecutable("ngspice").isEmpty()) GTEST_SKIP() << "ngspice is not installed";
    const std::string block = readmeBlock("<!-- e2e: circuit-to-plot -->");
    ASSERT_NE(block.find("AUTOPLOT"), std::string::npos) << "the README's block was not found";

    // A home of its own, where ~/plotview is the repository as built here.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString repo = home.path() + "/plotview";
    ASSERT_TRUE(QDir().mkpath(repo));
    for (const char* entry : {"examples", "zsl", "tools", "docs"})
        ASSERT_TRUE(QFile::link(QString(PVS_SOURCE_DIR) + "/" + entry, repo + "/" + entry));
    ASSERT_TRUE(QFile::link(PVS_BUILD_DIR, repo + "/build"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", home.path() + "/gemx");
    env.insert("PVS_CONFIG_DIR", home.path() + "/config");
    env.remove("ZSL_PATH");
    env.remove("DISPLAY");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    const ProcessRun r = runProcess("bash", {"-euo", "pipefail", "-c", QString::fromStdString(block)}, env);
    ASSERT_EQ(r.code, 0) << r.out << r.err;

    EXPECT_TRUE(QFileInfo::exists(home.path() + "/sim/data/ac_run.ds"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/sim/data/tran_run.ds"));
    // Every command was done: no error, and no expression the datasets could not answer.
    int done = 0;
    for (const std::string& line : replies(r.out)) {
        EXPECT_NE(line.rfind("12", 0), 0u) << r.out;
        if (line.rfind("8", 0) == 0) ++done;
    }
    EXPECT_EQ(r.out.find("11 AUTOPLOT:"), std::string::npos) << r.out;
    EXPECT_EQ(done, 12) << r.out;
}

// The README's path from a Touchstone file to a Smith chart: import, then a session window holding S11 on
// a Smith chart and the transmission in dB on a rectangular plot.
TEST(ReadmeS2pToSmith, RunsAsWritten) {
    const std::string block = readmeBlock("<!-- e2e: s2p-to-smith -->");
    ASSERT_NE(block.find("PROBECIRCUIT"), std::string::npos) << "the README's block was not found";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString repo = home.path() + "/plotview";
    ASSERT_TRUE(QDir().mkpath(repo));
    for (const char* entry : {"examples", "zsl", "tools", "docs"})
        ASSERT_TRUE(QFile::link(QString(PVS_SOURCE_DIR) + "/" + entry, repo + "/" + entry));
    ASSERT_TRUE(QFile::link(PVS_BUILD_DIR, repo + "/build"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", home.path() + "/gemx");
    env.insert("PVS_CONFIG_DIR", home.path() + "/config");
    env.remove("ZSL_PATH");
    env.remove("DISPLAY");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    // The block ends by asking what the session's window holds, as a reader could.
    const QString ask = QString::fromStdString(block) +
                        "\n\"$repo/build/tools/pvsctl/pvsctl\" send SET_NOLT_CONTEXT \"CHDIR $HOME/rf\" "
                        "'MOST_LIKELY_DATASET resonator' "
                        "'PROBECIRCUIT s1 \"Reflection\" pvsProbeCircuit(\"S11\", \"smith\", \"S11\", 4);' "
                        "'RUN_ZSL decl p = get_first(get(get(get_pvs(), \"CurrentObject\"), \"CurrentPage\"), "
                        "\"Kid\"); for (; p; p = get_next(p)) print(get(p, \"Type\"));'\n";
    const ProcessRun r = runProcess("bash", {"-euo", "pipefail", "-c", ask}, env);
    ASSERT_EQ(r.code, 0) << r.out << r.err;

    EXPECT_TRUE(QFileInfo::exists(home.path() + "/rf/data/resonator.ds"));
    for (const std::string& line : replies(r.out)) EXPECT_NE(line.rfind("12", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("11 PROBECIRCUIT:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SmithChart"), std::string::npos) << r.out;
}
