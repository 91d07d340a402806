// A rectangular plot with one trace on the page of a real window, driven through the real controller:
// a click selects it, a drag in its region moves it, a drag of a region corner resizes it and its trace
// makes its points again; the corner hit codes at the handle width; zooming by a point.
#include "DragWorldTest.h"

#include "../data/TableLinkC.h"

#include "command/pvs_pointer_status.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/GraphObjC.h"
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "system/PVdefaultsC.h"
#include "system/PVgoDefC.h"
#include "zsl/Aval.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "plotdev/GPlot.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

class PlotOps : public DragWorldTest {
protected:
    TableLinkC link;
    RcsC* plot = nullptr;
    PVrectTraceC* trace = nullptr;

    void SetUp() override {
        DragWorldTest::SetUp();
        pvs_register_plot_kinds();
        std::vector<double> x;
        for (int i = 0; i <= 30; ++i)
            x.push_back(i);
        link.results["v"] = TableLinkC::Sweep(x);
        PVgocFactoryC factory(&Page());
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        ASSERT_TRUE(plot);
        ASSERT_FALSE(Page().AddKid(plot).IsEmpty());
        plot->Set("Bbox", PVvalT::InitRect(PVrectT::Init(1000, 1000, 5000, 7000)));
        PVdssObjC* dss = Page().GetDatasetObject();
        ASSERT_TRUE(dss);
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "v", 0);
        dss->AddExpression(e);
        ASSERT_EQ(e->Activate(), 1);
        trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        ASSERT_TRUE(trace);
        Redraw();
        ASSERT_GT(trace->PointsMade(), 0);
    }
    void Redraw() { plot->Draw(Entry().MainView(), nullptr); }
    bool IsSelected(const PVbaseC* object) {
        const PVgocC::SelectListT* list = dynamic_cast<PVgocC*>(Entry().selectOwner)->SelectList();
        if (!list) return false;
        for (const auto& record : *list)
            if (!record->IsEmpty() && record->Object().GetObject() == object) return true;
        return false;
    }
    PVpointT Centre(const PVrectT& r) { return PVpointT::Init((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    int32_t LastPointX() { return trace->Segments().at(0)->Points().back().x; }
};

TEST_F(PlotOps, AClickInTheRegionSelectsThePlotWithHandles) {
    const PVrectT region = plot->GetPageRegion();
    ASSERT_LT(region.left, region.right);
    Mouse(MouseInC::LeftClickE, Centre(region).x, Centre(region).y);
    EXPECT_TRUE(IsSelected(plot));
    EXPECT_TRUE(plot->HasFlag(PVbaseC::FlagHighlightedE));
    // A click in the margin, outside the region, is no hit on the plot.
    Mouse(MouseInC::LeftClickE, region.left - 300, Centre(region).y);
    EXPECT_FALSE(IsSelected(plot));
    EXPECT_FALSE(plot->HasFlag(PVbaseC::FlagHighlightedE));
}

TEST_F(PlotOps, ADragInTheRegionMovesThePlotByThePointerTravelInOneUndoStep) {
    const PVrectT box = plot->GetBbox();
    const PVpointT from = Centre(plot->GetPageRegion());
    const size_t before = UndoNames().size();
    DragFromTo(from, {from.x + 400, from.y - 250});
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(box.top - 250, box.left + 400, box.bottom - 250, box.right + 400));
    EXPECT_EQ(UndoNames().size(), before + 1);
    // A whole move keeps the trace's points.
    EXPECT_GT(trace->PointsMade(), 0);
    Entry().undoStack->Undo();
    EXPECT_EQ(plot->GetBbox(), box);
}

TEST_F(PlotOps, ACornerDragResizesThePlotAndItsTraceMakesNewPoints) {
    const PVrectT box = plot->GetBbox();
    const PVrectT region = plot->GetPageRegion();
    const int32_t oldLast = LastPointX();
    DragFromTo({region.right, region.bottom}, {region.right + 1000, region.bottom + 500});
    EXPECT_EQ(plot->GetBbox(), PVrectT::Init(box.top, box.left, box.bottom + 500, box.right + 1000));
    Redraw();
    ASSERT_GT(trace->PointsMade(), 0);
    EXPECT_EQ(LastPointX() - oldLast, 1000) << "the last point follows the wider region";
}

TEST_F(PlotOps, OnlyACornerMoveDropsTheTracePoints) {
    const struct {
        int32_t hit;
        bool dropped;
    } cases[] = {{100000001, false}, {100000002, true}, {100000003, true}, {100000004, true}, {100000005, true}};
    for (const auto& c : cases) {
        Redraw();
        ASSERT_GT(trace->PointsMade(), 0);
        CallContextT context;
        context.hitCode = c.hit;
        plot->Move({10, 10}, &context);
        EXPECT_EQ(trace->PointsMade() == 0, c.dropped) << c.hit;
        EXPECT_EQ(plot->HasDataChanged(), c.dropped) << c.hit;
    }
}

TEST_F(PlotOps, ACornerIsHitWithinTheHandleWidth) {
    PVviewC* view = Entry().MainView();
    const int32_t w = RcsC::HandleWidth(view);
    ASSERT_GT(w, 0);
    const PVrectT r = plot->GetPageRegion();
    const struct {
        PVpointT at;
        int32_t hit;
    } cases[] = {
        {{r.left - w, r.top - w}, 100000002},     {{r.left - w - 1, r.top - w - 1}, 0},
        {{r.left + w, r.bottom + w}, 100000003},  {{r.right - w, r.top + w}, 100000004},
        {{r.right + w, r.bottom - w}, 100000005}, {{r.right + w + 1, r.bottom}, 0},
        {Centre(r), 100000001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plot->HitTestPt(c.at, view, 0), c.hit) << c.at.x << "," << c.at.y;
    // A plot that may not be resized is moved by its corners.
    plot->SetFlagBits(0x4000, true);
    EXPECT_EQ(plot->HitTestPt({r.left - w, r.top - w}, view, 0), 100000001);
    plot->SetFlagBits(0x4000, false);
    plot->SetFlagBits(PVbaseC::FlagNotSelectableE, true);
    EXPECT_EQ(plot->HitTestPt(Centre(r), view, 0), 0);
}

TEST_F(PlotOps, ZoomInByAPointShowsTwoThirdsOfTheSpan) {
    PVaxisC* x = plot->FindAxisByName("X Axis");
    ASSERT_TRUE(x);
    const double span = x->Maximum() - x->Minimum();
    ASSERT_EQ(span, 30);
    const PVrectT inner = plot->GetPlotRegion();
    // The point of the value 15 on the x axis.
    const int32_t at = int32_t(std::lround(x->Transform().ToPhysical(15, 0)));
    // The axis shows the trial range [5, 25] widened to its next ticks at most.
    auto expectShows = [x](double lo, double hi) {
        const double step = x->Step();
        EXPECT_LE(x->Minimum(), lo);
        EXPECT_GT(x->Minimum(), lo - step);
        EXPECT_GE(x->Maximum(), hi);
        EXPECT_LT(x->Maximum(), hi + step);
    };
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint({at, Centre(inner).y})), 1);
    expectShows(5, 25);
    // Out about the same point: the span grows by half, back to the view before exactly (not to the
    // ticks around one and a half times the rounded span, which would walk away a little each time).
    ASSERT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitPoint({at, Centre(inner).y})), 1);
    EXPECT_EQ(x->Minimum(), 0);
    EXPECT_EQ(x->Maximum(), 30);
    EXPECT_EQ(plot->Set("ZoomInPoint", PVvalT::InitInt(3)), 0) << "not a point";
    // A script writes the point as a list of two numbers.
    const double out = x->Maximum() - x->Minimum();
    const int32_t again = int32_t(std::lround(x->Transform().ToPhysical(15, 0)));
    PVvalT px = PVvalT::InitInt(again), py = PVvalT::InitReal(Centre(inner).y);
    ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitList({&px, &py})), 1);
    expectShows(15 - out / 3, 15 + out / 3);
}

