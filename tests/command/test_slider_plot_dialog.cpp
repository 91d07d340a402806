// The "Slider Plot Trace & Attributes" dialog through the real controller over a dataset whose v is swept
// over freq and Vs: a slider plot placed by mouse gets its trace with the slice the dialog chose and its
// marker, one undo removes it; a double-clicked slider plot takes the dialog's axis range and its sweep
// change, and a cancel takes back every expression the dialog wrote. Pictures of both tabs at two screen
// sizes.
#include "DialogScreenshot.h"
#include "SweptDataWorld.h"

#include "CommandTestSupport.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/SliderPlotDialogC.h"
#include "expr/aexpr.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/SliderPlotC.h"
#include "system/MouseInC.h"
#include "trace/PVtraceC.h"
#include "ui/InputWords.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// A dialog is worked by a callback registered before the event that opens it, and the results are
// checked once that event has returned. Inside the callback the tests use the dialog's own widgets
// and end with Ok or Cancel; afterwards they read the plot's traces, markers and axes, and in the
// placement tests the undo names. Slider plots come either from the mouse tool or from
// MakeSlider's script. The screenshot test starts the Pictures test as a child on a screen of a
// given size, where the layout is checked as well.
constexpr int32_t kSliderTool = 223;

class SliderPlotWorld : public SweptDataWorld {
protected:
    // Gives the first slider plot among the kids, or null when there is none. The tests use the
    // null both as a guard after creation and as proof that undo removed the plot.
    SliderPlotC* Slider() {
        for (PVgocC* kid : Kids())
            if (auto* s = dynamic_cast<SliderPlotC*>(kid)) return s;
        return nullptr;
    }
    // The plot's user traces, first to last.
    static std::vector<PVtraceC*> UserTraces(PVbaseC* plot) {
        std::vector<PVtraceC*> traces;
        IterIdC it;
        // The iteration can still hand out deleted traces, so they are left out here. Without that
        // check the counts after OK, which deletes all but one trace, could be wrong.
        for (int more = plot->GetFirst("UserTraceType", it); more; more = plot->GetNext(it))
            if (auto* t = dynamic_cast<PVtraceC*>(it.GetObject()); t && !t->IsDeleted()) traces.push_back(t);
        return traces;
    }
    // A trace that has no expression to give reads as an empty string, so a comparison fails
    // plainly instead of using an unset value.
    static std::string ExpressionOf(PVbaseC* trace) {
        PVvalT v;
        return trace->Get("Expression", v) ? v.AsString().str() : "";
    }
    static bool HasMarker(PVbaseC* trace) {
        IterIdC it;
        return trace->GetFirst("TraceMarker", it) != 0;
    }
    // A slider plot on the page with its axes and the traces, made as a document makes it.
    SliderPlotC* MakeSlider(const std::vector<std::string>& traces) {
        // The script takes the current page, or the first page if none is current. Axes come
        // before the traces because the traces name them, and InitPlot is set to 0 last, once the
        // plot has its parts. A trace's text is placed between double quotes as it stands, so it
        // must not contain a double quote itself.
        std::string script =
            "pageId = get(o, \"CurrentPage\"); if (pageId == NULL) pageId = get_first(o, \"Page\");"
            "s = get_new(pageId, \"SliderPlot\");"
            "set(s, \"Left\", 500); set(s, \"Top\", 1000); set(s, \"Right\", 6500); set(s, \"Bottom\", 2400);"
            "get_new(s, \"Axis\", 1, \"X Axis\"); get_new(s, \"Axis\", 2, \"Y Axis\");";
        for (const std::string& t : traces)
            script += "get_new(s, \"Trace\", \"" + t + "\", \"X Axis\", \"Y Axis\");";
        script += "set(s, \"InitPlot\", 0);";
        // A failing script is noted but does not stop the test, and the returned plot may then be
        // null, which is why callers assert on it.
        EXPECT_NE(autil_perform("PVS_ZSL", script.c_str()), 0);
        return Slider();
    }
    // Selects the first row whose text equals the name exactly. A missing row is recorded as a
    // failure but does not stop the callback, so the dialog still gets closed.
    static void Pick(QListView* list, const QString& name) {
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString() == name) {
                list->setCurrentIndex(list->model()->index(r, 0));
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // OK and Cancel sit in two separate button boxes, and clicking the real buttons runs the
    // dialog's own handling of them.
    static void Ok(SliderPlotDialogC& d) { d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click(); }
    static void Cancel(SliderPlotDialogC& d) {
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    }
};

TEST_F(SliderPlotWorld, PlacedByMouseTheSliderShowsTheChosenSweepWithItsMarkerAndOneUndoRemovesIt) {
    struct {
        QString sweepAfterAdd, sliceAfterAdd, expressionAtOk;
        QStringList sweeps;
    } seen;
    // The callback must be in place before the mouse click below, since that click opens the
    // dialog. What it sees is stored in a struct that outlives it and is compared after the dialog
    // has closed.
    WhenTheSliderDialogOpens([&seen](SliderPlotDialogC& d) {
        EXPECT_EQ(d.Datasets_Combox->currentText(), "sweeps");
        Pick(d.Datasets_List, "vout");
        d.Add_Button->click();
        // Adding a variable sweeps the last of its sweep variables and holds the others at index
        // 0. With freq and Vs that gives Vs and the slice "0,::"; choosing freq below turns it
        // into "::,0", and the expression becomes "vout[::,0]".
        seen.sweepAfterAdd = d.SweepVariable();
        seen.sliceAfterAdd = d.CurrentSlice();
        for (int i = 0; i < d.Sweep_ComboBox->count(); ++i)
            seen.sweeps.append(d.Sweep_ComboBox->itemText(i));
        d.Sweep_ComboBox->setCurrentIndex(d.Sweep_ComboBox->findText("freq"));
        seen.expressionAtOk = d.TraceExpression();
        Ok(d);
    });
    Action(kSliderTool);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    // The count shows that the callback really ran; without it, a dialog that never opened would
    // leave the checks inside unmade.
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_EQ(seen.sweeps, (QStringList{"freq", "Vs"}));
    EXPECT_EQ(seen.sweepAfterAdd, "Vs");
    EXPECT_EQ(seen.sliceAfterAdd, "0,::");
    EXPECT_EQ(seen.expressionAtOk, "vout[::,0]");
    SliderPlotC* slider = Slider();
    ASSERT_NE(slider, nullptr);
    const std::vector<PVtraceC*> traces = UserTraces(slider);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(ExpressionOf(traces[0]), "vout[::,0]");
    EXPECT_TRUE(HasMarker(traces[0]));
    // The trace reads the data: vout at Vs index 0 over the three frequencies.
    ASSERT_NE(traces[0]->Expression(), nullptr);
    // The expression is activated before its points are counted. With Vs held at index 0 there is
    // one point per frequency, three in all, the lowest at 1e3.
    traces[0]->Expression()->Activate();
    EXPECT_EQ(traces[0]->Expression()->GetNumPoints(0), 3);
    EXPECT_DOUBLE_EQ(traces[0]->Expression()->GetIndepMin(), 1e3);
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Insert Plot");
    // A single undo must take away the plot along with its trace and marker, as the insertion is
    // one step.
    Entry().undoStack->Undo();
    EXPECT_EQ(Slider(), nullptr);
}

TEST_F(SliderPlotWorld, CancelledPlacementLeavesTheDocumentAsItWas) {
    WhenTheSliderDialogOpens([](SliderPlotDialogC& d) {
        Pick(d.Datasets_List, "vout");
        d.Add_Button->click();
        Cancel(d);
    });
    Action(kSliderTool);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    EXPECT_EQ(dialogsWorked, 1);
    // The plot placed by the click must be gone after the cancel, and no undo step may remain for
    // it.
    EXPECT_TRUE(Kids().empty());
    EXPECT_TRUE(UndoNames().empty());
}

// A cancel takes back what the dialog wrote to the trace while open: the added trace, the equation and
// the sweep change.
TEST_F(SliderPlotWorld, CancelRestoresTheTracesExpression) {
    SliderPlotC* slider = MakeSlider({"vout[0,::]"});
    ASSERT_NE(slider, nullptr);
    const std::string before = ExpressionOf(UserTraces(slider).at(0));
    std::vector<std::string> written;
    WhenTheSliderDialogOpens([&](SliderPlotDialogC& d) {
        EXPECT_EQ(d.SweepVariable(), "Vs");
        d.Sweep_ComboBox->setCurrentIndex(d.Sweep_ComboBox->findText("freq"));
        // The trace is read while the dialog is still open, which shows that a new sweep choice is
        // written at once and not held back until OK.
        written.push_back(ExpressionOf(UserTraces(slider).at(0)));
        d.equationBox->setText("vout*2");
        // The typed equation carries no slice of its own; the dialog adds the current one, so
        // "vout*2" becomes "vout*2[::,0]".
        d.Equation_Button->click();
        written.push_back(ExpressionOf(UserTraces(slider).at(0)));
        Cancel(d);
    });
    DoubleClickOn(slider);
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_EQ(written, (std::vector<std::string>{"vout[::,0]", "vout*2[::,0]"}));
    ASSERT_EQ(UserTraces(slider).size(), 1u);
    EXPECT_EQ(ExpressionOf(UserTraces(slider).at(0)), before);
}

// OK keeps the first user trace with the dialog's slice, deletes the others after walking them and gives
// the kept one the marker; the typed range is normalised against the step.
TEST_F(SliderPlotWorld, OkKeepsOneTraceGivesItTheMarkerAndWritesTheAxis) {
    // The first trace fixes both pieces at 0, so the dialog has to choose a sweep itself. After OK
    // this trace reads "vout[0,::]", and the other two are gone.
    SliderPlotC* slider = MakeSlider({"vout[0,0]", "vout", "w"});
    ASSERT_NE(slider, nullptr);
    WhenTheSliderDialogOpens([](SliderPlotDialogC& d) {
        // Equal pieces without a mark: the last variable is swept, and the slice says so.
        EXPECT_EQ(d.SweepVariable(), "Vs");
        EXPECT_EQ(d.CurrentSlice(), "0,::");
        d.Title_Box->setText("Ripple");
        d.X_Axis_Label_LineEdit->setText("supply");
        d.Auto_Scale_Checkbox->setChecked(false);
        d.Scaleopt_Step->setText("0.1");
        // With a step of 0.1 this entry is 3.0000000004 steps, so it is taken as three steps and
        // stored as 0.3. The check below compares exactly and would fail on the typed value.
        d.Scaleopt_Min->setText("0.30000000004");
        d.Scaleopt_Max->setText("1.5");
        Ok(d);
    });
    DoubleClickOn(slider);
    EXPECT_EQ(dialogsWorked, 1);
    const std::vector<PVtraceC*> traces = UserTraces(slider);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(ExpressionOf(traces[0]), "vout[0,::]");
    EXPECT_TRUE(HasMarker(traces[0]));
    PVaxisC* x = slider->FindAxisByName("X Axis");
    ASSERT_NE(x, nullptr);
    PVvalT v;
    // The comma operator makes Get fill the value before it is read, an order that two separate
    // function arguments would not guarantee.
    EXPECT_EQ((x->Get("MinValue", v), v.AsReal()), 0.3);
    EXPECT_EQ((x->Get("MaxValue", v), v.AsReal()), 1.5);
    EXPECT_EQ((x->Get("StepSize", v), v.AsReal()), 0.1);
    EXPECT_EQ((x->Get("AutoscaleOnOff", v), v.AsInt()), 0);
    EXPECT_EQ((x->Get("UserLabel", v), v.AsString().str()), "supply");
    EXPECT_EQ((slider->Get("Title", v), v.AsString().str()), "Ripple");
}

TEST_F(SliderPlotWorld, BadEntriesAreToldAndTheDialogKeepsThem) {
    SliderPlotC* slider = MakeSlider({"vout"});
    ASSERT_NE(slider, nullptr);
    PVaxisC* x = slider->FindAxisByName("X Axis");
    ASSERT_NE(x, nullptr);
    // A fixed range gives the dialog a known minimum: it opens showing "2", and the axis must
    // still hold 2 at the end.
    x->Set("AutoscaleOnOff", PVvalT::InitInt(0));
    x->Set("MinValue", PVvalT::InitReal(2));
    x->Set("MaxValue", PVvalT::InitReal(5));
    x->Set("StepSize", PVvalT::InitReal(1));
    std::vector<std::string> shown;
    // Messages are collected and every question is left unanswered. The previous answerer is kept
    // and put back below, because this one refers to a local list that ends with the test.
    ui::InputAnswererT before =
        ui::SetInputAnswerer([&shown](const ui::InputQuestionT& q) -> std::optional<QString> {
            if (q.isMessage) shown.push_back(q.prompt.toStdString());
            return std::nullopt;
        });
    std::vector<std::string> rows;
    WhenTheSliderDialogOpens([&](SliderPlotDialogC& d) {
        // The open parenthesis makes the equation invalid. It must produce one message that quotes
        // the text and leave the trace list with "vout" alone.
        d.equationBox->setText("vout*(2");
        d.Equation_Button->click();
        for (int i = 0; i < d.Traces_List->count(); ++i)
            rows.push_back(d.Traces_List->item(i)->text().toStdString());
        EXPECT_EQ(d.Scaleopt_Min->text(), "2");
        d.Scaleopt_Min->setText("low");
        // OK is refused because "low" is not a number. The dialog stays open with the entry
        // unchanged, so Cancel is needed afterwards to close it.
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Scaleopt_Min->text(), "low");
        Cancel(d);
    });
    DoubleClickOn(slider);
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_EQ(rows, std::vector<std::string>{"vout"});
    ui::SetInputAnswerer(before);
    // The two bad entries are reported by different routes: the equation through the input
    // answerer and the minimum through the told list, one message each.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"vout*(2\""), std::string::npos) << shown[0];
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Min"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("\"low\""), std::string::npos) << told[0];
    PVvalT after;
    x->Get("MinValue", after);
    EXPECT_EQ(after.AsReal(), 2);
    EXPECT_EQ(ExpressionOf(UserTraces(slider).at(0)), "vout");
}

} // namespace

