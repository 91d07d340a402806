// The channel between two processes: this test and the test child that answers like the program.
#include "GemxTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using gemxtest::Ask;
using gemxtest::ChannelTest;
using gemxtest::Child;

// Has to give the same number as the child's copy, since the two are compared as decimal text. It
// wraps modulo 2^64.
uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The same bytes as the child's BIG command: index 0 gives 7, index 8 gives 255, index 9 wraps to
// 30. All 256 values occur, zero included, so a transfer that stops at a zero would be noticed.
std::string Pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) & 0xff);
    return bytes;
}

// The replies are listed in order as category and text. The final 8 or 12 is part of the list,
// because Ask keeps it too.
struct ExchangeCase {
    const char* command;
    std::vector<std::pair<int, std::string>> replies;
};

class Exchange : public ChannelTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, RepliesComeWithTheirCategories) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    const std::vector<GemxMessage> got = Ask(child.handle(), GetParam().command);
    // ASSERT, because the loop below indexes both lists by the same position.
    ASSERT_EQ(got.size(), GetParam().replies.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].category(), GetParam().replies[i].first);
        EXPECT_EQ(got[i].text(), GetParam().replies[i].second);
    }
}

// TITLE is the case with a text before its reply: Ask goes on past category 11 and stops at 8. The
// unknown command ends with 12 and its full text.
INSTANTIATE_TEST_SUITE_P(Gemx, Exchange,
                         ::testing::Values(ExchangeCase{"TITLE", {{11, "Gemx Test Child 1.0"}, {8, ""}}},
                                           ExchangeCase{"ECHO some text", {{8, "some text"}}},
                                           ExchangeCase{"FAIL it broke", {{12, "it broke"}}},
                                           ExchangeCase{"NO_SUCH", {{12, "unknown command: NO_SUCH"}}}));

TEST_F(ChannelTest, CategoriesNineAndElevenReachTheChild) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    // Sent directly, since Ask always sends category 7.
    ASSERT_TRUE(gemx_send_msg(child.handle(), 9, "want an answer", 0));
    GemxMessage m;
    ASSERT_TRUE(gemx_read_and_process_data_message(child.handle(), &m));
    EXPECT_EQ(m.category(), 12);
    // The child answers with a null text, so not even a terminating zero arrives.
    EXPECT_EQ(m.size(), 0u);

    ASSERT_TRUE(gemx_send_msg(child.handle(), 11, "abc", 0));
    const auto info = Ask(child.handle(), "DATA_INFO");
    ASSERT_EQ(info.size(), 1u);
    // Three characters and their zero make the 4 bytes.
    EXPECT_EQ(info[0].text(), "4 " + std::to_string(Fnv(std::string("abc\0", 4))));
}

TEST_F(ChannelTest, AMessageArrivingWhileTheChildIsBusyIsHandledAfterIt) {
    Child child;
    const int h = child.handle();
    ASSERT_GT(h, 0);
    // All three messages go out without waiting for a reply, so the last two reach the child while
    // its nested loop is running.
    ASSERT_TRUE(gemx_send_msg(h, 7, "BUSY 1000", 0));
    ASSERT_TRUE(gemx_send_msg(h, 7, "ECHO after", 0));
    ASSERT_TRUE(gemx_send_msg(h, 8, nullptr, 0));
    GemxMessage first, second;
    ASSERT_TRUE(gemx_read_and_process_data_message(h, &first));
    ASSERT_TRUE(gemx_read_and_process_data_message(h, &second));
    // The replies come in the order of the commands, so ECHO was not answered from inside BUSY.
    EXPECT_STREQ(first.text(), "BUSY done");
    EXPECT_STREQ(second.text(), "after");
    const auto order = Ask(h, "ORDER");
    ASSERT_EQ(order.size(), 1u);
    // The category-8 message got through at once; the command waited, and ran once.
    EXPECT_STREQ(order[0].text(), "BUSY;8;ECHO;ORDER;");
}

TEST_F(ChannelTest, AMegabyteArrivesIntactBothWays) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    const std::string big = Pattern(1 << 20);
    // The size is given explicitly because the pattern contains zeros.
    ASSERT_TRUE(gemx_send_msg(child.handle(), 11, big.data(), big.size()));
    const auto info = Ask(child.handle(), "DATA_INFO");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text(), std::to_string(big.size()) + " " + std::to_string(Fnv(big)));

    // 1048576 is 1 << 20, the size of the pattern above, so the reply can be compared with it
    // directly.
    const auto back = Ask(child.handle(), "BIG 1048576");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].category(), 8);
    // Compared as a bool, so that a failure does not print both megabytes.
    EXPECT_TRUE(back[0].payload() == big);
}

int gLost = -1;
void NoteLost(int handle) {
    gLost = handle;
}

