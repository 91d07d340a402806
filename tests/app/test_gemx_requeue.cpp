// A parent message that arrives while another is being handled waits for it: it is handled after it,
// once, and not lost. The test process is the program's parent on the message channel.
#include "gemx/gemx.h"
#include "model/pvs_version.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The test compares whole lists of these, so a reply with the right text but the wrong category,
// or in the wrong place, fails.
struct Message {
    int category;
    std::string text;
    bool operator==(const Message& o) const { return category == o.category && text == o.text; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Message;
// without it a failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << m.category << " \"" << m.text << "\"";
}

// The parameter becomes GEMX_ENV_DSS_MODE of the started program. SetUp opens this process's end
// of the channel, starts the program with that address as its parent's and waits for it to
// connect; Send and Receive then use the handle.
class Requeue : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        setenv(GEMX_ENV_DIR, (dir_.path() + "/gemx").toUtf8().constData(), 1);
        int argc = 1;
        char name[] = "test_app";
        char* argv[] = {name, nullptr};
        int own = -1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own)) << gemx_last_error();
        // Read after the setenv above, so the program inherits the same GEMX_ENV_DIR.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A leak report at exit would turn the exit code non-zero, and the test expects 0.
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        env.insert("ZSL_PATH", PVS_ZSL_LIBRARY);
        env.insert(GEMX_ENV_PARENT, gemx_own_address());
        env.insert(GEMX_ENV_DSS_MODE, GetParam());
        program_.setProcessEnvironment(env);
        program_.start(PVS_PLOTVIEW, QStringList());
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(gemx_wait_peer(program_.processId(), &handle_, 30000));
        gemx_set_wait_timeout(30000);
    }
    void TearDown() override {
        // GoogleTest also runs this after a failed SetUp, so the program may never have started.
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
        gemx_deinit();
        unsetenv(GEMX_ENV_DIR);
    }

    // A failed assertion here leaves only this helper; the test itself goes on.
    void Send(int category, const char* text) { ASSERT_TRUE(gemx_send_msg(handle_, category, text, 0)); }
    // Stops early when a read fails, so the shorter list shows in the comparison. Messages beyond
    // the count stay unread for the next call.
    std::vector<Message> Receive(size_t count) {
        std::vector<Message> received;
        GemxMessage message;
        while (received.size() < count && gemx_read_and_process_data_message(handle_, &message))
            received.push_back({message.category(), message.text()});
        return received;
    }

    QTemporaryDir dir_;
    QProcess program_;
    int handle_ = -1;
};

TEST_P(Requeue, MessagesDuringACommandFollowItOnce) {
    Send(7, "SET_TEST_CONTEXT");
    ASSERT_EQ(Receive(1), (std::vector<Message>{{8, ""}}));
    // In test runs CLOSE_WIN processes pending events, and with them the messages sent behind it.
    Send(7, "CLOSE_WIN");
    // The second "=" stands in column 5, which is where the expected "1:5" comes from.
    Send(7, "RUN_ZSL x = = ;");
    Send(8, "");
    Send(7, "TITLE");
    const std::vector<Message> expected = {{8, ""},
                                           {12, "statement:1:5: expected an expression near '='"},
                                           {11, pvs_version_text()},
                                           {8, ""}};
    EXPECT_EQ(Receive(expected.size()), expected);
    // Nothing came twice: the next reply is the next command's.
    Send(7, "FOO");
    EXPECT_EQ(Receive(1), (std::vector<Message>{{12, "NO_AUTH invalid command"}}));
    Send(7, "EXIT_FOR_REAL");
    ASSERT_TRUE(program_.waitForFinished(30000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
    // Shows that CLOSE_WIN really processed events; without that the replies could match and the
    // requeueing go untested.
    EXPECT_NE(program_.readAllStandardError().indexOf("Window Close: Execute process events...."), -1);
}

INSTANTIATE_TEST_SUITE_P(BothServerModes, Requeue, testing::Values("separate", "merged"));

} // namespace
