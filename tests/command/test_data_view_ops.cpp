// Looking at a plot's data from the menus, through the real controller and window over the band-pass
// example with its data: memory traces frozen from the live ones and removed again as one undo step
// each, trace history switched on, off and paused, the value tool tip under the resting pointer, and
// the plot logos hidden and shown.
#include "BandPassWorldTest.h"

#include "command/pvs_command_availability.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVstackedC.h"
#include "plot/PVtuneTraceI.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"
#include "zsl/Autil.h"

#include "dialogs/misc/pvPlotLogoDialogC.h"
#include "model/ZslValueC.h"
#include "zsl/Aval.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kDataUndo = 22, kDataRedo = 23;
constexpr int32_t kDssServer = 169, kDssLibrary = 170, kDssDebug = 171, kVarData = 172, kQyVarData = 173;
constexpr int32_t kDeleteMemoryTrace = 175, kMemoryTrace = 176;
constexpr int32_t kHistoryOn = 194, kHistoryOff = 195, kHistoryPause = 196, kHistoryOffSelected = 222;
constexpr int32_t kEnableTip = 230, kDisableTip = 231, kToggleTip = 232;
constexpr int32_t kToggleLogo = 234, kHideLogo = 235, kShowLogo = 236;
constexpr int32_t kNextPage = 77;

const char* const kOnFailedNoHolder =
    "The \"History/On\" command failed and History is not enabled.\n\nNone of the selected objects support "
    "History. History may\nonly be enabled on plots and traces. All other objects\nignore the history "
    "command. If you would like to enable\nHistory for one or more plots and/or traces please pre-select\n"
    "them and execute the \"History/On\" command again.";
const char* const kOnFailedNoPlot = "The \"History/On\" command failed and History is not enabled.\n\nTo "
                                    "enable History you must have at least one plot with a trace.";

int32_t IntOf(PVbaseC* object, const char* name) {
    PVvalT value;
    return object && object->Get(name, value) ? value.AsInt() : -1;
}

