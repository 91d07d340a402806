// Category-7 round trips through GEMX (this process sends, an echo child answers with category 8 from its
// Qt event loop) against a plain Unix-socket ping-pong of the same frames with a blocking echo child,
// both timed in each repetition. Fair: the same frames over the same kind of socket between two
// processes; the plain side has no event loop, no framing checks and no callbacks, which is the floor.
// Aims gemx_over_socket_16/_1024/_65536 (payload bytes): median ratio at most 2 (a guard against
// regressions; today's figures are near 1.2, 1.2 and 1.8).
#include "BenchAims.h"
#include "gemx/gemx.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// One executable plays three parts, chosen by its first argument: the benchmark itself, the
// blocking echo child and the GEMX echo child. The benchmark starts both children by running its
// own binary again, handing one a socket path and the other an environment entry with its own GEMX
// address. Each iteration then times RawPass and GemxPass in turn over connections opened once per
// payload size. Both passes send the next frame only after the previous reply has arrived, so they
// measure latency, not throughput.
extern char** environ;

namespace {

constexpr int kRoundTrips = 10000;
using Clock = std::chrono::steady_clock;

// A stream socket may deliver a frame in pieces, so this loops until n bytes are in. End of stream
// and errors both give false; n = 0 succeeds without a read.
bool ReadAll(int fd, char* p, size_t n) {
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// A write may take only part of a large frame, so the rest is sent from where it stopped.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t r = write(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The plain echo: reads an 8-byte header and its payload, writes both back.
int RawEcho(const char* path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // The last byte stays zero from the initializer above and terminates the path.
    strncpy(sa.sun_path, path, sizeof sa.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 1;
    std::vector<char> frame;
    for (;;) {
        char header[8];
        if (!ReadAll(fd, header, 8)) return 0;
        uint32_t size;
        // The size counts the payload alone: a 16-byte payload makes a 24-byte frame. The other
        // four header bytes, the category, go back unread.
        memcpy(&size, header, 4);
        frame.resize(8 + size);
        memcpy(frame.data(), header, 8);
        // The whole frame is read before any of it is written back. The parent does not read until
        // its own write is complete, so echoing early could leave both sides blocked on full
        // buffers.
        if (!ReadAll(fd, frame.data() + 8, size) || !WriteAll(fd, frame.data(), frame.size())) return 0;
    }
}

// The GEMX echo: answers every category-7 message with its payload as category 8, like a reply.
void GemxEchoCallback(int handle) {
    if (GemxMessage* m = gemx_get_received_message_for_callback(handle); m && m->category() == 7)
        gemx_send_msg(handle, 8, m->data(), m->size());
}

// Makes app.exec() return, so that GemxEcho goes on to gemx_deinit.
void QuitOnLoss(int) {
    QCoreApplication::quit();
}

int GemxEcho(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int own;
    if (!gemx_init(&argc, argv, &own) || !gemx_set_callback(GemxEchoCallback)) return 1;
    gemx_set_peer_lost_callback(QuitOnLoss);
    const int rc = app.exec();
    gemx_deinit();
    return rc;
}

pid_t Spawn(const char* mode, const char* argument, const std::string& extraEnv) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    // The environment array needs a mutable char*, and this copy must live until posix_spawn
    // returns.
    std::string extra = extraEnv;
    if (!extra.empty()) env.push_back(extra.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, const_cast<char*>(mode), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    posix_spawn(&pid, self, nullptr, nullptr, argv, env.data());
    return pid;
}

// Waiting reaps the child. One that has already exited keeps its pid until then, so the signal
// cannot reach another process.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Returns the seconds for kRoundTrips exchanges, or -1 on failure. The frame and the reply buffer
// are built before the clock starts.
double RawPass(int fd, const std::string& payload) {
    std::vector<char> frame(8 + payload.size());
    const uint32_t size = static_cast<uint32_t>(payload.size());
    const int32_t category = 7;
    memcpy(frame.data(), &size, 4);
    memcpy(frame.data() + 4, &category, 4);
    memcpy(frame.data() + 8, payload.data(), payload.size());
    std::vector<char> back(frame.size());
    const auto start = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!WriteAll(fd, frame.data(), frame.size()) || !ReadAll(fd, back.data(), back.size())) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Same contract as RawPass. Only the reply's size is compared, not its bytes.
double GemxPass(int handle, const std::string& payload) {
    GemxMessage reply;
    const auto start = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!gemx_send_msg(handle, 7, payload.data(), payload.size()) ||
            !gemx_read_and_process_data_message(handle, &reply) || reply.size() != payload.size())
            return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_GemxRoundTrips(benchmark::State& state) {
    const std::string payload(static_cast<size_t>(state.range(0)), 'x');
    QTemporaryDir dir;
    const std::string rawPath = dir.path().toStdString() + "/raw.sock";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    strncpy(sa.sun_path, rawPath.c_str(), sizeof sa.sun_path - 1);
    bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // Listening comes before the spawn, so the child's single connect attempt finds the socket
    // ready.
    listen(listener, 1);
    const pid_t raw = Spawn("--raw-echo", rawPath.c_str(), "");
    const int rawFd = accept(listener, nullptr, nullptr);

    // Set before gemx_init and the next Spawn, which copies the current environment, so both
    // processes get the same directory.
    qputenv(GEMX_ENV_DIR, dir.path().toLocal8Bit());
    int own;
    gemx_init(nullptr, nullptr, &own);
    gemx_set_wait_timeout(10000);
    const pid_t echo = Spawn("--gemx-echo", "", std::string(GEMX_ENV_PARENT) + "=" + gemx_own_address());
    int handle = -1;
    if (rawFd < 0 || !gemx_wait_peer(echo, &handle, 10000)) {
        state.SkipWithError("the echo children did not connect");
    } else {
        double gemxSeconds = 0;
        double rawSeconds = 0;
        for (auto _ : state) {
            const double plain = RawPass(rawFd, payload);
            const double t = GemxPass(handle, payload);
            if (plain < 0 || t < 0) {
                state.SkipWithError("a round trip failed");
                break;
            }
            rawSeconds += plain;
            gemxSeconds += t;
            // The name must match one that main defines, for example gemx_over_socket_1024.
            bench::Aims().Record("gemx_over_socket_" + std::to_string(state.range(0)), t / plain);
            state.SetIterationTime(t);
        }
        // A ratio of summed times, so slow iterations weigh more here than in the per-iteration
        // ratios recorded above.
        state.counters["ratio_to_plain_socket"] = gemxSeconds / rawSeconds;
        // For example, 0.6 s over 5 iterations of 10000 trips gives 12 us.
        state.counters["gemx_us_per_round_trip"] =
            gemxSeconds / double(state.iterations()) / kRoundTrips * 1e6;
        state.counters["plain_us_per_round_trip"] =
            rawSeconds / double(state.iterations()) / kRoundTrips * 1e6;
    }
    gemx_deinit();
    End(echo);
    // Closing this end lets the plain echo's next header read fail, which ends its loop.
    close(rawFd);
    close(listener);
    End(raw);
}

} // namespace

// The arguments are payload bytes and must match the sizes listed in main. Manual time reports the
// GEMX pass alone, without the plain pass.
BENCHMARK(BM_GemxRoundTrips)
    ->Arg(16)
    ->Arg(1024)
    ->Arg(65536)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    // The child roles branch off before any Qt object exists, because GemxEcho creates its own
    // QCoreApplication and a process may hold only one.
    if (argc >= 3 && strcmp(argv[1], "--raw-echo") == 0) return RawEcho(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "--gemx-echo") == 0) return GemxEcho(argc, argv);
    QCoreApplication app(argc, argv);
    for (const char* size : {"16", "1024", "65536"})
        // Two processes on the wall clock.
        bench::Aims().Define(std::string("gemx_over_socket_") + size, 2.0, true, bench::kHoldsWhenQuiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
