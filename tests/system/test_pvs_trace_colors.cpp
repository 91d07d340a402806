// Trace colour cycle, dimmed colours and the density table.
#include "DefaultsTestSupport.h"

#include "system/pvs_trace_colors.h"

namespace {

// An empty initializer gives a list value with no items, which is what the empty-cycle step below
// relies on.
PVvalT intList(std::initializer_list<int32_t> values) {
    PVvalT::ListT items;
    for (int32_t v : values)
        items.push_back(new PVvalT(PVvalT::InitInt(v)));
    PVvalT list;
    list.SetList(items);
    return list;
}

// Each pair holds the index asked for and the colour expected, which must come back both as the
// result and through the out argument.
class TraceColourNumbers : public DefaultsTest,
                           public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(TraceColourNumbers, CycleThroughTheBuiltInColours) {
    auto r = Build();
    // No case expects -1, so a match on out shows that the call really wrote it.
    int32_t out = -1;
    EXPECT_EQ(GetParam().second, pvs_get_trace_colors(r.get(), out, GetParam().first));
    EXPECT_EQ(GetParam().second, out);
}

// The built-in cycle repeats after 16 entries: 15 gives the last colour 16, 16 gives 1 like index
// 0, and 17 gives 17 like index 1. A negative index gives the first colour rather than counting
// back from the end.
INSTANTIATE_TEST_SUITE_P(Colours, TraceColourNumbers,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 17}, std::pair{2, 3},
                                           std::pair{15, 16}, std::pair{16, 1}, std::pair{17, 17},
                                           std::pair{-4, 1}));

using Colours = DefaultsTest;

TEST_F(Colours, ChangedCyclesCountAtTheNextCall) {
    auto r = Build({{"PVS_NUMBER_OF_TRACE_COLORS", "3"}, {"PVS_TRACE3_COLOR", "40"}});
    int32_t out = 0;
    // Three colours with the third set to 40: index 5 wraps to 5 % 3 = 2, the third entry.
    EXPECT_EQ(40, pvs_get_trace_colors(r.get(), out, 5));
    r->Set("TraceColors", intList({5, 6}));
    // The new list is used without building the root again: 3 % 2 = 1 picks 6.
    EXPECT_EQ(6, pvs_get_trace_colors(r.get(), out, 3));
    // A cycle with nothing in it falls back to the built-in one instead of dividing by zero.
    r->Set("TraceColors", intList({}));
    // Index 3 gives 4, so the fallback is not cut to the three colours set above, where 3 would
    // wrap to the first.
    EXPECT_EQ(4, pvs_get_trace_colors(r.get(), out, 3));
    r->Set("TraceColors", PVvalT::InitInt(2));
    // A value that is not a list, or a null root, also ends at the built-in cycle.
    EXPECT_EQ(17, pvs_get_trace_colors(r.get(), out, 1));
    EXPECT_EQ(17, pvs_get_trace_colors(nullptr, out, 1));
}

TEST_F(Colours, DimmedColourOfATraceColour) {
    int32_t out = 0;
    // The call takes no root, so its answer depends on whether Build has run: 104 before it, 60
    // after it.
    EXPECT_EQ(104, pvs_get_dim_trace_color(17, out));
    auto r = Build();
    EXPECT_EQ(60, pvs_get_dim_trace_color(17, out));
    EXPECT_EQ(104, pvs_get_dim_trace_color(5, out));
    r->Set("DefaultDimTraceColor", PVvalT::InitColor(77));
    EXPECT_EQ(77, pvs_get_dim_trace_color(200, out));
    // The walk stops at the end of the shorter list.
    r->Set("DimTraceColors", intList({104}));
    // Colour 17 is second in the cycle, so a list with one dimmed colour has no partner for it and
    // the default 77 answers.
    EXPECT_EQ(77, pvs_get_dim_trace_color(17, out));
    r->Set("DefaultDimTraceColor", PVvalT::InitString("grey"));
    // A default that is no colour is passed over for the built-in 104.
    EXPECT_EQ(104, pvs_get_dim_trace_color(200, out));
}

TEST_F(Colours, DensityColoursByIndexAndIndexesOfColours) {
    auto r = Build();
    int32_t out = -1;
    EXPECT_EQ(0, pvs_fill_density_colors(r.get(), out, 22));
    EXPECT_EQ(20, pvs_fill_density_colors(r.get(), out, 0));
    EXPECT_EQ(105, pvs_fill_density_colors(r.get(), out, 105));
    EXPECT_EQ(0, pvs_fill_density_colors(r.get(), out, 106));
    EXPECT_EQ(0, pvs_fill_density_colors(r.get(), out, -1));
    // Colour 55 is found at 1 and at 30. The third argument acts as the place to start: from 2 the
    // answer is 30, from 31 the search wraps to 1, and -3 behaves like 0. A colour that is not
    // found gives 0.
    EXPECT_EQ(1, pvs_get_density_colors(r.get(), 55, 0));
    EXPECT_EQ(30, pvs_get_density_colors(r.get(), 55, 2));
    EXPECT_EQ(1, pvs_get_density_colors(r.get(), 55, 31));
    EXPECT_EQ(0, pvs_get_density_colors(r.get(), 7, 0));
    EXPECT_EQ(1, pvs_get_density_colors(r.get(), 55, -3));
    EXPECT_EQ(105, pvs_get_density_colors(r.get(), 105, 4000));
    // A table shortened by a script ends where its first non-int entry is.
    r->Record(14)->Set(StringC("DensityColor2"), PVvalT::InitString("x"));
    EXPECT_EQ(0, pvs_fill_density_colors(r.get(), out, 2));
    EXPECT_EQ(0, pvs_get_density_colors(r.get(), 67, 0));
    EXPECT_EQ(0, pvs_get_density_colors(nullptr, 55, 0));
}

} // namespace
