// Work cut into parts side by side: the parts cover the items once each at the alignment asked, every
// part runs, and what a part throws reaches the caller.
#include "model/PVworkPartsT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(WorkParts, PartsCoverTheItemsOnceEachAtTheirAlignment) {
    const struct {
        int64_t items;
        int parts;
        int64_t align;
    } cases[] = {{100, 1, 1}, {100, 3, 1}, {100, 3, 16}, {1000003, 7, 16}, {5, 8, 1}, {17, 4, 16},
                 {int64_t(1) << 40, 64, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.parts));
        EXPECT_EQ(PVworkPartsT::First(c.items, c.parts, 0, c.align), 0);
        EXPECT_EQ(PVworkPartsT::First(c.items, c.parts, c.parts, c.align), c.items);
        int64_t smallest = c.items, largest = 0;
        for (int k = 0; k < c.parts; ++k) {
            const int64_t a = PVworkPartsT::First(c.items, c.parts, k, c.align);
            const int64_t b = PVworkPartsT::First(c.items, c.parts, k + 1, c.align);
            EXPECT_LE(a, b);
            if (b < c.items) {
                EXPECT_EQ(b % c.align, 0);
            }
            smallest = std::min(smallest, b - a), largest = std::max(largest, b - a);
        }
        // As even as whole units of the alignment allow (the last part takes the rest of a unit).
        if (c.items >= c.align * c.parts) {
            EXPECT_LE(largest - smallest, 2 * c.align);
        }
    }
}

TEST(WorkParts, CountKeepsEachPartLargeEnough) {
    EXPECT_EQ(PVworkPartsT::Count(0, 100), 1);
    EXPECT_EQ(PVworkPartsT::Count(199, 100), 1);
    EXPECT_EQ(PVworkPartsT::Count(1000, 0), 1);
    for (const int64_t items : {200, 1000, 1000000}) {
        const int parts = PVworkPartsT::Count(items, 100);
        EXPECT_GE(parts, 1);
        EXPECT_LE(parts * int64_t(100), items);
    }
}

TEST(WorkParts, EveryPartRunsOnceAndAFailureReachesTheCaller) {
    for (const int parts : {0, 1, 2, 9}) {
        std::vector<std::atomic<int>> ran(size_t(std::max(parts, 1)));
        PVworkPartsT::Run(parts, [&](int k) { ++ran[size_t(k)]; });
        for (int k = 0; k < parts; ++k)
            EXPECT_EQ(ran[size_t(k)].load(), 1) << k << " of " << parts;
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(PVworkPartsT::Run(4,
                                   [&](int k) {
                                       ++ran;
                                       if (k == 2) throw std::runtime_error("part 2");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4) << "the other parts still run to their end";
}

TEST(WorkParts, RunsFromAPartOrFromTwoThreadsAtOnceAllEnd) {
    // The kept threads take one run at a time: a run asked for while they are busy starts threads of its
    // own, and a run from one of their parts must not wait on them.
    std::atomic<int> inner{0};
    PVworkPartsT::Run(4, [&](int) { PVworkPartsT::Run(3, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 12);
    std::atomic<int> total{0};
    auto many = [&] {
        for (int round = 0; round < 200; ++round) PVworkPartsT::Run(5, [&](int) { ++total; });
    };
    std::thread other(many);
    many();
    other.join();
    EXPECT_EQ(total.load(), 2 * 200 * 5);
}

} // namespace
