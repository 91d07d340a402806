// Zoom and view operations on a window over the framework: zooming by a factor, to the default zoom, to
// a dragged box and to the page contents, stepping pages in page order, second windows and the
// selected-plot forms without a plot.
#include "PageWindowTest.h"

#include "command/OpDefTable.h"
#include "command/PVopResultE.h"
#include "model/DragC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs operations by name against the fixture's document and window, then reads the result back
// from the window: its zoom, its visible rectangle, the page shown, the title or the screen frame.
// RunOp and DragOp reach the operation table directly and give back its result code, while
// Dispatch sends a tool number through the controller. The result code alone says little, since
// PVopCancelE comes back both from zooms that worked and from operations that changed nothing, so
// the tests also check the state of the window.
constexpr int32_t kToolZoomIn = 130;
constexpr int32_t kToolActualSize = 132;

class ViewOps : public PageWindowTest {
protected:
    static PVpointT Centre(const PVrectT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Runs a box operation for a drag from a to b.
    int DragOp(const char* operation, PVpointT a, PVpointT b) {
        // The drag, the context and the mouse are locals, so they last just for this one call. The
        // operation receives the address of the context pointer, and the window is passed only as
        // the mouse's owner.
        DragC drag;
        drag.startPoint = a;
        drag.dropPoint = b;
        OpContextT context;
        context.drag = &drag;
        OpContextT* slot = &context;
        MouseInC mouse;
        mouse.owner = win;
        return LookupOp(operation, nullptr)(doc, &mouse, nullptr, nullptr, &slot);
    }
    // The window's place and size on the screen: x, y, width, height.
    static bool FrameOf(PVwinC* window, int32_t out[4]) {
        AvalPtrT rect = pvs_call_script("ZSL", "api_get_window_instance_rect",
                                        {aval_dup_value(static_cast<const AvalT*>(window->WinInst()))});
        return pvs_script_ints(rect.get(), 4, out);
    }
    static bool Contains(const PVrectT& outer, const PVrectT& inner) {
        // Shared edges count as contained, so a rectangle contains itself.
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    }
};

TEST_F(ViewOps, ZoomInThenOutGivesTheViewBack) {
    const double zoom = win->Zoom();
    const PVrectT before = View();
    EXPECT_EQ(RunOp("ZOOMINX2", kToolZoomIn), PVopCancelE);
    EXPECT_DOUBLE_EQ(win->Zoom(), 2 * zoom);
    const PVrectT in = View();
    // Twice the zoom shows half the width; the tolerance leaves room for rounding to whole units.
    EXPECT_NEAR(in.right - in.left, (before.right - before.left) / 2.0, 2);
    EXPECT_EQ(RunOp("ZOOMOUTX2", kToolZoomIn), PVopCancelE);
    EXPECT_DOUBLE_EQ(win->Zoom(), zoom);
    const PVrectT after = View();
    EXPECT_NEAR(Centre(after).x, Centre(before).x, 2);
    EXPECT_NEAR(Centre(after).y, Centre(before).y, 2);
    EXPECT_NEAR(after.right - after.left, before.right - before.left, 4);
}

TEST_F(ViewOps, PaletteZoomsReachTheWindowThroughTheController) {
    const double zoom = win->Zoom();
    Dispatch(kToolZoomIn);
    Dispatch(kToolZoomIn);
    // The steps multiply rather than add: two doublings give 4 times the starting zoom.
    EXPECT_DOUBLE_EQ(win->Zoom(), 4 * zoom);
    Dispatch(kToolActualSize);
    EXPECT_DOUBLE_EQ(win->Zoom(), 1.0);
}

TEST_F(ViewOps, ZoomBoxShowsTheDraggedBoxWhicheverWayItWasDragged) {
    const PVpointT a{2000, 1500}, b{6000, 4000};
    EXPECT_EQ(DragOp("ZOOMBOX", a, b), PVopDoKeyE);
    const PVrectT forward = View();
    // Leaves the first box's view before the second drag; otherwise a second drag that did nothing
    // would still compare equal.
    RunOp("ZOOMSCALE1", kToolActualSize);
    EXPECT_EQ(DragOp("ZOOMBOX", b, a), PVopDoKeyE);
    const PVrectT backward = View();
    EXPECT_EQ(forward.left, backward.left);
    EXPECT_EQ(forward.top, backward.top);
    EXPECT_EQ(forward.right, backward.right);
    EXPECT_EQ(forward.bottom, backward.bottom);
    // Init takes top, left, bottom, right, hence y before x. The view need only contain the box,
    // as the window's proportions can differ from those of the drag.
    EXPECT_TRUE(Contains(forward, PVrectT::Init(a.y, a.x, b.y, b.x)));
    // The middle of the drag: (2000 + 6000) / 2 = 4000 across and (1500 + 4000) / 2 = 2750 down.
    EXPECT_NEAR(Centre(forward).x, 4000, 2);
    EXPECT_NEAR(Centre(forward).y, 2750, 2);
}

TEST_F(ViewOps, ZoomBoxWithoutDragOrMouseDoesNothing) {
    const double zoom = win->Zoom();
    EXPECT_EQ(RunOp("ZOOMBOX", kToolZoomIn), PVopCancelE);
    EXPECT_DOUBLE_EQ(win->Zoom(), zoom);
}

TEST_F(ViewOps, ZoomAllShowsThePageContents) {
    ASSERT_TRUE(Run("q = get_first(o, \"Page\"); t = get_new(q, \"Box\"); set(t, \"Left\", 30000);"
                    "set(t, \"Top\", 20000); set(t, \"Right\", 34000); set(t, \"Bottom\", 23000);"));
    PVvalT box;
    ASSERT_TRUE(PageNamed("page 1")->Get("ZoomAllPageBbox", box));
    EXPECT_EQ(RunOp("ZOOMALL", 134), PVopCancelE);
    const PVrectT view = View();
    EXPECT_TRUE(Contains(view, box.GetRect()));
    // Containment alone would also pass for a view zoomed far out, so the width is bounded from
    // above too.
    EXPECT_LT(view.right - view.left, 2 * (box.GetRect().right - box.GetRect().left) + 100);
}

TEST_F(ViewOps, ViewPageStepsFollowThePageOrderAndWrap) {
    AddPages({"page 2", "page 3"});
    // The expected steps run through this list from back to front: next goes from page 2 to page
    // 3, then wraps from page 3, the first entry, to page 1, the last. Previous goes the other
    // way, so page 1 leads to page 3.
    ASSERT_TRUE(Run("set(w, \"WindowPageOrder\", list(\"page 3\", \"page 2\", \"page 1\"));"));
    struct Step {
        const char* operation;
        const char* shown;
    } const steps[] = {{"VIEWNEXTPAGE", "page 2"},
                       {"VIEWNEXTPAGE", "page 3"},
                       {"VIEWNEXTPAGE", "page 1"},
                       {"VIEWPREVPAGE", "page 3"},
                       {"VIEWPREVPAGE", "page 2"}};
    for (const Step& s : steps) {
        EXPECT_EQ(RunOp(s.operation, 1), PVopNullE);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(Title(), doc->Name().str() + " [" + s.shown + "]");
    }
    // The same operation fails when it is run without the number that the loop passes.
    EXPECT_EQ(RunOp("VIEWNEXTPAGE"), PVopErrorE);
}

TEST_F(ViewOps, NewWindowIsOffsetOnTheSamePage) {
    AddPages({"page 2"});
    // Shows the second page first, so that a new window opening on the first page would fail the
    // check below.
    RunOp("CHANGEPAGE", 80, "page 2");
    win->Show();
    win->Set("Frame", PVvalT::InitInt(1));
    int32_t was[4], now[4];
    ASSERT_TRUE(FrameOf(win, was));
    EXPECT_EQ(RunOp("VIEWNEWWINDOW", 125), PVopCancelE);
    ASSERT_EQ(sys->Windows().size(), 2u);
    auto* made = dynamic_cast<PVwinC*>(sys->Windows().back().get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Document(), doc);
    EXPECT_EQ(made->CurrentPage(), PageNamed("page 2")->Uid());
    ASSERT_TRUE(FrameOf(made, now));
    // The new frame is moved by 20 in both directions and keeps its width and height.
    EXPECT_EQ(now[0], was[0] + 20);
    EXPECT_EQ(now[1], was[1] + 20);
    EXPECT_EQ(now[2], was[2]);
    EXPECT_EQ(now[3], was[3]);
}

TEST_F(ViewOps, SelectedFormsWithoutASelection) {
    struct Case {
        const char* operation;
        int result;
    } const cases[] = {
        {"ZOOMINX2SELECTED", PVopCancelE},    {"ZOOMOUTX2SELECTED", PVopCancelE},
        {"VIEWNEXTPAGESELECTED", PVopNullE},  {"VIEWPREVPAGESELECTED", PVopNullE},
        {"ZOOMALLSELECTED", PVopCancelE},     {"VIEWNEWWINDOWSELECTED", PVopCancelE},
        {"INSERTNEWPAGESELECTED", PVopNullE}, {"VIEWREDRAWVIEW", PVopCancelE},
    };
    const double zoom = win->Zoom();
    for (const Case& c : cases)
        EXPECT_EQ(RunOp(c.operation, 1), c.result) << c.operation;
    // Still one window and one page, although the table ran the new-window and insert-page forms.
    EXPECT_EQ(sys->Windows().size(), 1u);
    EXPECT_EQ(Pages()->Pages().size(), 1u);
    EXPECT_DOUBLE_EQ(win->Zoom(), zoom);
}

TEST_F(ViewOps, ActualSizeSelectedActsOnTheWindowView) {
    RunOp("ZOOMINX2", kToolZoomIn);
    // Unlike the forms in the table above, this one changes the window's zoom with no plot
    // selected.
    EXPECT_EQ(RunOp("ZOOMSCALE1SELECTED", 43), PVopCancelE);
    EXPECT_DOUBLE_EQ(win->Zoom(), 1.0);
}

} // namespace
