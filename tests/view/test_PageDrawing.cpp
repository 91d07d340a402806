// Page drawing on the recording device: the snap grid (dots and lines, its settings and its repair after
// a partial redraw), pages drawn in views, the end of the redraw-marking chain and drawing one object
// directly.
#include "PageTestSupport.h"
#include "ViewTestSupport.h"

#include "model/HitRecordT.h"
#include "view/PVpageGrid.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pagetest;

namespace {

// The numbers of a recorded call after its name.
std::vector<int> numbers(const std::string& line) {
    // Without a space in the line, find gives npos and npos + 1 wraps to 0, so the whole line is
    // parsed. Reading stops at the first token that is not an integer.
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::vector<int> out;
    for (int v; in >> v;)
        out.push_back(v);
    return out;
}

// The base fixture supplies the view and its recording device. SetUp adds a document with grid
// settings and a page owner, and points the view at the owner's first page, so a test can change
// one setting and see its effect in the recorded calls.
class PageDrawingTest : public viewtest::ViewOnRecorder {
protected:
    void SetUp() override {
        ViewOnRecorder::SetUp();
        log().clear();
        // Type 0 gives dots and type 1 lines. Their colours differ, 5 and 6, so that a test can
        // tell which grid was chosen. Tests overwrite these entries after SetUp, which works
        // because the settings are looked up again at each query.
        document.values = {{"GridType", 0},
                           {"GridDeltaX", 100},
                           {"GridDeltaY", 100},
                           {"SnapGridPerDisplayGridX", 1},
                           {"SnapGridPerDisplayGridY", 1},
                           {"DotGridColor", 5},
                           {"LineGridColor", 6}};
        root.document = &document;
        root.Install();
        owner.Set("DrawSnapGrid", PVvalT::InitInt(1));
        view->Set("PageId", PVvalT::InitInt(Page()->Uid()));
    }
    PVpageC* Page() { return owner.Pages().front(); }
    // The recorded markers as (x, y) pairs in the order drawn.
    std::vector<PVpointT> Markers() const {
        // A recorded marker call carries its point count first and then the x and y of its points.
        // The points of several calls are joined, so a test has to clear the recording before it
        // checks a second drawing.
        std::vector<PVpointT> out;
        for (const std::string& l : calls("draw_markers_world")) {
            const std::vector<int> n = numbers(l);
            // Point i sits at 1 + 2i and 2 + 2i: for i = 1 these are n[3] and n[4].
            for (int i = 0; i < n[0]; ++i)
                out.push_back({n[size_t(1 + 2 * i)], n[size_t(2 + 2 * i)]});
        }
        return out;
    }
    // The points in the view's extent units (what the device records).
    std::vector<PVpointT> InExtent(const std::vector<PVpointT>& points, const PVviewC& v) const {
        std::vector<PVpointT> out;
        for (const PVpointT& p : points)
            out.push_back(v.PortToExtent(p));
        return out;
    }

    FakeDocC document;
    FakeRootC root;
    PVpageOwnerC owner;
};

} // namespace

// The rectangle is given as top, left, bottom, right, so y runs from 50 to 260 and x from 150 to
// 420. The first dot is the edge minus its remainder, 150 - 50 = 100 and 50 - 50 = 0, which lies
// just outside the rectangle. Steps of 100 then lead up to 400 and 200.
TEST_F(PageDrawingTest, DotGridCoversTheRectangleColumnByColumn) {
    view->BeginDrawBatch();
    DrawDotGrid(view.get(), 100, 100, PVrectT::Init(50, 150, 260, 420));
    view->EndDrawBatch();
    std::vector<PVpointT> expected;
    for (int x : {100, 200, 300, 400})
        for (int y : {0, 100, 200})
            expected.push_back({x, y});
    EXPECT_EQ(Markers(), InExtent(expected, *view));

    gplot_clear_recording(dev.get());
    view->BeginDrawBatch();
    // In C++ -150 % 100 is -50, so the first column is -150 + 50 = -100, within the rectangle, and
    // not -200. In y the edge 50 gives 0, and the next step, 100, is already past 60.
    DrawDotGrid(view.get(), 100, 100, PVrectT::Init(50, -150, 60, 20));
    view->EndDrawBatch();
    EXPECT_EQ(Markers(), InExtent({{-100, 0}, {0, 0}}, *view)) << "the remainder keeps the sign of the edge";
}

