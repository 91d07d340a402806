// Picking and dragging what lies inside a plot with the real mouse on a real window: a click inside a plot
// reaches its traces, markers, readouts and shapes before the plot itself; the plot is taken when nothing
// inside is hit, its handles still resize it, Shift adds in either order, and the marker, readout, mask
// and pointer drags move what they should in one undo step each. The program runs in a child run of this
// test program, as the window walk does, so that a crash names its test.
#include "ProgramWorldT.h"
#include "XvfbChild.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "data/PVexpressC.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/RcsC.h"
#include "plot/pvs_trace_failure.h"
#include "shape/PVboxTraceC.h"
#include "shape/PVpointerTraceC.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "trace/PVtraceC.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kPickChildEnv = "PVS_PLOT_PICK_CHILD";
// Set in the Xvfb child that grabs the screen: the folder its pictures go to.
const char* const kPickShotEnv = "PVS_PLOT_PICK_SHOT_DIR";
constexpr int32_t kUndo = 22, kRedo = 23;
constexpr int32_t kPageBoxUid = 3001, kPlotUid = 3002, kBoxOverPlotUid = 3006;

void PickSettle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A transient run: time = 0 .. 49, v(a) = time, imported as a user imports a SPICE raw file.
bool WriteRun(const QString& folder) {
    QDir().mkpath(folder);
    std::string raw =
        "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: 50\n"
        "Variables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";
    for (int i = 0; i < 50; ++i)
        raw += " " + std::to_string(i) + "\t" + std::to_string(i) + "\n\t" + std::to_string(i) + "\n";
    const std::string rawPath = (folder + "/run.raw").toStdString();
    std::ofstream(rawPath) << raw;
    QYdmParamsT params;
    params.flags = QYdmParamsT::WriteF;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, (folder + "/run.ds").toStdString(), params, &error);
    if (!dm) return false;
    DioFileEntryT entry;
    entry.name = rawPath;
    entry.kind = DioSpiceRawK;
    return dio_read_data_dftool(&entry, dm.get()) == DioOkE;
}

class PlotPickingChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kPickChildEnv) && !qEnvironmentVariableIsSet(kPickShotEnv))
            GTEST_SKIP() << "runs only inside its child run";
        ASSERT_TRUE(pvs_start_program_world());
        // The shape traces' and markers' equations use the function libraries the program loads at start-up.
        static const bool functions = (genfunlib_init(1), amisc_initialize(), true);
        ASSERT_TRUE(functions);
        PVsysC::Root()->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::Root()->Set("UnlockCurrentContext", PVvalT::InitInt(1));
        const QString folder = pvs_program_world().folder.filePath("pick");
        ASSERT_TRUE(WriteRun(folder + "/data"));
        const QString path = folder + "/pick.pvs";
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/app/pick_plot.pvs", path));
        ASSERT_NO_FATAL_FAILURE(Open(path));
    }
    // Opens the document in a window and finds its objects.
    void Open(const QString& path) {
        pvs_send_parent_command("OPEN_FILE " + path.toStdString());
        pvs_send_parent_command("MAP_WIN");
        PickSettle(200);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        window = nullptr;
        for (const auto& w : PVsysC::Root()->Windows())
            if (w->Document() == document) window = dynamic_cast<PVwinC*>(w.get());
        ASSERT_NE(window, nullptr);
        ui = ui::ToWindow(static_cast<const AvalT*>(window->WinInst()));
        ASSERT_NE(ui, nullptr);
        // Room around the page: a drag that comes near the window's edge scrolls the view.
        View()->window()->resize(1000, 800);
        PickSettle(100);
        plot = dynamic_cast<RcsC*>(Object(kPlotUid));
        ASSERT_NE(plot, nullptr);
        trace = nullptr, mask = nullptr, pointer = nullptr, marker = nullptr;
        for (GraphObjC* t : plot->Traces()) {
            if (auto* box = dynamic_cast<PVboxTraceC*>(t))
                mask = box;
            else if (auto* p = dynamic_cast<PVpointerTraceC*>(t))
                pointer = p;
            else if (!trace)
                trace = dynamic_cast<PVtraceC*>(t);
        }
        ASSERT_NE(trace, nullptr);
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(pointer, nullptr);
        for (const auto& slot : *trace->Kids())
            if (auto* m = dynamic_cast<PVtraceMarkerC*>(slot->GetTarget())) marker = m;
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(marker->Indicator(), nullptr);
        ASSERT_NE(marker->ReadoutViewBox(), nullptr);
    }
    void CloseAll() {
        AvalT* result = nullptr;
        autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
        aval_free_value(result);
        PickSettle(50);
    }
    std::string Saved(const std::string& path) {
        pvs_send_parent_command("SAVE_FILE " + path);
        // The save time is the one line two saves may differ in.
        std::ifstream in(path);
        std::string text, line;
        while (std::getline(in, line))
            if (line.find("FileModifiedDateAndTime") == std::string::npos) text += line + "\n";
        return text;
    }
    void TearDown() override {
        if (!qEnvironmentVariableIsSet(kPickChildEnv) && !qEnvironmentVariableIsSet(kPickShotEnv)) return;
        if (document) document->Set("PVOstateClear", PVvalT::InitInt(1));
        CloseAll();
    }

    // The object with the uid on the page or inside a plot on it.
    PVgocC* Object(int32_t uid) const {
        for (PVpageC* page : document->PageOwner()->Pages()) {
            if (PVgocC* found = Find(page, uid)) return found;
        }
        return nullptr;
    }
    static PVgocC* Find(PVbaseC* container, int32_t uid) {
        IterIdC it;
        for (int ok = container->GetFirst("Kid", it); ok && it.IsValid(); ok = container->GetNext(it)) {
            auto* kid = dynamic_cast<PVgocC*>(it.GetObject());
            if (!kid || kid->IsDeleted()) continue;
            if (kid->Uid() == uid) return kid;
            if (PVgocC* deeper = Find(kid, uid)) return deeper;
        }
        return nullptr;
    }
    TransactionC* History() const {
        PVcontextT* context = PVsysC::Root()->CurrentContext();
        return context && !context->empty() ? context->front().undoStack : nullptr;
    }
    std::vector<std::string> UndoNames() const {
        std::vector<std::string> names;
        if (TransactionC* history = History())
            for (const XactionIDC& x : history->UndoHistory())
                names.push_back(x.Name().c_str());
        return names;
    }
    std::vector<PVbaseC*> Selection() const {
        std::vector<PVbaseC*> out;
        for (PVpageC* page : document->PageOwner()->Pages())
            if (const PVgocC::SelectListT* list = page->SelectList())
                for (const auto& record : *list)
                    if (!record->IsEmpty()) out.push_back(record->Object().GetObject());
        return out;
    }

    const PVviewC* WindowView() const { return window->ViewOwner()->ActiveView(); }
    // Device pixel of a page point.
    QPoint PagePixel(const PVpointT& p) const {
        const PVpointT d = WindowView()->PortToDevice(p);
        return QPoint(d.x, d.y);
    }
    // The page point of a point of the plot's inner page.
    PVpointT InnerToPage(const PVpointT& q) const {
        PVvalT inner;
        plot->InnerViewOwner()->Get("ActiveView", inner);
        return inner.GetView()->PortToExtent(q);
    }
    // The inner page point of a data value on the plot's axes.
    PVpointT Data(double x, double y) const {
        return {plot->GetAxisXform("X Axis")->ToPhysical(x, 0),
                plot->GetAxisXform("Y Axis")->ToPhysical(y, 2)};
    }
    QPoint DataPixel(double x, double y) const { return PagePixel(InnerToPage(Data(x, y))); }

    QPoint IndicatorPixel() const {
        const PVrectT b = marker->Indicator()->GetBbox();
        return PagePixel(InnerToPage({(b.left + b.right) / 2, (b.top + b.bottom) / 2}));
    }
    // The readout box lies on the plot in page terms; its first line names the marker.
    QPoint ReadoutNamePixel() const {
        const PVrectT b = marker->ReadoutViewBox()->GetBbox();
        return PagePixel({b.left + 100, b.top + 60});
    }

    int Action(int32_t command) {
        ActionInC action(command, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(), nullptr);
        const int answer = PVsysC::Root()->DispatchActionEvent(action);
        PickSettle(50);
        return answer;
    }

    QWidget* View() const { return ui->view(); }
    void Move(const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, at, View()->mapToGlobal(at), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(View(), &move);
        PickSettle(10);
    }
    void Click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Move(at, Qt::NoButton, modifiers);
        QTest::mouseClick(View(), Qt::LeftButton, modifiers, at);
        PickSettle(100);
    }
    // A left drag through the points, as a hand does it: press, motions, release.
    // After each motion, `motion` sees the state with the button still down.
    void Drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const std::function<void(size_t)>& motion = {}) {
        Move(path.front(), Qt::NoButton, modifiers);
        QTest::mousePress(View(), Qt::LeftButton, modifiers, path.front());
        // A hand moves in small steps: a jump of many pixels right after the window took the focus is
        // taken as a fresh press, not as a drag.
        for (size_t i = 1; i < path.size(); ++i) {
            const QPoint from = path[i - 1], to = path[i];
            const int steps =
                std::max(1, std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 3);
            for (int k = 1; k <= steps; ++k)
                Move(from + (to - from) * k / steps, Qt::LeftButton, modifiers);
            if (motion) motion(i);
        }
        QTest::mouseRelease(View(), Qt::LeftButton, modifiers, path.back());
        PickSettle(100);
    }

    PVobjC* document = nullptr;
    PVwinC* window = nullptr;
    WinInstC* ui = nullptr;
    RcsC* plot = nullptr;
    PVtraceC* trace = nullptr;
    PVboxTraceC* mask = nullptr;
    PVpointerTraceC* pointer = nullptr;
    PVtraceMarkerC* marker = nullptr;
};

