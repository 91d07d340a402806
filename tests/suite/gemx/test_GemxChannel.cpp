// The channel inside one process: the send length convention, re-queueing while busy, the safety checks
// of folders and sockets, server names and the set-up answers.
#include "GemxTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using gemxtest::ChannelTest;

// Outlives the single test, so a test that uses it clears it before its first send.
std::vector<GemxMessage> gReceived;

// Keeps a copy of the message, so the tests can look at it after the callback has returned.
void Collect(int handle) {
    if (GemxMessage* m = gemx_get_received_message_for_callback(handle)) gReceived.push_back(*m);
}

// Processes events until n messages arrived (or five seconds passed).
void AwaitMessages(size_t n) {
    // Running out of time is not reported here; the caller has to check the number of messages
    // itself.
    QElapsedTimer timer;
    timer.start();
    while (gReceived.size() < n && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// textBytes says how much of text is real, since a C string would end at the first zero; length is
// the argument under test and may differ from it.
struct LengthCase {
    const char* name;
    const char* text;
    size_t textBytes; // bytes of text to use (may hold zeros)
    size_t length;    // as given to gemx_send_msg
    std::string expected;
};

// Takes own_ and the private runtime folder from ChannelTest and the case from the parameter, so a
// fresh channel is set up for every case.
class SendLength : public ChannelTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SendLength, PayloadFollowsTheLengthConvention) {
    const LengthCase& c = GetParam();
    gReceived.clear();
    ASSERT_TRUE(gemx_set_callback(Collect));
    // Built with an explicit count, which keeps zeros inside the text. A null text stays null in
    // the call below, because null and "" are different cases: no bytes against one zero byte.
    const std::string text = c.text ? std::string(c.text, c.textBytes) : std::string();
    // The process sends to its own handle, so the message passes through the channel without a
    // second process.
    ASSERT_TRUE(gemx_send_msg(own_, 11, c.text ? text.data() : nullptr, c.length));
    AwaitMessages(1);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].payload(), c.expected);
    EXPECT_EQ(gReceived[0].sender(), own_);
    EXPECT_EQ(gReceived[0].category(), 11);
}

