#include "expr/ExprAllocator.h"

#include <cstdlib>
#include <mutex>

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
        // Not on huge pages: on a virtual machine that hands freed memory back to its host, huge pages
        // are taken from the blocks handed back, which the host must fill again on first touch; a
        // 10^7-point open then took two to three times as long in one run of three. Pages of the
        // ordinary size come from memory the machine still holds.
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