class DataView : public BandPassWorldTest {
protected:
    void SetUp() override {
        BandPassWorldTest::SetUp();
        ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_dataset_files.zsl"), 0);
        doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    bool Modified() const { return doc->State() & PVobjC::ModifiedE; }
    size_t Steps() { return Entry().undoStack->UndoHistory().size(); }
    std::string NewestStep() {
        const auto& h = Entry().undoStack->UndoHistory();
        return h.empty() ? "" : h.front().Name().c_str();
    }
    PVbaseC* Title() {
        for (PVgocC* kid : Kids())
            if (kid->GoTypeId() == 5 || std::string(kid->TypeName().c_str()) == "Text") return kid;
        return nullptr;
    }
    void ClickOn(PVbaseC* object) {
        const PVrectT box = dynamic_cast<PVgocC*>(object)->GetBbox();
        Mouse(MouseInC::LeftClickE, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    void ShiftClickOn(PVbaseC* object) {
        const PVrectT box = dynamic_cast<PVgocC*>(object)->GetBbox();
        Mouse(MouseInC::LeftClickE, (box.left + box.right) / 2, (box.top + box.bottom) / 2, MouseInC::ShiftE);
    }
    void ClickOnPlot() {
        const PVrectT r = plot->OffsetKidBox(plot->GetPlotRegion());
        Mouse(MouseInC::LeftClickE, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    bool NothingSelected() {
        return !Entry().selectOwner || !dynamic_cast<PVgocC*>(Entry().selectOwner)->SelectList() ||
               dynamic_cast<PVgocC*>(Entry().selectOwner)->SelectList()->empty();
    }
    // A plot of the kind with one gain trace, in an empty part of the page.
    PVgocC* AddPlot(const char* kind, const PVrectT& box, PVbaseC* page = nullptr) {
        PVgocFactoryC factory(page ? dynamic_cast<PVgocC*>(page) : &Page());
        PVgocC* made = factory.create(kind, PVvalT::Null(), PVvalT::Null());
        EXPECT_TRUE(made) << kind;
        if (!made) return nullptr;
        EXPECT_FALSE(dynamic_cast<PVgocC*>(page ? page : &Page())->AddKid(made).IsEmpty());
        made->Set("Bbox", PVvalT::InitRect(box));
        return made;
    }
    static PVbaseC* KidOfType(PVbaseC* page, int32_t type) {
        IterIdC it;
        for (int more = page->GetFirst("Kid", it); more; more = page->GetNext(it))
            if (it.GetObject() && it.GetObject()->GoTypeId() == type) return it.GetObject();
        return nullptr;
    }
    // The pointer resting at a page point, as the window hands the move over: in device units, found in
    // the context under it.
    void RestAt(PVpointT page) {
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.eventType = MouseInC::MoveE;
        const PVpointT device = Entry().MainView()->ExtentToPort(page);
        mouse.x = device.x, mouse.y = device.y;
        sys->DispatchMouseEvent(mouse);
    }
    std::string Tip() { return win->ViewWidget()->toolTip().toStdString(); }
    std::vector<PVbaseC*> MemoryOf(PVbaseC* plotObject, PVbaseC* source) {
        std::vector<PVbaseC*> out;
        for (PVbaseC* m : MemoryTraces(plotObject))
            if (auto* t = dynamic_cast<PVtuneTraceI*>(m); t && t->SourceTraceId() == source->Uid())
                out.push_back(m);
        return out;
    }
};

// Two adds freeze every live trace twice: the copies of one source take its next memory index in turn
// (their line types follow it), copies are never copied, and each add is one undo step that marks the
// document modified; undo takes an add back and redo makes the same copies again.
TEST_F(DataView, AddingMemoryTracesTwiceGivesEachSourceTwoCopiesEachAddOneUndoStep) {
    Action(kMemoryTrace);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(NewestStep(), "Add Memory Trace");
    Action(kMemoryTrace);
    EXPECT_EQ(Steps(), 2u);
    for (PVrectTraceC* source : {gain, phase}) {
        const std::vector<PVbaseC*> copies = MemoryOf(plot, source);
        ASSERT_EQ(copies.size(), 2u) << source->EquationText().c_str();
        EXPECT_EQ(IntOf(copies[0], "LineType"), 1);
        EXPECT_EQ(IntOf(copies[1], "LineType"), 2);
        EXPECT_EQ(source->MemoryTraceCount(), 2);
    }
    EXPECT_EQ(MemoryTraces(plot).size(), 4u) << "memory traces get no memory traces";

    Action(kDataUndo);
    EXPECT_EQ(MemoryTraces(plot).size(), 2u);
    Action(kDataRedo);
    EXPECT_EQ(MemoryTraces(plot).size(), 4u);
    Redraw();
    for (PVbaseC* m : MemoryTraces(plot))
        EXPECT_EQ(dynamic_cast<PVtraceC*>(m)->PointsMade(), gain->PointsMade());
}

// A memory trace keeps the points it froze when the data of its source change; the live trace shows the
// new data.
TEST_F(DataView, AMemoryTraceKeepsItsPointsWhenTheLiveDataChange) {
    // A fixed y range, so that points tell values apart.
    PVaxisC* y = plot->FindAxisByName("Y Axis");
    ASSERT_TRUE(y);
    ASSERT_TRUE(y->Set("AutoscaleOnOff", PVvalT::InitInt(0)));
    y->Set("MinValue", PVvalT::InitReal(-100));
    y->Set("MaxValue", PVvalT::InitReal(20));
    Action(kMemoryTrace);
    const std::vector<PVbaseC*> copies = MemoryOf(plot, gain);
    ASSERT_EQ(copies.size(), 1u);
    auto* frozen = dynamic_cast<PVtraceC*>(copies[0]);
    Redraw();
    auto ys = [](PVtraceC* t) {
        std::vector<int32_t> out;
        for (const PVpointT& p : t->Segments().at(0)->Points())
            out.push_back(p.y);
        return out;
    };
    const std::vector<int32_t> before = ys(frozen), liveBefore = ys(gain);
    ASSERT_EQ(before.size(), liveBefore.size());

    // The live trace's data change under it: ten dB less everywhere.
    ASSERT_EQ(gain->Set("Expression", PVvalT::InitChars("dB(v(out)) - 10")), 1);
    plot->Set("InitPlot", PVvalT::InitInt(0));
    Redraw();
    ASSERT_FALSE(gain->Segments().empty());
    EXPECT_NE(ys(gain), liveBefore) << "the live trace shows the new data";
    ASSERT_FALSE(frozen->Segments().empty());
    EXPECT_EQ(ys(frozen), before);
}

// Delete takes the memory traces off every page and every plot kind that got them (a Smith chart here,
// a plot on the second page), as one undo step that brings them all back; a stacked plot's member
// plots get theirs under the state name "dummy".
TEST_F(DataView, DeletingMemoryTracesClearsEveryPageAndPlotKindInOneUndoStep) {
    ASSERT_TRUE(Run("p = get_first(pvoId, \"Page\"); s = get_new(p, \"SmithChart\"); set(s, \"Left\", 500);"
                    "set(s, \"Top\", 5200); set(s, \"Right\", 3500); set(s, \"Bottom\", 7800);"
                    "a = get_new(s, \"Axis\", 1, \"X Axis\"); a = get_new(s, \"Axis\", 2, \"Y Axis\");"
                    "t = get_new(s, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\"); set(s, \"InitPlot\", 0);"
                    "p = get_next(p); q = get_new(p, \"Plot\"); set(q, \"Left\", 500); set(q, \"Top\", 500);"
                    "set(q, \"Right\", 5500); set(q, \"Bottom\", 4500);"
                    "a = get_new(q, \"Axis\", 1, \"X Axis\"); a = get_new(q, \"Axis\", 2, \"Y Axis\");"
                    "t = get_new(q, \"Trace\", \"dB(v(out))\", \"X Axis\", \"Y Axis\");"
                    "t = get_new(q, \"Trace\", \"v(out)\", \"X Axis\", \"Y Axis\"); set(q, \"InitPlot\", 0);"
                    "s = NULL; q = NULL; a = NULL; t = NULL; p = NULL;"));
    std::vector<PVbaseC*> pages;
    IterIdC page;
    for (int more = doc->GetFirst("Page", page); more; more = doc->GetNext(page))
        pages.push_back(page.GetObject());
    ASSERT_GE(pages.size(), 2u);
    PVbaseC* smith = KidOfType(&Page(), 11);
    PVbaseC* second = nullptr;
    for (PVbaseC* other : pages)
        if (other != &Page() && !second) second = KidOfType(other, 9);
    ASSERT_TRUE(smith && second);
    Action(kMemoryTrace);
    Action(kNextPage);
    Action(kMemoryTrace);
    ASSERT_EQ(MemoryTraces(plot).size(), 2u);
    ASSERT_EQ(MemoryTraces(second).size(), 2u);
    const size_t onSmith = MemoryTraces(smith).size();
    EXPECT_EQ(onSmith, 1u);
    const size_t steps = Steps();

    Action(kDeleteMemoryTrace);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Delete Memory Trace");
    EXPECT_TRUE(MemoryTraces(plot).empty());
    EXPECT_TRUE(MemoryTraces(second).empty());
    EXPECT_TRUE(MemoryTraces(smith).empty());
    Action(kDataUndo);
    EXPECT_EQ(MemoryTraces(plot).size(), 2u);
    EXPECT_EQ(MemoryTraces(second).size(), 2u);
    EXPECT_EQ(MemoryTraces(smith).size(), onSmith);
}

TEST_F(DataView, AStackedPlotsMembersGetMemoryTracesNamedDummy) {
    PVgocC* stack = AddPlot("StackedPlot", PVrectT::Init(500, 5200, 3500, 7800));
    ASSERT_TRUE(stack);
    IterIdC it;
    ASSERT_TRUE(stack->GetNew("Plot", it, PVvalT::Null(), PVvalT::Null()));
    auto* member = dynamic_cast<RcsC*>(PVstackedC::Unwrap(it.GetObject()));
    ASSERT_TRUE(member);
    PVdssObjC* dss = Page().GetDatasetObject();
    ASSERT_TRUE(dss);
    auto* e = new PVexpressC(dss->GetLink(), dss->MakeUniqueExpressionName("t"), "dB(v(out))", 0);
    dss->AddExpression(e);
    ASSERT_EQ(e->Activate(), 1);
    ASSERT_TRUE(member->CreateTrace(e, "X Axis", "Y Axis", 0));
    Action(kMemoryTrace);
    const std::vector<PVbaseC*> copies = MemoryTraces(member);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_STREQ(dynamic_cast<PVtuneTraceI*>(copies[0])->TuneStateName().c_str(), "dummy");
    EXPECT_STREQ(dynamic_cast<PVtuneTraceI*>(MemoryTraces(plot).at(0))->TuneStateName().c_str(), "State1");
    Action(kDeleteMemoryTrace);
    EXPECT_TRUE(MemoryTraces(member).empty());
}

// The data-mode entries store the choice made; the separate server cannot be chosen where the program
// serves its datasets itself, and its entry says why.
struct ModeCase {
    int32_t command;
    int32_t merged;
    const char* name;
    int32_t expected;
};

class DataModes : public DragWorldTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(DataModes, TheEntryStoresTheChoice) {
    const ModeCase& c = GetParam();
    pvs_defaults()->SetGlobalDefault("DssIsMerged", PVvalT::InitInt(c.merged));
    pvs_defaults()->SetGlobalDefault(c.name, PVvalT::InitInt(7));
    Action(c.command);
    EXPECT_EQ(pvs_get_default(-1, c.name).AsInt(), c.expected);
    EXPECT_EQ(pvs_command_unavailable_reason(c.command).empty(), !(c.command == kDssServer && c.merged));
    pvs_defaults()->SetGlobalDefault("DssIsMerged", PVvalT::InitInt(1));
}

INSTANTIATE_TEST_SUITE_P(Entries, DataModes,
                         testing::Values(ModeCase{kDssServer, 0, "DssTransferMode", 0},
                                         ModeCase{kDssServer, 1, "DssTransferMode", 7},
                                         ModeCase{kDssLibrary, 0, "DssTransferMode", 1},
                                         ModeCase{kDssLibrary, 1, "DssTransferMode", 1},
                                         ModeCase{kDssDebug, 1, "DssTransferMode", 2},
                                         ModeCase{kVarData, 1, "ExpressionDataMode", 0},
                                         ModeCase{kQyVarData, 1, "ExpressionDataMode", 1}));

// History on the selection: a text alone is refused with the message and the selection still goes.
TEST_F(DataView, HistoryOnWithOnlyATextSelectedSaysSoAndClearsTheSelection) {
    PVbaseC* title = Title();
    ASSERT_TRUE(title);
    ClickOn(title);
    ASSERT_FALSE(NothingSelected());
    Action(kHistoryOn);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], kOnFailedNoHolder);
    EXPECT_TRUE(NothingSelected());
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), 0);
}

// On without a selection gives every plot the default depth, Off without one ends it everywhere; Off for
// a selection without plots or traces ends nothing and says so; Off for the selected plot ends its own.
TEST_F(DataView, HistoryOnAndOffFollowTheSelectionOrTheWholeDocument) {
    const int32_t depth = pvs_get_default(14, "HistoryDepth").AsInt();
    ASSERT_GT(depth, 0);
    Action(kHistoryOn);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), depth);
    EXPECT_EQ(IntOf(phase, "HistoryDepth"), depth);

    Action(kHistoryOffSelected);
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), depth) << "nothing selected: nothing to end";
    ClickOn(Title());
    Action(kHistoryOffSelected);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("changed nothing"), std::string::npos) << told[0];
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), depth);
    EXPECT_TRUE(NothingSelected());

    ClickOnPlot();
    ASSERT_FALSE(NothingSelected());
    Action(kHistoryOff);
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), 0);
    EXPECT_TRUE(NothingSelected());

    Action(kHistoryOn);
    Action(kHistoryOff);
    EXPECT_EQ(IntOf(gain, "HistoryDepth"), 0);
    EXPECT_EQ(IntOf(phase, "HistoryDepth"), 0);
}

