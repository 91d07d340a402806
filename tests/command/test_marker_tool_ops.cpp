// Markers by mouse, through the real controller and window over the band-pass example with its data:
// the marker tools place a marker on the clicked trace as one undo step, refuse what cannot carry one and
// say why, and the marker menu changes, switches and steps the selected markers, each change one step.
#include "BandPassWorldTest.h"

#include "app/pvs_menu_sensitivity.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/misc/PVrefMarkerDialogC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "plot/RcsC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "trace/PVrectTraceC.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int32_t kMarkerNew = 87, kMarkerNewPeak = 197, kMarkerNewLine = 217;
constexpr int32_t kMarkerDeltaOn = 88, kMarkerOffsetOn = 201, kMarkerNext = 203, kMarkerPrevious = 204;
constexpr int32_t kMarkerNormal = 205, kMarkerPeak = 206, kMarkerMax = 208;
constexpr int32_t kEditUndo = 22, kEditRedo = 23, kMarkerDeltaOff = 89, kMarkerOffsetOff = 202;

// What the program windows' status lines show.
std::string StatusLines() {
    std::string out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) out += main->statusBar()->currentMessage().toStdString() + "\n";
    return out;
}

class MarkerTools : public BandPassWorldTest {
protected:
    void SetUp() override {
        BandPassWorldTest::SetUp();
        doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    // A click as the window hands it over: in device units, found in the context under it.
    void ClickAt(PVpointT page, int32_t modifiers = 0) {
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.modifiers = modifiers;
        const PVpointT device = Entry().MainView()->ExtentToPort(page);
        for (int32_t type : {int32_t(MouseInC::MoveE), int32_t(MouseInC::LeftClickE)}) {
            mouse.eventType = type;
            mouse.x = device.x, mouse.y = device.y;
            sys->DispatchMouseEvent(mouse);
        }
    }
    std::vector<PVtraceMarkerC*> MarkersOf(PVtraceC* trace) {
        std::vector<PVtraceMarkerC*> out;
        IterIdC it;
        for (int more = trace->GetFirst("Kid", it); more; more = trace->GetNext(it))
            if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject()); m && !m->IsDeleted())
                out.push_back(m);
        return out;
    }
    size_t Steps() { return Entry().undoStack->UndoHistory().size(); }
    std::string NewestStep() {
        const auto& h = Entry().undoStack->UndoHistory();
        return h.empty() ? "" : h.front().Name().c_str();
    }
    bool Modified() const { return doc->State() & PVobjC::ModifiedE; }
    std::string Top() { return CommandStack().empty() ? "" : CommandStack().back(); }
    // Places a marker with the tool near the gain trace's n-th point; answers it.
    PVtraceMarkerC* PlaceOnGain(size_t n, int32_t command = kMarkerNew) {
        const std::vector<PVtraceMarkerC*> before = MarkersOf(gain);
        Action(command);
        ClickAt(OnGain(n));
        const std::vector<PVtraceMarkerC*> after = MarkersOf(gain);
        for (PVtraceMarkerC* m : after)
            if (std::find(before.begin(), before.end(), m) == before.end()) return m;
        return nullptr;
    }
    // Selects the marker as a click on it selects it; with add, as a shift-click adds it.
    void SelectMarker(PVtraceMarkerC* m, bool add = false) {
        HitRecordT hit;
        PVbaseC* trace = m->GetOwner() ? m->GetOwner()->GetOwner() : nullptr;
        for (PVbaseC* owner : {m->GetOwner(), trace})
            if (owner && hit.Object().IsNull()) owner->GetIterOn(hit.Object(), "Kid", m);
        ASSERT_FALSE(hit.Object().IsNull());
        CallContextT context;
        context.objectType = m->GoTypeId();
        context.SetView(Entry().MainView());
        hit.SetCallContext(&context);
        hit.mode = 1;
        hit.SetContextList(PVvalT::InitCtxList(PVctxListT(*sys->CurrentContext())));
        dynamic_cast<PVgocC*>(Entry().selectOwner)->AddToSelection(hit, add ? 1 : 2);
    }
    size_t Middle() { return gain->Segments().at(0)->Points().size() / 2; }
};

