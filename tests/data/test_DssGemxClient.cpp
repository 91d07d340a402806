// The in-process dataset server serving a client in another process over GEMX: chunked stream
// transfers, dependent data in cell blocks, and a client that goes away with files open.
#include "DssWorldT.h"

#include "cmdsrv/genserver.h"
#include "data/DssExprStoreC.h"
#include "data/DssFileTableC.h"
#include "data/dss_server.h"
#include "gemx/gemx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Used both as the size of the reply array and as the limit handed to the command server, so the
// two cannot drift apart.
constexpr int kReplyLength = 5800;

// The merged intake's part for dataset requests: commands to the command server, data to its data hook.
void OnMessage(int handle) {
    // A handle without a message gives null here, and there is then nothing to dispatch.
    GemxMessage* m = gemx_get_received_message_for_callback(handle);
    if (!m) return;
    // Category 7 carries a command, which is answered with one reply text. Categories 11 and 9
    // carry bulk data and go to the data hook without a reply from here. Other categories are
    // ignored.
    if (m->category() == 7) {
        char reply[kReplyLength];
        // A command that the command server does not claim gets no response, because reply then
        // holds no answer to send.
        if (genserver_process_GEMX_command(handle, m->text(), reply, kReplyLength) != GENSERVER_NOT_OURS)
            genserver_send_response("qyvaximpvs", handle, reply);
    } else if (m->category() == 11 || m->category() == 9) {
        genserver_process_GEMX_data_internal("qyvaximpvs", handle, m->category(), m->text(), 1, nullptr, 1,
                                             0);
    }
}

// text is head, a decimal number and tail.
bool IsNumbered(const std::string& text, const std::string& head, const std::string& tail) {
    // The size test comes first and is strict: head and tail may not overlap, and at least one
    // character must remain for the number. Without it the length computed for substr below could
    // wrap around.
    if (text.size() <= head.size() + tail.size() || text.rfind(head, 0) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    // With head "D_read " and tail " 65537", the text "D_read 12 65537" leaves "12".
    const std::string number = text.substr(head.size(), text.size() - head.size() - tail.size());
    // Digits alone pass, so a sign, a space or a second number in the middle makes the answer
    // false.
    return number.find_first_not_of("0123456789") == std::string::npos;
}

// One message as the client printed it. size is the length the client received and is kept apart
// from text, since raw cells cannot be compared as text. For many texts it is one more than the
// characters shown: "41624" has size 6.
struct LineT {
    int category = 0;
    size_t size = 0;
    std::string text;
};

// Runs the server in the test process and the client as a child process. The suite sets up GEMX
// and the server once; Run starts a client scenario and pumps Qt events so that OnMessage can
// answer it; After and Has then pick the expected messages and verdict lines out of the
// transcript. The server's file table and expression store are shared by the tests of the suite,
// while world is new for each test.
class DssGemxClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runtime = new QTemporaryDir;
        // Set before gemx_init, and passed again to the child in Run, so that both processes work
        // with the same directory.
        qputenv(GEMX_ENV_DIR, runtime->path().toLocal8Bit());
        // An array and not a string literal, because argv needs writable characters.
        char name[] = "test_data";
        char* argv[] = {name, nullptr};
        int argc = 1, own = -1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own)) << gemx_last_error();
        // The callback is in place before any client is started, so no request can arrive without
        // a receiver.
        ASSERT_TRUE(gemx_set_callback(OnMessage));
        ASSERT_TRUE(dss_server_init());
    }
    static void TearDownTestSuite() {
        // GEMX is shut down before the directory it was given is removed; deleting the
        // QTemporaryDir below removes it from the disk.
        gemx_deinit();
        qunsetenv(GEMX_ENV_DIR);
        delete runtime;
    }

    // Runs the client scenario while serving it; its transcript lines after the request line that
    // begins with "> <request>" up to the next request.
    std::vector<std::string> Run(const char* scenario, const std::string& argument) {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child learns from this address which process serves it.
        env.insert(GEMX_ENV_PARENT, gemx_own_address());
        env.insert(GEMX_ENV_DIR, runtime->path());
        // Switches off the leak report of LeakSanitizer in the child: a report would change the
        // exit code and fail the check for 0 below.
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        client.setProcessEnvironment(env);
        client.start(DSS_TEST_CLIENT, {scenario, QString::fromStdString(argument)});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(client.waitForStarted(20000));
        QElapsedTimer timer;
        timer.start();
        // The server answers from this thread's event loop. Simply waiting for the client to
        // finish would block both sides, the client waiting for a reply and the test for the
        // client. So short rounds of event handling and waiting alternate, for at most 60 seconds.
        while (client.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            client.waitForFinished(5);
        }
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        std::vector<std::string> lines;
        // Empty lines, such as the one after the last line break, are dropped. A message with an
        // empty text survives, as its category and size are still printed.
        for (const QByteArray& l : client.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) lines.push_back(l.toStdString());
        return lines;
    }

    // The messages printed for the request that begins with prefix.
    static std::vector<LineT> After(const std::vector<std::string>& lines, const std::string& prefix) {
        // Messages of several requests with the same prefix end up in one list, in transcript
        // order. Tests count on this, for example for the two D_read requests and the three
        // D_open2 requests.
        std::vector<LineT> out;
        bool in = false;
        for (const std::string& l : lines) {
            // A request line switches collecting on or off and is not itself a message.
            if (l.rfind("> ", 0) == 0) {
                in = l.rfind("> " + prefix, 0) == 0;
                continue;
            }
            // "<category> <size> <text>"
            LineT line;
            int used = 0;
            // %n stores how many characters were read and does not count in the result, so 2 means
            // both numbers were found. Verdict lines such as "DATA same" do not start with numbers
            // and are skipped here.
            if (in && std::sscanf(l.c_str(), "%d %zu%n", &line.category, &line.size, &used) == 2) {
                // Skips the one space after the size: in "11 6 41624" used is 4 and the text
                // starts at 5. The min keeps substr from throwing when the line ends right after
                // the size.
                line.text = l.substr(std::min(l.size(), size_t(used) + 1));
                out.push_back(line);
            }
        }
        return out;
    }

    // Compares whole lines, so "SENT 2" does not match "SENT 20".
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Valid from SetUpTestSuite to TearDownTestSuite; a pointer, so that the directory can be
    // removed at a chosen moment and not at program exit.
    static QTemporaryDir* runtime;
    DssWorldT world;
};