TEST_F(DataView, PausingHistoryTwiceReturnsToUnpaused) {
    ASSERT_EQ(IntOf(sys.get(), "HistoryModePause"), 0);
    Action(kHistoryPause);
    EXPECT_EQ(IntOf(sys.get(), "HistoryModePause"), 1);
    Action(kHistoryPause);
    EXPECT_EQ(IntOf(sys.get(), "HistoryModePause"), 0);
}

class EmptyDocument : public PlotDialogWorldTest {};

TEST_F(EmptyDocument, HistoryOnWithoutPlotsSaysAPlotWithATraceIsNeeded) {
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_dataset_files.zsl"), 0);
    Action(kHistoryOn);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], kOnFailedNoPlot);
}

// With value tool tips on, the resting pointer over the gain trace shows the x and y values there; off,
// the tip goes and the pointer shows none.
TEST_F(DataView, TheValueToolTipFollowsThePointerOverTheGainTraceWhileOn) {
    Action(kEnableTip);
    const PVpointT at = OnGainClear(gain->Segments().at(0)->Points().size() / 2);
    RestAt(at);
    const std::string tip = Tip();
    ASSERT_NE(tip.find('\n'), std::string::npos) << tip;
    EXPECT_NE(tip.find('='), std::string::npos) << tip;
    EXPECT_NE(tip.find(gain->DisplayName().c_str()), std::string::npos) << tip;

    Action(kDisableTip);
    EXPECT_EQ(Tip(), "");
    RestAt(PVpointT::Init(at.x + 1, at.y));
    EXPECT_EQ(Tip(), "");

    // Toggled twice from on: off on the way, the tip removed, then on again.
    Action(kEnableTip);
    RestAt(at);
    ASSERT_NE(Tip(), "");
    Action(kToggleTip);
    EXPECT_EQ(Tip(), "");
    EXPECT_EQ(IntOf(doc, "ValueToolTipsEnabled"), 0);
    Action(kToggleTip);
    EXPECT_EQ(IntOf(doc, "ValueToolTipsEnabled"), 1);
}

