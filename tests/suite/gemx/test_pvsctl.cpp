// pvsctl against the test child: what it prints and its exit codes.
#include "GemxTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <csignal>

namespace {

// The code stays -1 when pvsctl hung or crashed. No test expects that value, so either one fails
// the comparison.
struct PvsctlRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs pvsctl to its end with runtimeDir as the channel's folder. Entries of extraEnv have the
// form NAME=value and are split at the first equals sign, so a value may hold further ones:
// "GEMX_CHILD_STAY=1" sets GEMX_CHILD_STAY to "1".
PvsctlRun Pvsctl(const QStringList& arguments, const QString& runtimeDir, const QStringList& extraEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(GEMX_ENV_DIR, runtimeDir);
    for (const QString& e : extraEnv)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(PVSCTL, arguments);
    PvsctlRun r;
    // A run that hangs is killed after 30 seconds. The second wait lets the process finish before
    // its QProcess is destroyed, and the result keeps its -1 and empty texts.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // QProcess gives a meaningful exit code after a normal exit alone, so a crash is turned into
    // -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// One command line with its expected result. The name becomes part of the test's name, where
// googletest allows letters, digits and underscores.
struct PvsctlCase {
    const char* name;
    QStringList arguments; // after --program <child>
    int code;
    QString out;
};

// Googletest builds a new fixture for each test, so each has a runtime folder of its own and finds
// no sockets of another.
class PvsctlTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
};

class PvsctlCases : public PvsctlTest, public ::testing::WithParamInterface<PvsctlCase> {};

TEST_P(PvsctlCases, PrintsRepliesAndAnswersWithTheExitCode) {
    const PvsctlCase& c = GetParam();
    // The limit of 10 seconds below catches a run that gives the right answer after waiting far
    // longer than its case needs, such as one that ignores "--timeout 1".
    const auto start = std::chrono::steady_clock::now();
    const PvsctlRun r = Pvsctl(QStringList{"--program", GEMX_TEST_CHILD} << c.arguments, dir_.path());
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), c.out.toStdString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(
    Gemx, PvsctlCases,
    ::testing::Values(
        PvsctlCase{
            "replies_in_order", {"send", "ECHO hello", "TITLE"}, 0, "8 hello\n11 Gemx Test Child 1.0\n8\n"},
        PvsctlCase{
            "an_error_reply_gives_1", {"send", "FAIL nope", "ECHO still sent"}, 1, "12 nope\n8 still sent\n"},
        PvsctlCase{"one_line_per_reply", {"send", "ECHO a\nb\\c\td"}, 0, "8 a\\nb\\\\c\\td\n"},
        PvsctlCase{"a_crash_gives_2", {"send", "ECHO before", "CRASH", "ECHO never"}, 2, "8 before\n"},
        PvsctlCase{"silence_gives_2", {"--timeout", "1", "send", "HANG"}, 2, ""},
        PvsctlCase{"a_bad_exit_gives_2", {"send", "EXIT_BADLY"}, 2, ""},
        PvsctlCase{"open_answers_the_exit_request",
                   {"open", "first.pvs", "exit-now.pvs"},
                   0,
                   // The last 8 answers the MAP_WIN that shows the windows.
                   "8\n8\n8\n7 START_EXIT_SEQUENCE\n8\n"},
        // A stand-alone viewer whose last window closed is ended.
        PvsctlCase{"wait_ends_the_program_after_its_last_window",
                   {"--wait", "send", "ECHO shown", "CLOSE_LAST"},
                   0,
                   "8 shown\n8\n11 LAST_WINDOW_CLOSED\n"},
        // With --wait a person is at the program: a reply that waits on a question of the program
        // (BUSY is such a nested wait) outlasts the time limit, and the program's death still ends it.
        PvsctlCase{"wait_outlasts_the_time_limit_for_a_reply",
                   {"--wait", "--timeout", "2", "send", "BUSY 3000", "CLOSE_LAST"},
                   0,
                   "8 BUSY done\n8\n11 LAST_WINDOW_CLOSED\n"},
        PvsctlCase{"wait_ends_when_the_program_dies",
                   {"--wait", "--timeout", "2", "send", "ECHO before", "CRASH"},
                   2,
                   "8 before\n"},
        PvsctlCase{"wait_serves_until_the_program_ends",
                   {"--wait", "send", "ECHO shown", "OPEN_FILE exit-now.pvs"},
                   0,
                   "8 shown\n8\n7 START_EXIT_SEQUENCE\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three ways to fail before the first message: the program is missing, it runs without connecting
// until the one second is over, or it ends at once. The code is 2 for all three, so the first and
// the last are told apart by their texts.
TEST_F(PvsctlTest, AProgramThatDoesNotStartGives2) {
    const PvsctlRun missing = Pvsctl({"--program", "/nonexistent/plotview", "send", "TITLE"}, dir_.path());
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains("cannot start")) << missing.err.toStdString();
    // A program that runs but never connects.
    const PvsctlRun silent =
        Pvsctl({"--program", "/bin/sleep", "--timeout", "1", "send", "TITLE"}, dir_.path());
    EXPECT_EQ(silent.code, 2);
    const PvsctlRun quits = Pvsctl({"--program", "/bin/true", "send", "TITLE"}, dir_.path());
    EXPECT_EQ(quits.code, 2);
    EXPECT_TRUE(quits.err.contains("before it connected")) << quits.err.toStdString();
}

// Missing or unknown commands, a limit of zero, an unknown option, and options that do not go
// together. Other failures give 2 as well, so the usage text is what shows that the command line
// was refused.
TEST_F(PvsctlTest, BadCommandLinesGive2WithTheUsage) {
    const QStringList cases[] = {{},
                                 {"send"},
                                 {"frobnicate", "x"},
                                 {"--timeout", "0", "send", "X"},
                                 {"--attach", "/x", "open", "f"},
                                 {"--wait", "--keep", "send", "X"},
                                 {"--wait", "open", "f"},
                                 {"--bogus", "send", "X"}};
    for (const QStringList& args : cases) {
        const PvsctlRun r = Pvsctl(args, dir_.path());
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << r.err.toStdString();
    }
}

TEST_F(PvsctlTest, KeepLeavesTheProgramRunningForAttach) {
    const PvsctlRun kept =
        Pvsctl({"--program", GEMX_TEST_CHILD, "--keep", "send", "PID"}, dir_.path(), {"GEMX_CHILD_STAY=1"});
    ASSERT_EQ(kept.code, 0) << kept.err.toStdString();
    // The address comes on the error stream, which leaves standard output to the replies.
    const QRegularExpressionMatch address = QRegularExpression("keeps running at (\\S+)").match(kept.err);
    ASSERT_TRUE(address.hasMatch()) << kept.err.toStdString();
    // The output is "8 " and the process id, so the part after the first space is the number.
    const pid_t pid = kept.out.section(' ', 1).trimmed().toInt();
    // toInt() gives 0 for text that is no number, and kill() with 0 would signal this test's whole
    // process group.
    ASSERT_GT(pid, 0);

    // The child lists the messages it has had so far. PID came from the first run, so finding it
    // in the list proves that both runs reached the same process.
    const PvsctlRun attached = Pvsctl({"--attach", address.captured(1), "send", "ORDER"}, dir_.path());
    EXPECT_EQ(attached.code, 0) << attached.err.toStdString();
    EXPECT_EQ(attached.out.toStdString(), "8 PID;ORDER;\n");
    // Nothing else ends the kept program, and it must be dead for the next check.
    kill(pid, SIGKILL);

    // The address now leads to no program, and attaching fails with 2 instead of starting a new
    // one.
    const PvsctlRun gone = Pvsctl({"--attach", address.captured(1), "send", "ORDER"}, dir_.path());
    EXPECT_EQ(gone.code, 2);
}

} // namespace