QTemporaryDir* DssGemxClient::runtime = nullptr;

TEST_F(DssGemxClient, StreamReadsArriveInChunksAndAnEndMessage) {
    world.WriteSingle("stream.ds", 1);
    const std::vector<std::string> lines = Run("chunks", world.Path("stream.ds"));
    EXPECT_TRUE(Has(lines, "DATA same")) << ::testing::PrintToString(lines);
    const std::vector<LineT> read = After(lines, "D_read ");
    // Six messages from two reads: two chunks, an end message and a reply for the first, then an
    // end message and a reply for the second. The fatal check protects the indexing below.
    ASSERT_GE(read.size(), 6u) << ::testing::PrintToString(lines);
    EXPECT_EQ(read[0].category, 11);
    // The 65537 bytes are split into 65536 and 1. Ahead of its bytes a chunk has its length as
    // text, padded with spaces to 10 characters, hence 65546 and 11.
    EXPECT_EQ(read[0].size, 65536u + 10);
    EXPECT_EQ(read[0].text.substr(0, 10), "65536     ");
    EXPECT_EQ(read[1].category, 11);
    EXPECT_EQ(read[1].size, 1u + 10);
    EXPECT_EQ(read[1].text.substr(0, 10), "1         ");
    EXPECT_EQ(read[2].category, 8);
    // The end message gives the total over both chunks, 65536 + 1, after a number that the test
    // does not fix.
    EXPECT_TRUE(IsNumbered(read[2].text, "D_read ", " 65537")) << read[2].text;
    EXPECT_EQ(read[3].category, 8);
    EXPECT_EQ(read[3].text, " ");
    // The read of 0 bytes: only the end message and the reply.
    EXPECT_EQ(read[4].category, 8);
    EXPECT_TRUE(IsNumbered(read[4].text, "D_read ", " 0")) << read[4].text;
    EXPECT_EQ(read[5].text, " ");
    const std::vector<LineT> size = After(lines, "D_get_size");
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].text, "D65537");
    EXPECT_EQ(DssFileTableC::Instance().OpenFiles(), 0u);
}