// A click near the gain trace places a marker at the nearest data point in one "Insert Marker" step,
// marks the document modified and ends the tool; one undo takes the marker back.
TEST_F(MarkerTools, AClickNearTheGainTracePlacesAMarkerInOneUndoStep) {
    const size_t markers = MarkersOf(gain).size();
    const size_t steps = Steps();
    PVtraceMarkerC* m = PlaceOnGain(Middle());
    ASSERT_TRUE(m);
    EXPECT_EQ(MarkersOf(gain).size(), markers + 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Insert Marker");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Top(), "DefaultCmd") << "a placed marker ends the tool";
    Action(kEditUndo);
    EXPECT_EQ(MarkersOf(gain).size(), markers);
}

// The search type goes with the making: a peak marker is a peak marker from its first step on.
TEST_F(MarkerTools, APeakMarkerIsMadeWithItsSearchType) {
    PVtraceMarkerC* m = PlaceOnGain(Middle() / 2, kMarkerNewPeak);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetSearchType(), 2);
    EXPECT_TRUE(told.empty()) << told.front();
}

// Empty space selects nothing and a box takes no marker: the tool waits; Escape ends it.
TEST_F(MarkerTools, EmptySpaceAndABoxLeaveTheToolWaiting) {
    PVgocC* box = SelectedBox(PVrectT::Init(8000, 500, 9000, 1500));
    ASSERT_TRUE(box);
    const size_t steps = Steps();
    Action(kMarkerNew);
    const std::string tool = Top();
    ASSERT_NE(tool, "DefaultCmd");
    ClickAt(PVpointT::Init(9500, 3000));
    EXPECT_EQ(Top(), tool);
    ClickAt(PVpointT::Init(8500, 1000));
    EXPECT_EQ(Top(), tool);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Modified());
    Key(KeyInC::EscapeE);
    EXPECT_EQ(Top(), "DefaultCmd");
}

// A line marker on a polar plot, or on traces that use two x axes, is not placed and the user hears why.
TEST_F(MarkerTools, ALineMarkerWhereNoSingleLineFitsIsRefusedWithAMessage) {
    ASSERT_TRUE(
        Run("p = get_first(pvoId, \"Page\"); s = get_new(p, \"PolarPlot\"); set(s, \"Left\", 8000);"
            "set(s, \"Top\", 500); set(s, \"Right\", 11000); set(s, \"Bottom\", 3500); s = NULL; p = NULL;"));
    PVgocC* polar = nullptr;
    for (PVgocC* kid : Kids())
        if (kid->GoTypeId() == 10) polar = kid;
    ASSERT_TRUE(polar);
    polar->Draw(Entry().MainView(), nullptr);
    const PVrectT r = polar->GetBbox();
    Action(kMarkerNewLine);
    ClickAt(PVpointT::Init((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("rectangular and stacked plots only"), std::string::npos) << told[0];
    Key(KeyInC::EscapeE);

    // The phase trace moved to the second x axis: two x axes.
    ASSERT_EQ(phase->Set("XaxisName", PVvalT::InitChars("Bottom X Axis")), 1);
    Redraw();
    Action(kMarkerNewLine);
    ClickAt(OnGainClear(Middle()));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("more than one x axis"), std::string::npos) << told[1];
    Key(KeyInC::EscapeE);
}

// The type operations with nothing selected change nothing and do not fail the program; with only a text
// selected they leave no step; with a marker selected they are one "Change Marker Type" step.
TEST_F(MarkerTools, TypeChangesActOnSelectedMarkersOnly) {
    const size_t steps = Steps();
    Action(kMarkerNormal);
    EXPECT_EQ(Steps(), steps);
    PVgocC* box = SelectedBox(PVrectT::Init(8000, 500, 9000, 1500));
    ASSERT_TRUE(box);
    Action(kMarkerPeak);
    EXPECT_EQ(Steps(), steps) << "no marker among the selection: no step";
    EXPECT_TRUE(told.empty());
}

// Delta mode needs two markers: one selected marker is refused with the message and the selection goes.
TEST_F(MarkerTools, DeltaOnWithOneMarkerSaysTwoAreNeeded) {
    PVtraceMarkerC* m = PlaceOnGain(Middle());
    ASSERT_TRUE(m);
    SelectMarker(m);
    Action(kMarkerDeltaOn);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("two selected markers"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("shift-click"), std::string::npos) << told[0];
    Action(kMarkerOffsetOn);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("same trace"), std::string::npos) << told[1];
}

