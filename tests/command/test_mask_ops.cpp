// Masks and limit lines drawn into plots through their palette tools on a real window: the trace of the
// shape's kind bound to the plot's axes by name, one undo step, the first-click message where the plot does
// not take the shape, and the cross-hairs the tools switch on and off.
#include "DragWorldTest.h"

#include "app/pvs_vocabulary.h"
#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_mask_ops.h"

#include "../data/TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/common/PVfadingMessageBoxC.h"
#include "expr/aexpr.h"
#include "model/DragC.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsC.h"
#include "shape/PVboxTraceC.h"
#include "shape/PVgraphicalTraceC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVsimGoalC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include "ui/GraphC.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"

#include <QDialog>
#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int32_t kRectangleMaskTool = 182, kPointerTool = 186, kCircleMaskTool = 193;
constexpr int32_t kLimitLineInside = 239, kLimitLineGreaterThan = 240;
constexpr int32_t kEscapeCode = -1000;

class MaskOps : public DragWorldTest {
protected:
    TableLinkC link;
    RcsC* plot = nullptr;
    PVviewC baseView;
    // A key of the window: the cursor operations find the window through any input.
    KeyInC escapeKey;

    static void SetUpTestSuite() { genfunlib_init(1); }
    void SetUp() override {
        DragWorldTest::SetUp();
        pvs_register_plot_kinds();
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        pvs_hide_fading_message();
        // The script library's cross-hair and snap words, as other tests of the program may have replaced them.
        ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_snap.zsl"), 0);
        std::vector<double> x;
        for (int i = 0; i <= 30; ++i)
            x.push_back(i);
        link.results["v"] = TableLinkC::Sweep(x);
        plot = AddPlot("Plot", PVrectT::Init(1000, 1000, 5000, 7000));
        ASSERT_TRUE(plot);
        // Axes named "X" and "Y", showing 0 to 30.
        for (auto [from, to] : {std::pair{"X Axis", "X"}, std::pair{"Y Axis", "Y"}}) {
            PVaxisC* axis = plot->FindAxisByName(from);
            ASSERT_TRUE(axis) << from;
            axis->Set("Name", PVvalT::InitString(StringC(to)));
            ShowRange(axis, 0, 30);
        }
        Redraw(plot);
        baseView = *Entry().MainView();
        escapeKey.winInst = pvs_win_inst(win->WinInst());
        escapeKey.owner = win;
        escapeKey.key = kEscapeCode;
    }
    void TearDown() override {
        pvs_hide_fading_message();
        DragWorldTest::TearDown();
    }
    // A plot of the kind with one data trace, drawn once so that it has its axes.
    RcsC* AddPlot(const char* kind, const PVrectT& box) {
        PVgocFactoryC factory(&Page());
        auto* made = dynamic_cast<RcsC*>(factory.create(kind, PVvalT::Null(), PVvalT::Null()));
        if (!made || Page().AddKid(made).IsEmpty()) return nullptr;
        made->Set("Bbox", PVvalT::InitRect(box));
        PVdssObjC* dss = Page().GetDatasetObject();
        auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("d"), "v", 0);
        dss->AddExpression(e);
        e->Activate();
        made->CreateTrace(e, "X Axis", "Y Axis", 0);
        Redraw(made);
        return made;
    }
    void Redraw(RcsC* p) { p->Draw(Entry().MainView(), nullptr); }
    // The axis shows the range, as its dialog sets it.
    static void ShowRange(PVaxisC* axis, double lo, double hi) {
        axis->Set("AutoscaleOnOff", PVvalT::InitInt(0));
        axis->Set("MinValue", PVvalT::InitReal(lo));
        axis->Set("MaxValue", PVvalT::InitReal(hi));
    }
    // The plot's own terms of the data point, as its traces keep their boxes.
    PVpointT At(double x, double y) const {
        return {plot->GetAxisXform("X")->ToPhysical(x, 0), plot->GetAxisXform("Y")->ToPhysical(y, 2)};
    }
    // The page point of the data point, where the pointer goes.
    PVpointT OnPage(double x, double y) const {
        const PVpointT p = At(x, y), o = plot->GetContentOffset();
        return PVpointT::Init(p.x + o.x, p.y + o.y);
    }
    PVpointT Inside(RcsC* p, double fx, double fy) {
        const PVrectT r = p->GetPageRegion();
        return PVpointT::Init(r.left + int32_t((r.right - r.left) * fx), r.top + int32_t((r.bottom - r.top) * fy));
    }
    // An input at the page point as the window hands it over, in window terms: the root finds the
    // context under it, inside a plot the plot's own.
    void WindowMouse(int32_t type, PVpointT page) {
        const PVpointT w = baseView.PortToExtent(page);
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.owner = win;
        mouse.eventType = type, mouse.x = w.x, mouse.y = w.y;
        sys->DispatchMouseEvent(mouse);
    }
    // The pointer comes onto the plot before it is pressed, as it always does.
    void DragIn(PVpointT from, PVpointT to) {
        WindowMouse(MouseInC::MoveE, from);
        WindowMouse(MouseInC::LeftDragStartE, from);
        WindowMouse(MouseInC::LeftDragE, PVpointT::Init((from.x + to.x) / 2, (from.y + to.y) / 2));
        WindowMouse(MouseInC::LeftDragE, to);
        WindowMouse(MouseInC::LeftDragStopE, to);
    }
    template <class T>
    std::vector<T*> Traces(RcsC* p) {
        std::vector<T*> out;
        IterIdC it;
        for (int more = p->GetFirst("Trace", it); more && it.IsValid(); more = p->GetNext(it))
            if (auto* t = dynamic_cast<T*>(it.GetObject())) out.push_back(t);
        return out;
    }
    // The message's title and text while it is shown; empty when hidden.
    std::string Message() {
        PVfadingMessageBoxC* box = pvs_fading_message_box();
        if (!box || !box->IsVisible()) return std::string();
        const QLabel* label = box->Window()->findChild<QLabel*>();
        return (box->Window()->windowTitle() + ": " + (label ? label->text() : QString())).toStdString();
    }
    PVopResultE RunOp0(const char* name) { return LookupOp(name, nullptr)(doc, nullptr, nullptr, nullptr, nullptr); }
    // Runs an operation as the op lists do after a drag from the point to the point in the plot.
    PVopResultE RunAfterDrag(const char* name, PVpointT from, PVpointT to, int32_t endEvent, int32_t command = 0) {
        WindowMouse(MouseInC::MoveE, from);
        OpContextT op;
        op.command = command;
        OpContextT* p = &op;
        EXPECT_EQ(LookupOp("DRAGINIT", nullptr)(doc, nullptr, nullptr, nullptr, &p), PVopNullE);
        op.drag->startPoint = from;
        op.drag->dropPoint = to;
        op.drag->endEvent = endEvent;
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.eventType = endEvent;
        mouse.x = to.x, mouse.y = to.y;
        const PVopResultE result = LookupOp(name, nullptr)(doc, &mouse, nullptr, nullptr, &p);
        LookupOp("DRAGCLEANUP", nullptr)(doc, nullptr, nullptr, nullptr, &p);
        return result;
    }
};

