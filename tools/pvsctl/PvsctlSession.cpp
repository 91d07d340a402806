// The conversation of pvsctl with the program.
#include "PvsctlSession.h"

#include "gemx/gemx.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative: 0 means that the deadline has passed or is less than a millisecond away.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Rounds of an attended wait for a reply, which has no end of its own.
constexpr int kAttendedRoundMs = 1000;

constexpr const char* kExitForReal = "EXIT_FOR_REAL";
constexpr const char* kStartExit = "START_EXIT_SEQUENCE";
constexpr const char* kLastWindowClosed = "LAST_WINDOW_CLOSED";
constexpr const char* kFirstWindowOpened = "FIRST_WINDOW_OPENED";

} // namespace

// One message becomes one output line: the category, then a space and the text if there is any.
// Line breaks and control bytes are escaped, and so is the backslash, to keep the escapes
// unambiguous; byte 1 becomes \x01.
std::string PvsctlSession::Line(const GemxMessage& message) {
    std::string line = std::to_string(message.category());
    const std::string text = message.text();
    if (text.empty()) return line;
    line += ' ';
    // Read as unsigned so that bytes from 0x80 on, as in UTF-8 text, are not negative and taken
    // for control characters.
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02x", c);
                line += hex;
            } else {
                line += static_cast<char>(c);
            }
        }
    }
    return line;
}

// For use while the channel is open, since it closes it. Kill does nothing when the child has
// ended or, with --attach, was never started.
int PvsctlSession::Fail(const std::string& why) {
    fprintf(stderr, "pvsctl: %s\n", why.c_str());
    child_.Kill();
    gemx_deinit();
    return kNoProgram;
}

// The option goes first, then a non-empty PVS_PROGRAM, then an executable beside pvsctl or in the
// build tree; the bare name at the end leaves the search on PATH to posix_spawnp.
std::string PvsctlSession::Program() const {
    if (!options_.program.empty()) return options_.program;
    if (const char* p = getenv("PVS_PROGRAM"); p && *p) return p;
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {here + "/plotview", here + "/../../src/app/plotview"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath().toStdString();
    return "plotview";
}

// Sets handle_, which all later sending and waiting uses. On failure it leaves the channel open
// for Run to close, which is why it does not call Fail.
bool PvsctlSession::Reach() {
    if (!options_.attach.empty()) {
        if (gemx_query_gemx_handle(&handle_, options_.attach.c_str())) return true;
        fprintf(stderr, "pvsctl: cannot reach the program at \"%s\": %s\n", options_.attach.c_str(),
                gemx_last_error());
        return false;
    }
    std::string why;
    const std::string program = Program();
    // A kept program outlives this parent on purpose; others end when their parent is gone.
    if (options_.keep) setenv("PVS_KEEP_WITHOUT_PARENT", "1", 1);
    // Start copies the environment as it is now, so the setenv above has to come first.
    if (!child_.Start(program, {}, std::string(GEMX_ENV_PARENT) + "=" + gemx_own_address(), &why)) {
        fprintf(stderr, "pvsctl: %s\n", why.c_str());
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);
    while (!gemx_wait_peer(child_.pid(), &handle_, 100)) {
        // A timeout of 0 looks once without sleeping. This way a program that ends early is
        // reported with its exit status at once, not after the whole timeout.
        if (child_.WaitEnd(0)) {
            fprintf(stderr, "pvsctl: \"%s\" %s before it connected\n", program.c_str(),
                    child_.EndText().c_str());
            return false;
        }
        if (MillisecondsLeft(deadline) == 0) {
            fprintf(stderr, "pvsctl: \"%s\" did not connect within %d s\n", program.c_str(),
                    options_.timeoutSeconds);
            child_.Kill();
            return false;
        }
    }
    return true;
}

// Does more than print: noWindow_ and exitSent_ are kept up to date here, so each received message
// must pass through it.
void PvsctlSession::Print(const GemxMessage& message) {
    printf("%s\n", Line(message).c_str());
    // Without the flush, a reader on a pipe would see the lines late.
    fflush(stdout);
    if (message.category() == 11) {
        const std::string text = message.text();
        if (text == kLastWindowClosed) noWindow_ = true;
        if (text == kFirstWindowOpened) noWindow_ = false;
    }
    if (message.category() == 7 && (options_.mode != PvsctlOptions::SendE || options_.wait) &&
        std::string(message.text()) == kStartExit)
        exitSent_ = gemx_send_msg(handle_, 7, kExitForReal, 0) != 0;
}

// Sends one command and prints what arrives until category 8 ends it well or category 12 ends it
// as an error.
PvsctlSession::ReplyE PvsctlSession::Command(const std::string& text) {
    if (!gemx_send_msg(handle_, 7, text.c_str(), 0)) return ReplyE::Gone;
    // With a person at the program, a reply may wait on a question of the program for any time; the
    // program's end still ends the wait, since its link ends with it.
    const bool attended = options_.mode != PvsctlOptions::SendE || options_.wait;
    // One deadline covers the whole reply; messages in between do not extend it.
    const auto deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);
    for (;;) {
        gemx_set_wait_timeout(attended ? kAttendedRoundMs : MillisecondsLeft(deadline));
        GemxMessage message;
        if (!gemx_await_reply(handle_, &message)) {
            // A failed wait can mean a lost link or a wait that ran out, so the link is checked
            // first; otherwise an attended wait would go on for ever after the program's end.
            if (!gemx_query_handle_address(handle_, nullptr)) return ReplyE::Gone;
            if (attended) continue;
            return ReplyE::TimedOut;
        }
        Print(message);
        if (message.category() == 8) return ReplyE::Done;
        if (message.category() == 12) {
            // Only remembered: Run goes on with the next command, and the error shows in the exit
            // code at the end.
            errorReply_ = true;
            return ReplyE::Error;
        }
    }
}

