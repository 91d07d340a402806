// The command server: word splitting, how hook answers become return codes, prefixed ZSL requests,
// replies, the vanished-client hook and the message log.
#include "cmdsrv/genserver.h"

#include "gemx/gemx.h"
#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct ParseCase {
    const char* text;
    int count;
    std::vector<std::string> words;
};

TEST(GenserverParseArgs, SplitsWordsAndQuotedStrings) {
    // Blanks and tabs separate words, and blanks inside double quotes stay. Inside quotes a
    // backslash takes a following quote or backslash literally, while the one in keep\other stays
    // in the word. An empty pair of quotes is a word too, so the third text has three.
    const ParseCase cases[] = {
        {"D_new /tmp/a.ds 3 0 0 0", 6, {"D_new", "/tmp/a.ds", "3", "0", "0", "0"}},
        {"  E_create_context\t\"/data sets\"  run1 ", 3, {"E_create_context", "/data sets", "run1"}},
        {"say \"a \\\"quoted\\\" \\\\ word\" \"\"", 3, {"say", "a \"quoted\" \\ word", ""}},
        {"keep\\other", 1, {"keep\\other"}},
        {"", 0, {}},
        {"   ", 0, {}},
        {"open \"unclosed", -1, {}},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(genserver_parse_args(c.text, &words), c.count) << c.text;
        if (c.count >= 0) {
            EXPECT_EQ(words, c.words) << c.text;
        }
    }
    std::vector<std::string> words;
    EXPECT_EQ(genserver_parse_args(nullptr, &words), -1);
}

// A hook like the dataset server's: answers by the request's first word.
int TestCommandHook(int client, const char* request, char* reply, int replyLength) {
    std::vector<std::string> words;
    // Covers both no words (0) and a text that cannot be split (-1). The value 1 means the request
    // is not for this hook, 0 means served and -1 failed.
    if (genserver_parse_args(request, &words) <= 0) return 1;
    const std::string& w = words[0];
    if (w == "served") {
        snprintf(reply, replyLength, "Dclient %d", client);
        return 0;
    }
    if (w == "fails") {
        snprintf(reply, replyLength, "Ebad argument");
        return -1;
    }
    // Writes no reply, so the server has to supply its own error text with the E in front.
    if (w == "fails_quietly") return -1;
    if (w == "long") {
        // Fills the buffer to the last byte without a terminator, so cutting the reply is left to
        // the server.
        memset(reply, 'D', static_cast<size_t>(replyLength));
        return 0;
    }
    return 1;
}

int TestDataHook(int, const char* text) {
    if (strncmp(text, "D_write", 7) == 0) return 0;
    return strncmp(text, "D_bad", 5) == 0 ? -1 : 1;
}

// The hooks, prefix and vocabulary are state of the whole process, so each test installs them anew
// and the three hooks are taken out afterwards. A test may therefore replace a hook without
// putting it back.
class GenserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        genserver_set_command_hook(TestCommandHook);
        genserver_set_data_hook(TestDataHook);
        genserver_set_prefix("QYVAXIMDSS");
        genserver_set_default_vocabulary("ZSL");
    }
    void TearDown() override {
        genserver_set_command_hook(nullptr);
        genserver_set_data_hook(nullptr);
        genserver_set_server_error_hook(nullptr);
    }
};

struct CommandCase {
    const char* text;
    int result;
    const char* reply;
};

TEST_F(GenserverTest, HookAnswersMapToReturnCodes) {
    // The prefix must stand as a whole word, so QYVAXIMDSSX is not taken. Prefixed text runs as
    // ZSL and answers with a bare D when it succeeds; requests such as served and fails reach the
    // hook.
    const CommandCase cases[] = {
        {"served now", GENSERVER_SERVED, "Dclient 5"},
        {"fails now", GENSERVER_FAILED, "Ebad argument"},
        {"fails_quietly", GENSERVER_FAILED, "ERequest \"fails_quietly\" failed"},
        {"NEW_WIN", GENSERVER_NOT_OURS, ""},
        {"", GENSERVER_NOT_OURS, ""},
        {"QYVAXIMDSS genserver_test_value = 41 + 1;", GENSERVER_SERVED, "D"},
        {"QYVAXIMDSS no_such_function_anywhere();", GENSERVER_ZSL_ERROR, "EZSL execution error"},
        {"QYVAXIMDSSX served", GENSERVER_NOT_OURS, ""},
    };
    for (const CommandCase& c : cases) {
        char reply[5800] = "stale";
        EXPECT_EQ(genserver_process_GEMX_command(5, c.text, reply, sizeof reply), c.result) << c.text;
        EXPECT_STREQ(reply, c.reply) << c.text;
    }
    // The prefixed statement ran in the default vocabulary.
    EXPECT_TRUE(autil_perform("ZSL", "if (genserver_test_value != 42) no_such_function_anywhere();"));
    EXPECT_EQ(genserver_process_GEMX_command(5, nullptr, nullptr, 0), GENSERVER_NOT_OURS);
}

TEST_F(GenserverTest, AReplyLongerThanTheBufferIsCut) {
    char reply[16];
    EXPECT_EQ(genserver_process_GEMX_command(1, "long", reply, sizeof reply), GENSERVER_SERVED);
    // The hook wrote 16 characters; 15 remain, because the last byte goes to the terminator.
    EXPECT_EQ(strlen(reply), sizeof reply - 1);
}