TEST_F(MaskOps, ARectangleMaskIsDrawnInDataUnitsAsOneUndoStep) {
    // The plot sits away from the page's origin: its traces are kept in its own terms.
    ASSERT_NE(plot->GetContentOffset(), PVpointT());
    Action(kRectangleMaskTool);
    DragIn(OnPage(5, 20), OnPage(15, 10));
    const auto masks = Traces<PVboxTraceC>(plot);
    ASSERT_EQ(masks.size(), 1u);
    PVboxTraceC* mask = masks[0];
    EXPECT_EQ(mask->XaxisName().str(), "X");
    EXPECT_EQ(mask->YaxisName().str(), "Y");
    EXPECT_EQ(UndoNames().front(), "Insert Rectangle Mask");
    EXPECT_EQ(CommandStack(), (std::vector<std::string>{"DefaultCmd", "pvsToolBoxTraceInsert", "DragCmd"}))
        << "the tool stays for the next mask";
    Redraw(plot);
    const PVrectT drawn = mask->GetBbox();
    EXPECT_NEAR(drawn.left, At(5, 20).x, 2);
    EXPECT_NEAR(drawn.top, At(5, 20).y, 2);
    EXPECT_NEAR(drawn.right, At(15, 10).x, 2);
    EXPECT_NEAR(drawn.bottom, At(15, 10).y, 2);

    // Zoomed, the mask keeps its data values: its page box follows the axes.
    ShowRange(plot->FindAxisByName("X"), 0, 60);
    Redraw(plot);
    EXPECT_NEAR(mask->GetBbox().left, At(5, 20).x, 2);
    EXPECT_NEAR(mask->GetBbox().right, At(15, 10).x, 2);
    EXPECT_LT(mask->GetBbox().right - mask->GetBbox().left, (drawn.right - drawn.left) * 2 / 3);

    Key(kEscapeCode);
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    Entry().undoStack->Undo();
    EXPECT_TRUE(Traces<PVboxTraceC>(plot).empty());
}

