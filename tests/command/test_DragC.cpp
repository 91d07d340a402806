/*
 * Feeds pointer events to a DragC and checks the code it answers, the current corners of its
 * images and the deltas it reports. The order of calls matters: images are added first, then Arm
 * sets the flags that say which events start and end the drag, and only then do events count. The
 * last test uses the defaults fixture, because Set on a drag overrides registered highlight
 * defaults for as long as the DragC lives.
 */
#include "DefaultsTestSupport.h"

#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

namespace {

// The index counts from 0, while the numbers that AddImage returns and GetImageDeltas takes count
// from 1. A wrong index or image type throws here, so the test fails instead of reading a wrong
// object.
const DragImage2ptC& twoPoint(const DragC& drag, size_t i = 0) {
    return dynamic_cast<const DragImage2ptC&>(*drag.Images().at(i));
}

// Only the answer code comes back; the value argument is null and the drawNow result is dropped.
int32_t step(DragC& drag, int32_t type, int32_t x, int32_t y) {
    bool drawNow = false;
    return drag.HandOff(type, PVpointT::Init(x, y), PVvalT::Null(), drawNow);
}

// A rubber line as the line insertion arms it.
void armRubberLine(DragC& drag) {
    drag.AddImage(0x18019, PVpointT(), PVpointT());
    // Neither a plain click nor a left drag start is named here as an end, yet both end the line
    // once a click has started it.
    drag.Arm(DragC::StartOnClickE | DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::EndOnDoubleClickE,
             PVviewC());
}

} // namespace

TEST(DragImages, ARubberLineStartsOnAClickFollowsThePointerAndEndsOnTheNextClick) {
    DragC drag;
    armRubberLine(drag);
    // A move is not among the start flags, so the drag is still waiting and answers IgnoredE.
    EXPECT_EQ(step(drag, DragC::MoveEv, 5, 5), DragC::IgnoredE);
    // The starting click puts both ends on the pointer; later moves carry only cur1, and cur0
    // stays at 10,20.
    EXPECT_EQ(step(drag, DragC::ClickEv, 10, 20), DragC::HandledE);
    EXPECT_EQ(twoPoint(drag).cur0, PVpointT::Init(10, 20));
    EXPECT_EQ(twoPoint(drag).cur1, PVpointT::Init(10, 20));
    EXPECT_EQ(step(drag, DragC::MoveEv, 40, 25), DragC::HandledE);
    EXPECT_EQ(twoPoint(drag).cur0, PVpointT::Init(10, 20));
    EXPECT_EQ(twoPoint(drag).cur1, PVpointT::Init(40, 25));
    // A click start also ends at a left drag start.
    EXPECT_TRUE(drag.flags & DragC::EndOnDragStartE);
    EXPECT_EQ(step(drag, DragC::ClickEv, 50, 60), DragC::EndedE);
    EXPECT_EQ(drag.startPoint, PVpointT::Init(10, 20));
    EXPECT_EQ(drag.dropPoint, PVpointT::Init(50, 60));
    EXPECT_EQ(drag.endEvent, DragC::ClickEv);
}

// A click ends a started drag without any flag. A drag stop, move or double click ends it only
// with its own flag; otherwise it answers HandledE and the drag goes on.
TEST(DragImages, WhatEndsAStartedDrag) {
    struct CaseT {
        int32_t flags;
        int32_t event;
        int32_t answer;
    } const cases[] = {
        {DragC::StartOnDragE, DragC::ClickEv, DragC::EndedE},
        {DragC::StartOnDragE, DragC::DragStopEv, DragC::HandledE},
        {DragC::StartOnDragE | DragC::EndOnDragStopE, DragC::DragStopEv, DragC::EndedE},
        {DragC::StartOnDragE | DragC::EndOnMoveE, DragC::MoveEv, DragC::EndedE},
        {DragC::StartOnDragE, DragC::DoubleClickEv, DragC::HandledE},
        {DragC::StartOnDragE | DragC::EndOnDoubleClickE, DragC::DoubleClickEv, DragC::EndedE},
    };
    for (const CaseT& c : cases) {
        // Each case needs a fresh drag, since the flags and the started or ended state live in the
        // object.
        DragC drag;
        drag.AddImage(DragImageC::RectE, PVpointT(), PVpointT::Init(10, 10));
        drag.Arm(c.flags, PVviewC());
        ASSERT_EQ(step(drag, DragC::DragStartEv, 0, 0), DragC::HandledE);
        EXPECT_EQ(step(drag, c.event, 5, 5), c.answer) << c.flags << " " << c.event;
    }
}