TEST_F(ChannelTest, AVanishedPeerIsDetectedWithoutHangOrCrash) {
    Child child;
    const int h = child.handle();
    ASSERT_GT(h, 0);
    // Reset because the variable keeps its value from one run of the test to the next within the
    // same process.
    gLost = -1;
    gemx_set_peer_lost_callback(NoteLost);
    const auto start = std::chrono::steady_clock::now();
    // The send itself succeeds: the child dies only when it handles the command, so the loss shows
    // up in the read that follows.
    ASSERT_TRUE(gemx_send_msg(h, 7, "CRASH", 0));
    GemxMessage m;
    EXPECT_FALSE(gemx_read_and_process_data_message(h, &m));
    // Well below the 10 s wait set in SetUp, so the closed connection ended the read and not the
    // timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(gemx_query_handle_address(h, nullptr));
    EXPECT_FALSE(gemx_send_msg(h, 7, "ECHO anyone", 0));
    // 21 is the 20 characters of the text plus the terminating zero.
    EXPECT_FALSE(QY_gemx_send_msg_die(h, 11, "NOTIFY DATASETCHANGE", 21));
    QElapsedTimer timer;
    timer.start();
    // The failed read alone need not have run the callback yet, so events are processed until it
    // has noted the handle or two seconds are over.
    while (gLost != h && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(gLost, h);
    // Setting a callback returns the previous one. Passing null also takes NoteLost out again, so
    // later tests start without it.
    EXPECT_EQ(gemx_set_peer_lost_callback(nullptr), NoteLost);
    // abort ends the child by a signal, not by an exit code. Reap also clears the pid, which keeps
    // the destructor from signalling a process that has already been collected.
    EXPECT_TRUE(WIFSIGNALED(child.Reap()));
}

TEST_F(ChannelTest, TheChildKnowsItsParent) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    const auto parent = Ask(child.handle(), "PARENT");
    ASSERT_EQ(parent.size(), 1u);
    // The name is the one SetUp passes to gemx_init as argv[0].
    EXPECT_EQ(parent[0].text(), std::string("test_gemx ") + gemx_own_address());
    const auto status = Ask(child.handle(), "STATUS copying");
    // The status message arrives first, then the category-8 reply that ends Ask. Its text is the
    // number 1 the child passes, a blank and the rest of the command.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].category(), GEMX_CATEGORY_STATUS);
    EXPECT_STREQ(status[0].text(), "1 copying");
}

TEST_F(ChannelTest, ASilentPeerTimesOut) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    // Set after the child has connected, so that it applies to the reply alone; SetUp puts 10 s
    // back for the next test.
    gemx_set_wait_timeout(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Ask(child.handle(), "HANG").empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Unlike the stall limit, this timeout gives up the wait but keeps the connection: the handle
    // is still known.
    EXPECT_TRUE(gemx_query_handle_address(child.handle(), nullptr));
}

// A reply may wait on the peer's user (the child's BUSY runs a nested event loop, as a message box does):
// the reply wait keeps a silent peer past the stall limit, the transfer wait drops it, and a peer that
// dies still ends the reply wait at once.
TEST_F(ChannelTest, AReplyOutwaitsTheStallLimitButNotADeadPeer) {
    struct StallT {
        // An object, so that the limit is restored even when an ASSERT leaves the test early.
        // Declared before the children, it is destroyed after them.
        StallT() { gemx_set_stall_timeout(300); }
        ~StallT() { gemx_set_stall_timeout(10000); }
    } stall;
    Child child;
    const int h = child.handle();
    ASSERT_GT(h, 0);
    using std::chrono::steady_clock;
    auto start = steady_clock::now();
    // Four times the stall limit of 300 ms, so a wait that applied that limit would fail long
    // before the answer.
    ASSERT_TRUE(gemx_send_msg(h, 7, "BUSY 1200", 0));
    GemxMessage m;
    ASSERT_TRUE(gemx_await_reply(h, &m)) << gemx_last_error();
    EXPECT_STREQ(m.text(), "BUSY done");
    EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(1200));
    // The peer must not have been dropped on the way; the ECHO below shows that the connection
    // still works as well.
    ASSERT_TRUE(gemx_query_handle_address(h, nullptr));
    const auto echo = Ask(h, "ECHO still here");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_STREQ(echo[0].text(), "still here");

    start = steady_clock::now();
    ASSERT_TRUE(gemx_send_msg(h, 7, "CRASH", 0));
    EXPECT_FALSE(gemx_await_reply(h, &m));
    // The reply wait is patient with silence, not with a closed connection, so this ends long
    // before the 10 s timeout.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(gemx_query_handle_address(h, nullptr));

    // A second child is needed because the first one has just crashed.
    Child other;
    ASSERT_GT(other.handle(), 0);
    ASSERT_TRUE(gemx_send_msg(other.handle(), 7, "BUSY 1200", 0));
    // The same BUSY as above, but this read applies the stall limit: it fails, and the handle is
    // dropped.
    EXPECT_FALSE(gemx_read_and_process_data_message(other.handle(), &m));
    EXPECT_FALSE(gemx_query_handle_address(other.handle(), nullptr));
}