TEST_F(PageDrawingTest, LineGridDrawsVerticalLinesThenHorizontalOnes) {
    view->BeginDrawBatch();
    DrawLineGrid(view.get(), 100, 100, PVrectT::Init(50, 150, 260, 420));
    view->EndDrawBatch();
    const auto segments = calls("draw_segments_world");
    ASSERT_EQ(segments.size(), 1u);
    const std::vector<int> n = numbers(segments[0]);
    // Four vertical and three horizontal lines make 7 segments in a single call, hence 14 end
    // points, or 28 coordinates after the count.
    ASSERT_EQ(n[0], 7);
    std::vector<PVpointT> ends;
    for (int i = 0; i < 14; ++i)
        ends.push_back({n[size_t(1 + 2 * i)], n[size_t(2 + 2 * i)]});
    std::vector<PVpointT> expected;
    // Snapping applies to a line's position, not to its length: x = 100 lies left of the
    // rectangle, yet the line ends at the exact edges y = 50 and y = 260.
    for (int x : {100, 200, 300, 400}) {
        expected.push_back({x, 50});
        expected.push_back({x, 260});
    }
    for (int y : {0, 100, 200}) {
        expected.push_back({150, y});
        expected.push_back({420, y});
    }
    EXPECT_EQ(ends, InExtent(expected, *view));
}

TEST_F(PageDrawingTest, GridSettingsDecideWhetherAGridIsDrawn) {
    // Type 2 draws nothing, and neither does a zero or negative spacing. In the first two rows 10
    // * 1 / 2 = 5 is refused while 10 / 1 = 10 just passes. The last row multiplies to 4 * 10^18,
    // far beyond 32 bits, and has to be refused instead of wrapping into an acceptable spacing.
    struct Case {
        int type, delta, ratio, pixelSize;
        bool drawn;
        int color;
    } cases[] = {
        {0, 10, 1, 2, false, 0}, // 10 / 2 is below 10: too dense
        {0, 10, 1, 0, true, 5},  // pixel size 0 counts as 1
        {2, 100, 1, 1, false, 0},
        {1, 100, 1, 1, true, 6},
        {0, 0, 1, 1, false, 0},
        {0, -100, 1, 1, false, 0},
        {0, 600, 2, 1, false, 0}, // 1200 is above 1000: too sparse
        {0, 2000000000, 2000000000, 1, false, 0},
    };
    for (const Case& c : cases) {
        document.values["GridType"] = c.type;
        document.values["GridDeltaX"] = document.values["GridDeltaY"] = c.delta;
        // The Y ratio stays 1. With a delta of 600 the Y spacing is an acceptable 600 while X
        // becomes 1200, so one bad axis is enough to refuse the grid.
        document.values["SnapGridPerDisplayGridX"] = c.ratio;
        view->Set("PixelSize", PVvalT::InitInt(c.pixelSize));
        PVgridSettingsT grid;
        EXPECT_EQ(GetSnapGridSettings(Page(), view.get(), grid), c.drawn) << c.type << " " << c.delta;
        if (c.drawn) {
            EXPECT_EQ(grid.color, c.color);
        }
    }
    // The last row left values that are refused on their own. Going back to a working setup,
    // confirmed by the check that follows, ties the later refusals to DrawSnapGrid and to the
    // absent document.
    document.values["GridType"] = 0;
    document.values["SnapGridPerDisplayGridX"] = 1;
    document.values["GridDeltaX"] = document.values["GridDeltaY"] = 100;
    view->Set("PixelSize", PVvalT::InitInt(1));
    PVgridSettingsT grid;
    EXPECT_TRUE(GetSnapGridSettings(Page(), view.get(), grid));
    owner.Set("DrawSnapGrid", PVvalT::InitInt(0));
    EXPECT_FALSE(GetSnapGridSettings(Page(), view.get(), grid));
    owner.Set("DrawSnapGrid", PVvalT::InitInt(1));
    root.document = nullptr;
    EXPECT_FALSE(GetSnapGridSettings(Page(), view.get(), grid)) << "no current document";
}