// The reference choice lists the labels it is given, the first chosen; OK answers the chosen one and
// Cancel none.
TEST_F(MarkerTools, TheReferenceChoiceAnswersTheChosenLabel) {
    auto choose = [](std::function<void(PVrefMarkerDialogC&)> work) {
        bool worked = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<PVrefMarkerDialogC*>(w); d && d->isVisible() && !worked) {
                    worked = true;
                    EXPECT_EQ(d->list->count(), 3);
                    EXPECT_EQ(d->ChosenLabel().toStdString(), "m1");
                    work(*d);
                }
        });
        timer.start();
        EXPECT_NE(
            autil_perform("PVS_ZSL", "ref_choice = pvs_ref_marker_dialog(list(\"m1\", \"m2\", \"m3\"));"), 0);
        EXPECT_TRUE(worked);
    };
    choose([](PVrefMarkerDialogC& d) {
        d.list->setCurrentRow(1);
        d.buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_NE(autil_perform("PVS_ZSL", "ref_ok = ref_choice == \"m2\";"), 0);
    choose([](PVrefMarkerDialogC& d) { d.buttons->button(QDialogButtonBox::Cancel)->click(); });
    EXPECT_NE(autil_perform("PVS_ZSL", "ref_cancelled = is_null(ref_choice);"), 0);
    for (const char* name : {"ref_ok", "ref_cancelled"}) {
        AvalT* answer = nullptr;
        ASSERT_NE(
            autil_perform("PVS_ZSL", (std::string("defun ref_answer() { return ") + name + "; }").c_str()),
            0);
        ASSERT_NE(autil_callv("PVS_ZSL", "ref_answer", &answer, 0, nullptr), 0);
        EXPECT_EQ(aval_integer_value(answer), 1) << name;
        aval_free_value(answer);
    }
    autil_perform("PVS_ZSL", "ref_choice = NULL;");
}

// A step from the menu or by the arrow keys moves the marker one data point and is one undo step of its
// own; undo puts it back point by point.
TEST_F(MarkerTools, EachStepFromTheMenuIsOneUndoStep) {
    PVtraceMarkerC* m = PlaceOnGain(Middle());
    ASSERT_TRUE(m);
    SelectMarker(m);
    const int32_t at = m->DataIndex();
    const std::string value = m->IndepValueText().str();
    const size_t steps = Steps();
    Action(kMarkerNext);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Move Marker");
    EXPECT_EQ(m->DataIndex(), at + 1);
    EXPECT_NE(m->IndepValueText().str(), value);
    Action(kMarkerPrevious);
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(m->DataIndex(), at);
    Key(KeyInC::DownArrowE);
    EXPECT_EQ(Steps(), steps + 3);
    EXPECT_EQ(m->DataIndex(), at - 1);
    Key(KeyInC::UpArrowE);
    EXPECT_EQ(m->DataIndex(), at);
    Action(kEditUndo);
    EXPECT_EQ(m->DataIndex(), at - 1);
    Action(kEditUndo);
    EXPECT_EQ(m->DataIndex(), at);
    EXPECT_EQ(m->IndepValueText().str(), value);
}

} // namespace

namespace {

// The marker menu over three placed markers: the type change is one step and a maximum never says
// "not supported"; delta on lists the markers' own labels for the reference and is one step.
class ThreeMarkers : public MarkerTools {
protected:
    void SetUp() override {
        MarkerTools::SetUp();
        const size_t n = gain->Segments().at(0)->Points().size();
        // Placed from the right. (A click with the tool on the lines of another marker's readout box
        // selects nothing and places no marker.)
        for (size_t at : {3 * n / 4, n / 2, n / 4}) {
            PVtraceMarkerC* m = PlaceOnGain(at);
            ASSERT_TRUE(m);
            markers.push_back(m);
        }
        for (PVtraceMarkerC* m : markers)
            SelectMarker(m, m != markers.front());
    }
    // Runs the marker command, choosing the row-th label in the reference choice.
    void WithReference(int32_t command, int row) {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<PVrefMarkerDialogC*>(w); d && d->isVisible()) {
                    d->list->setCurrentRow(row);
                    d->buttons->button(QDialogButtonBox::Ok)->click();
                }
        });
        timer.start();
        Action(command);
    }
    std::vector<PVtraceMarkerC*> markers;
};