TEST_F(DssGemxClient, DependentDataArrivesInCellBlocks) {
    world.WriteRun({1, 2}, 100000);
    const std::vector<std::string> lines = Run("deps", world.Dir());
    const std::vector<LineT> big = After(lines, "E_read_dep 0 ");
    struct ExpectT {
        int category;
        size_t size;
        const char* text; // null: not compared (raw cells)
    };
    // The first message starts with the number of points. Then come pairs of a cell count and that
    // many cells of 24 bytes: 41624 + 41624 + 16752 = 100000. A count of 0 ends the blocks, and
    // "D" is the reply.
    const ExpectT bigExpected[] = {
        {11, 11, "100000 1 0"},
        {11, 6, "41624"},
        {11, 41624 * 24, nullptr},
        {11, 6, "41624"},
        {11, 41624 * 24, nullptr},
        {11, 6, "16752"},
        {11, 16752 * 24, nullptr},
        {11, 2, "0"},
        {8, 2, "D"},
    };
    // Fatal, because the loop indexes the expected table with positions of the received list.
    ASSERT_EQ(big.size(), std::size(bigExpected)) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < big.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(big[i].category, bigExpected[i].category);
        EXPECT_EQ(big[i].size, bigExpected[i].size);
        if (bigExpected[i].text) {
            EXPECT_EQ(big[i].text, bigExpected[i].text);
        }
    }
    // A single value takes the same form as the long one: a head, one block of one 24-byte cell,
    // the closing 0 and the reply.
    const std::vector<LineT> scalar = After(lines, "E_read_dep 1 ");
    ASSERT_EQ(scalar.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(scalar[0].text, "1 1 0");
    EXPECT_EQ(scalar[1].text, "1");
    EXPECT_EQ(scalar[2].size, 24u);
    EXPECT_EQ(scalar[3].text, "0");
    // No blocks come for the independent side of the single value, just the reply.
    const std::vector<LineT> indep = After(lines, "E_read_indep 1 ");
    ASSERT_EQ(indep.size(), 1u);
    EXPECT_EQ(indep[0].text, "D");
    const std::vector<LineT> points = After(lines, "E_get_number_of_points");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].text, "D100000");
    EXPECT_TRUE(Has(lines, "INFO 1 1 n")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "VALUES same")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "SENT 2")) << ::testing::PrintToString(lines);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(world.Path("sent.ds"))));
}

