// The wide pixel fill writes exactly the pixels asked for, whatever the length and the alignment of the
// run, and gives what the plain loop gives.
#include "plotdev/GPixelFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kGuard = 0x12345678u, kColour = 0xff00ff00u;

// Both ways of filling, the processor's and the plain loop, for every case.
class GPixelFillBothWays : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { gplot_fill32_force_plain(GetParam()); }
    void TearDown() override { gplot_fill32_force_plain(false); }
};

// Pixels [from, from + n) of a guarded buffer hold the colour and nothing else changed.
::testing::AssertionResult onlyRunSet(const std::vector<uint32_t>& b, size_t from, size_t n) {
    for (size_t i = 0; i < b.size(); ++i) {
        const uint32_t want = i >= from && i < from + n ? kColour : kGuard;
        if (b[i] != want)
            return ::testing::AssertionFailure() << "pixel " << i << " of a run at " << from << " of " << n;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Lengths around the 8-pixel store and its boundaries, at every 4-byte offset within 32 bytes: the first
// and last stores overlap the aligned ones and must not reach past the run on either side.
TEST_P(GPixelFillBothWays, WritesExactlyTheRunAtAnyLengthAndAlignment) {
    std::vector<uint32_t> buffer(128);
    for (size_t n : {0, 1, 3, 7, 8, 9, 15, 16, 17, 23, 24, 31, 40, 63, 64, 65}) {
        for (size_t offset = 8; offset < 16; ++offset) {
            std::fill(buffer.begin(), buffer.end(), kGuard);
            gplot_fill32(buffer.data() + offset, n, kColour);
            EXPECT_TRUE(onlyRunSet(buffer, offset, n));
        }
    }
}

TEST_P(GPixelFillBothWays, RectAndRunsSetTheirPixelsOnly) {
    constexpr int w = 37, h = 9; // an odd width: rows start at every alignment
    const qsizetype stride = w * 4;
    std::vector<uint32_t> image(size_t(w) * h, kGuard), want = image;
    gplot_fill32_rect(reinterpret_cast<uchar*>(image.data()), stride, 3, 2, 30, 5, kColour);
    for (int y = 2; y <= 5; ++y)
        for (int x = 3; x <= 30; ++x) want[size_t(y) * w + size_t(x)] = kColour;
    EXPECT_EQ(image, want);

    const GFillRunT runs[] = {{0, 0, 37, 1u}, {1, 5, 1, 2u}, {1, 7, 12, 3u}, {8, 20, 17, 4u}, {7, 36, 1, 5u}};
    gplot_fill32_runs(reinterpret_cast<uchar*>(image.data()), stride, runs, std::size(runs));
    for (const GFillRunT& r : runs)
        for (int x = r.x; x < r.x + r.length; ++x) want[size_t(r.y) * w + size_t(x)] = r.argb;
    EXPECT_EQ(image, want);
}

INSTANTIATE_TEST_SUITE_P(Fill, GPixelFillBothWays, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Plain" : "Processor"; });