// The pointer moves over the drawing area as the window system reports it.
void PointerTo(QWidget* view, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

TEST_F(MaskOps, TheCrossHairFollowsThePointerWhileTheToolAims) {
    ViewWidgetC* view = Ui()->view();
    ASSERT_TRUE(view);
    view->resize(400, 300);
    auto shown = [&] { return std::pair{view->CrossHair(0), view->CrossHair(1)}; };
    EXPECT_EQ(shown(), std::pair(false, false));
    Action(kRectangleMaskTool);
    EXPECT_EQ(shown(), std::pair(true, true));
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);

    // The lines are drawn through the pointer across the whole area.
    PointerTo(view, QPoint(150, 120));
    EXPECT_EQ(view->CrossHairPoint(), QPoint(150, 120));
    const QImage on = view->grab().toImage();
    EXPECT_NE(on.pixelColor(20, 120), on.pixelColor(20, 110)) << "the horizontal line";
    EXPECT_NE(on.pixelColor(150, 20), on.pixelColor(160, 20)) << "the vertical line";
    PointerTo(view, QPoint(250, 200));
    const QImage moved = view->grab().toImage();
    EXPECT_EQ(moved.pixelColor(20, 120), moved.pixelColor(20, 110)) << "the old line went";
    EXPECT_NE(moved.pixelColor(20, 200), moved.pixelColor(20, 190));

    // A new shape resets them: they end up shown.
    EXPECT_EQ(LookupOp("RESETCROSSHAIRS", nullptr)(doc, nullptr, nullptr, &escapeKey, nullptr), PVopNullE);
    EXPECT_EQ(shown(), std::pair(true, true));

    // Escape takes them away with the tool, and the normal cursor comes back.
    Key(kEscapeCode);
    EXPECT_EQ(shown(), std::pair(false, false));
    EXPECT_NE(view->cursor().shape(), Qt::CrossCursor);
    const QImage off = view->grab().toImage();
    EXPECT_EQ(off.pixelColor(20, 200), off.pixelColor(20, 190));
}

TEST_F(MaskOps, TheNormalCursorAlsoEndsTheInsertSnap) {
    GraphC* graph = Ui()->view()->graph();
    EXPECT_EQ(LookupOp("SETTEXTCURSOR", nullptr)(doc, nullptr, nullptr, &escapeKey, nullptr), PVopNullE);
    EXPECT_FALSE(graph->SnapFunction().empty());
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(LookupOp("SETNORMALCURSOR", nullptr)(doc, nullptr, nullptr, &escapeKey, nullptr), PVopNullE);
        EXPECT_TRUE(graph->SnapFunction().empty());
    }
}