TEST_F(ThreeMarkers, ATypeChangeOfTheSelectedMarkersIsOneStep) {
    const size_t steps = Steps();
    Action(kMarkerMax);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Change Marker Type");
    EXPECT_TRUE(told.empty()) << told.front();
}

// With m1 chosen as the reference, m2 and m3 show their difference to it in one "Delta Marker On"
// step; one undo returns both, redo makes them delta markers again; delta off is one step too.
TEST_F(ThreeMarkers, DeltaOnPutsTheOthersInDeltaModeInOneStep) {
    auto values = [&] {
        std::vector<std::string> out;
        for (PVtraceMarkerC* m : markers)
            out.push_back(m->FormattedValue(PVexpressC::kDependent).str());
        return out;
    };
    const std::vector<std::string> own = values();
    const size_t steps = Steps();
    WithReference(kMarkerDeltaOn, 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Delta Marker On");
    EXPECT_EQ(markers[0]->Mode(), 0);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(markers[i]->Mode(), 1) << i;
        EXPECT_EQ(markers[i]->ReferenceName(), markers[0]->PrimaryExpression()->Name()) << i;
        EXPECT_NE(values()[i], own[i]) << i;
    }
    Action(kEditUndo);
    EXPECT_EQ(values(), own);
    for (PVtraceMarkerC* m : markers)
        EXPECT_EQ(m->Mode(), 0);
    Action(kEditRedo);
    EXPECT_EQ(markers[1]->Mode(), 1);
    EXPECT_EQ(markers[2]->Mode(), 1);
    for (PVtraceMarkerC* m : markers)
        SelectMarker(m, m != markers.front());
    const size_t on = Steps();
    Action(kMarkerDeltaOff);
    EXPECT_EQ(Steps(), on + 1);
    EXPECT_EQ(values(), own);
    Action(kEditUndo);
    EXPECT_EQ(markers[1]->Mode(), 1);
    EXPECT_EQ(markers[2]->Mode(), 1);
    EXPECT_TRUE(told.empty()) << told.front();
}

// Offset on the same trace, m1 the reference: the other two search 3 dB below it, one "Offset Marker On"
// step that one undo takes back, and nothing is "not supported".
TEST_F(ThreeMarkers, OffsetOnPutsTheOthersInOffsetModeInOneStep) {
    const size_t steps = Steps();
    WithReference(kMarkerOffsetOn, 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Offset Marker On");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(markers[i]->Mode(), 2) << i;
        EXPECT_EQ(markers[i]->PrimaryExpression()->Text().str().rfind("marker_offset(", 0), 0u) << i;
        EXPECT_NEAR(std::stod(markers[i]->FormattedValue(PVexpressC::kDependent).str()), -3, 0.5) << i;
    }
    EXPECT_TRUE(told.empty()) << told.front();
    Action(kEditUndo);
    for (PVtraceMarkerC* m : markers) {
        EXPECT_EQ(m->Mode(), 0);
        EXPECT_EQ(m->PrimaryExpression()->Text().str().rfind("marker(", 0), 0u) << m->PrimaryExpression()->Text().str();
    }
}

TEST_F(ThreeMarkers, DeltaOnAsksForTheReferenceAmongTheMarkersLabels) {
    std::vector<std::string> offered;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<PVrefMarkerDialogC*>(w); d && d->isVisible() && offered.empty()) {
                for (int i = 0; i < d->list->count(); ++i)
                    offered.push_back(d->list->item(i)->text().toStdString());
                d->buttons->button(QDialogButtonBox::Ok)->click();
            }
    });
    timer.start();
    const size_t steps = Steps();
    Action(kMarkerDeltaOn);
    ASSERT_EQ(offered.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(markers[i]->MarkerExpression());
        EXPECT_EQ(offered[i], markers[i]->MarkerExpression()->Name().c_str());
    }
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(NewestStep(), "Delta Marker On");
    EXPECT_TRUE(told.empty());
}