TEST_F(PageDrawingTest, PageDrawsItsDotGridThenItsObjects) {
    // A view of the page part (150, 50)-(420, 260) shown at zoom 1.
    PVviewC shown(PVrectT::Init(0, 0, 210, 270), PVrectT::Init(50, 150, 0, 0), 1.0, 1);
    shown.SetDevice(holder);
    shown.Set("PageId", PVvalT::InitInt(Page()->Uid()));
    // The expected dots depend on this port, the same rectangle as in the dot grid test, so the
    // test stops here if the view came out differently.
    ASSERT_EQ(shown.Port(), PVrectT::Init(50, 150, 260, 420));
    // Colour 2 differs from the dot colour 5, so a colour left behind by the grid would show.
    shown.SetForegroundColor(2);
    Page()->AddKid(new LoggedShapeC("box"));
    gplot_clear_recording(dev.get());

    EXPECT_EQ(owner.DrawKidInView(Page()->Uid(), &shown), 1);
    std::vector<PVpointT> expected;
    for (int x : {100, 200, 300, 400})
        for (int y : {0, 100, 200})
            expected.push_back({x, y});
    EXPECT_EQ(Markers(), InExtent(expected, shown));
    const auto& rec = gplot_get_recording(dev.get());
    // The colour is looked for in front of the first marker call, because setting it later would
    // not affect the dots already drawn.
    const auto markers = std::find_if(
        rec.begin(), rec.end(), [](const std::string& l) { return l.rfind("draw_markers_world", 0) == 0; });
    ASSERT_NE(markers, rec.end());
    EXPECT_NE(std::find(rec.begin(), markers, "set_foreground_color 5"), markers)
        << "drawn in the dot grid colour";
    EXPECT_EQ(shown.ForegroundColor(), 2) << "the view's colour is restored";
    EXPECT_EQ(log(), (std::vector<std::string>{"load box", "draw box"}));

    gplot_clear_recording(dev.get());
    // An unknown page id still answers 1, so the return value does not tell whether something was
    // drawn.
    EXPECT_EQ(owner.DrawKidInView(-1, &shown), 1);
    EXPECT_TRUE(Markers().empty()) << "no such page: nothing drawn";
}

TEST_F(PageDrawingTest, PartialRedrawRepairsTheGridWhereObjectsWereErased) {
    Page()->AddKid(new LoggedShapeC("box", PVrectT::Init(0, 0, 100, 100)));
    // The marked area runs from 10 to 20 and would by itself give the single dot (0, 0). Erasing
    // the box damages the grid over its whole bounds, 0 to 100, so the dots at its four corners
    // have to come back.
    Page()->MarkForRedraw(PVrectT::Init(10, 10, 20, 20), 0, PVgocC::MarkEraseFirstE);
    // Log and recording are emptied after the marking, so what is checked comes from RedrawMarked.
    log().clear();
    gplot_clear_recording(dev.get());
    owner.RedrawMarked(view.get());
    EXPECT_EQ(log(), (std::vector<std::string>{"erase box", "load box", "draw box"}));
    EXPECT_EQ(Markers(), InExtent({{0, 0}, {0, 100}, {100, 0}, {100, 100}}, *view));

    owner.Set("DrawSnapGrid", PVvalT::InitInt(0));
    Page()->MarkForRedraw(PVrectT::Init(10, 10, 20, 20), 0, PVgocC::MarkEraseFirstE);
    gplot_clear_recording(dev.get());
    owner.RedrawMarked(view.get());
    EXPECT_TRUE(Markers().empty());
}

TEST_F(PageDrawingTest, MarkingEndsAtTheWindowsThatShowThePage) {
    FakeWindowC window;
    PVvoC vo;
    vo.SetApplicationOwner(&window);
    owner.AddViewOwner(&vo);
    // The view owner goes on showing the first page, so this second one has no window to report
    // to.
    PVpageC* hidden = addPage(owner);
    log().clear();

    hidden->MarkForRedraw(PVrectT::Init(0, 0, 10, 10), 0, 4);
    EXPECT_TRUE(window.checks.empty()) << "no view owner shows that page";

    Page()->MarkForRedraw(PVrectT::Init(0, 0, 10, 10), 0, 4);
    ASSERT_EQ(window.checks.size(), 1u);
    const PVvalListT* list = window.checks[0].GetValList();
    ASSERT_NE(list, nullptr);
    // The window receives the mark flags, the rectangle and a third value that is not examined
    // here. The rectangle arrives already converted to the extent units of the active view.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[0].AsInt(), 4);
    EXPECT_EQ((*list)[1].GetRect(), vo.ActiveView()->PortRectToExtent(PVrectT::Init(0, 0, 10, 10)));

    log().clear();
    Page()->FlushRedraw(0, 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"window DrawRedraw 0"}));

    // Once the same window counts as a view box, flushing and marking from the page pass it by,
    // while RedrawDocumentWindows still reaches it.
    window.SetGoTypeId(PVpageOwnerC::kGoTypeViewBox);
    log().clear();
    Page()->FlushRedraw(0, 0);
    Page()->MarkForRedraw(PVrectT::Init(0, 0, 10, 10), 0, 4);
    EXPECT_TRUE(log().empty()) << "a view box is left out";
    RedrawDocumentWindows(&owner);
    EXPECT_EQ(log(), (std::vector<std::string>{"window DrawRedraw 0"})) << "but not by the document redraw";
}

