#include "dataset/HdfProbeC.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

bool inChild = false;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The child may not grow by more than this: a damaged length asks for gigabytes.
constexpr rlim_t kChildExtraBytes = rlim_t(1) << 30;

void LimitMemory() {
    if (kSanitized) return; // the sanitizer reserves its shadow memory as address space
    FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t now = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    struct rlimit limit {now + kChildExtraBytes, now + kChildExtraBytes};
    setrlimit(RLIMIT_AS, &limit);
}

[[noreturn]] void ChildMain(int out, const std::function<bool(std::string&)>& check) {
    inChild = true;
    // The child's end by damage is the answer, not a fault of this program: no crash report, no
    // sanitizer or fuzzer finding (their handlers came along with the fork).
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    // What the library or a sanitizer prints while it trips over the damage is the child's own affair.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) dup2(null, STDERR_FILENO), dup2(null, STDOUT_FILENO);
    LimitMemory();
    std::string error;
    const bool ok = check(error);
    const std::string message = (ok ? "1" : "0") + error;
    ssize_t ignored = write(out, message.data(), message.size());
    (void)ignored;
    _exit(0);
}

// A file changed less than this long ago may change again without its times moving (file systems
// keep times in ticks of a few milliseconds, some in two seconds).
constexpr long long kQuietSeconds = 3;
// Entries beyond this are forgotten at once (a long session opens a few hundred files at most).
constexpr size_t kMostKnown = 4096;

std::mutex knownLock;
std::set<HdfProbeC::IdentityT>& KnownFiles() {
    static auto* known = new std::set<HdfProbeC::IdentityT>;
    return *known;
}

} // namespace

bool HdfProbeC::Identify(const std::string& path, bool quiet, IdentityT& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.dev = st.st_dev, out.ino = st.st_ino, out.size = st.st_size;
    out.mtimeS = st.st_mtim.tv_sec, out.mtimeNs = st.st_mtim.tv_nsec;
    out.ctimeS = st.st_ctim.tv_sec, out.ctimeNs = st.st_ctim.tv_nsec;
    if (!quiet) return true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long newest = std::max(out.mtimeS, out.ctimeS);
    return now.tv_sec - newest >= kQuietSeconds;
}

bool HdfProbeC::Known(const std::string& path) {
    IdentityT id;
    if (!Identify(path, false, id)) return false;
    std::lock_guard<std::mutex> hold(knownLock);
    return KnownFiles().count(id) > 0;
}

void HdfProbeC::Remember(const IdentityT& id) {
    std::lock_guard<std::mutex> hold(knownLock);
    if (KnownFiles().size() >= kMostKnown) KnownFiles().clear();
    KnownFiles().insert(id);
}

void HdfProbeC::RememberWritten(const std::string& path) {
    IdentityT id;
    if (Identify(path, false, id)) Remember(id);
}

bool HdfProbeC::InChild() {
    return inChild;
}

bool HdfProbeC::Run(const std::string& path, const std::function<bool(std::string&)>& check, std::string& error,
                    int timeoutMs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = path + ": cannot check the dataset file";
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]), close(fds[1]);
        error = path + ": cannot check the dataset file";
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        ChildMain(fds[1], check);
    }
    close(fds[1]);
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        char buf[4096];
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        reply.append(buf, size_t(got));
    }
    close(fds[0]);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || reply.empty() || !WIFEXITED(status)) {
        error = path + (timedOut ? ": the dataset file is damaged (reading its description does not end)"
                                 : ": the dataset file is damaged (its description does not check out)");
        return false;
    }
    if (reply[0] == '1') return true;
    error = reply.substr(1);
    return false;
}