TEST(LimitLineBox, OneSidedGoalsAreALineAtTheDropsHeight) {
    struct {
        int32_t type;
        PVrectT box;
    } const cases[] = {
        {PVsimGoalC::InsideE, PVrectT::Init(500, 100, 700, 900)},
        {PVsimGoalC::OutsideE, PVrectT::Init(500, 100, 700, 900)},
        {PVsimGoalC::GreaterThanE, PVrectT::Init(700, 100, 700, 900)},
        {PVsimGoalC::LessThanE, PVrectT::Init(700, 100, 700, 900)},
        {PVsimGoalC::EqualE, PVrectT::Init(700, 100, 700, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opdefs_limit_line_box(c.type, {100, 500}, {900, 700}), c.box) << c.type;
}

TEST_F(MaskOps, LimitLinesOfEachToolCarryTheirType) {
    struct {
        int32_t tool;
        int32_t type;
        PVpointT from, to;
    } const cases[] = {{kLimitLineGreaterThan, PVsimGoalC::GreaterThanE, OnPage(5, 20), OnPage(25, 16)},
                       {kLimitLineInside, PVsimGoalC::InsideE, OnPage(4, 12), OnPage(9, 4)}};
    for (const auto& c : cases) {
        Action(c.tool);
        DragIn(c.from, c.to);
        Key(kEscapeCode);
        const auto goals = Traces<PVsimGoalC>(plot);
        ASSERT_FALSE(goals.empty()) << c.tool;
        EXPECT_EQ(goals.back()->LimitLineType(), c.type);
        Redraw(plot);
        EXPECT_NEAR(goals.back()->GetBbox().left, At(c.type == PVsimGoalC::InsideE ? 4 : 5, 0).x, 2) << c.tool;
        EXPECT_EQ(UndoNames().front(), "Insert Limit Line");
    }
    Entry().undoStack->Undo();
    EXPECT_EQ(Traces<PVsimGoalC>(plot).size(), 1u);
}

TEST(LimitLineBox, PointsBeyondThePlotsDataAreaComeBackToItsEdge) {
    // The data area from (100, 200) to (900, 600), given either way round.
    for (const PVrectT area : {PVrectT::Init(200, 100, 600, 900), PVrectT::Init(600, 900, 200, 100)}) {
        EXPECT_EQ(opdefs_point_in_region(area, {500, 400}), PVpointT::Init(500, 400));
        EXPECT_EQ(opdefs_point_in_region(area, {50, 400}), PVpointT::Init(100, 400));
        EXPECT_EQ(opdefs_point_in_region(area, {500, 9000}), PVpointT::Init(500, 600));
        EXPECT_EQ(opdefs_point_in_region(area, {-2000000000, -2000000000}), PVpointT::Init(100, 200));
    }
}

// A limit line is drawn within the plot: dragged out beyond it, it ends at the plot's edge and the axes,
// scaled to the data, keep their range; undone, the plot is as it was. A click that drags nothing makes
// nothing: no trace, no undo step, the same axes.
TEST_F(MaskOps, ALimitLineStaysWithinThePlotAndLeavesItsAxesAsTheyWere) {
    for (const char* name : {"X", "Y"})
        plot->FindAxisByName(name)->Set("AutoscaleOnOff", PVvalT::InitInt(1));
    Redraw(plot);
    PVxformLogPhysC* Y = plot->GetAxisXform("Y");
    const double yLo = Y->LinearMinimum(), yHi = Y->LinearMaximum();
    const PVrectT region = plot->GetPageRegion();
    auto axesKept = [&](const char* what) {
        Redraw(plot);
        EXPECT_EQ(Y->LinearMinimum(), yLo) << what;
        EXPECT_EQ(Y->LinearMaximum(), yHi) << what;
    };

    Action(kLimitLineGreaterThan);
    // From inside the plot to far below and right of it.
    DragIn(Inside(plot, 0.3, 0.5), PVpointT::Init(region.right + 4000, region.bottom + 20000));
    const auto goals = Traces<PVsimGoalC>(plot);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Insert Limit Line"});
    axesKept("after the line");
    const PVrectT line = goals[0]->GetBbox();
    EXPECT_NEAR(line.top, plot->GetPlotRegion().bottom, 2) << "at the plot's bottom edge";
    EXPECT_NEAR(line.right, plot->GetPlotRegion().right, 2) << "ending at the plot's right edge";

    // A click without a drag, and a drag straight down (no length), make nothing.
    const PVpointT at = Inside(plot, 0.5, 0.5);
    DragIn(at, at);
    DragIn(at, Inside(plot, 0.5, 0.9));
    EXPECT_EQ(Traces<PVsimGoalC>(plot).size(), 1u);
    EXPECT_EQ(UndoNames().size(), 1u);
    Key(kEscapeCode);

    Entry().undoStack->Undo();
    EXPECT_TRUE(Traces<PVsimGoalC>(plot).empty());
    axesKept("after the undo");
}

TEST_F(MaskOps, PlotsThatDoNotTakeTheShapeShowTheMessageAndGetNothing) {
    RcsC* polar = AddPlot("PolarPlot", PVrectT::Init(6000, 1000, 10000, 5000));
    ASSERT_TRUE(polar);
    const PVpointT a = Inside(polar, 0.4, 0.4), b = Inside(polar, 0.6, 0.6);
    Action(kLimitLineGreaterThan);
    DragIn(a, b);
    EXPECT_EQ(Message(), "Insert Limit Line: The first mouse click must be in a\nRectangular plot to insert a Limit Line.");
    EXPECT_TRUE(Traces<PVsimGoalC>(polar).empty());
    EXPECT_EQ(RunAfterDrag("INSERTLIMITLINEGREATERTHAN", a, b, DragC::DragStopEv), PVopErrorE);
    EXPECT_TRUE(UndoNames().empty());
    Key(kEscapeCode);

    // A second request while shown restarts the time and keeps the words.
    pvs_fading_message_box()->Timer()->start(100);
    EXPECT_EQ(RunAfterDrag("CHECKMASKINSERTFIRSTCLICK", a, b, DragC::DragStopEv), PVopNullE);
    EXPECT_EQ(Message().rfind("Insert Limit Line: ", 0), 0u);
    EXPECT_GT(pvs_fading_message_box()->Timer()->remainingTime(), 4000);
    EXPECT_EQ(RunOp0("REMOVEMASKINSERTMESSAGE"), PVopNullE);
    EXPECT_EQ(Message(), "");
}

TEST_F(MaskOps, TheCircleToolsCheckAcceptsThePlotsItsInsertionAccepts) {
    RcsC* polar = AddPlot("PolarPlot", PVrectT::Init(6000, 1000, 10000, 5000));
    ASSERT_TRUE(polar);
    struct {
        const char* what;
        RcsC* plot;
        bool message;
    } const cases[] = {{"polar plot", polar, false}, {"rectangular plot", plot, true}};
    for (const auto& c : cases) {
        pvs_hide_fading_message();
        const PVpointT a = Inside(c.plot, 0.5, 0.5), b = Inside(c.plot, 0.6, 0.5);
        EXPECT_EQ(RunAfterDrag("CHECKMASKINSERTFIRSTCLICK", a, b, DragC::DragStopEv, kCircleMaskTool), PVopNullE);
        EXPECT_EQ(!Message().empty(), c.message) << c.what << ": " << Message();
        const size_t before = UndoNames().size();
        RunAfterDrag("INSERTCIRCLETRACE", a, b, DragC::DragStopEv, kCircleMaskTool);
        EXPECT_EQ(UndoNames().size() > before, !c.message) << c.what;
    }
    EXPECT_EQ(UndoNames().front(), "Insert Circle Mask");
}

TEST_F(MaskOps, APointerEndedByADragStartIsNotInserted) {
    const PVpointT a = OnPage(10, 10), b = OnPage(12, 12);
    EXPECT_EQ(RunAfterDrag("INSERTPOINTERTRACE", a, b, DragC::DragStartEv), PVopNullE);
    EXPECT_TRUE(Traces<PVpointerTraceC>(plot).empty());
    EXPECT_EQ(RunAfterDrag("INSERTPOINTERTRACE", a, b, DragC::ClickEv), PVopNullE);
    EXPECT_EQ(Traces<PVpointerTraceC>(plot).size(), 1u);
    EXPECT_EQ(UndoNames().front(), "Insert Pointer");
}

// The data values of a mask's corners, from the text its shape wrote, plot_vs([y0..y4], [x0..x4]): the first
// and the third vertex.
struct MaskCornersT {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
MaskCornersT maskCorners(const std::string& text) {
    std::vector<double> numbers;
    QRegularExpressionMatchIterator it =
        QRegularExpression(R"(-?[0-9]+(\.[0-9]*)?(e[-+]?[0-9]+)?)").globalMatch(QString::fromStdString(text));
    while (it.hasNext()) numbers.push_back(it.next().captured().toDouble());
    if (numbers.size() < 10) return {};
    return {numbers[5], numbers[0], numbers[7], numbers[2]};
}

// A plot with its axes and no data trace, the mask drawn with the real mouse on the window while another
// object is selected: the window shows it at once, its corners are the axis values under the pointer where
// the drag began and ended, for axes set by hand and for the range the axes show with nothing to scale to;
// and it stays on those values when drawn again.
TEST_F(MaskOps, AMaskDrawnByMouseIntoAPlotWithoutDataGetsTheAxisValuesUnderThePointer) {
    ViewWidgetC* view = Ui()->view();
    ASSERT_TRUE(view);
    struct {
        bool fixed;
        PVrectT box; // below the fixture's plot, side by side
    } const cases[] = {{true, PVrectT::Init(5500, 1000, 9500, 5000)}, {false, PVrectT::Init(5500, 5500, 9500, 9500)}};
    // The page, while the current context is still its own: a drag inside a plot leaves the plot's current.
    PVgocC& page = Page();
    for (const auto& [fixed, box] : cases) {
        SCOPED_TRACE(fixed ? "axes set by hand" : "axes as they come");
        PVgocFactoryC factory(&page);
        auto* bare = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        ASSERT_TRUE(bare);
        ASSERT_FALSE(page.AddKid(bare).IsEmpty());
        bare->Set("Bbox", PVvalT::InitRect(box));
        // The axes a rectangular plot inserted from the palette comes with.
        for (const auto& [kind, name] : {std::pair{1, "X Axis"}, {2, "Y Axis"}, {4, "Right Y Axis"}, {1, "Bottom X Axis"}})
            ASSERT_TRUE(bare->CreateAxis(kind, StringC(name)));
        Redraw(bare);
        StringC xName, yName;
        opdefs_plot_axis_names(bare, xName, yName);
        ASSERT_FALSE(xName.IsEmpty());
        ASSERT_FALSE(yName.IsEmpty());
        if (fixed) {
            ShowRange(bare->FindAxisByName(xName), 0, 30);
            ShowRange(bare->FindAxisByName(yName), -5, 5);
        }
        Redraw(bare);
        QApplication::processEvents();
        // Something else selected on the page, as a user has it before choosing the tool.
        SelectedBox(PVrectT::Init(200, 200 + box.left, 600, 800 + box.left));
        // The window as the user sees it before the drag (its first paint also settles the view's scale).
        const QImage before = view->grab().toImage();
        PVxformLogPhysC *X = bare->GetAxisXform(xName), *Y = bare->GetAxisXform(yName);
        ASSERT_TRUE(X && Y);
        const double xLo = X->LinearMinimum(), xSpan = X->LinearMaximum() - xLo;
        const double yLo = Y->LinearMinimum(), ySpan = Y->LinearMaximum() - yLo;
        ASSERT_GT(xSpan, 0);
        ASSERT_GT(ySpan, 0);
        const double ax = xLo + xSpan / 4, ay = yLo + ySpan * 3 / 4, bx = xLo + xSpan * 3 / 5, by = yLo + ySpan / 5;
        const PVpointT o = bare->GetContentOffset();
        auto pixel = [&](double x, double y) {
            const PVpointT d = win->ViewOwner()->ActiveView()->PortToDevice(
                PVpointT::Init(X->ToPhysical(x, 0) + o.x, Y->ToPhysical(y, 2) + o.y));
            return QPoint(d.x, d.y);
        };
        const QPoint from = pixel(ax, ay), to = pixel(bx, by);
        ASSERT_TRUE(view->rect().contains(from) && view->rect().contains(to)) << from.x() << "," << from.y();

        Action(kRectangleMaskTool);
        auto move = [&](QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        };
        move(from, Qt::NoButton);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 20; ++k) move(from + (to - from) * k / 20, Qt::LeftButton);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
        // The window shows the new mask at once, the tool still aiming (its cross-hair runs through the
        // corner, not the middle).
        const QImage after = view->grab().toImage();
        const QPoint middle = (from + to) / 2;
        int changed = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                changed += before.pixel(middle + QPoint(dx, dy)) != after.pixel(middle + QPoint(dx, dy));
        EXPECT_GT(changed, 20) << "the mask is not on the screen";
        Key(kEscapeCode);

        const auto masks = Traces<PVboxTraceC>(bare);
        ASSERT_EQ(masks.size(), 1u);
        EXPECT_EQ(UndoNames().front(), "Insert Rectangle Mask");
        PVvalT text;
        masks[0]->Get("InternalExpression", text);
        const MaskCornersT c = maskCorners(text.AsString().str());
        // Within two pixels' worth of each axis.
        const double tx = 2 * xSpan / std::abs(pixel(xLo + xSpan, yLo).x() - pixel(xLo, yLo).x());
        const double ty = 2 * ySpan / std::abs(pixel(xLo, yLo + ySpan).y() - pixel(xLo, yLo).y());
        EXPECT_NEAR(std::min(c.x1, c.x2), ax, tx) << text.AsString().str();
        EXPECT_NEAR(std::max(c.x1, c.x2), bx, tx) << text.AsString().str();
        EXPECT_NEAR(std::max(c.y1, c.y2), ay, ty) << text.AsString().str();
        EXPECT_NEAR(std::min(c.y1, c.y2), by, ty) << text.AsString().str();

        // Drawn again over the same axes, the mask is where it was drawn.
        Redraw(bare);
        // A mask is no data: the axes keep what they showed while it was drawn.
        EXPECT_EQ(X->LinearMinimum(), xLo);
        EXPECT_EQ(X->LinearMaximum(), xLo + xSpan);
        EXPECT_EQ(Y->LinearMinimum(), yLo);
        EXPECT_EQ(Y->LinearMaximum(), yLo + ySpan);
        const PVrectT drawn = masks[0]->GetBbox();
        EXPECT_NEAR(drawn.left, X->ToPhysical(ax, 0), 20);
        EXPECT_NEAR(drawn.right, X->ToPhysical(bx, 0), 20);
        EXPECT_NEAR(drawn.top, Y->ToPhysical(ay, 2), 20);
        EXPECT_NEAR(drawn.bottom, Y->ToPhysical(by, 2), 20);
    }
}

TEST_F(MaskOps, APlotWithoutANamedAxisSaysSoAndGetsNothing) {
    const PVpointT from = OnPage(5, 20), to = OnPage(15, 10);
    plot->FindAxisByName("Y")->Set("Name", PVvalT::InitString(StringC("")));
    StringC x, y;
    opdefs_plot_axis_names(plot, x, y);
    ASSERT_EQ(x.str(), "X");
    ASSERT_EQ(y.str(), "");
    Action(kRectangleMaskTool);
    DragIn(from, to);
    EXPECT_TRUE(Traces<PVboxTraceC>(plot).empty());
    EXPECT_NE(Message().find("no named"), std::string::npos) << Message();
    EXPECT_TRUE(UndoNames().empty());
}

} // namespace