TEST_F(PageDrawingTest, NakedDrawErasesAndDrawsOneObjectInTheViewsOfItsPage) {
    PVvoC vo;
    owner.AddViewOwner(&vo);
    XactionIDC added = Page()->AddKid(new LoggedShapeC("box"));
    // The mode decides how far the drawing goes: 0x8000 stops after erasing, and a null mode goes
    // on to load and draw the object.
    struct Case {
        PVvalT mode;
        std::vector<std::string> expected;
    } cases[] = {
        {PVvalT::InitInt(0x8000), {"erase box"}},
        {PVvalT::Null(), {"erase box", "load box", "draw box"}},
    };
    for (const Case& c : cases) {
        log().clear();
        IterIdC h(added.Object());
        EXPECT_EQ(Page()->SetIter("NakedDraw", PVvalT::Null(), h, c.mode), 1);
        EXPECT_EQ(log(), c.expected);
    }
    log().clear();
    IterIdC h(added.Object());
    // Through the owner, the page is named by its id. With no view owner on page -7 the object is
    // not even erased.
    owner.SetIter("NakedDraw", PVvalT::InitInt(-7), h, PVvalT::Null());
    EXPECT_TRUE(log().empty()) << "no view owner shows that page";
}

TEST_F(PageDrawingTest, ErasingPaintsThePageColourInViewsOfPlainViewOwners) {
    Page()->Set("PageColor", PVvalT::InitInt(3));
    PVvoC vo;
    // The device pointer connects the view owner to the recorder, so that its erasing shows up in
    // calls().
    vo.Set("PlotId", PVvalT::InitVoidPtr(holder.get()));
    owner.AddViewOwner(&vo);
    gplot_clear_recording(dev.get());
    owner.EraseAll();
    // Either a clear or a fill is accepted; the check fails when neither was recorded.
    EXPECT_FALSE(calls("clear").empty() && calls("fill").empty()) << "the clip area was cleared";
    EXPECT_EQ(vo.ActiveView()->StoredBackgroundColor(), 3);
}

TEST_F(PageDrawingTest, ViewOwnerDrawsOnlyItsActivePage) {
    PVvoC vo;
    vo.Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(1));
    vo.Set("PlotId", PVvalT::InitVoidPtr(holder.get()));
    owner.AddViewOwner(&vo);
    PVpageC* other = addPage(owner);
    Page()->AddKid(new LoggedShapeC("box"));
    log().clear();
    // A page that is not the active one answers 0 and logs nothing. Id 0 stands for the active
    // page.
    EXPECT_EQ(vo.DrawPage(other->Uid()), 0);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(vo.DrawPage(0), 1);
    EXPECT_EQ(log(), (std::vector<std::string>{"load box", "draw box"}));
    log().clear();
    Page()->DrawInAllViews();
    EXPECT_EQ(log(), (std::vector<std::string>{"load box", "draw box"}));
}

TEST_F(PageDrawingTest, OwnerSelectionGivesHitsThePagesApplicationOwner) {
    // This page serves as a recognisable address; nothing is drawn or selected on it.
    PVpageC selectOwner;
    owner.SetApplicationOwner(&selectOwner);
    Page()->AddKid(new LoggedShapeC("box", PVrectT::Init(0, 0, 100, 100)));
    HitRecordT plain;
    // Having an application owner is not enough: while owner selection is off, the hit record
    // stays without a select owner.
    ASSERT_TRUE(Page()->HitTestPtRecord({50, 50}, view.get(), plain, 0));
    EXPECT_EQ(plain.SelectOwner(), nullptr);

    owner.Set("ToggleOwnerSelection", PVvalT::InitInt(1));
    HitRecordT owned;
    ASSERT_TRUE(Page()->HitTestPtRecord({50, 50}, view.get(), owned, 0));
    EXPECT_EQ(owned.SelectOwner(), &selectOwner);
    // The mask leaves out other flags that the hit test may have set.
    EXPECT_EQ(owned.flags & HitRecordT::SelectOwnerSetE, HitRecordT::SelectOwnerSetE);
    std::vector<HitRecordT> all;
    Page()->HitTestRectAll(PVrectT::Init(-10, -10, 200, 200), view.get(), all, 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().SelectOwner(), &selectOwner);

    // Despite its name the property takes a value, 1 for on and 0 for off, and the owner passes it
    // down to the state of its page.
    owner.Set("ToggleOwnerSelection", PVvalT::InitInt(0));
    EXPECT_EQ(Page()->PageState() & PVpageC::OwnerSelectionE, 0);
}
