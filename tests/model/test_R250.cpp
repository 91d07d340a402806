/*
 * Checks two random generators: RandLCG against known values, and R250 by the state its objects
 * share. R250 keeps its table and index in common for all objects, so a test that needs a known
 * position seeds first, and the order of draws across objects matters.
 */
#include "model/R250.h"

#include <gtest/gtest.h>

TEST(RandLCG, PublishedMinimalStandardSequence) {
    RandLCG g;
    EXPECT_EQ(g.Seed(1), 1);
    EXPECT_EQ(g.NextInt(), 16807u);
    EXPECT_EQ(g.NextInt(), 282475249u);
    EXPECT_EQ(g.NextInt(), 1622650073u);
    // Park and Miller's check: the 10000th value from seed 1.
    RandLCG h(1);
    uint32_t v = 0;
    for (int i = 0; i < 10000; ++i) v = h.NextInt();
    EXPECT_EQ(v, 1043618065u);
}

TEST(RandLCG, NonPositiveSeedIsRefused) {
    RandLCG g;
    g.Seed(42);
    // A refused seed leaves the state alone and Seed returns the one in force, so the next draw is
    // 16807 * 42 = 705894.
    EXPECT_EQ(g.Seed(0), 42);
    EXPECT_EQ(g.Seed(-5), 42);
    EXPECT_EQ(g.NextInt(), 16807u * 42u);
}

TEST(R250, IndexWrapsAfterOneTableOfDraws) {
    R250 g;
    ASSERT_EQ(g.Seed(12345), 12345);
    EXPECT_EQ(R250::Index(), 0);
    // 249 draws put the index on the last of 250 slots; one more brings it back to 0.
    for (int i = 0; i < 249; ++i) g.NextInt();
    EXPECT_EQ(R250::Index(), 249);
    g.NextInt();
    EXPECT_EQ(R250::Index(), 0);
}

TEST(R250, ObjectsShareOneTable) {
    R250 a, b;
    a.Seed(7);
    uint32_t first = a.NextInt();
    uint32_t second = a.NextInt();
    // Seeding through b rewinds the shared table, so b repeats a's first draw.
    b.Seed(7);
    EXPECT_EQ(b.NextInt(), first);
    EXPECT_EQ(a.NextInt(), second); // a continues where b left off
}

TEST(R250, WordsStayBelowTwoToThe31AndRealsBelowOne) {
    R250 g;
    g.Seed(99);
    for (int i = 0; i < 100000; ++i) {
        EXPECT_LT(g.NextInt(), 0x80000000u);
        float f = g.NextReal();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(R250, UnseededGeneratorStillDraws) {
    R250 g;
    // No table yet when no other generator lives: drawing must not fail.
    uint32_t w = g.NextInt();
    EXPECT_LT(w, 0x80000000u);
}

TEST(R250, SeedFromTimeIsAlwaysPositive) {
    // The seed is the low 31 bits of the time, with 0 replaced by 1: 0x80000005 gives 5,
    // 0x80000000 gives 1.
    struct Case {
        int64_t seconds;
        int32_t seed;
    } cases[] = {
        {1, 1},
        {0, 1},
        {0x7fffffffLL, 0x7fffffff},
        {0x80000000LL, 1}, // 2038-01-19: the low 32 bits read as signed turn negative
        {0x80000005LL, 5},
        {0x1'0000'0003LL, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(R250::SeedFromTime(c.seconds), c.seed) << c.seconds;
}

TEST(R250, SharedGeneratorGivesNonNegativeIds) {
    R250& g = R250::Shared();
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(g.NextInt() & 0x80000000u, 0u);
}