TEST(DragImages, ImagesAreMadeByTheirFlags) {
    DragC drag;
    // Flags of 0 make no image, and 0 is the answer for that; real image numbers begin at 1.
    EXPECT_EQ(drag.AddImage(0, PVpointT(), PVpointT()), 0);
    EXPECT_EQ(drag.AddImage(DragImageC::RectE, PVpointT(), PVpointT::Init(1, 1)), 1);
    // NewGroupE together with LineE makes the group and its first member in one call, so the
    // circle added next is the second of two members.
    const int32_t group = drag.AddImage(DragImageC::NewGroupE | DragImageC::LineE, PVpointT(), PVpointT());
    EXPECT_EQ(group, 2);
    // Adding to a group answers the group's own number, not a new one.
    EXPECT_EQ(drag.AddImage(DragImageC::CircleE, PVpointT(), PVpointT(), group), 2);
    // A member of a group that does not exist is dropped.
    EXPECT_EQ(drag.AddImage(DragImageC::LineE, PVpointT(), PVpointT(), 9), 2);
    // Number 3 shows that the dropped line used up no number.
    EXPECT_EQ(drag.AddImage(DragImageC::CircleE, PVpointT(), PVpointT()), 3);
    ASSERT_EQ(drag.Images().size(), 3u);
    const auto& members = dynamic_cast<const DragImageGroupC&>(*drag.Images()[1]).members;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_NE(dynamic_cast<const DragImageCircC*>(members[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const DragImageCircC*>(drag.Images()[2].get()), nullptr);
    // The freeze is asked for through one image but is kept as a flag of the whole drag, checked
    // at the end.
    EXPECT_EQ(drag.UpdateImage(2, DragImageC::FreezeContextE, nullptr, nullptr), 1);
    EXPECT_EQ(drag.UpdateImage(7, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(drag.flags & DragC::ContextFrozenE);
}

TEST(DragImages, ARatioBoxFollowsThePointerAlongItsLongerSide) {
    DragC drag;
    drag.AddImage(DragImageC::KeepRatioE | DragImageC::RectE | DragImageC::FixFirstXE |
                      DragImageC::FixFirstYE,
                  PVpointT(), PVpointT::Init(200, 100));
    drag.Arm(DragC::StartOnDragE | DragC::EndOnDragStopE, PVviewC());
    step(drag, DragC::DragStartEv, 0, 0);
    step(drag, DragC::DragEv, 50, 400);
    // The box is 200 by 100, so the height is half the width: x follows the pointer to 50 and y
    // becomes 50 * 100 / 200 = 25, whatever the pointer's y of 400 says.
    EXPECT_EQ(twoPoint(drag).cur1, PVpointT::Init(50, 25));
    step(drag, DragC::DragStopEv, 50, 400);
    // The deltas report the corner held to the ratio, not the raw pointer offset of 50,400. An
    // image number that does not exist gives a null value.
    EXPECT_EQ(drag.GetImageDeltas(1, "Deltas").GetPoint(), PVpointT::Init(50, 25));
    EXPECT_EQ(drag.GetImageDeltas(2, "Deltas").Type(), PVnullE);
}

TEST(DragImages, ARatioBoxWithoutARatioStaysPut) {
    DragC drag;
    // Both corners are equal, so width and height are 0 and there is no ratio to scale by.
    drag.AddImage(DragImageC::KeepRatioE | DragImageC::FixFirstXE | DragImageC::FixFirstYE,
                  PVpointT::Init(5, 5), PVpointT::Init(5, 5));
    drag.Arm(DragC::StartOnDragE, PVviewC());
    step(drag, DragC::DragStartEv, 0, 0);
    step(drag, DragC::DragEv, 50, 400);
    EXPECT_EQ(twoPoint(drag).cur1, PVpointT::Init(5, 5));
}

TEST(DragImages, AnAnchoredDragPutsTheBoxCornerUnderThePointer) {
    DragC drag;
    drag.AddImage(DragImageC::RectE, PVpointT::Init(100, 200), PVpointT::Init(150, 260));
    drag.Arm(DragC::StartOnMoveE | DragC::AnchorBoxE, PVviewC());
    step(drag, DragC::MoveEv, 10, 20);
    // The box is 50 by 60. Its first corner jumps from 100,200 to the pointer and the other corner
    // keeps its distance, landing on 10 + 50, 20 + 60.
    EXPECT_EQ(twoPoint(drag).cur0, PVpointT::Init(10, 20));
    EXPECT_EQ(twoPoint(drag).cur1, PVpointT::Init(60, 80));
    // The offset from the start is the travel of the box.
    step(drag, DragC::ClickEv, 10, 20);
    // The click is where the drag started, so the pointer itself has not travelled; the deltas
    // count from the box's old corner: 10 - 100 and 20 - 200.
    EXPECT_EQ(drag.GetImageDeltas(1, "Deltas").GetPoint(), PVpointT::Init(-90, -180));
}

// A circle gives no box corner to anchor, so starting the drag must leave the image where it was.
TEST(DragImages, AnAnchoredDragWithoutAnyBoxDoesNotJump) {
    DragC drag;
    drag.AddImage(DragImageC::CircleE, PVpointT::Init(100, 200), PVpointT::Init(150, 200));
    drag.Arm(DragC::StartOnMoveE | DragC::AnchorBoxE, PVviewC());
    step(drag, DragC::MoveEv, 10, 20);
    EXPECT_EQ(twoPoint(drag).cur0, PVpointT::Init(100, 200));
}

TEST(DragImages, ArmingWithoutImagesChangesNothing) {
    DragC drag;
    // Arm answers 0 and does not even store the flags, so the drag cannot start.
    EXPECT_EQ(drag.Arm(DragC::StartOnDragE, PVviewC()), 0);
    EXPECT_EQ(drag.flags, 0);
}

using DragHighlite = DefaultsTest;

TEST_F(DragHighlite, OverridesLastForTheDragAndTheFirstValueComesBack) {
    auto registry = Build();
    const int32_t before = pvs_get_default(-1, "HighliteLineWidth").AsInt();
    {
        // The inner scope ends the drag's life before the last check; its destruction is what
        // brings the default back.
        DragC drag;
        EXPECT_EQ(drag.Set("LineWidth", PVvalT::InitInt(before + 3)), 1);
        // The second Set must not take before + 3 as the value to restore; the one saved by the
        // first Set counts.
        EXPECT_EQ(drag.Set("LineWidth", PVvalT::InitInt(before + 5)), 1);
        EXPECT_EQ(pvs_get_default(-1, "HighliteLineWidth").AsInt(), before + 5);
        // A name that is no highlight setting is refused with 0.
        EXPECT_EQ(drag.Set("Other", PVvalT::InitInt(1)), 0);
    }
    EXPECT_EQ(pvs_get_default(-1, "HighliteLineWidth").AsInt(), before);
}
