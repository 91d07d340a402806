// The selection outline of a rectangular plot on the recording device (region, handles, XOR removal)
// and the damage a plot passes to its view boxes.
#include "PlotTestSupport.h"
#include "ViewTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "plot/PVviewBoxC.h"
#include "plot/RcsC.h"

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
