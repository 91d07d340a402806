// The whole program started inside a test process, as its own executable starts it, for tests that run
// in a child process of the test program: the script library, the parent commands, messages recorded
// and answered with what changes nothing, and a quit request refused as a parent would.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

struct ProgramWorldT {
    std::vector<std::string> messages;
    QTemporaryDir folder;
};

ProgramWorldT& pvs_program_world();

// Starts the program once per process; false when it did not come up.
bool pvs_start_program_world();

// A parent command through the same parser the parent's messages reach; the reply's text.
std::string pvs_send_parent_command(const std::string& command);

// A child run of this test program: the tests the filter names, with childEnv set so that they run
// there and nowhere else, headless, killed when it outlasts the timeout.
struct ChildRunT {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString output;
    // The last test the child started, from its output.
    std::string LastStarted() const;
};
ChildRunT pvs_run_child_tests(const char* childEnv, const QString& filter, int timeoutMs,
                              bool checkLeaks = true);

// Checks that the child run ended by itself, normally, and passed its `tests` tests; a hang or a crash
// names the test it happened in.
void pvs_expect_child_passed(const ChildRunT& child, int tests);