// Markers selected as a user selects them, a click on one and a shift-click on the other (a click picks a
// marker's indicator), are what the mode commands act on, and the marker menu offers what they will do:
// delta and offset on for two markers, delta off only for a marker that measures from another.
TEST_F(MarkerTools, ClickedMarkersTakeDeltaModeFromTheMenu) {
    const size_t n = gain->Segments().at(0)->Points().size();
    // Far from the example's own markers and clear of every readout box; placed from the right, as a
    // click on another marker's readout box places nothing.
    auto placeAt = [&](const PVpointT& at) -> PVtraceMarkerC* {
        const std::vector<PVtraceMarkerC*> before = MarkersOf(gain);
        Action(kMarkerNew);
        ClickAt(at);
        for (PVtraceMarkerC* m : MarkersOf(gain))
            if (std::find(before.begin(), before.end(), m) == before.end()) return m;
        return nullptr;
    };
    const PVpointT right = OnGainClear(7 * n / 8);
    PVtraceMarkerC* m2 = placeAt(right);
    const PVpointT left = OnGainClear(n / 8);
    PVtraceMarkerC* m1 = placeAt(left);
    ASSERT_TRUE(m1 && m2);
    const auto* window = static_cast<const AvalT*>(win->WinInst());
    auto offered = [&](int32_t code) {
        const int32_t answer = pvs_menu_sensitivity(code, 0, "", window);
        return (answer & PvsSensitiveE) && !(answer & PvsInsensitiveE);
    };
    // Clicks as the window hands them over, in device units of the page's own view: after a click in the
    // plot the current context is the plot's.
    auto click = [&](const PVpointT& page, int32_t modifiers = 0) {
        MouseInC mouse;
        mouse.winInst = pvs_win_inst(win->WinInst());
        mouse.modifiers = modifiers;
        const PVpointT device = win->ViewOwner()->ActiveView()->ExtentToPort(page);
        for (int32_t type : {int32_t(MouseInC::MoveE), int32_t(MouseInC::LeftClickE)}) {
            mouse.eventType = type;
            mouse.x = device.x, mouse.y = device.y;
            sys->DispatchMouseEvent(mouse);
        }
    };
    Redraw();
    click(left);
    EXPECT_FALSE(offered(kMarkerDeltaOn)) << "one marker has nothing to measure from";
    EXPECT_FALSE(offered(kMarkerOffsetOn));
    EXPECT_FALSE(offered(kMarkerDeltaOff)) << "m1 measures from nothing";
    click(right, MouseInC::ShiftE);
    EXPECT_TRUE(offered(kMarkerDeltaOn));
    EXPECT_TRUE(offered(kMarkerOffsetOn));
    EXPECT_FALSE(offered(kMarkerDeltaOff));

    // The reference is the marker the user picks among the selected ones: m1, listed first.
    std::vector<std::string> listed;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<PVrefMarkerDialogC*>(w); d && d->isVisible() && listed.empty()) {
                for (int i = 0; i < d->list->count(); ++i)
                    listed.push_back(d->list->item(i)->text().toStdString());
                d->list->setCurrentRow(0);
                d->buttons->button(QDialogButtonBox::Ok)->click();
            }
    });
    timer.start();
    Action(kMarkerDeltaOn);
    timer.stop();
    EXPECT_EQ(listed, (std::vector<std::string>{m1->MarkerExpression()->Name().str(),
                                                m2->MarkerExpression()->Name().str()}));
    EXPECT_EQ(m1->Mode(), 0);
    EXPECT_EQ(m2->Mode(), 1);
    EXPECT_EQ(m2->ReferenceName(), m1->PrimaryExpression()->Name());
    EXPECT_EQ(NewestStep(), "Delta Marker On");
    EXPECT_TRUE(told.empty()) << told.front();

    // m2 now measures from m1: selected alone it may leave delta mode, and the menu says so.
    Redraw();
    click(right);
    EXPECT_TRUE(offered(kMarkerDeltaOff));
    EXPECT_FALSE(offered(kMarkerDeltaOn));
    Action(kMarkerDeltaOff);
    EXPECT_EQ(m2->Mode(), 0);
    EXPECT_TRUE(told.empty()) << told.front();
}

} // namespace