struct ClickCaseT {
    const char* what;
    QPoint at;
    PVbaseC* picked; // null: nothing selected
};

TEST_F(PlotPickingChild, AClickInsideAPlotPicksWhatLiesUnderItBeforeThePlot) {
    ASSERT_NE(marker, nullptr);
    const ClickCaseT cases[] = {
        {"trace", DataPixel(25, 25), trace},
        {"mask corner", DataPixel(30, 40), mask},
        {"mask edge", DataPixel(35, 40), mask},
        {"pointer", DataPixel(40, 10), pointer},
        {"marker indicator on its trace", IndicatorPixel(), marker->Indicator()},
        {"readout name line", ReadoutNamePixel(), marker->ReadoutViewBox()},
        {"empty plot area", DataPixel(10, 30), plot},
        {"box on the page", PagePixel({1500, 7550}), Object(kPageBoxUid)},
        {"empty page", PagePixel({9500, 7500}), nullptr},
    };
    for (const ClickCaseT& c : cases) {
        Click(c.at);
        const std::vector<PVbaseC*> expected =
            c.picked ? std::vector<PVbaseC*>{c.picked} : std::vector<PVbaseC*>{};
        EXPECT_EQ(Selection(), expected) << c.what;
    }
}

// A click, then a Shift click: who is selected after each, and after a second Shift click on the same
// point (which takes the object it added out again).
enum class PickE { Plot, Trace, Mask, Box, BoxAbovePlot };

struct ShiftCaseT {
    const char* what;
    PickE first;
    PickE second;
    std::vector<PickE> after;
    std::vector<PickE> afterSecond;
};