// A trace whose expression cannot be evaluated says why on the status line, over its plot.
TEST_F(PlotOps, ATraceThatCannotBeEvaluatedSaysWhyOnTheStatusLine) {
    PVdssObjC* dss = Page().GetDatasetObject();
    auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "nosuch", 0);
    dss->AddExpression(e);
    e->Activate();
    ASSERT_TRUE(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
    Redraw();
    const PVpointT centre = Entry().MainView()->PortToExtent(Centre(plot->GetPageRegion()));
    EXPECT_NE(pvs_describe_point(centre.x, centre.y).find("nosuch cannot be evaluated: undefined: nosuch"),
              std::string::npos)
        << pvs_describe_point(centre.x, centre.y);

    // The plot says it too, inside its frame: the equation marked invalid, then the reason. The plot
    // keeps its size, however long the reason (appended to the axis label, it pushed the plot aside).
    const PVrectT box = plot->GetBbox();
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, box.right + 100, box.bottom + 100), gplot_close);
    ASSERT_TRUE(dev);
    gplot_set_world(dev.get(), 0, box.bottom + 100, box.right + 100, 0);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, box.bottom + 100, box.right + 100),
                 PVrectT::Init(0, 0, box.bottom + 100, box.right + 100), 1.0, 1);
    view.SetDevice(holder);
    plot->Draw(&view, nullptr);
    bool expression = false, reason = false;
    for (const std::string& call : gplot_get_recording(dev.get())) {
        if (call.rfind("write_ascii_text_world ", 0) != 0) continue;
        expression |= call.find("\"nosuch <invalid>:\"") != std::string::npos;
        const bool why = call.find("undefined: nosuch\"") != std::string::npos;
        reason |= why;
        if (!why) continue;
        long long x = 0, y = 0;
        std::sscanf(call.c_str(), "write_ascii_text_world %lld %lld", &x, &y);
        EXPECT_TRUE(x > box.left && x < box.right && y > box.top && y < box.bottom) << call;
    }
    EXPECT_TRUE(expression);
    EXPECT_TRUE(reason);
    EXPECT_EQ(plot->GetBbox(), box);
}