// For a program started here only; without a child, EndedWell is false and this would report a
// failure. Reading messages and waiting for the process share one deadline: with 60 s, messages
// that take 45 s leave 15 s for the end.
int PvsctlSession::AwaitEnd() {
    const auto deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);
    for (;;) {
        gemx_set_wait_timeout(MillisecondsLeft(deadline));
        GemxMessage message;
        if (!gemx_await_reply(handle_, &message)) break;
        Print(message);
    }
    if (!child_.WaitEnd(MillisecondsLeft(deadline)))
        return Fail("the program did not end within " + std::to_string(options_.timeoutSeconds) + " s");
    if (!child_.EndedWell()) return Fail("the program " + child_.EndText());
    gemx_deinit();
    return errorReply_ ? kErrorReply : kDone;
}

int PvsctlSession::Serve() {
    // The wait ends after a second even without a message, so that the loop looks at the link, the
    // child and noWindow_ again.
    gemx_set_wait_timeout(1000);
    while (gemx_query_handle_address(handle_, nullptr) && !child_.WaitEnd(0)) {
        // A stand-alone viewer ends with its last window, as its user expects.
        if (noWindow_ && !exitSent_) exitSent_ = gemx_send_msg(handle_, 7, kExitForReal, 0) != 0;
        GemxMessage message;
        if (gemx_await_reply(handle_, &message)) Print(message);
    }
    return AwaitEnd();
}

// Opens the channel, reaches the program, sends the commands in order and then serves the program,
// leaves it running or ends it, as the options say.
int PvsctlSession::Run(int* argc, char** argv) {
    int own = -1;
    if (!gemx_init(argc, argv, &own)) {
        fprintf(stderr, "pvsctl: cannot open the GEMX channel: %s\n", gemx_last_error());
        return kNoProgram;
    }
    if (!Reach()) {
        gemx_deinit();
        return kNoProgram;
    }
    auto quoted = [](const std::string& path) {
        return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    };
    // Made absolute here because "new" sends CHDIR before the path, and a relative path would then
    // be resolved from the new folder.
    auto absolute = [](const std::string& file) {
        return QFileInfo(QString::fromLocal8Bit(file.c_str())).absoluteFilePath().toStdString();
    };
    std::vector<std::string> commands = options_.words;
    if (options_.mode == PvsctlOptions::OpenE) {
        commands.clear();
        commands.push_back("SET_STANDALONE_CONTEXT");
        for (const std::string& file : options_.words)
            commands.push_back("OPEN_FILE " + quoted(absolute(file)));
        // The program keeps new windows hidden until its parent maps them.
        commands.push_back("MAP_WIN");
    } else if (options_.mode == PvsctlOptions::NewE) {
        // A document of one's own: made where it is named (or opened, when it is there already), reading
        // the datasets of the data/ folder beside it, as a document opened from that folder does.
        const std::string path = absolute(options_.words.front());
        // For /work/a.pvs the program is sent CHDIR /work before the document is named.
        const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
        commands = {"SET_STANDALONE_CONTEXT", "CHDIR " + quoted(folder), "CREATE_OR_OPEN_FILE " + quoted(path),
                    "MAP_WIN"};
    }
    for (const std::string& command : commands) {
        switch (Command(command)) {
        case ReplyE::Done:
        case ReplyE::Error:
            break;
        case ReplyE::Gone:
            // After an exit request a lost link is the expected end, so the exit status decides
            // the result.
            if (exitSent_) return AwaitEnd();
            // The link can go before the process can be reaped; this short wait lets the message
            // give its exit status.
            child_.WaitEnd(2000);
            return Fail(options_.attach.empty() && child_.WaitEnd(0) ? "the program " + child_.EndText()
                                                                     : "the program went away");
        case ReplyE::TimedOut:
            return Fail("no reply to \"" + command + "\" within " + std::to_string(options_.timeoutSeconds) +
                        " s");
        }
    }
    if (options_.mode != PvsctlOptions::SendE || options_.wait) return Serve();
    if (!options_.attach.empty() || options_.keep) {
        if (options_.keep) {
            char address[GEMX_ADDRESS_MAX] = "";
            gemx_query_handle_address(handle_, address);
            fprintf(stderr, "pvsctl: the program keeps running at %s\n", address);
        }
        // Only the channel is closed; child_ is not killed, and the program stays up.
        gemx_deinit();
        return errorReply_ ? kErrorReply : kDone;
    }
    // A plain send ends the program it started; AwaitEnd prints the last messages and reaps it.
    gemx_send_msg(handle_, 7, kExitForReal, 0);
    return AwaitEnd();
}