TEST_F(DssGemxClient, AVanishedClientsFilesAreClosedAndTheServerGoesOn) {
    world.WriteSingle("left.ds", 1);
    // The count to return to, taken before the client opens its file.
    const size_t before = DssFileTableC::Instance().OpenFiles();
    const std::vector<std::string> lines = Run("vanish", world.Path("left.ds"));
    // Shows that the open was answered; otherwise the wait below could succeed without a file ever
    // having been open.
    ASSERT_EQ(After(lines, "D_open2").size(), 1u) << ::testing::PrintToString(lines);
    QElapsedTimer timer;
    timer.start();
    // The files are released while events are handled, some time after the process has ended, so
    // the test pumps the loop until the count is back or 20 seconds have passed.
    while (DssFileTableC::Instance().OpenFiles() != before && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(DssFileTableC::Instance().OpenFiles(), before);
    EXPECT_EQ(DssFileTableC::Instance().OpenChannels(), 0u);
    // A full transfer with a new client shows that the server still works after the loss.
    world.WriteSingle("next.ds", 1);
    EXPECT_TRUE(Has(Run("chunks", world.Path("next.ds")), "DATA same"));
}

TEST_F(DssGemxClient, ListingsNoticesReadAheadAndRefusals) {
    world.WriteRun({1, 2, 3});
    world.WriteSingle("other.ds", 4);
    world.WriteSweep();
    const std::vector<std::string> lines = Run("misc", world.Dir());
    const std::string all = ::testing::PrintToString(lines);

    // The quote in the prefix keeps the answers to D_dataset_list_names out of this list.
    const std::vector<LineT> list = After(lines, "D_dataset_list \"");
    ASSERT_EQ(list.size(), 5u) << all;
    EXPECT_EQ(list[3].text, ".");
    EXPECT_EQ(list[4].category, 8);
    EXPECT_EQ(list[4].text, "");

    const std::vector<LineT> names = After(lines, "D_dataset_list_names");
    // The request without a mode still ends its list before refusing.
    ASSERT_GE(names.size(), 2u) << all;
    EXPECT_EQ(names[0].text, ".");
    EXPECT_EQ(names[1].category, 12);
    EXPECT_EQ(names[1].text, "ENot enough parameters for D_dataset_list_names");
    // Two messages belong to the refused request, and the other five to the complete one: three
    // names, the closing "." and the reply.
    ASSERT_EQ(names.size(), 7u) << all;
    EXPECT_EQ(names[2].text.rfind(std::string("30vout\x16"), 0), 0u) << names[2].text;
    EXPECT_EQ(names[5].text, ".");

    const std::vector<LineT> info = After(lines, "E_get_info");
    ASSERT_FALSE(info.empty()) << all;
    EXPECT_EQ(info.back().text, "D");
    EXPECT_NE(std::find_if(info.begin(), info.end(), [](const LineT& l) { return l.text == "time"; }),
              info.end());

    // The reply is "D" followed by the id, so the first character is cut off. The id is needed to
    // find the later requests that contain it.
    const std::string ctx = After(lines, "E_create_context")[0].text.substr(1);
    // The client has gone: its context went with it.
    QElapsedTimer timer;
    timer.start();
    while (DssExprStoreC::Instance().ValidContext(std::stoll(ctx)) && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(DssExprStoreC::Instance().ValidContext(std::stoll(ctx)));
    const std::string y = After(lines, "E_create_expression " + ctx + " \"y=")[0].text.substr(1);
    const std::string changed = "NOTIFY EXPRCH " + ctx + " 1 " + y;
    const std::vector<LineT> reset = After(lines, "D_dataset_reset");
    // The notice comes before the reply, so the client has heard of the change by the time its
    // request is done.
    ASSERT_EQ(reset.size(), 2u) << all;
    EXPECT_EQ(reset[0].text, changed);
    EXPECT_EQ(reset[1].text, "D");
    const std::vector<LineT> swap = After(lines, "D_dataset_rename_delete");
    ASSERT_EQ(swap.size(), 3u) << all;
    EXPECT_EQ(swap[0].text, changed);
    EXPECT_EQ(swap[1].text, "NOTIFY DATASETCHANGE");
    // The 20 characters of the text and one more byte.
    EXPECT_EQ(swap[1].size, 21u);
    EXPECT_EQ(swap[2].text, "D");

    // Four blocks: the requested node, its parent from the requested index on, then the nodes after it.
    const std::vector<LineT> ahead = After(lines, "E_read_ahead");
    struct ExpectT {
        const char* text;
        size_t size;
    };
    // A header ends with the byte size of the message after it: "1 65536 96" is followed by 96
    // bytes.
    const ExpectT aheadExpected[] = {{"4", 2},
                                     {"3", 2},
                                     {"1 65536 96", 11},
                                     {nullptr, 96},
                                     {"1 65536 192", 12},
                                     {nullptr, 192},
                                     {"1 65536 408", 12},
                                     {nullptr, 408},
                                     {"D", 2},
                                     {"0", 2},
                                     {"D", 2}};
    ASSERT_EQ(ahead.size(), std::size(aheadExpected)) << all;
    for (size_t i = 0; i < ahead.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ahead[i].size, aheadExpected[i].size);
        if (aheadExpected[i].text) {
            EXPECT_EQ(ahead[i].text, aheadExpected[i].text);
        }
    }

    // Texts travel once as a list; their cells carry indexes into it.
    const std::string t = After(lines, "E_create_expression " + ctx + " \"t=")[0].text.substr(1);
    // The space after the id keeps an id such as 1 from also matching 12.
    const std::vector<LineT> strings = After(lines, "E_read_dep " + t + " ");
    // Three points and three texts: the lengths 3, 0 and 5 each precede their bytes, which travel
    // without an extra end byte, so "one" has size 3. Then come 3 cells of 24 bytes, 72 in all,
    // the closing 0 and the reply.
    const ExpectT stringsExpected[] = {{"3 1 1 0", 8}, {"3", 2},      {"3", 2}, {"one", 3},
                                       {"0", 2},       {"", 0},       {"5", 2}, {nullptr, 5},
                                       {"3", 2},       {nullptr, 72}, {"0", 2}, {"D", 2}};
    ASSERT_EQ(strings.size(), std::size(stringsExpected)) << all;
    for (size_t i = 0; i < strings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strings[i].size, stringsExpected[i].size);
        if (stringsExpected[i].text) {
            EXPECT_EQ(strings[i].text, stringsExpected[i].text);
        }
    }

    const std::vector<LineT> opens = After(lines, "D_open2 ");
    ASSERT_EQ(opens.size(), 3u) << all;
    std::vector<uint64_t> keys;
    for (const LineT& o : opens) {
        std::istringstream in(o.text.substr(1));
        int64_t size = 0;
        // key2 starts at 1, so a reply that ends after the first key fails the check for 0 below.
        uint64_t key1 = 0, key2 = 1;
        in >> size >> key1 >> key2;
        EXPECT_EQ(size, 0);
        EXPECT_EQ(key2, 0u) << o.text;
        keys.push_back(key1);
    }
    // Channels opened one after the other get consecutive first keys.
    EXPECT_EQ(keys[1], keys[0] + 1);
    EXPECT_EQ(keys[2], keys[1] + 1);
    const std::vector<LineT> registered = After(lines, "D_register_var");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_TRUE(IsNumbered(registered[0].text, "D", "")) << registered[0].text;
    // An upload to a channel that is not open is refused.
    const std::vector<LineT> upload = After(lines, "D_write 999999");
    ASSERT_EQ(upload.size(), 1u) << all;
    // Category 12 marks a refusal, as with the incomplete D_dataset_list_names request above.
    EXPECT_EQ(upload[0].category, 12);
    EXPECT_EQ(DssFileTableC::Instance().OpenFiles(), 0u);
}

} // namespace