namespace {

// Pictures of the dialog on a real X server at 1366x768 and 1920x1080, over a slider plot of vout: both
// tabs, the trace with its sweep choice and the X axis group whole.
TEST(SliderPlotDialogScreens, BothTabsAtTwoScreenSizes) {
    // Runs the child test on a screen of the given size and names the pictures it must leave
    // behind. The child builds the names from the size it finds, so a screen of another size would
    // not give the expected names.
    pvsCheckDialogScreenshots("SliderPlotScreensChild.*",
                              {"slider-dialog-trace-1366x768", "slider-dialog-options-1366x768"},
                              "1366x768x24");
    pvsCheckDialogScreenshots("SliderPlotScreensChild.*",
                              {"slider-dialog-trace-1920x1080", "slider-dialog-options-1920x1080"},
                              "1920x1080x24");
}

// The world's set-up clears the program's own environment settings, the pictures' folder among them.
const QByteArray kSliderShots = qgetenv("PVS_DIALOG_SHOT_CHILD_DIR");

// Checks that each widget is visible, lies wholly inside the page and has at least its minimum
// size hint. The size checks matter because a squeezed widget can lie inside the page and still
// cut off its content. The page must be the tab on show, as widgets on a hidden tab do not count
// as visible.
void expectWhole(QWidget* page, const std::vector<QWidget*>& widgets) {
    for (QWidget* w : widgets) {
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

class SliderPlotScreensChild : public SliderPlotWorld {};

TEST_F(SliderPlotScreensChild, Pictures) {
    if (kSliderShots.isEmpty()) GTEST_SKIP() << "runs only inside the Xvfb test";
    // The folder was read before the fixture's set-up cleared the variable, and it is put back
    // here before the first picture is taken.
    qputenv("PVS_DIALOG_SHOT_CHILD_DIR", kSliderShots);
    SliderPlotC* slider = MakeSlider({"vout[0,::]"});
    ASSERT_NE(slider, nullptr);
    WhenTheSliderDialogOpens([](SliderPlotDialogC& d) {
        const QSize screen = d.screen()->size();
        const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
        Pick(d.Datasets_List, "vout");
        d.Traces_List->setCurrentRow(0);
        EXPECT_FALSE(pvsDialogScreenshot(&d, "slider-dialog-trace-" + size).isNull());
        // The frame geometry includes the window's border and title bar, so the whole window has
        // to fit into the usable part of the screen.
        EXPECT_TRUE(d.screen()->availableGeometry().contains(d.frameGeometry()));
        expectWhole(d.PlotDialog_Main->widget(0),
                    std::vector<QWidget*>{d.Traces_List, d.Sweep_ComboBox_Title, d.Sweep_ComboBox,
                                          d.Variable_Info_TextEdit, d.Add_Button, d.Delete_Button,
                                          d.TraceOpt_Button, d.Equation_Button});
        // The second tab must be brought to the front before its picture and its checks, or its
        // widgets would not be visible.
        d.PlotDialog_Main->setCurrentIndex(1);
        EXPECT_FALSE(pvsDialogScreenshot(&d, "slider-dialog-options-" + size).isNull());
        expectWhole(d.PlotDialog_Main->widget(1),
                    std::vector<QWidget*>{d.X_Axis_GroupBox, d.X_Axis_Label_LineEdit, d.Auto_Scale_Checkbox,
                                          d.Scaleopt_Min, d.Scaleopt_Max, d.Scaleopt_Step, d.Linear_Scale,
                                          d.Log_Scale, d.Grid_Attributes, d.Title_Box});
        Cancel(d);
    });
    DoubleClickOn(slider);
    EXPECT_EQ(dialogsWorked, 1);
}

} // namespace
