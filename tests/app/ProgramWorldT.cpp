/*
 * Starts the whole program once inside a test process and runs chosen tests in a second process of
 * the same executable. One static world collects every message the program raises, and a static
 * flag keeps the outcome of the start, so later callers get the first answer. The child runner
 * sets an environment variable by which the tests know that they are in the child, and returns
 * exit state and merged output. The checker reads the exit state first, then the output.
 */
#include "ProgramWorldT.h"

#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "ui/ApplicationC.h"
#include "ui/UiWords.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int refuseQuit() {
    return 0;
}

} // namespace

ProgramWorldT& pvs_program_world() {
    static ProgramWorldT world;
    return world;
}

bool pvs_start_program_world() {
    static ApplicationC app("qyvaximpvs", "PVS", nullptr, refuseQuit, nullptr,
                            ApplicationC::StayWithoutWindowsF, nullptr, 0, kPvsVocabularyName, "");
    // Runs once, and a failed start stays failed for the process. The answerer goes in before the
    // startup so that messages raised there are recorded.
    static const bool started = [] {
        setenv("ZSL_PATH", PVS_ZSL_LIBRARY, 1);
        pvs_set_message_answerer([](PvsMessageKindE kind, const QString& title, const QString& text) {
            pvs_program_world().messages.push_back((title + ": " + text.simplified()).toStdString());
            return kind == PvsMessageKindE::YesNoCancelE ? -1 : 0;
        });
        pvs_install_parent_commands();
        if (!pvs_register_vocabulary() || !ui_register_words()) return false;
        pvs_startup_once(false);
        return PVsysC::Root() != nullptr && pvs_program_world().folder.isValid();
    }();
    return started;
}

std::string pvs_send_parent_command(const std::string& command) {
    const auto reply = pvs_parse_gemx_command(command.c_str(), 3);
    return reply->Text() ? reply->Text() : "";
}

std::string ChildRunT::LastStarted() const {
    const QRegularExpression run(R"(\[ RUN      \] (\S+))");
    std::string last = "<none>";
    for (auto it = run.globalMatch(output); it.hasNext();)
        last = it.next().captured(1).toStdString();
    return last;
}

ChildRunT pvs_run_child_tests(const char* childEnv, const QString& filter, int timeoutMs, bool checkLeaks) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childEnv, "1");
    // A child of one of ctest's shards runs every test its filter names, not its share of them.
    for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(shard);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!checkLeaks) environment.insert("LSAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    ChildRunT run;
    run.finished = child.waitForFinished(timeoutMs);
    // Without the second wait the killed child's exit status and last output might not be there to
    // read.
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

// A timeout is tested before the status, because a killed child also counts as crashed.
void pvs_expect_child_passed(const ChildRunT& child, int tests) {
    const QString& output = child.output;
    ASSERT_TRUE(child.finished) << "hangs in " << child.LastStarted() << "\n" << output.toStdString();
    ASSERT_EQ(child.status, QProcess::NormalExit) << "crashes in " << child.LastStarted() << "\n"
                                                  << output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << output.toStdString();
    // Skipped tests are not counted as passed, so a child that skips them fails here. GoogleTest
    // writes "1 test" for a single one, so `tests` must be 2 or more.
    EXPECT_TRUE(output.contains(QString("[  PASSED  ] %1 tests").arg(tests))) << output.toStdString();
}
