// The selection outline of a rectangular plot on the recording device (region, handles, XOR removal)
// and the damage a plot passes to its view boxes.
#include "PlotTestSupport.h"
#include "ViewTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "plot/PVviewBoxC.h"
#include "plot/RcsC.h"
#include "plot/SliderPlotC.h"

namespace {

class RectPlotSelection : public viewtest::ViewOnRecorder {
protected:
    PVpageOwnerC document;
    RcsC* plot = nullptr;

    void SetUp() override {
        ViewOnRecorder::SetUp();
        // Inner coordinates start at the plot's corner: no drawing-resolution offset.
        plottest::standIn().values = {{{-1, "DrawResolution"}, PVvalT::InitInt(0)},
                                      {{-1, "HighliteLineWidth"}, PVvalT::InitInt(2)}};
        pvs_install_defaults(&plottest::standIn());
        PVbaseC::SetGlobalDefaultReader(plottest::readGlobal);
        plot = new RcsC(PVrectT::Init(50, 50, 150, 250));
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        plot->LayoutAxes(PVrectT::Init(0, 0, 100, 200));
    }
    void TearDown() override {
        document.Pages().at(0)->DeleteAllKids();
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        plottest::standIn().values.clear();
        ViewOnRecorder::TearDown();
    }
    size_t Rects() {
        const size_t n = calls("draw_rect").size();
        gplot_clear_recording(dev.get());
        return n;
    }
};

TEST_F(RectPlotSelection, TheOutlineHasHandlesUnlessThePlotMayNotBeResized) {
    const PVrectT r = plot->GetPageRegion();
    ASSERT_EQ(r, PVrectT::Init(50, 50, 150, 250));
    const struct {
        bool fixedSize;
        size_t rects;
    } cases[] = {{false, 5}, {true, 1}};
    for (const auto& c : cases) {
        plot->SetFlagBits(0x4000, c.fixedSize);
        const QImage before = image();
        gplot_clear_recording(dev.get());
        plot->Highlite(view.get(), PVvalT());
        EXPECT_TRUE(plot->HasFlag(PVbaseC::FlagHighlightedE));
        EXPECT_EQ(Rects(), c.rects);
        EXPECT_NE(image(), before);
        // The same XOR figures again leave the picture as it was.
        plot->Unhighlite(view.get(), PVvalT());
        EXPECT_FALSE(plot->HasFlag(PVbaseC::FlagHighlightedE));
        EXPECT_EQ(Rects(), c.rects);
        EXPECT_EQ(image(), before);
    }
}

TEST_F(RectPlotSelection, APlotNarrowerThanTwoHandlesTakesTheLeftCorner) {
    plot->LayoutAxes(PVrectT::Init(0, 0, 100, 10));
    const PVrectT r = plot->GetPageRegion();
    ASSERT_EQ(r.right - r.left, 10);
    const int32_t w = RcsC::HandleWidth(view.get());
    ASSERT_EQ(w, 8);
    // Within w of both the left and the right edge.
    EXPECT_EQ(plot->HitTestPt({r.left + w, r.top}, view.get(), 0), 100000002);
    EXPECT_EQ(plot->HitTestPt({r.left + w, r.bottom}, view.get(), 0), 100000003);
    EXPECT_EQ(plot->HitTestPt({r.right + 1, r.bottom}, view.get(), 0), 100000005);
}

// Between the corners the edges of a selected plot resize it in one direction; a plot that may not be
// resized moves, and one not selected is hit inside there (what lies on its edge is picked first).
TEST_F(RectPlotSelection, AnEdgeBetweenTheCornersResizesThePlotThatWayOnly) {
    const PVrectT r = plot->GetPageRegion();
    EXPECT_EQ(plot->HitTestPt({r.left, (r.top + r.bottom) / 2}, view.get(), 0), 100000001) << "not selected";
    plot->Highlite(view.get(), PVvalT());
    const int32_t w = RcsC::HandleWidth(view.get());
    const int32_t midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const struct {
        PVpointT at;
        int32_t hit;
        PVrectT after; // the box after a move by (10, 20) with that hit
    } cases[] = {
        {{r.left - w, midY}, 100000006, PVrectT::Init(50, 60, 150, 250)},
        {{midX, r.top + w}, 100000007, PVrectT::Init(70, 50, 150, 250)},
        {{r.right, midY}, 100000008, PVrectT::Init(50, 50, 150, 260)},
        {{midX, r.bottom - w}, 100000009, PVrectT::Init(50, 50, 170, 250)},
        {{midX, midY}, 100000001, PVrectT::Init(70, 60, 170, 260)},
        {{r.left - w - 1, midY}, 0, PVrectT::Init(50, 50, 150, 250)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plot->HitTestPt(c.at, view.get(), 0), c.hit) << c.hit;
        if (c.hit) {
            EXPECT_EQ(BoxC::MovedBox(PVrectT::Init(50, 50, 150, 250), {10, 20}, c.hit), c.after) << c.hit;
            EXPECT_TRUE(BoxC::IsResizeHit(c.hit) == (c.hit != 100000001)) << c.hit;
        }
    }
    plot->SetFlagBits(0x4000, true);
    EXPECT_EQ(plot->HitTestPt({r.left, midY}, view.get(), 0), 100000001);
    plot->SetFlagBits(0x4000, false);
    plot->Unhighlite(view.get(), PVvalT());
}

// A slider plot keeps its height: its top and bottom edges move it, its left and right edges resize it.
TEST_F(RectPlotSelection, ASliderPlotsTopAndBottomEdgesDoNotResizeIt) {
    auto* slider = new SliderPlotC(PVrectT::Init(400, 50, 450, 250));
    ASSERT_FALSE(document.Pages().at(0)->AddKid(slider).IsEmpty());
    slider->LayoutAxes(PVrectT::Init(0, 0, 50, 200));
    const PVrectT r = slider->GetPageRegion();
    const int32_t midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    slider->Highlite(view.get(), PVvalT());
    EXPECT_EQ(slider->HitTestPt({midX, r.top}, view.get(), 0), 100000001);
    EXPECT_EQ(slider->HitTestPt({midX, r.bottom}, view.get(), 0), 100000001);
    EXPECT_EQ(slider->HitTestPt({r.left, midY}, view.get(), 0), 100000006);
    EXPECT_EQ(slider->HitTestPt({r.right, midY}, view.get(), 0), 100000008);
}

TEST_F(RectPlotSelection, DamageReachesOnlyTheViewBoxesItOverlaps) {
    auto* box = new PVviewBoxC();
    box->SetBbox(PVrectT::Init(60, 60, 80, 80));
    ASSERT_FALSE(plot->InsertKid(box).IsEmpty());
    auto marked = [this, box] {
        for (const GOdrawC& entry : plot->DrawList())
            if (entry.Kid() == box) return entry.IsDrawMarked();
        return false;
    };
    plot->MarkKidsForRedraw(nullptr, PVrectT::Init(500, 500, 600, 600), 4);
    EXPECT_FALSE(marked()) << "outside the plot";
    plot->MarkKidsForRedraw(box, PVrectT::Init(60, 60, 70, 70), 4);
    EXPECT_FALSE(marked()) << "the box caused the damage itself";
    plot->MarkKidsForRedraw(nullptr, PVrectT::Init(60, 60, 70, 70), 4);
    EXPECT_TRUE(marked());
}

TEST_F(RectPlotSelection, ACornerDragShowsOneBoxThatOnlyThatCornerMoves) {
    const struct {
        int32_t hit, flags;
        size_t images;
    } cases[] = {
        {100000002, 0x62, 1}, {100000003, 0x32, 1}, {100000004, 0x4a, 1}, {100000005, 0x1a, 1}, {100000001, 0x2, 1},
        // The edges: left, top, right, bottom.
        {100000006, 0x72, 1}, {100000007, 0x6a, 1}, {100000008, 0x5a, 1}, {100000009, 0x3a, 1},
    };
    for (const auto& c : cases) {
        DragC drag;
        CallContextT context;
        context.hitCode = c.hit;
        EXPECT_EQ(plot->Drag(&drag, &context), 1);
        ASSERT_EQ(drag.Images().size(), c.images) << c.hit;
        EXPECT_EQ(drag.Images().front()->flags & 0xff, c.flags) << c.hit;
    }
}

} // namespace
