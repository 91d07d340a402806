// Storage of large numeric columns: a column once written is gathered into huge pages when the program
// has been quiet a while, its values unchanged; a range unmapped before that comes to no harm.
#include "expr/ExprAllocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <thread>

namespace {

constexpr size_t kHuge = size_t(2) << 20;

// The huge pages (kB) of the mapping that holds p, from /proc/self/smaps; -1 when none holds it.
long HugeKbOfMappingAt(const void* p) {
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return -1;
    char line[512];
    bool inside = false;
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        if (std::sscanf(line, "%lx%c%lx ", &from, &dash, &to) == 3 && dash == '-') {
            inside = uintptr_t(p) >= from && uintptr_t(p) < to;
            continue;
        }
        long v = 0;
        if (inside && std::sscanf(line, "AnonHugePages: %ld kB", &v) == 1) {
            kb = v;
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Whether this system gathers pages into huge pages on request at all (a kernel from 6.1 on, with huge
// pages not turned off).
bool SystemGathers() {
    void* m = mmap(nullptr, 2 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return false;
    char* at = reinterpret_cast<char*>((uintptr_t(m) + kHuge - 1) / kHuge * kHuge);
    std::memset(at, 1, kHuge / 2);
    const bool ok = madvise(at, kHuge, 25) == 0;
    munmap(m, 2 * kHuge);
    return ok;
}

TEST(ColumnStorage, AWrittenColumnIsGatheredIntoHugePagesWithItsValues) {
    if (!SystemGathers()) GTEST_SKIP() << "this system does not gather pages into huge pages on request";
    // A range unmapped before its turn: the gathering fails there and goes on with the next.
    {
        const size_t bytes = 4 * kHuge;
        void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(m, MAP_FAILED);
        std::memset(m, 7, bytes);
        ExprSettleBytes(m, bytes);
        munmap(m, bytes);
    }
    constexpr size_t n = size_t(3) << 20; // 24 MB of doubles
    ExprNumbersT column(n);
    for (size_t i = 0; i < n; ++i)
        column[i] = double(i) * 0.5;
    ExprSettleBytes(column.data(), n * sizeof(double));
    // Written in ordinary pages: the huge ones come later.
    long huge = HugeKbOfMappingAt(column.data());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (huge < 16 * 1024 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        huge = HugeKbOfMappingAt(column.data());
    }
    EXPECT_GE(huge, 16 * 1024) << "kB of huge pages where the column lies";
    for (size_t i = 0; i < n; ++i)
        if (column[i] != double(i) * 0.5) FAIL() << "value " << i << " changed: " << column[i];
}

} // namespace