TEST_F(PlotOps, PointsAreCountedInsideAManualXRangeUnlessAllAreAsked) {
    PVaxisC* x = plot->FindAxisByName("X Axis");
    ASSERT_TRUE(x);
    EXPECT_EQ(trace->CountPoints(0), 31) << "an auto-scaled axis counts every point";
    x->SetAutoscale(0);
    x->SetRange(5, 10);
    EXPECT_EQ(trace->CountPoints(0), 6);
    EXPECT_EQ(trace->CountPoints(1), 31);
    x->SetRange(100, 200);
    EXPECT_EQ(trace->CountPoints(0), 0);
}

TEST_F(PlotOps, TheValueToolTipShowsTheReadoutOfTheTraceUnderThePointer) {
    ASSERT_TRUE(win->ViewWidget());
    auto tip = [this](PVpointT at) {
        PVvalT point = PVvalT::InitPoint(at), view = PVvalT::InitView(*Entry().MainView()), window = PVvalT::InitGo(win);
        PVvalT::ListT items{&point, &view, &window};
        EXPECT_EQ(plot->Set("ValueToolTipDisplay", PVvalT::InitList(items)), 1);
        return win->ViewWidget()->toolTip().toStdString();
    };
    // Positions are the trace's own coordinates: on its tenth data point, and far from any.
    const PVpointT onData = trace->Segments().at(0)->Points().at(10);
    const std::string text = tip(onData);
    // The independent variable's line, then the trace's own: "name=value" each.
    const size_t second = text.find('\n');
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.substr(0, second).find('='), std::string::npos) << text;
    EXPECT_EQ(text.find(trace->DisplayName().str() + "=", second + 1), second + 1) << text;
    EXPECT_NE(text.find("10"), std::string::npos) << text;
    EXPECT_EQ(tip(PVpointT::Init(onData.x, onData.y - 100000)), "");
    // A window is taken only from an object value that is a window.
    PVvalT point = PVvalT::InitPoint(onData), other = PVvalT::InitGo(plot);
    PVvalT::ListT bad{&point, &point, &other};
    EXPECT_EQ(plot->Set("ValueToolTipDisplay", PVvalT::InitList(bad)), 0);
}

TEST_F(PlotOps, ASelectedTraceCarriesThePopupMenuOfItsPlotKind) {
    auto* registry = dynamic_cast<PVdefaultsC*>(pvs_defaults());
    ASSERT_TRUE(registry);
    PVgoDefC* record = registry->Record(PVtraceC::kGoType);
    ASSERT_TRUE(record);
    // The menus a script would add, each with a handle told apart by its real part.
    const struct {
        const char* name;
        double id;
    } menus[] = {{"DefaultStackedTracePU", 1}, {"DefaultTracePU", 2}, {"DefaultListTracePU", 3}};
    for (const auto& m : menus) {
        IterIdC menu;
        ASSERT_EQ(record->GetNew("PopupMenu", menu, PVvalT::Null(), PVvalT::Null()), 1);
        record->SetIter("Name", PVvalT::InitChars(m.name), menu, PVvalT::Null());
        AvalT* handle = aval_create_complex(m.id, 0);
        PVvalT held;
        held.SetFromZsl(handle);
        aval_free_value(handle);
        record->SetIter("PopupMenuHandle", held, menu, PVvalT::Null());
    }
    CallContextT* context = nullptr;
    ASSERT_EQ(trace->Select(&context, 100000001), 1);
    ASSERT_TRUE(context);
    const PVvalT* menu = context->Value(1);
    ASSERT_TRUE(menu && menu->GetZsl());
    double re = 0, im = 0;
    aval_complex_value(menu->GetZsl(), &re, &im);
    EXPECT_EQ(re, 2) << "a plot on a page takes the default trace menu";
    delete context;
}

} // namespace