TEST_F(ChannelTest, InvokeStartsANamedServer) {
    int handle = -1;
    std::string error;
    // The 1 makes the call wait until the server can be reached, so handle is usable as soon as it
    // returns.
    ASSERT_TRUE(gemx_invoke(&handle, "gemx_test_child", nullptr, GEMX_TEST_CHILD, 1, &error, 10)) << error;
    ASSERT_GT(handle, 0);
    char address[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_server_address("gemx_test_child", address));
    char peer[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_handle_address(handle, peer));
    // The registered name and the returned handle have to lead to the same process.
    EXPECT_STREQ(address, peer);
    const auto echo = Ask(handle, "ECHO served");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_STREQ(echo[0].text(), "served");
    // The command is not answered, so the failing read below is the sign that the server has gone.
    // The child closes its channel first, which also removes its name.
    gemx_send_msg(handle, 7, "EXIT_FOR_REAL", 0);
    GemxMessage m;
    EXPECT_FALSE(gemx_read_and_process_data_message(handle, &m));
    EXPECT_FALSE(gemx_query_server_address("gemx_test_child", address));
}

// A server started without waiting: found once it has registered, in a session of its own (an interrupt
// for its starter's terminal does not end it), and gone for good once it ends (no zombie stays behind
// while its starter runs on).
TEST_F(ChannelTest, AServerStartedWithoutWaitingIsFoundLaterAndLeavesNoZombie) {
    int handle = 0;
    std::string error;
    ASSERT_TRUE(gemx_invoke(&handle, "gemx_test_child", nullptr, GEMX_TEST_CHILD, 0, &error, 10)) << error;
    // Without waiting there is no connection yet, so the call succeeds and still sets the handle
    // to -1.
    EXPECT_EQ(handle, -1);
    ASSERT_TRUE(gemx_wait_server("gemx_test_child", &handle, 10, &error)) << error;
    char address[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_handle_address(handle, address));
    const std::string at(address);
    // The process id follows the last "gemx-" in the address. rfind skips the same text in a
    // folder name, and stol stops at the first character that is not a digit.
    const pid_t pid = pid_t(std::stol(at.substr(at.rfind("gemx-") + 5)));
    // A process whose session id is its own pid leads that session, so it is not in the session of
    // this test.
    EXPECT_EQ(getsid(pid), pid);
    gemx_send_msg(handle, 7, "EXIT_FOR_REAL", 0);
    GemxMessage m;
    EXPECT_FALSE(gemx_read_and_process_data_message(handle, &m));
    // The next start takes the ended server's exit state.
    const auto ended = [pid] {
        // The program name stands in parentheses and may itself contain blanks or a parenthesis,
        // so the state is read two characters after the last one: "4321 (name) Z ..." gives Z. A
        // missing file counts as ended too.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        return !std::getline(stat, line) || line.substr(line.rfind(')') + 2, 1) == "Z";
    };
    QElapsedTimer waited;
    waited.start();
    while (!ended() && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(ended());
    int other = 0;
    // This start fails, yet it must still collect the ended server.
    EXPECT_FALSE(gemx_invoke(&other, "missing", nullptr, "/nonexistent/program", 0, &error, 2));
    // An ended process keeps its entry in /proc until its parent has collected the exit state.
    EXPECT_FALSE(std::ifstream("/proc/" + std::to_string(pid) + "/stat").good()) << "a zombie stayed behind";
}

TEST(GemxWaitServer, NeedsAName) {
    int handle = 0;
    std::string error;
    // No channel is open here, so the missing name has to be noticed before one is needed.
    EXPECT_FALSE(gemx_wait_server(nullptr, &handle, 1, &error));
    EXPECT_NE(error.find("no handle or name"), std::string::npos) << error;
}

TEST_F(ChannelTest, WaitingForAServerThatNeverRegistersEndsWithTheReason) {
    int handle = 0;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(gemx_wait_server("never_started_server", &handle, 1, &error));
    // One second was allowed; the margin is for slow machines, and there must be no endless wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(error.find("did not register in time"), std::string::npos) << error;
    // It started as 0, so the call itself has to write -1 when it fails.
    EXPECT_EQ(handle, -1);
}

TEST_F(ChannelTest, InvokeReportsWhyItFailed) {
    // Each case fails for a different reason: nothing to start is found, the name is refused
    // because of the slash, or the given path can't be run.
    const struct {
        const char* name;
        const char* program;
        const char* reason;
    } cases[] = {{"no_such_server_program", nullptr, "was not found"},
                 {"bad/name", nullptr, "not a valid server name"},
                 {"missing", "/nonexistent/program", "cannot start"}};
    for (const auto& c : cases) {
        // Starts as 0, which is not the failure value, so a call that leaves the handle untouched
        // would be noticed.
        int handle = 0;
        std::string error;
        EXPECT_FALSE(gemx_invoke(&handle, c.name, nullptr, c.program, 1, &error, 2)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(handle, -1);
    }
}

} // namespace
