// A stand-in for the program at the far end of GEMX in tests: it answers category-7 commands the way the
// program does (8 done, 12 error, 11 texts before the reply), keeps one busy flag like the program's
// intake, and can be told to work, crash, hang or end.
#include "gemx/gemx.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Stays true while a command runs, including the time BUSY spends in its nested event loop, which
// is when OnMessage is entered a second time.
bool gBusy = false;
std::string gOrder;    // what was handled, in order
std::string gLastData; // size and checksum of the last category-11 payload
// Stays -1 if there is no parent. Exit and window notices go to this handle, not to the one that
// sent the command.
int gParent = -1;

// Xor, then multiply, wrapping modulo 2^64. The test process computes the same sum with its own
// copy, so a change to either constant has to be made in both.
uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended before the
    // xor.
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Length 0 sends the text with its terminating zero, so an empty reply still has a payload of one
// byte.
void Reply(int handle, int category, const std::string& text) {
    gemx_send_msg(handle, category, text.c_str(), 0);
}

void Command(int handle, const std::string& text) {
    // "ECHO some text" splits into ECHO and "some text"; without a blank the whole text is the
    // word and rest is empty.
    const size_t blank = text.find(' ');
    const std::string word = text.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : text.substr(blank + 1);
    // Logged before the command runs, so the answer to ORDER ends with its own entry.
    gOrder += word + ";";
    if (word == "TITLE") {
        Reply(handle, 11, "Gemx Test Child 1.0");
        Reply(handle, 8, "");
    } else if (word == "ECHO") {
        Reply(handle, 8, rest);
    } else if (word == "FAIL") {
        Reply(handle, 12, rest);
    } else if (word == "BUSY") {
        // The nested loop keeps delivering messages during the delay; OnMessage then finds gBusy
        // set and puts back what has to wait.
        QEventLoop loop;
        QTimer::singleShot(std::atoi(rest.c_str()), &loop, &QEventLoop::quit);
        loop.exec();
        Reply(handle, 8, "BUSY done");
    } else if (word == "PID") {
        Reply(handle, 8, std::to_string(getpid()));
    } else if (word == "ORDER") {
        Reply(handle, 8, gOrder);
    } else if (word == "DATA_INFO") {
        Reply(handle, 8, gLastData);
    } else if (word == "BIG") {
        // The bytes run 7, 38, 69 and so on, wrapping at 256, and must equal Pattern in the test.
        // They include zeros, hence the explicit size when sending.
        std::string bytes(std::strtoul(rest.c_str(), nullptr, 10), '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 31 + 7) & 0xff);
        gemx_send_msg(handle, 8, bytes.data(), bytes.size());
    } else if (word == "CRASH") {
        // Ends the process by a signal, without gemx_deinit, which is how the test tells a crash
        // from an exit.
        abort();
    } else if (word == "HANG") {
        // No reply, but the process lives on and its event loop keeps running.
        return;
    } else if (word == "EXIT_FOR_REAL") {
        // exit does not return to main, so the channel has to be closed here.
        gemx_deinit();
        exit(0);
    } else if (word == "EXIT_BADLY") {
        exit(3);
    } else if (word == "START_EXIT") {
        Reply(handle, 8, "");
        Reply(gParent, 7, "START_EXIT_SEQUENCE");
    } else if (word == "CLOSE_LAST") {
        Reply(handle, 8, "");
        Reply(gParent, 11, "LAST_WINDOW_CLOSED");
    } else if (word == "PARENT") {
        char name[GEMX_ADDRESS_MAX];
        char address[GEMX_ADDRESS_MAX];
        if (gemx_get_parent_info(name, address))
            Reply(handle, 8, std::string(name) + " " + address);
        else
            Reply(handle, 12, "no parent");
    } else if (word == "STATUS") {
        gemx_status_display_de(handle, 1, rest.c_str(), 0, 0);
        Reply(handle, 8, "");
    } else if (word == "OPEN_FILE" || word == "SET_STANDALONE_CONTEXT" || word == "MAP_WIN") {
        Reply(handle, 8, "");
        if (word == "OPEN_FILE" && rest.find("exit-now") != std::string::npos)
            Reply(gParent, 7, "START_EXIT_SEQUENCE");
    } else {
        Reply(handle, 12, "unknown command: " + text);
    }
}

void OnMessage(int handle) {
    GemxMessage* m = gemx_get_received_message_for_callback(handle);
    if (!m) return;
    if (gBusy && m->category() != 8) {
        gemx_put_message_in_queue(m);
        return;
    }
    // Only the outermost call clears the flag. Otherwise a category-8 message handled during BUSY
    // would clear it, and a waiting command would start before BUSY has finished.
    const bool outer = !gBusy;
    gBusy = true;
    switch (m->category()) {
    case 7:
        Command(handle, m->text());
        break;
    case 8:
    case 13:
        gOrder += std::to_string(m->category()) + ";";
        break;
    case 9:
        // Null text gives a reply with an empty payload, unlike the single zero byte that Reply
        // sends for "".
        gemx_send_msg(handle, 12, nullptr, 0);
        break;
    case 11:
        // Counts the payload as received, terminating zero included: "abc" sent with length 0 is
        // recorded with size 4.
        gLastData = std::to_string(m->size()) + " " + std::to_string(Fnv(m->payload()));
        break;
    default:
        fprintf(stderr, "category %d is not supported by the test child\n", m->category());
    }
    if (outer) gBusy = false;
}

// Without a parent there is nobody to serve, unless the test asked the child to stay.
void OnPeerLost(int handle) {
    if (handle == gParent && !getenv("GEMX_CHILD_STAY")) QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int own = -1;
    if (!gemx_init(&argc, argv, &own) || !gemx_set_callback(OnMessage)) return 4;
    char address[GEMX_ADDRESS_MAX];
    // Done before the peer-lost callback is set, because that callback compares the lost handle
    // with gParent.
    if (gemx_get_parent_info(nullptr, address)) gemx_query_gemx_handle(&gParent, address);
    gemx_set_peer_lost_callback(OnPeerLost);
    const int rc = app.exec();
    gemx_deinit();
    return rc;
}
