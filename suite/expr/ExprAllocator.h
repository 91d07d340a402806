// Storage of the numeric columns. A fresh result of millions of points costs more in page faults than in
// arithmetic, so the last few large arrays freed are kept for the next results of their size (an
// equation re-evaluated over the same sweep gets memory that already has its pages). Elements are left
// uninitialised by resize, since every producer writes each element it makes room for.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

void* ExprAllocateBytes(size_t bytes);
void ExprFreeBytes(void* p, size_t bytes) noexcept;
// Once a large array has been written, its pages are gathered into huge pages on a thread of their own,
// for the reads that follow (a zoom reads every point again). The gathering keeps whatever the pages
// hold, and fails where nothing is mapped, so a range freed meanwhile comes to no harm; small ranges are
// ignored.
void ExprSettleBytes(const void* p, size_t bytes) noexcept;

template <class T> struct ExprAllocatorT {
    using value_type = T;
    ExprAllocatorT() = default;
    template <class U> ExprAllocatorT(const ExprAllocatorT<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(ExprAllocateBytes(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { ExprFreeBytes(p, n * sizeof(T)); }

    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    friend bool operator==(const ExprAllocatorT&, const ExprAllocatorT&) { return true; }
};

using ExprNumbersT = std::vector<double, ExprAllocatorT<double>>;
