#include "dataset/HdfProbeC.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

bool inChild = false;
int childrenStarted = 0;

// A file as it was when it failed: a different size or modification time makes it a new file.
struct FileStampT {
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStampT&) const = default;
};

struct FailedT {
    FileStampT stamp;
    std::string error;
};

std::map<std::string, FailedT>& Failed() {
    static std::map<std::string, FailedT> failed;
    return failed;
}

// One file under every name it is reached by.
std::string Key(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string key(real);
    std::free(real);
    return key;
}

bool Stamp(const std::string& path, FileStampT& out) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    out = {st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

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

// The kilobytes of a line of /proc/self/status ("VmData:"), or 0.
rlim_t StatusBytes(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    unsigned long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            if (std::sscanf(line + n, "%lu", &kb) != 1) kb = 0;
            break;
        }
    std::fclose(f);
    return rlim_t(kb) * 1024;
}

void LimitMemory() {
    // The data segment and private mappings, in every build: the sanitizers' shadow is already mapped,
    // so a limit above today's size leaves it alone and still stops a damaged length's gigabytes.
    if (const rlim_t data = StatusBytes("VmData:")) {
        struct rlimit limit {data + kChildExtraBytes, data + kChildExtraBytes};
        setrlimit(RLIMIT_DATA, &limit);
    }
    if (kSanitized) return; // the sanitizer reserves its shadow memory as address space
    const rlim_t now = StatusBytes("VmSize:");
    if (!now) return;
    struct rlimit limit {now + kChildExtraBytes, now + kChildExtraBytes};
    setrlimit(RLIMIT_AS, &limit);
}

// The child ends with the program, and by itself once it has spun for as long as the program waits.
void LimitLife(pid_t parent, int timeoutMs) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1); // the program ended before the signal was asked for
    const rlim_t seconds = rlim_t((timeoutMs + 999) / 1000);
    struct rlimit cpu {seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
}

[[noreturn]] void ChildMain(int out, const std::function<bool(std::string&)>& check, pid_t parent,
                            int timeoutMs) {
    inChild = true;
    LimitLife(parent, timeoutMs);
    // The child's end by damage is the answer, not a fault of this program: no crash report, no
    // sanitizer or fuzzer finding (their handlers came along with the fork).
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU})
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

int HdfProbeC::ChildrenStarted() {
    return childrenStarted;
}

bool HdfProbeC::Run(const std::string& path, const std::function<bool(std::string&)>& check, std::string& error,
                    int timeoutMs) {
    FileStampT stamp;
    const bool stamped = Stamp(path, stamp);
    const std::string key = Key(path);
    if (stamped) {
        const auto known = Failed().find(key);
        if (known != Failed().end()) {
            if (known->second.stamp == stamp) {
                error = known->second.error;
                return false;
            }
            Failed().erase(known);
        }
    }
    // Remembers a failure of the file as it was before the check began.
    const auto failed = [&](const std::string& text) {
        if (stamped) Failed()[key] = {stamp, text};
        error = text;
        return false;
    };
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = path + ": cannot check the dataset file";
        return false;
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]), close(fds[1]);
        error = path + ": cannot check the dataset file";
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        ChildMain(fds[1], check, parent, timeoutMs);
    }
    ++childrenStarted;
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
    const bool spun = timedOut || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
    if (spun || reply.empty() || !WIFEXITED(status))
        return failed(path + (spun ? ": the dataset file is damaged (reading its description does not end)"
                                   : ": the dataset file is damaged (its description does not check out)"));
    if (reply[0] == '1') return true;
    return failed(reply.substr(1));
}
