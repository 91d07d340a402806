// The stack arithmetic: member places from locks, deltas, gap and margin, box growth, text centring in a
// slot and the alignment of the plots' side margins.
#include "plot/PVstackLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StackCaseT {
    const char* what;
    int32_t top, bottom, margin, gap;
    std::vector<PVstackMemberT> members;
    int32_t bottomAfter;
    int32_t share;
    // Top and bottom of each member; (0, 0) for a member that takes no place.
    std::vector<std::pair<int32_t, int32_t>> places;
};

class StackPlan : public testing::TestWithParam<StackCaseT> {};

TEST_P(StackPlan, PlacesEveryMemberTopToBottom) {
    const StackCaseT& c = GetParam();
    const PVstackPlanT plan = PVplanStack(c.top, c.bottom, c.margin, c.gap, c.members);
    EXPECT_EQ(plan.bottom, c.bottomAfter);
    EXPECT_EQ(plan.grew, c.bottomAfter != c.bottom);
    EXPECT_EQ(plan.share, c.share);
    ASSERT_EQ(plan.places.size(), c.places.size());
    for (size_t i = 0; i < c.places.size(); ++i) {
        const bool placed = c.places[i] != std::make_pair(0, 0);
        EXPECT_EQ(plan.places[i].placed, placed) << "member " << i;
        if (!placed) continue;
        EXPECT_EQ(plan.places[i].top, c.places[i].first) << "member " << i;
        EXPECT_EQ(plan.places[i].bottom, c.places[i].second) << "member " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackPlan,
    testing::Values(
        // needed = 2 x 10 + 40 + 500 = 560; the share is 440 / 2.
        StackCaseT{"locks", 0, 1000, 20, 10, {{-1, 0}, {500, 0}, {-1, 0}}, 1000, 220,
                   {{20, 240}, {250, 750}, {760, 980}}},
        // A member that takes no place gets no slot, no gap and does not count.
        StackCaseT{"zero lock", 0, 1000, 20, 10, {{-1, 0}, {0, 0}, {-1, 0}}, 1000, 475,
                   {{20, 495}, {0, 0}, {505, 980}}},
        // Positive deltas lengthen the slot; the needed space counts every delta.
        StackCaseT{"deltas", 100, 1100, 0, 0, {{-1, 100}, {-1, 300}}, 1100, 300, {{100, 500}, {500, 1100}}},
        // Too small: the box grows at the bottom to the needed height exactly, shares are 0.
        StackCaseT{"grows", 0, 100, 20, 10, {{-1, 50}, {200, 0}, {-1, 60}}, 370, 0,
                   {{20, 70}, {80, 280}, {290, 350}}},
        // Every member locked: nothing is shared.
        StackCaseT{"all locked", 0, 1000, 0, 0, {{300, 0}, {200, 0}}, 1000, 0, {{0, 300}, {300, 500}}},
        StackCaseT{"empty", 0, 1000, 20, 10, {}, 1000, 0, {}}),
    [](const testing::TestParamInfo<StackCaseT>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(StackText, IsCentredInItsSlotAndOverflowsEvenlyWhenWider) {
    const PVrectT slot = PVrectT::Init(100, 0, 300, 1000);
    // Narrower and lower than the slot: centred both ways.
    EXPECT_EQ(PVcentreTextInSlot(slot, 400, 50), PVrectT::Init(175, 300, 225, 700));
    // Wider than the slot: equal overflow on both sides, never truncated.
    EXPECT_EQ(PVcentreTextInSlot(slot, 1400, 200), PVrectT::Init(100, -200, 300, 1200));
    // Taller than the slot: the slot's top and bottom stay.
    EXPECT_EQ(PVcentreTextInSlot(slot, 200, 500), PVrectT::Init(100, 400, 300, 600));
}

TEST(StackMargins, AlignToTheLargestOnEachSide) {
    std::vector<PVsideMarginsT> m = {{300, 100}, {450, 80}, {410, 120}};
    EXPECT_TRUE(PValignMargins(m));
    for (const PVsideMarginsT& s : m) {
        EXPECT_EQ(s.left, 450);
        EXPECT_EQ(s.right, 120);
    }
    std::vector<PVsideMarginsT> same = {{450, 100}, {450, 100}};
    EXPECT_FALSE(PValignMargins(same));
    std::vector<PVsideMarginsT> none;
    EXPECT_FALSE(PValignMargins(none));
}

} // namespace
