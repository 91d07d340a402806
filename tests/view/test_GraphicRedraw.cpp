// Graphic objects redrawn through real views on the recording device: marking a rectangle marks the
// chain of overlapping kids, and the next redraw erases each of them and then draws each of them once.
#include "ViewTestSupport.h"

#include "model/CallContextT.h"
#include "model/GraphObjC.h"

namespace {

// A filled box drawn as one rectangle.
class RectC : public GraphObjC {
public:
    RectC(const PVrectT& box, const char* name) {
        SetGoTypeId(2);
        SetBbox(box);
        SetName(name);
    }
    int Draw(PVviewC* view, CallContextT* context) override {
        if (view) view->DrawRect(GetBbox());
        return GraphObjC::Draw(view, context);
    }
};

// A page that redraws its marks in its one view, as the page owner does.
class PageC : public GraphObjC {
public:
    explicit PageC(PVviewC* view) : view_(view) { SetKidMaskWord(-1); }
    int FlushRedraw(int32_t, int32_t) override {
        RedrawMarked(view_, 1);
        RedrawMarked(view_, 0);
        ClearRedrawMarks();
        return 1;
    }

private:
    PVviewC* view_;
};

class GraphicRedraw : public viewtest::ViewOnRecorder {};

} // namespace

TEST_F(GraphicRedraw, MarkingARectangleRedrawsTheChainOfOverlapsOnce) {
    PageC page(view.get());
    auto* a = new RectC(PVrectT::Init(10, 10, 50, 50), "a");
    auto* b = new RectC(PVrectT::Init(40, 40, 90, 90), "b");     // overlaps a only
    auto* c = new RectC(PVrectT::Init(200, 200, 250, 250), "c"); // overlaps nothing
    const IterIdC onA = page.AddKid(a).Object();
    page.AddKid(b);
    page.AddKid(c);
    gplot_clear_recording(dev.get());

    CallContextT ctx;
    ctx.SetView(view.get());
    PVvalT arg;
    arg.SetContext(&ctx);
    IterIdC handle(onA);
    ASSERT_EQ(page.SetIter("Draw", PVvalT::Null(), handle, arg), 1);
    view->EndDrawBatch();
    PVviewC::FlushPrimitiveBatch();

    std::vector<std::string> kinds;
    for (const std::string& l : gplot_get_recording(dev.get()))
        if (l.rfind("clear_rectangle", 0) == 0 || l.rfind("draw_rectangle", 0) == 0 ||
            l.rfind("draw_rectangles", 0) == 0)
            kinds.push_back(l);
    // a and b are erased, then drawn once each; c is neither.
    ASSERT_EQ(kinds.size(), 4u) << ::testing::PrintToString(kinds);
    EXPECT_EQ(kinds[0].rfind("clear_rectangle2_world 10 10 50 50", 0), 0u) << kinds[0];
    EXPECT_EQ(kinds[1].rfind("clear_rectangle2_world 40 40 90 90", 0), 0u) << kinds[1];
    EXPECT_EQ(kinds[2].rfind("draw_rectangle2_world 10 10 50 50", 0), 0u) << kinds[2];
    EXPECT_EQ(kinds[3].rfind("draw_rectangle2_world 40 40 90 90", 0), 0u) << kinds[3];
    for (const GOdrawC& e : page.DrawList())
        EXPECT_FALSE(e.IsDrawMarked()) << "the page cleared its marks";
}

// A new stacking order must show: every kid of the page is marked for the next redraw.
TEST_F(GraphicRedraw, NewDisplayOrderMarksEveryKidForRedraw) {
    PageC page(view.get());
    auto* a = new RectC(PVrectT::Init(10, 10, 50, 50), "a");
    auto* b = new RectC(PVrectT::Init(40, 40, 90, 90), "b");
    auto* c = new RectC(PVrectT::Init(200, 200, 250, 250), "c");
    for (RectC* k : {a, b, c})
        page.AddKid(k);
    page.ClearRedrawMarks();
    PVvalT front = PVvalT::InitInt(b->Uid());
    ASSERT_EQ(page.Set("DisplayOrder", PVvalT::InitList({&front})), 1);
    for (const GOdrawC& e : page.DrawList())
        EXPECT_TRUE(e.IsDrawMarked()) << e.Kid()->Name().str();
}