namespace {


// A rename the marker's equation cannot take is refused with the reason on the status line; the marker
// keeps its name and its equation.
TEST_F(MarkerTools, ARefusedRenameSaysWhyAndKeepsTheName) {
    PVtraceMarkerC* m = PlaceOnGain(Middle());
    ASSERT_TRUE(m);
    const std::string name = m->MarkerExpression()->Name().str(), text = m->MarkerExpression()->Text().str();
    const struct {
        const char* wanted;
        int answer;
        const char* reason;
    } rows[] = {
        {"gain max", 0, "no blanks"},
        {"then", 0, "no valid equation name"},
        {"center_frequency", 3, "already has that name"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m->Set("MkrLabelString", PVvalT::InitChars(r.wanted)), r.answer) << r.wanted;
        const std::string status = StatusLines();
        EXPECT_NE(status.find(std::string("\"") + r.wanted + "\""), std::string::npos) << status;
        EXPECT_NE(status.find(r.reason), std::string::npos) << status;
        EXPECT_EQ(m->MarkerExpression()->Name().str(), name) << r.wanted;
        EXPECT_EQ(m->MarkerExpression()->Text().str(), text) << r.wanted;
        PVvalT label;
        m->Get("MkrLabelString", label);
        EXPECT_EQ(label.AsString().str(), name) << r.wanted;
    }
}

} // namespace

namespace {

// The example's offset markers, 3 dB below its peak marker, stand on the band edges: the sweep points
// nearest to where the gain crosses that level, found here from the data. Its delta marker reads the
// difference to the peak. Delta and offset off are one undo step each, and one undo turns them on again.
TEST_F(MarkerTools, TheExamplesOffsetMarkersStandOnTheBandEdges) {
    std::map<std::string, PVtraceMarkerC*> byName;
    for (PVtraceMarkerC* m : MarkersOf(gain))
        byName[m->MarkerExpression()->Name().str()] = m;
    ASSERT_EQ(byName.size(), 4u);
    PVtraceMarkerC *peak = byName["m1"], *delta = byName["m2"], *low = byName["m3"], *high = byName["m4"];
    ASSERT_TRUE(peak && delta && low && high);

    PVexpressC* e = gain->Expression();
    ASSERT_TRUE(e);
    const int n = e->GetNumPoints(0);
    const double* f = e->GetRealData(0, PVexpressC::kIndependent);
    const double* g = e->GetRealData(0, PVexpressC::kDependent);
    ASSERT_TRUE(f && g && n > 2);
    const int top = int(std::max_element(g, g + n) - g);
    const double level = g[top] - 3;
    std::vector<int> edges;
    for (int i = 0; i + 1 < n; ++i) {
        if ((g[i] - level) * (g[i + 1] - level) > 0) continue;
        const double at = f[i] + (f[i + 1] - f[i]) * (level - g[i]) / (g[i + 1] - g[i]);
        edges.push_back(std::abs(f[i] - at) <= std::abs(f[i + 1] - at) ? i : i + 1);
    }
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(peak->DataIndex(), top);
    EXPECT_EQ(low->DataIndex(), edges[0]);
    EXPECT_EQ(high->DataIndex(), edges[1]);
    EXPECT_EQ(delta->Mode(), 1);
    EXPECT_EQ(low->Mode(), 2);
    EXPECT_EQ(high->Mode(), 2);
    for (PVtraceMarkerC* m : {low, high})
        EXPECT_NEAR(std::stod(m->FormattedValue(PVexpressC::kDependent).str()), -3, 0.1);
    auto line = [](PVtraceMarkerC* m, const char* role) {
        PVreadoutTextC* t = m->FindInternalTextKid(StringC(role));
        return t ? t->GetString().str() : std::string();
    };
    EXPECT_EQ(line(delta, "MarkerIndependentVarName"), "ind Delta=");
    EXPECT_EQ(line(delta, "MarkerDependentVar").rfind("dep Delta=", 0), 0u) << line(delta, "MarkerDependentVar");
    EXPECT_EQ(line(high, "MarkerIndependentVarName"), "ind offset=");

    const std::string difference = delta->FormattedValue(PVexpressC::kDependent).str();
    SelectMarker(delta);
    size_t steps = Steps();
    Action(kMarkerDeltaOff);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(delta->Mode(), 0);
    EXPECT_NE(delta->FormattedValue(PVexpressC::kDependent).str(), difference);
    Action(kEditUndo);
    EXPECT_EQ(delta->Mode(), 1);
    EXPECT_EQ(delta->FormattedValue(PVexpressC::kDependent).str(), difference);
    EXPECT_EQ(line(delta, "MarkerIndependentVarName"), "ind Delta=");

    SelectMarker(high);
    steps = Steps();
    Action(kMarkerOffsetOff);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(high->Mode(), 0);
    EXPECT_EQ(high->DataIndex(), edges[1]);
    Action(kEditUndo);
    EXPECT_EQ(high->Mode(), 2);
    EXPECT_EQ(high->DataIndex(), edges[1]);
    EXPECT_EQ(line(high, "MarkerIndependentVarName"), "ind offset=");
    EXPECT_TRUE(told.empty()) << told.front();
}

} // namespace

