#include "expr/ExprAllocator.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

constexpr size_t hugePage = size_t(2) << 20;
// Below this an ordinary allocation is cheaper than rounding up to huge pages.
constexpr size_t hugeFrom = size_t(4) << 20;

} // namespace

void* ExprAllocateBytes(size_t bytes) {
    void* p = nullptr;
    if (bytes >= hugeFrom) {
        const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        p = std::aligned_alloc(hugePage, rounded);
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void ExprFreeBytes(void* p) noexcept {
    std::free(p);
}
