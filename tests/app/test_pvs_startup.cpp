#include "app/pvs_app_callbacks.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "data/DataHooksT.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "view/PVlineMarkerI.h"
#include "zsl/Autil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int gReentries = 0;

// A start-up script calls this: a parent message handled while the start-up scripts run.
AvalT* reenterStartup() {
    ++gReentries;
    pvs_startup_once(false);
    return nullptr;
}

TEST(Startup, RunsOnceHoweverTheFirstMessagesArrive) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.path() + "/pvswin.zsl");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("test_reenter_startup();\n");
    script.close();
    setenv("ZSL_PATH", (dir.path().toStdString() + "/").c_str(), 1);
    ASSERT_NE(pvs_register_vocabulary(), 0);
    avoc_define_native(avoc_find(kPvsVocabularyName), "test_reenter_startup", reenterStartup);

    ASSERT_FALSE(pvs_startup_done());
    pvs_startup_once(false);
    PVsysC* root = PVsysC::Root();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->CmdVenturi(), nullptr);
    EXPECT_NE(pvs_defaults_registry(), nullptr);
    EXPECT_EQ(gReentries, 1);
    pvs_startup_once(false);
    pvs_startup_once(true);
    EXPECT_EQ(PVsysC::Root(), root);
    EXPECT_EQ(pvs_get_default(-1, "DssIsMerged").AsInt(), 1);
    // The layers below reach the program through what the start-up installs.
    EXPECT_NE(PVlineMarkerI::Makers().lineMarker, nullptr);
    EXPECT_NE(PVlineMarkerI::Makers().viewBox, nullptr);
    EXPECT_NE(DataHooksT::Get().beginWorkingCursor, nullptr);
    EXPECT_NE(DataHooksT::Get().displayDefaultDatasetList, nullptr);

    unsetenv("ZSL_PATH");
    PVsysC::InstallRoot(nullptr);
    delete root;
    // Without a parent the framework may quit, and the defaults go.
    EXPECT_EQ(pvs_app_exit_cb(), 1);
    EXPECT_EQ(pvs_defaults_registry(), nullptr);
}

struct ProgramRun {
    std::string arguments;
    int exitCode;
    const char* stderrHas;
    const char* stderrLacks;
};

class Program : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(Program, VersionAndFatalStart) {
    const ProgramRun& run = GetParam();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_PARENT", "/nonexistent-pvs-folder/parent");
    // A fatal start ends the process without cleaning up, by design; leak reports would change its code.
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(PVS_PLOTVIEW, QString::fromStdString(run.arguments).split(' ', Qt::SkipEmptyParts));
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), run.exitCode);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find(run.stderrHas), std::string::npos) << err;
    EXPECT_EQ(err.find(run.stderrLacks), std::string::npos) << err;
}

// A compiler's date text ("Dec 14 2026") as a day count that orders dates; -1 when it is not one.
long DayOfDateText(const std::string& text) {
    static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (text.size() != 11 || text[3] != ' ' || text[6] != ' ')
        return -1;
    const char* month = std::strstr(kMonths, text.substr(0, 3).c_str());
    if (!month || (month - kMonths) % 3)
        return -1;
    const int day = std::atoi(text.substr(4, 2).c_str()), year = std::atoi(text.substr(7).c_str());
    return day < 1 || day > 31 || year < 2000 ? -1 : (year * 12L + (month - kMonths) / 3) * 31 + day - 1;
}

const char* const kVersion = "Plotview Server (*) 510.shp";
const char* const kGemxFatal = "*** FATAL ERROR: Unable to initialize GEMX ***\n";
const char* const kDebugLog = "Debug Log Mode Enabled\n";

// Every run but the version requests has an unreachable parent, so the start ends in the GEMX set-up,
// after the debug options were read.
INSTANTIATE_TEST_SUITE_P(
    Runs, Program,
    ::testing::Values(
        ProgramRun{"-v", 0, kVersion, kGemxFatal}, ProgramRun{"-vx", 0, kVersion, kGemxFatal},
        ProgramRun{"doc -v", 0, kVersion, kGemxFatal}, ProgramRun{"-V", 1, kGemxFatal, kVersion},
        ProgramRun{"", 1, kGemxFatal, kDebugLog}, ProgramRun{"-l", 1, kDebugLog, "Debug Log File"},
        ProgramRun{"-l -f log.txt", 1, "Debug Log Mode Enabled\nDebug Log File = log.txt\n", kVersion},
        ProgramRun{"-l 0", 1, kGemxFatal, kDebugLog}, ProgramRun{"-f log.txt", 1, kGemxFatal, "Debug Log"}));

TEST(Program, VersionTextEndsWithTheBuildDate) {
    QProcess p;
    p.start(PVS_PLOTVIEW, {"-v"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const std::string err = p.readAllStandardError().toStdString();
    // The program's version file and this test are compiled apart (a build across midnight, or one
    // that recompiles only the test), so its date is a real date no later than this test's.
    const std::string tail = " (64-bit)\n";
    ASSERT_GE(err.size(), tail.size() + 12) << err;
    EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
    EXPECT_EQ(err[err.size() - tail.size() - 12], ' ') << err;
    const long programDay = DayOfDateText(err.substr(err.size() - tail.size() - 11, 11));
    EXPECT_GE(programDay, 0) << err;
    EXPECT_LE(programDay, DayOfDateText(__DATE__)) << err;
}

} // namespace