TEST_F(PlotPickingChild, ShiftClickAddsInEitherOrderAndTakesAnAddedObjectOut) {
    using P = PickE;
    const ShiftCaseT cases[] = {
        {"plot, then a box lying over it", P::Plot, P::BoxAbovePlot, {P::Plot, P::BoxAbovePlot}, {P::Plot}},
        {"box lying over a plot, then the plot",
         P::BoxAbovePlot,
         P::Plot,
         {P::BoxAbovePlot, P::Plot},
         {P::BoxAbovePlot}},
        {"trace, then a box lying over its plot",
         P::Trace,
         P::BoxAbovePlot,
         {P::Trace, P::BoxAbovePlot},
         {P::Trace}},
        {"box, then a trace", P::Box, P::Trace, {P::Box, P::Trace}, {P::Box}},
        {"trace, then a box", P::Trace, P::Box, {P::Trace, P::Box}, {P::Trace}},
        {"trace, then a mask of the same plot", P::Trace, P::Mask, {P::Trace, P::Mask}, {P::Trace}},
        // A plot and what lies inside it are never selected together: the newer one stays.
        {"plot, then one of its traces", P::Plot, P::Trace, {P::Trace}, {}},
        {"trace, then its plot", P::Trace, P::Plot, {P::Plot}, {}},
    };
    const std::map<PickE, std::pair<QPoint, PVbaseC*>> at = {
        {P::Plot, {DataPixel(10, 30), plot}},
        {P::Trace, {DataPixel(25, 25), trace}},
        {P::Mask, {DataPixel(35, 40), mask}},
        {P::Box, {PagePixel({1500, 7550}), Object(kPageBoxUid)}},
        {P::BoxAbovePlot, {PagePixel({7250, 4300}), Object(kBoxOverPlotUid)}},
    };
    auto objects = [&](const std::vector<PickE>& picks) {
        std::vector<PVbaseC*> out;
        for (PickE p : picks)
            out.push_back(at.at(p).second);
        return out;
    };
    for (const ShiftCaseT& c : cases) {
        Click(PagePixel({9500, 7500}));
        Click(at.at(c.first).first);
        ASSERT_EQ(Selection(), objects({c.first})) << c.what;
        Click(at.at(c.second).first, Qt::ShiftModifier);
        EXPECT_EQ(Selection(), objects(c.after)) << c.what;
        Click(at.at(c.second).first, Qt::ShiftModifier);
        EXPECT_EQ(Selection(), objects(c.afterSecond)) << c.what;
    }
}

