#include "expr/ExprAllocator.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sys/mman.h>
#include <thread>

namespace {

// Arrays from this size on are large: rounded up to a multiple of roundTo, so that an array kept fits the
// next of nearly its size.
constexpr size_t roundTo = size_t(2) << 20;
constexpr size_t largeFrom = size_t(4) << 20;
// Freed large arrays kept for reuse: a few, and not more bytes than a handful of 10^7-point columns.
constexpr size_t keptCount = 4;
constexpr size_t keptBytesMost = size_t(640) << 20;

size_t Rounded(size_t bytes) {
    return (bytes + roundTo - 1) / roundTo * roundTo;
}

struct KeptT {
    void* p = nullptr;
    size_t bytes = 0; // rounded size
};

struct KeepC {
    std::mutex lock;
    KeptT kept[keptCount];
    size_t total = 0;

    // A kept array of exactly this rounded size, or null.
    void* Take(size_t bytes) {
        std::lock_guard<std::mutex> g(lock);
        for (KeptT& k : kept)
            if (k.p && k.bytes == bytes) {
                void* p = k.p;
                total -= k.bytes;
                k = KeptT{};
                return p;
            }
        return nullptr;
    }
    // Keeps p, dropping the oldest kept arrays to make room; false when p is too large to keep.
    bool Keep(void* p, size_t bytes) {
        if (bytes > keptBytesMost / 2) return false;
        std::lock_guard<std::mutex> g(lock);
        while (total + bytes > keptBytesMost || kept[keptCount - 1].p) {
            size_t last = keptCount;
            while (last > 0 && !kept[last - 1].p)
                --last;
            if (last == 0) break;
            std::free(kept[last - 1].p);
            total -= kept[last - 1].bytes;
            kept[last - 1] = KeptT{};
        }
        // Newest first.
        for (size_t i = keptCount - 1; i > 0; --i)
            kept[i] = kept[i - 1];
        kept[0] = KeptT{p, bytes};
        total += bytes;
        return true;
    }
};

KeepC& Kept() {
    // Never destroyed: columns of static values may still be freed during exit.
    static KeepC* kept = new KeepC;
    return *kept;
}

} // namespace

void* ExprAllocateBytes(size_t bytes) {
    void* p = nullptr;
    if (bytes >= largeFrom) {
        const size_t rounded = Rounded(bytes);
        p = Kept().Take(rounded);
        // Not on huge pages while written: on a virtual machine that hands freed memory back to its
        // host, huge pages are taken from the blocks handed back, which the host must fill again on
        // first touch; a 10^7-point open then took two to three times as long in one run of three.
        // Pages of the ordinary size come from memory the machine still holds. ExprSettleBytes
        // gathers them into huge pages later.
        if (!p) p = std::malloc(rounded);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void ExprFreeBytes(void* p, size_t bytes) noexcept {
    if (p && bytes >= largeFrom && Kept().Keep(p, Rounded(bytes))) return;
    std::free(p);
}

namespace {

// The system's MADV_COLLAPSE (since Linux 6.1), which the C library's header may not name yet.
constexpr int kCollapse = 25;

// Ranges waiting to be gathered into huge pages, and the one thread that gathers them once the program
// has asked for none for a while: gathering copies every page, which would compete with drawing the
// first picture of what was just read.
struct SettlerC {
    static constexpr auto kQuiet = std::chrono::seconds(2);
    // Gathered a slice at a time, so that a new request puts the rest off.
    static constexpr size_t kSlice = size_t(32) << 20;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<uintptr_t, size_t>> ranges;
    std::chrono::steady_clock::time_point last;
    bool started = false;

    void Add(uintptr_t from, size_t bytes) {
        std::lock_guard<std::mutex> g(lock);
        ranges.emplace_back(from, bytes);
        last = std::chrono::steady_clock::now();
        if (!started) {
            std::thread([this] { Run(); }).detach();
            started = true;
        }
        wake.notify_one();
    }
    void Run() {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            wake.wait(g, [this] { return !ranges.empty(); });
            const auto quietFrom = last + kQuiet;
            if (std::chrono::steady_clock::now() < quietFrom) {
                wake.wait_until(g, quietFrom);
                continue;
            }
            auto& r = ranges.front();
            const uintptr_t from = r.first;
            const size_t bytes = std::min(r.second, kSlice);
            r.first += bytes, r.second -= bytes;
            if (r.second == 0) ranges.pop_front();
            g.unlock();
            // Content is kept whatever the range holds by then; a range no longer mapped, or a system
            // that cannot, fails and nothing changes.
            madvise(reinterpret_cast<void*>(from), bytes, kCollapse);
            g.lock();
        }
    }
};

} // namespace

void ExprSettleBytes(const void* p, size_t bytes) noexcept {
    if (!p || bytes < 2 * roundTo) return;
    // The whole huge pages inside the range.
    const uintptr_t from = (uintptr_t(p) + roundTo - 1) / roundTo * roundTo;
    const uintptr_t to = (uintptr_t(p) + bytes) / roundTo * roundTo;
    if (to <= from) return;
    static SettlerC* settler = new SettlerC; // never destroyed: the thread outlives static destruction
    // Only a hint: without the memory or the thread to ask, the pages stay as they are.
    try {
        settler->Add(from, to - from);
    } catch (...) {
    }
}