// Length 0 means "text up to and including its zero": "abc" arrives as 4 bytes, "" as 1. Any other
// length is taken literally: 17 for the 16 characters of "PVS_EXPRCH BEGIN" plus the zero, 5 for
// bytes with zeros among them. Null text gives an empty payload even with length 9.
INSTANTIATE_TEST_SUITE_P(
    Gemx, SendLength,
    ::testing::Values(LengthCase{"zero_means_text_with_its_zero", "abc", 3, 0, std::string("abc\0", 4)},
                      LengthCase{"count_with_the_zero", "PVS_EXPRCH BEGIN", 16, 17,
                                 std::string("PVS_EXPRCH BEGIN\0", 17)},
                      LengthCase{"null_text_sends_nothing", nullptr, 0, 0, std::string()},
                      LengthCase{"null_text_ignores_a_length", nullptr, 0, 9, std::string()},
                      LengthCase{"raw_bytes_with_zeros", "a\0b\0c", 5, 5, std::string("a\0b\0c", 5)},
                      LengthCase{"empty_text", "", 0, 0, std::string("\0", 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's intake: one busy flag; while busy everything but category 8 goes back to the queue.
bool gBusy = false;
// The texts in the order they were handled, plus a mark where the handler of "first" ends; the
// test compares the whole string.
std::string gOrder;

void BusyIntake(int handle) {
    GemxMessage* m = gemx_get_received_message_for_callback(handle);
    if (gBusy && m->category() != 8) {
        gemx_put_message_in_queue(m);
        return;
    }
    // Remembers whether this call set the flag. The nested call for "done-now" must leave it set,
    // or "second" and "third" could be handled before "first" has ended.
    const bool outer = !gBusy;
    gBusy = true;
    gOrder += std::string(m->text()) + ";";
    // The three sends go to the own channel while gBusy is set. "done-now" is category 8 and may
    // pass; the other two are put back, however often the loop below delivers them.
    if (std::string(m->text()) == "first") {
        // A handler that pumps events while later messages arrive.
        gemx_send_msg(handle, 7, "second", 0);
        gemx_send_msg(handle, 8, "done-now", 0);
        gemx_send_msg(handle, 7, "third", 0);
        // Up to 20 rounds of at most 5 ms, enough to bring the messages in while this handler is
        // still on the stack.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Marks the end of the handler, so the expected string can show which messages came during
        // it and which after it.
        gOrder += "first-end;";
    }
    if (outer) gBusy = false;
}

TEST_F(ChannelTest, MessagesArrivingWhileBusyAreDeliveredAfterwardsInOrder) {
    gOrder.clear();
    ASSERT_TRUE(gemx_set_callback(BusyIntake));
    ASSERT_TRUE(gemx_send_msg(own_, 7, "first", 0));
    QElapsedTimer timer;
    timer.start();
    while (gOrder.find("third") == std::string::npos && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // "done-now" overtakes "second" although it was sent later, and stands before "first-end". The
    // two commands follow once the flag is clear, in the order they were sent.
    EXPECT_EQ(gOrder, "first;done-now;first-end;second;third;");
}

TEST_F(ChannelTest, MessagesWaitForTheCallback) {
    gReceived.clear();
    ASSERT_TRUE(gemx_send_msg(own_, 11, "early", 0));
    // Lets the message arrive while there is no callback. It has to be kept, not dropped, until
    // Collect is set.
    QCoreApplication::processEvents();
    ASSERT_TRUE(gemx_set_callback(Collect));
    AwaitMessages(1);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_STREQ(gReceived[0].text(), "early");
}

TEST_F(ChannelTest, SetUpAnswers) {
    // The own channel takes the first handle, 1; the tests with a child rely on valid handles
    // being above zero.
    EXPECT_EQ(own_, 1);
    EXPECT_EQ(gemx_chan_type(), GEMX_CHAN_LOCAL_STREAM);
    EXPECT_TRUE(gemx_set_chan_mode(GEMX_CHAN_MODE_OVERLAPPED));
    EXPECT_FALSE(gemx_set_chan_mode(0));
    EXPECT_FALSE(gemx_set_callback(nullptr));
    char name[GEMX_ADDRESS_MAX];
    // ChannelTest sets no parent address, so there is nothing to report. The same buffer can serve
    // for both arguments because the call is expected to fail.
    EXPECT_FALSE(gemx_get_parent_info(name, name));
    char address[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_handle_address(own_, address));
    EXPECT_STREQ(address, gemx_own_address());
    EXPECT_TRUE(QString(address).startsWith(dir_.path()));
    // The address is a file path inside the runtime folder, and the file there has to be a socket.
    struct stat st;
    ASSERT_EQ(stat(address, &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(ChannelTest, BadSendsFailWithAReason) {
    // Negative categories are refused even for a valid handle, with a reason of their own.
    EXPECT_FALSE(gemx_send_msg(own_, -1, "x", 0));
    EXPECT_NE(std::string(gemx_last_error()).find("reserved"), std::string::npos);
    // No channel has this handle; the error text has to name the number, so that a log shows which
    // handle was meant.
    EXPECT_FALSE(gemx_send_msg(4711, 7, "x", 0));
    EXPECT_NE(std::string(gemx_last_error()).find("4711"), std::string::npos);
    EXPECT_FALSE(QY_gemx_send_msg_die(4711, 11, "x", 0));
    EXPECT_FALSE(gemx_query_handle_address(4711, nullptr));
}

// A listening socket at path, closed with the object.
struct Listener {
    explicit Listener(const std::string& path) {
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // Zero-initialised, and the copy below leaves the last byte alone, so the path stays
        // terminated whatever its length.
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
        // A constructor can't report failure by a return value; the test has to check ok before
        // relying on the socket.
        ok = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && listen(fd, 4) == 0;
    }
    ~Listener() { close(fd); }
    int fd;
    bool ok;
};

TEST_F(ChannelTest, ASocketInAFolderOthersCanWriteIsRefused) {
    const QString open = dir_.path() + "/open";
    ASSERT_TRUE(QDir().mkdir(open));
    // A real listening socket, so the refusal below can only come from the mode of the folder and
    // not from a missing peer.
    Listener listener((open + "/peer.sock").toStdString());
    ASSERT_TRUE(listener.ok);
    int handle = -1;

    // chmod sets the mode exactly, whereas a mode given at creation would be cut by the umask.
    ASSERT_EQ(chmod(open.toLocal8Bit().constData(), 0777), 0);
    EXPECT_FALSE(gemx_query_gemx_handle(&handle, (open + "/peer.sock").toLocal8Bit().constData()));
    EXPECT_NE(std::string(gemx_last_error()).find("can be written by other users"), std::string::npos)
        << gemx_last_error();

    // With the folder private again the first check passes, and the missing socket becomes the
    // reason.
    ASSERT_EQ(chmod(open.toLocal8Bit().constData(), 0700), 0);
    EXPECT_FALSE(gemx_query_gemx_handle(&handle, (open + "/nothing.sock").toLocal8Bit().constData()));
    EXPECT_NE(std::string(gemx_last_error()).find("no socket"), std::string::npos) << gemx_last_error();
    EXPECT_FALSE(gemx_query_gemx_handle(&handle, "relative.sock"));
}

TEST(GemxInit, ARuntimeFolderOpenToOthersIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Uses TEST instead of ChannelTest, whose set-up would already have opened a channel in a
    // folder of its own.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    qputenv(GEMX_ENV_DIR, dir.path().toLocal8Bit());
    int own = -1;
    EXPECT_FALSE(gemx_init(nullptr, nullptr, &own));
    EXPECT_NE(std::string(gemx_last_error()).find("open to other users"), std::string::npos)
        << gemx_last_error();
    // A failed start leaves no address behind: the string is empty, not null.
    EXPECT_STREQ(gemx_own_address(), "");
    // A folder that does not exist yet is made private.
    const QString fresh = dir.path() + "/fresh";
    qputenv(GEMX_ENV_DIR, fresh.toLocal8Bit());
    ASSERT_TRUE(gemx_init(nullptr, nullptr, &own)) << gemx_last_error();
    struct stat st;
    ASSERT_EQ(stat(fresh.toLocal8Bit().constData(), &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    gemx_deinit();
    qunsetenv(GEMX_ENV_DIR);
}

TEST(GemxInit, AnUnreachableParentFailsTheStart) {
    QTemporaryDir dir;
    qputenv(GEMX_ENV_DIR, dir.path().toLocal8Bit());
    // The runtime folder itself is fine; the address names a socket that was never created, so
    // reaching the parent is the step that fails.
    qputenv(GEMX_ENV_PARENT, (dir.path() + "/gone.sock").toLocal8Bit());
    int own = -1;
    EXPECT_FALSE(gemx_init(nullptr, nullptr, &own));
    EXPECT_NE(std::string(gemx_last_error()).find("cannot reach the parent"), std::string::npos);
    // The variable is removed even though the start failed. The environment belongs to the whole
    // process, so a leftover would make a later gemx_init look for the same parent.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty(GEMX_ENV_PARENT));
    qunsetenv(GEMX_ENV_DIR);
}

TEST_F(ChannelTest, ServerNamesAreRegisteredInTheRuntimeFolder) {
    char address[GEMX_ADDRESS_MAX];
    // The name is unknown until it is registered, which shows that the answer after that comes
    // from the registration.
    EXPECT_FALSE(gemx_query_server_address("pvs_dataset_monitor", address));
    ASSERT_TRUE(gemx_register_server("pvs_dataset_monitor")) << gemx_last_error();
    ASSERT_TRUE(gemx_query_server_address("pvs_dataset_monitor", address));
    EXPECT_STREQ(address, gemx_own_address());
    int handle = -1;
    ASSERT_TRUE(gemx_query_gemx_handle(&handle, address));
    // The own address leads back to the own handle instead of opening a second connection.
    EXPECT_EQ(handle, own_);
    // The name becomes part of a file name in the runtime folder, so path separators, a leading
    // dot, blanks and an empty name are refused, for registering and for asking alike.
    for (const char* bad : {"../escape", ".hidden", "", "a b"}) {
        EXPECT_FALSE(gemx_register_server(bad)) << bad;
        EXPECT_FALSE(gemx_query_server_address(bad, address)) << bad;
    }
    // Called early to see the registration file go. TearDown calls it again, so a second call has
    // to be harmless.
    gemx_deinit();
    EXPECT_FALSE(QFile::exists(dir_.path() + "/pvs_dataset_monitor.server"));
}

TEST(GemxMerged, AnswersFromTheEnvironment) {
    // "separate" is the one value here that gives 0; an unset variable and an unknown word both
    // count as merged.
    const struct {
        const char* value;
        int merged;
    } cases[] = {{nullptr, 1}, {"merged", 1}, {"separate", 0}, {"bogus", 1}};
    for (const auto& c : cases) {
        if (c.value)
            qputenv(GEMX_ENV_DSS_MODE, c.value);
        else
            qunsetenv(GEMX_ENV_DSS_MODE);
        EXPECT_EQ(gemx_dataset_is_merged(), c.merged) << (c.value ? c.value : "unset");
    }
    qunsetenv(GEMX_ENV_DSS_MODE);
}

TEST(GemxUninitialised, CallsFailWithoutAChannel) {
    // Needs a process without a channel, so the tests that open one have to close it before they
    // end.
    EXPECT_FALSE(gemx_send_msg(1, 7, "x", 0));
    EXPECT_NE(std::string(gemx_last_error()).find("not initialised"), std::string::npos);
    EXPECT_FALSE(gemx_set_callback(Collect));
    EXPECT_EQ(gemx_get_received_message_for_callback(1), nullptr);
    GemxMessage m;
    EXPECT_FALSE(gemx_read_and_process_data_message(1, &m));
}

// A peer that goes silent in the middle of a transfer is dropped after a bounded time, and the event
// loop keeps running while the program waits for it.
TEST_F(ChannelTest, ASilentPeerIsDroppedAndTheEventLoopRunsMeanwhile) {
    gemxtest::Child child;
    ASSERT_GE(child.handle(), 0);
    // Far above the time expected below, so what ends the wait is the limit on a silent peer and
    // not this timeout.
    gemx_set_wait_timeout(60000);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    // BUSY makes the child answer only after 30 s: to the program it is silent meanwhile.
    ASSERT_TRUE(gemx_send_msg(child.handle(), 7, "BUSY 30000", 0));
    const auto start = std::chrono::steady_clock::now();
    GemxMessage m;
    EXPECT_FALSE(gemx_read_and_process_data_message(child.handle(), &m));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The limit is about 10 s. The lower bound shows that the peer got its time, the upper one
    // that neither the 30 s of BUSY nor the 60 s timeout was waited out.
    EXPECT_GE(waited, std::chrono::seconds(9));
    EXPECT_LT(waited, std::chrono::seconds(20));
    // At one tick per 100 ms a wait of 10 s gives about 100; more than 20 leaves room for a slow
    // machine, while a blocked event loop would give none.
    EXPECT_GT(ticks, 20);
    // The handle is no longer known, so the peer was dropped and the failure was more than a
    // timeout.
    EXPECT_FALSE(gemx_query_handle_address(child.handle(), nullptr));
}

} // namespace