// List, slider and stacked plots have no point to read: the pointer over them takes the tip away.
class NoReadout : public DataView, public testing::WithParamInterface<const char*> {};

TEST_P(NoReadout, ThePointerOverThePlotRemovesTheTip) {
    PVgocC* other = AddPlot(GetParam(), PVrectT::Init(500, 5200, 3500, 7800));
    ASSERT_TRUE(other);
    other->Draw(Entry().MainView(), nullptr);
    Action(kEnableTip);
    win->SetToolTip("earlier");
    const PVrectT box = other->GetBbox();
    RestAt(PVpointT::Init((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    EXPECT_EQ(Tip(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoReadout, testing::Values("Listing", "SliderPlot", "StackedPlot"));

// Hide on a selected plot is one "Hide Plot Logo" step that marks the document modified and undoes;
// plots already hidden leave no step and no mark; a text in the selection is ignored.
TEST_F(DataView, HidingTheLogoOfTheSelectedPlotIsOneUndoStep) {
    ASSERT_EQ(IntOf(plot, "PlotLogoHideOnOff"), 0);
    ClickOn(Title());
    ClickOnPlot();
    ShiftClickOn(Title());
    const size_t steps = Steps();
    Action(kHideLogo);
    EXPECT_EQ(IntOf(plot, "PlotLogoHideOnOff"), 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Hide Plot Logo");
    EXPECT_TRUE(Modified());

    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    ClickOnPlot();
    Action(kHideLogo);
    EXPECT_EQ(Steps(), steps + 1) << "already hidden: no step";
    EXPECT_FALSE(Modified());

    Action(kDataUndo);
    EXPECT_EQ(IntOf(plot, "PlotLogoHideOnOff"), 0);
    ClickOnPlot();
    Action(kShowLogo);
    EXPECT_EQ(Steps(), steps) << "already shown: no step";
}

// Toggle hides the logos of every open document, taking the new state from the one it runs in.
TEST_F(DataView, ToggleAppliesToEveryOpenDocument) {
    ASSERT_TRUE(Run("o2 = get_new(sysId, \"Object\");"));
    ASSERT_EQ(sys->Documents().size(), 2u);
    PVobjC* other =
        sys->Documents().back().get() == doc ? sys->Documents().front().get() : sys->Documents().back().get();
    Action(kToggleLogo);
    EXPECT_EQ(IntOf(doc, "PlotLogoHideOnOff"), 1);
    EXPECT_EQ(IntOf(other, "PlotLogoHideOnOff"), 1);
    Action(kToggleLogo);
    EXPECT_EQ(IntOf(doc, "PlotLogoHideOnOff"), 0);
    EXPECT_EQ(IntOf(other, "PlotLogoHideOnOff"), 0);
    Run("o2 = NULL;");
}

} // namespace

namespace {

// The logo dialog over the plot whose logo is picked: preset from the plot, Cancel, Escape and the close
// button change nothing, OK applies the box as one step, OK untouched re-applies what is there.
class LogoDialog : public DataView {
protected:
    void SetUp() override {
        pvs_register_plot_logo();
        DataView::SetUp();
    }
    void TearDown() override {
        DataView::TearDown();
        LcsC::InstallLogoMaker(nullptr);
    }
    // Opens the dialog through the script word on the plot's logo and works it once it shows.
    void OpenOnLogo(std::function<void(pvPlotLogoDialogC&)> work) {
        Redraw();
        ASSERT_TRUE(plot->PlotLogo());
        IterIdC logo;
        ASSERT_TRUE(plot->GetIterOn(logo, "Kid", plot->PlotLogo()));
        bool worked = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<pvPlotLogoDialogC*>(w); d && d->isVisible() && !worked) {
                    worked = true;
                    timer.stop();
                    work(*d);
                    // A dialog the work left open is closed, so that the test goes on.
                    if (d->isVisible()) d->reject();
                }
        });
        timer.start();
        ZslValueC handle = ZslValueC::FromIterId(logo);
        AvalT* value = handle.Release();
        const AvalT* args[] = {value};
        AvalT* result = nullptr;
        autil_callv("PVS_ZSL", "pvs_open_plot_logo_dialog", &result, 1, args);
        aval_free_value(result);
        aval_free_value(value);
        EXPECT_TRUE(worked);
    }
};

TEST_F(LogoDialog, TheBoxShowsThePlotsLogoState) {
    for (int32_t hidden : {0, 1}) {
        plot->Set("PlotLogoHideOnOff", PVvalT::InitInt(hidden));
        OpenOnLogo([&](pvPlotLogoDialogC& d) {
            EXPECT_EQ(d.isHideLogoChecked(), hidden == 1);
            EXPECT_EQ(d.windowTitle().toStdString(), "XOL Logo");
            EXPECT_EQ(d.Hide_Button->text().toStdString(), "Hide XOL Logo");
            EXPECT_EQ(d.label->text().toStdString(),
                      "This setting is ignored if the global preference is set to hide the XOL Logo.");
        });
    }
}

struct LogoCloseCase {
    const char* how;
    std::function<void(pvPlotLogoDialogC&)> close;
    bool tick;
    int32_t hiddenAfter;
    size_t newSteps;
};

TEST_F(LogoDialog, OnlyOkChangesThePlotAndOkUntouchedReapplies) {
    auto ok = [](pvPlotLogoDialogC& d) { d.Ok_Button->button(QDialogButtonBox::Ok)->click(); };
    const LogoCloseCase cases[] = {
        {"Cancel", [](pvPlotLogoDialogC& d) { d.Cancel_Button->button(QDialogButtonBox::Cancel)->click(); },
         true, 0, 0},
        {"Escape", [](pvPlotLogoDialogC& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true, 0, 0},
        {"close button", [](pvPlotLogoDialogC& d) { d.close(); }, true, 0, 0},
        {"OK untouched", ok, false, 0, 0},
        {"OK ticked", ok, true, 1, 1},
    };
    for (const LogoCloseCase& c : cases) {
        SCOPED_TRACE(c.how);
        plot->Set("PlotLogoHideOnOff", PVvalT::InitInt(0));
        ClickOnPlot();
        const size_t steps = Steps();
        OpenOnLogo([&](pvPlotLogoDialogC& d) {
            if (c.tick) d.Hide_Button->setChecked(true);
            c.close(d);
        });
        EXPECT_EQ(IntOf(plot, "PlotLogoHideOnOff"), c.hiddenAfter) << c.how;
        EXPECT_EQ(Steps(), steps + c.newSteps) << c.how;
    }
}

} // namespace