TEST_F(PlotPickingChild, ASelectedPlotStillResizesByItsCornerAndTheRubberBandStillSelects) {
    // A rubber band from empty page around the box selects the box alone.
    const PVrectT box = Object(kPageBoxUid)->GetBbox();
    Drag({PagePixel({box.left - 150, box.top - 150}), PagePixel({box.left + 300, box.top + 100}),
          PagePixel({box.right + 150, box.bottom + 150})});
    EXPECT_EQ(Selection(), std::vector<PVbaseC*>{Object(kPageBoxUid)});

    Click(DataPixel(10, 30));
    ASSERT_EQ(Selection(), std::vector<PVbaseC*>{plot});
    const PVrectT before = plot->GetPageRegion();
    const QPoint corner = PagePixel({before.right, before.bottom});
    Drag({corner, corner + QPoint(10, 5), corner + QPoint(20, 10)});
    const PVrectT after = plot->GetPageRegion();
    EXPECT_GT(after.right, before.right);
    EXPECT_GT(after.bottom, before.bottom);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// The numbers of a shape's plot_vs([ys],[xs]) text, ys first.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        if ((std::isdigit(static_cast<unsigned char>(*p)) || *p == '-') &&
            (p == text.c_str() || p[-1] != '_')) {
            const double v = std::strtod(p, &end);
            if (end != p) {
                out.push_back(v);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return out;
}

TEST_F(PlotPickingChild, AMarkerDraggedAlongItsTraceSnapsAtEveryMotionAndDropsInOneUndoStep) {
    PVmarkerIndicatorC* indicator = marker->Indicator();
    ASSERT_EQ(indicator->GetOrigin(), Data(10, 10));
    const size_t steps = UndoNames().size();
    auto readout = [&]() -> std::vector<double> {
        PVreadoutTextC* text = marker->FindInternalTextKid("Readout");
        return text ? Numbers(text->GetString().str()) : std::vector<double>{};
    };
    // Each motion stops near a data point of v(a) = time; the live readout shows that point's time and
    // value while the indicator itself waits for the drop.
    const std::vector<std::pair<double, double>> motions = {{15, 15.4}, {21, 21.3}, {29, 28.6}};
    std::vector<QPoint> path = {IndicatorPixel()};
    for (const auto& [x, y] : motions)
        path.push_back(DataPixel(x, y));
    Drag(path, Qt::NoModifier, [&](size_t i) {
        const double k = motions[i - 1].first;
        EXPECT_TRUE(marker->ShowsLiveReadout()) << k;
        EXPECT_EQ(readout(), (std::vector<double>{k, k})) << k;
        EXPECT_EQ(indicator->GetOrigin(), Data(10, 10)) << k;
        // The window drawn again meanwhile (as each motion has it) still shows the live values.
        window->Set("RedrawBox", PVvalT::Null());
        EXPECT_TRUE(marker->ShowsLiveReadout()) << k << " after a redraw";
        EXPECT_EQ(readout(), (std::vector<double>{k, k})) << k << " after a redraw";
    });
    EXPECT_EQ(indicator->GetOrigin(), Data(29, 29));
    EXPECT_EQ(marker->IndepValueText().str(), "29");
    ASSERT_EQ(UndoNames().size(), steps + 1);

    Action(kUndo);
    EXPECT_EQ(indicator->GetOrigin(), Data(10, 10));
    EXPECT_EQ(marker->IndepValueText().str(), "10");
}

TEST_F(PlotPickingChild, AReadoutDraggedByHandMovesWholeAndTheDocumentKeepsItsPlace) {
    GraphObjC* box = marker->ReadoutViewBox();
    const PVrectT before = box->GetBbox();
    const size_t steps = UndoNames().size();
    const QPoint grab = ReadoutNamePixel();
    Drag({grab, grab + QPoint(20, -10), grab + QPoint(40, -30)});
    const PVrectT after = box->GetBbox();
    EXPECT_GT(after.left, before.left);
    EXPECT_LT(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(marker->IndepValueText().str(), "10") << "the marker stays where it was";
    ASSERT_EQ(UndoNames().size(), steps + 1);

    Action(kUndo);
    EXPECT_EQ(box->GetBbox(), before);
    Action(kRedo);
    ASSERT_EQ(box->GetBbox(), after);

    // Saved, opened again and saved again: the readout is where the hand put it, and the texts agree.
    const std::string path = pvs_program_world().folder.filePath("pick/pick.pvs").toStdString();
    const std::string first = Saved(path);
    EXPECT_NE(first.find("\"MkrReadoutTop\", " + std::to_string(after.top) + ")"), std::string::npos);
    document->Set("PVOstateClear", PVvalT::InitInt(1));
    CloseAll();
    ASSERT_NO_FATAL_FAILURE(Open(QString::fromStdString(path)));
    EXPECT_EQ(marker->ReadoutViewBox()->GetBbox().left, after.left);
    EXPECT_EQ(marker->ReadoutViewBox()->GetBbox().top, after.top);
    EXPECT_EQ(Saved(path), first);
}

struct ShapeDragCaseT {
    const char* what;
    bool pointer;
    std::pair<double, double> from;
    std::pair<double, double> to;
    std::vector<double> expected; // ys then xs; NaN where the hand decides, to a pixel (the window's scale)
};

TEST_F(PlotPickingChild, AMaskCornerAndAPointerEndFollowTheHandAndUndoGivesTheTextBack) {
    const double hand = std::nan("");
    const ShapeDragCaseT cases[] = {
        {"mask's top-left corner", false, {30, 40}, {25, 45}, {hand, 30, 30, hand, hand, hand, hand, 40, 40, hand}},
        {"pointer's end", true, {40, 10}, {35, 15}, {hand, hand}},
    };
    for (const ShapeDragCaseT& c : cases) {
        PVgraphicalTraceC* shape = c.pointer ? static_cast<PVgraphicalTraceC*>(pointer) : mask;
        const std::string before = shape->GetInternalExpressionText().str();
        const size_t steps = UndoNames().size();
        const QPoint from = DataPixel(c.from.first, c.from.second), to = DataPixel(c.to.first, c.to.second);
        std::vector<std::string> readouts;
        const PVrectT region = plot->GetPlotRegion();
        Drag({from, (from + to) / 2, to}, Qt::NoModifier, [&](size_t i) {
            readouts.push_back(shape->ReadoutText() ? shape->ReadoutText()->GetString().str() : "");
            if (!shape->ReadoutText()) return;
            // Beside the dragged point (within a tenth of the plot's width of it), inside the data area.
            const double k = i == 1 ? 0.5 : 1.0;
            const PVpointT at = Data(c.from.first + (c.to.first - c.from.first) * k,
                                     c.from.second + (c.to.second - c.from.second) * k);
            const PVrectT r = shape->ReadoutText()->GetBbox();
            const int32_t near = (region.right - region.left) / 10;
            EXPECT_LE(std::min(std::abs(r.left - at.x), std::abs(r.right - at.x)), near) << c.what << " motion " << i;
            EXPECT_LE(std::min(std::abs(r.top - at.y), std::abs(r.bottom - at.y)), near) << c.what << " motion " << i;
            EXPECT_TRUE(r.left >= region.left && r.right <= region.right && r.top >= region.top &&
                        r.bottom <= region.bottom)
                << c.what << " motion " << i;
        });
        EXPECT_EQ(readouts.size(), 2u) << c.what;
        for (const std::string& r : readouts)
            EXPECT_FALSE(r.empty()) << c.what << ": the readout shows while the hand moves";
        const std::vector<double> now = Numbers(shape->GetInternalExpressionText().str());
        ASSERT_EQ(now.size(), c.expected.size())
            << c.what << ": " << shape->GetInternalExpressionText().str();
        for (size_t i = 0; i < now.size(); ++i) {
            // Where the pointer decides, the value lies within a pixel of the target.
            const double want =
                std::isnan(c.expected[i]) ? (i < now.size() / 2 ? c.to.second : c.to.first) : c.expected[i];
            EXPECT_NEAR(now[i], want, std::isnan(c.expected[i]) ? 0.5 : 0.0) << c.what << " item " << i;
        }
        ASSERT_EQ(UndoNames().size(), steps + 1) << c.what;
        Action(kUndo);
        EXPECT_EQ(shape->GetInternalExpressionText().str(), before) << c.what;
    }
}

// A change inside a plot reaches the window it shows on: marked there, and drawn at the flush.
TEST_F(PlotPickingChild, AChangeInsideAPlotIsDrawnOnTheWindow) {
    auto pending = [&] {
        PVvalT v;
        return window->Get("RedrawPending", v) && v.AsInt() != 0;
    };
    // Whatever the opening left marked is drawn first.
    plot->FlushRedraw(0, 0);
    ASSERT_FALSE(pending());
    const std::pair<const char*, GraphObjC*> objects[] = {
        {"mask", mask}, {"pointer", pointer}, {"marker indicator", marker->Indicator()}};
    for (const auto& [what, object] : objects) {
        object->MarkForRedraw(object->GetBbox(), 0, PVgocC::MarkEraseFirstE);
        EXPECT_TRUE(pending()) << what;
        object->FlushRedraw(0, 0);
        EXPECT_FALSE(pending()) << what;
    }
}

// The line marker's bar dragged by hand: it snaps to the data values, its readout shows the value it
// would take at every motion, the drop moves the marker in one undo step, and undo puts it back.
TEST_F(PlotPickingChild, ALineMarkerBarFollowsTheHandFromValueToValueInOneUndoStep) {
    PVlineMarkerC* line = nullptr;
    for (GraphObjC* kid : plot->InnerKids(PVlineMarkerC::kGoType))
        if (auto* l = dynamic_cast<PVlineMarkerC*>(kid)) line = l;
    ASSERT_NE(line, nullptr);
    PVmarkerIndicatorC* bar = line->Indicator();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetOrigin().x, Data(20, 0).x);
    auto value = [&](const char* role) {
        PVreadoutTextC* text = line->FindInternalTextKid(StringC(role));
        return text ? Numbers(text->GetString().str()) : std::vector<double>{};
    };
    const std::vector<double> before = value("MarkerDependentVar");
    const size_t steps = UndoNames().size();
    // Grabbed half way up the bar, away from the trace and the readouts; each motion stops near a time
    // of the run and the readout shows that time and v(a) there.
    const std::vector<double> motions = {24.3, 31.4, 35.2};
    std::vector<QPoint> path = {DataPixel(20, 35)};
    for (double x : motions)
        path.push_back(DataPixel(x, 35));
    Drag(path, Qt::NoModifier, [&](size_t i) {
        const double k = std::round(motions[i - 1]);
        EXPECT_EQ(value("MarkerIndependentVarValue"), std::vector<double>{k}) << k;
        const std::vector<double> lines = value("MarkerDependentVar");
        ASSERT_FALSE(lines.empty()) << k;
        EXPECT_EQ(lines.back(), k) << k;
        EXPECT_EQ(bar->GetOrigin().x, Data(20, 0).x) << k << ": the bar itself waits for the drop";
    });
    EXPECT_EQ(bar->GetOrigin().x, Data(35, 0).x);
    EXPECT_NEAR(std::strtod(line->IndepValueText().str().c_str(), nullptr), 35, 1e-6);
    ASSERT_EQ(UndoNames().size(), steps + 1);
    // Drawn again, the bar stays where it was dropped.
    window->Set("RedrawBox", PVvalT::Null());
    EXPECT_EQ(bar->GetOrigin().x, Data(35, 0).x);

    Action(kUndo);
    EXPECT_EQ(bar->GetOrigin().x, Data(20, 0).x);
    EXPECT_NEAR(std::strtod(line->IndepValueText().str().c_str(), nullptr), 20, 1e-6);
    EXPECT_EQ(value("MarkerDependentVar"), before);

    // Dropped beyond the last data value, it stops on the last one.
    Drag({DataPixel(20, 35), DataPixel(40, 35), DataPixel(49.9, 35)});
    EXPECT_EQ(bar->GetOrigin().x, Data(49, 0).x);
}

// Pictures of the real screen: a selected mask and pointer with the mask's corner half dragged, and a
// marker half dragged along its trace with its readout following.
using PlotPickingShot = PlotPickingChild;

TEST_F(PlotPickingShot, ASelectedMaskAndPointerAndAMarkerDragOnTheScreen) {
    if (!qEnvironmentVariableIsSet(kPickShotEnv)) GTEST_SKIP() << "runs only inside the Xvfb child";
    const QDir folder(qEnvironmentVariable(kPickShotEnv));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
    // No window manager maximises it: the window takes the screen itself.
    View()->window()->setGeometry(0, 0, screen.width(), screen.height());
    PickSettle(1000);
    auto grab = [&](const QString& name) {
        PickSettle(300);
        const QString file = folder.filePath(name + "-" + size + ".png");
        EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0);
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    };
    // Half a drag from one point to another: pressed, moved, grabbed, let go.
    auto halfDrag = [&](const QPoint& from, const QPoint& to, const QString& name) {
        Move(from);
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 12; ++k)
            Move(from + (to - from) * k / 12, Qt::LeftButton);
        grab(name);
        QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, to);
        PickSettle(300);
    };
    // The pictures show what the hand sees; what is selected is checked in the tests above.
    Click(DataPixel(35, 40));
    halfDrag(DataPixel(30, 40), DataPixel(24, 46), "pick-mask-corner");
    Click(DataPixel(40, 10));
    halfDrag(DataPixel(40, 10), DataPixel(36, 16), "pick-pointer-end");
    halfDrag(IndicatorPixel(), DataPixel(22, 21), "pick-marker-drag");
    halfDrag(DataPixel(20, 35), DataPixel(31, 35), "pick-line-marker-drag");
}

} // namespace