TEST_F(GenserverTest, DataMessagesGoToTheDataHook) {
    EXPECT_EQ(genserver_process_GEMX_data_internal("qyvaximpvs", 3, 11, "D_write 1 0 10", 1, nullptr, 1, 0),
              GENSERVER_SERVED);
    EXPECT_EQ(genserver_process_GEMX_data_internal("qyvaximpvs", 3, 11, "D_bad", 1, nullptr, 1, 0),
              GENSERVER_FAILED);
    EXPECT_EQ(genserver_process_GEMX_data_internal("qyvaximpvs", 3, 11, "NEW_WIN", 1, nullptr, 1, 0),
              GENSERVER_NOT_OURS);
    EXPECT_EQ(genserver_process_GEMX_data_KLUDGE("qyvaximpvs", 3, "D_write 1 0 10"), GENSERVER_SERVED);
    genserver_set_data_hook(nullptr);
    EXPECT_EQ(genserver_process_GEMX_data_KLUDGE("qyvaximpvs", 3, "D_write 1 0 10"), GENSERVER_NOT_OURS);
}

TEST_F(GenserverTest, InstallersAnswerTheHookBefore) {
    EXPECT_EQ(genserver_set_command_hook(nullptr), TestCommandHook);
    EXPECT_EQ(genserver_set_command_hook(TestCommandHook), nullptr);
    EXPECT_EQ(genserver_set_data_hook(TestDataHook), TestDataHook);
    EXPECT_EQ(genserver_set_server_error_hook(nullptr), nullptr);
}

// The channel of this process, in a private runtime folder.
class GenserverChannelTest : public GenserverTest {
protected:
    void SetUp() override {
        GenserverTest::SetUp();
        // The folder is named before gemx_init, so that the channel is made there and not in the
        // user's own runtime folder.
        qputenv(GEMX_ENV_DIR, dir_.path().toLocal8Bit());
        ASSERT_TRUE(gemx_init(nullptr, nullptr, &own_)) << gemx_last_error();
        gemx_set_wait_timeout(2000);
    }
    void TearDown() override {
        gemx_deinit();
        qunsetenv(GEMX_ENV_DIR);
        GenserverTest::TearDown();
    }
    // A member, because it has to outlive TearDown, where the channel in it is closed.
    QTemporaryDir dir_;
    int own_ = -1;
};

TEST_F(GenserverChannelTest, RepliesGoOutAsDoneOrError) {
    // The first letter decides: the reply beginning with E goes out as category 12, and the
    // others, even the empty one and the blank, as 8. The text itself is sent unchanged, letter
    // included.
    const struct {
        const char* reply;
        int category;
    } cases[] = {{"D12", 8}, {"", 8}, {" ", 8}, {"Eno such file", 12}};
    for (const auto& c : cases) {
        ASSERT_TRUE(genserver_send_response("qyvaximpvs", own_, c.reply));
        GemxMessage m;
        ASSERT_TRUE(gemx_read_and_process_data_message(own_, &m));
        EXPECT_EQ(m.category(), c.category) << c.reply;
        EXPECT_STREQ(m.text(), c.reply);
    }
    EXPECT_FALSE(genserver_send_response("qyvaximpvs", 999, "D"));
}

std::string gLostText;
int gLostClient = -1;
void NoteServerError(const char* text, int client) {
    gLostText = text;
    gLostClient = client;
}

TEST_F(GenserverChannelTest, AVanishedClientReachesTheServerErrorHook) {
    genserver_set_server_error_hook(NoteServerError);
    gLostClient = -1;
    // A client that says hello and goes away.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // sa starts zeroed and one byte is held back, so the path stays terminated even at full
    // length.
    strncpy(sa.sun_path, gemx_own_address(), sizeof sa.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // The hello is an address and a name, each ended by a null byte. Both null bytes belong to the
    // message and count in size(): 13 + 1 + 6 + 1 = 21.
    const std::string hello = std::string("/nowhere.sock") + '\0' + "client" + '\0';
    const uint32_t size = static_cast<uint32_t>(hello.size());
    const int32_t category = -1;
    // Eight bytes go ahead of the text: its length and then the category, each four bytes in the
    // machine's own byte order.
    char header[8];
    memcpy(header, &size, 4);
    memcpy(header + 4, &category, 4);
    ASSERT_EQ(write(fd, header, 8), 8);
    ASSERT_EQ(write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    QElapsedTimer timer;
    timer.start();
    int client = -1;
    // The receiving side lives in this process, so events must be processed for the hello to be
    // read. The socket is closed only after the client has a handle, since that handle is what the
    // hook reports.
    while (!gemx_query_gemx_handle(&client, "/nowhere.sock") && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    close(fd);
    while (gLostClient < 0 && timer.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(gLostClient, own_);
    EXPECT_EQ(gLostText, "client " + std::to_string(gLostClient) + " went away");
}

TEST_F(GenserverChannelTest, TheMessageLogRecordsRequestsAndReplies) {
    const QString log = dir_.path() + "/messages.log";
    ASSERT_TRUE(genserver_instrument(1, log.toLocal8Bit().constData(), "datasvr"));
    char reply[64];
    genserver_process_GEMX_command(own_, "served", reply, sizeof reply);
    genserver_send_response("qyvaximpvs", own_, reply);
    ASSERT_TRUE(genserver_instrument(0, nullptr, "datasvr"));
    genserver_process_GEMX_command(own_, "served after", reply, sizeof reply);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so a line for the request made after the log was switched off
    // would fail. The 8 is the category also seen for replies that begin with D.
    EXPECT_EQ(file.readAll().toStdString(), "datasvr 1 < 7 served\ndatasvr 1 > 8 Dclient 1\n");
    EXPECT_FALSE(genserver_instrument(1, "/nonexistent/folder/log", "datasvr"));
}

} // namespace
