#include "sys/gmem_machine.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
int64_t gMachineBytes = 0;

// A small file's text in buffer (without allocating: this runs where memory may be short).
bool ReadSmallFile(const char* path, char* buffer, size_t length) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t got = 0;
    for (ssize_t n; got + 1 < length && (n = read(fd, buffer + got, length - 1 - got)) > 0;)
        got += size_t(n);
    close(fd);
    buffer[got] = '\0';
    return got > 0;
}

// A limit file's bytes, or 0 when it holds none ("max", a number beyond any machine, or no file).
int64_t LimitFile(const char* path) {
    char text[64];
    if (!ReadSmallFile(path, text, sizeof text)) return 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || v == 0 || v >= (1ull << 62)) return 0;
    return int64_t(v);
}

// The memory limit of the process's control group (version 2, or the memory controller of version 1),
// or 0 when there is none.
int64_t GroupLimit() {
    char groups[4096];
    if (!ReadSmallFile("/proc/self/cgroup", groups, sizeof groups)) return 0;
    int64_t limit = 0;
    for (char* line = groups; line && *line;) {
        char* next = std::strchr(line, '\n');
        if (next) *next++ = '\0';
        // "ID:CONTROLLERS:PATH"
        char* controllers = std::strchr(line, ':');
        char* path = controllers ? std::strchr(controllers + 1, ':') : nullptr;
        if (path) {
            *path++ = '\0';
            ++controllers;
            char file[512];
            int64_t bytes = 0;
            if (*controllers == '\0') {
                std::snprintf(file, sizeof file, "/sys/fs/cgroup%s/memory.max", path);
                bytes = LimitFile(file);
            } else if (std::strcmp(controllers, "memory") == 0) {
                std::snprintf(file, sizeof file, "/sys/fs/cgroup/memory%s/memory.limit_in_bytes", path);
                bytes = LimitFile(file);
                // Inside a container the group's own folder is the mount's root.
                if (!bytes) bytes = LimitFile("/sys/fs/cgroup/memory/memory.limit_in_bytes");
            }
            if (bytes > 0) limit = limit > 0 ? std::min(limit, bytes) : bytes;
        }
        line = next;
    }
    return limit;
}
} // namespace

int64_t gmem_machine_bytes() {
    if (gMachineBytes > 0) return gMachineBytes;
    // The machine's memory does not change while the process runs.
    static const int64_t physical = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        return pages > 0 && size > 0 ? int64_t(pages) * size : INT64_MAX;
    }();
    int64_t bytes = physical;
    // A process held to less than the machine (a control group, ulimit -v or -d) cannot hold more.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
            bytes = std::min<int64_t>(bytes, int64_t(std::min<rlim_t>(limit.rlim_cur, rlim_t(INT64_MAX))));
    }
    // The control group's limit is read from files: every data load asks, so it is read again only
    // after a second (a limit changed under a running process takes effect that late).
    static int64_t group = 0;
    static std::chrono::steady_clock::time_point groupRead{};
    static bool groupKnown = false;
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    const auto now = std::chrono::steady_clock::now();
    if (!groupKnown || now - groupRead > std::chrono::seconds(1)) {
        group = GroupLimit();
        groupRead = now;
        groupKnown = true;
    }
    if (group > 0) bytes = std::min(bytes, group);
    return bytes;
}

bool gmem_machine_holds(int64_t bytes) {
    if (gMachineBytes > 0) return bytes <= gMachineBytes;
    // The limits are two system calls: every marker's small read asked them.
    constexpr int64_t kAlwaysHeld = int64_t(1) << 20;
    return bytes < kAlwaysHeld || bytes <= gmem_machine_bytes();
}

void gmem_set_machine_bytes(int64_t bytes) {
    gMachineBytes = bytes > 0 ? bytes : 0;
}

const char* gmem_size_text(int64_t bytes, char* buffer, int length) {
    const double b = double(bytes);
    if (b >= 1e9)
        std::snprintf(buffer, size_t(length), "%.1f GB", b / 1e9);
    else
        std::snprintf(buffer, size_t(length), "%.1f MB", b / 1e6);
    return buffer;
}