TEST(PlotPicking, EveryCaseInAChildRun) {
    if (qEnvironmentVariableIsSet(kPickChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    const ChildRunT child = pvs_run_child_tests(kPickChildEnv, "PlotPickingChild.*", 180000);
    pvs_expect_child_passed(child, 8);
}

TEST(PlotPicking, ScreenPicturesAtTwoScreenSizes) {
    if (qEnvironmentVariableIsSet(kPickChildEnv) || qEnvironmentVariableIsSet(kPickShotEnv))
        GTEST_SKIP() << "the child runs only its own tests";
    if (!pvsXvfbAvailable() || QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("PVS_PICK_SHOTS");
    const QString folder = kept.isEmpty() ? temporary.path() : kept;
    QDir().mkpath(folder);
    for (const char* screen : {"1366x768x24", "1920x1080x24"}) {
        const XvfbChildRunT run = pvsRunUnderXvfb("PlotPickingShot.*", kPickShotEnv, folder, screen);
        ASSERT_TRUE(run.serverUp) << "Xvfb did not start";
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
        const QString size = QString(screen).section('x', 0, 1);
        for (const char* name : {"pick-mask-corner", "pick-pointer-end", "pick-marker-drag", "pick-line-marker-drag"})
            EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString(name) + "-" + size + ".png")))
                << name << screen;
    }
}
