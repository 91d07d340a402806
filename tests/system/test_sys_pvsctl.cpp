// The root system object in the running program, driven by a parent through pvsctl: scripts walk the
// defaults records and make documents, the parent hears when the first window opens and the last one
// closes, and replayed log lines reach the windows.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// The output is all that pvsctl prints for the whole list of commands, so replies and notices are
// checked in their order.
struct ParentSession {
    const char* name;
    std::vector<const char*> commands;
    const char* output;
};

// A statement that fails (reply 12) unless the condition holds.
std::string check(const std::string& condition) {
    // The condition becomes the divisor: true gives 1 / 1 and succeeds, while 0 or NULL makes the
    // division fail. This turns a script value into a reply code the parent can see.
    return "RUN_ZSL x = 1 / (" + condition + ");";
}

class RootThroughPvsctl : public testing::TestWithParam<ParentSession> {};

TEST_P(RootThroughPvsctl, Answers) {
    const ParentSession& session = GetParam();
    // Each session gets a fresh directory, so settings from another run do not change its answers.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open windows on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    // Turns off the leak report in builds with the leak sanitizer, which could otherwise make the
    // program exit with an error.
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    env.insert("ZSL_PATH", PVS_ZSL_LIBRARY "/");
    QProcess p;
    p.setProcessEnvironment(env);
    QStringList arguments = {"--program", PVS_PLOTVIEW, "--timeout", "60", "send"};
    for (const char* command : session.commands)
        arguments << command;
    p.start(PVS_PVSCTL, arguments);
    // The wait is in milliseconds. Qt's default of 30 seconds could be too short for starting the
    // program and running a whole session.
    ASSERT_TRUE(p.waitForFinished(90000));
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), session.output)
        << p.readAllStandardError().toStdString();
}

// The variables n and o outlive this command: the next two commands of the session check them.
const std::string kWalkDefaults =
    "RUN_ZSL n = 0; g = get_first(get_first(get_pvs(), \"Defaults\"), \"GOdefaults\");"
    "while (g) { n = n + 1; g = get_next(g); }"
    "o = get_new(get_pvs(), \"Object\");";
const std::string kCounted = check("n == 41");
const std::string kMade = check("get(get(get_pvs(), \"CurrentObject\"), \"Name\") == get(o, \"Name\")");
// Both windows show one document, so closing the first must keep the document and only closing the
// second removes it.
const std::string kTwoWindows =
    "RUN_ZSL w1 = get_new(get_pvs(), \"WindowAndObject\"); d = get(w1, \"Object\");"
    "w2 = get_new(get_pvs(), \"Window\"); set(w2, \"Object\", d);";
const std::string kCloseFirst = "RUN_ZSL set(get_pvs(), \"Close\", w1);";
const std::string kDocumentKept =
    check("get(get_first(get_pvs(), \"Object\"), \"Name\") == get(w2, \"Name\")");
const std::string kCloseSecond = "RUN_ZSL set(get_pvs(), \"Close\", w2);";
const std::string kNoDocument = check("!get_first(get_pvs(), \"Object\")");
const std::string kWindow = "RUN_ZSL w = get_new(get_pvs(), \"WindowAndObject\");";
const std::string kReplayCommand = check("set(get_pvs(), \"Command\", 31)");
const std::string kReplayEvent = check("set(get_pvs(), \"Event\", 1, list(100, 200, 0))");
const std::string kReplayEventToWindow = check("set(get_pvs(), \"Event\", 1, list(100, 200, 0, w))");
// A number in place of the list is refused: set gives NULL and the division fails.
const std::string kReplayBadEvent = check("set(get_pvs(), \"Event\", 1, 100)");

// A reply 8 means the command succeeded and 11 is a notice, printed before the reply to the
// command that caused it. Opening two windows gives one notice, and closing the first of them
// gives none. In the replay session the first event fails because no window is open yet, and the
// same event succeeds once there is one.
INSTANTIATE_TEST_SUITE_P(
    Root, RootThroughPvsctl,
    testing::Values(ParentSession{"DefaultsRecordsAndANewDocument",
                                  {kWalkDefaults.c_str(), kCounted.c_str(), kMade.c_str()},
                                  "8\n8\n8\n"},
                    ParentSession{"FirstAndLastWindowNotices",
                                  {"SET_STANDALONE_CONTEXT", kTwoWindows.c_str(), kCloseFirst.c_str(),
                                   kDocumentKept.c_str(), kCloseSecond.c_str(), kNoDocument.c_str()},
                                  "8\n11 FIRST_WINDOW_OPENED\n8\n8\n8\n11 LAST_WINDOW_CLOSED\n8\n8\n"},
                    ParentSession{"NoNoticesWithoutAParentContext",
                                  {kTwoWindows.c_str(), kCloseFirst.c_str(), kCloseSecond.c_str()},
                                  "8\n8\n8\n"},
                    ParentSession{"ReplayedLinesReachAWindow",
                                  {kReplayEvent.c_str(), kWindow.c_str(), kReplayCommand.c_str(),
                                   kReplayEvent.c_str(), kReplayEventToWindow.c_str(),
                                   kReplayBadEvent.c_str()},
                                  // A failed statement's reply says where and why.
                                  "12 statement:1:7: invalid operands to '/': integer and NULL\n8\n8\n8\n8\n"
                                  "12 statement:1:7: invalid operands to '/': integer and NULL\n"}),
    [](const testing::TestParamInfo<ParentSession>& info) { return std::string(info.param.name); });

} // namespace