namespace {

// A marker deleted from the menu takes its equations with it; undo brings it back under its own names.
// When another equation took its name meanwhile, undo leaves it deleted, says which name is taken, and
// a later undo, once the name is free again, brings it back. Deleting its readout box deletes the marker.
TEST_F(MarkerTools, UndoOfADeletedMarkerChecksItsNamesFirst) {
    constexpr int32_t kDelete = 30;
    PVtraceMarkerC* m = PlaceOnGain(Middle());
    ASSERT_TRUE(m);
    const std::string name = m->MarkerExpression()->Name().str();
    const std::string primary = m->PrimaryExpression()->Name().str();
    const std::string value = m->FormattedValue(PVexpressC::kDependent).str();
    PVdssObjC* dss = doc->PageOwner()->GetDatasetObject();
    for (bool clash : {false, true}) {
        SelectMarker(m);
        const size_t steps = Steps();
        Action(kDelete);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_TRUE(m->IsDeleted());
        EXPECT_EQ(dss->FindExpression(StringC(name)), nullptr);
        EXPECT_EQ(dss->FindExpression(StringC(primary)), nullptr);
        if (clash) {
            PVexpressC* taker = PVtraceMarkerC::RegisterExpression(dss, StringC(name), StringC("1"), 0);
            testing::internal::CaptureStderr();
            Action(kEditUndo);
            testing::internal::GetCapturedStderr();
            EXPECT_TRUE(m->IsDeleted());
            EXPECT_EQ(m->SavedExpressions().size(), 8u);
            EXPECT_NE(StatusLines().find("\"" + name + "\""), std::string::npos) << StatusLines();
            dss->RemoveExpression(taker);
            Action(kEditRedo);
            EXPECT_TRUE(m->IsDeleted());
        }
        Action(kEditUndo);
        EXPECT_FALSE(m->IsDeleted());
        ASSERT_TRUE(m->MarkerExpression());
        EXPECT_EQ(m->MarkerExpression()->Name().str(), name);
        EXPECT_EQ(m->PrimaryExpression()->Name().str(), primary);
        EXPECT_EQ(m->FormattedValue(PVexpressC::kDependent).str(), value);
    }
    // Through its readout box.
    auto* box = m->ReadoutViewBox();
    ASSERT_TRUE(box && box->GetOwner());
    IterIdC h;
    ASSERT_TRUE(box->GetOwner()->GetIterOn(h, "Kid", box));
    PVvalT record;
    box->GetOwner()->SetIter("Delete", PVvalT::InitInt(1), h, PVvalT::Null(), &record);
    EXPECT_TRUE(m->IsDeleted());
    EXPECT_TRUE(box->IsDeleted());
    EXPECT_EQ(dss->FindExpression(StringC(name)), nullptr);
}

} // namespace
