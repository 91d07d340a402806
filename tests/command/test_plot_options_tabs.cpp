// The options tabs of the "Plot Traces & Attributes" dialog over plots a script made, opened by a
// double click through the real controller: type switching, the axis lists of rectangular and stacked
// plots, what OK writes to the axes and what Cancel leaves alone.
#include "PlotDialogWorldTest.h"

#include "CommandTestSupport.h"
#include "dialogs/misc/pvPlotLogoDialogC.h"
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/TraceListWidget.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVplotCtrC.h"
#include "plot/RcsC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>

namespace {

// Gives the tests plots made by script and small helpers to work the dialog's widgets. The script
// variables pageId and p keep the page and the latest rectangular plot for later scripts.
class PlotOptionsTabs : public PlotDialogWorldTest {
protected:
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        // Falls back to the first page when no page is current; the scripts that make plots put
        // them on pageId.
        ASSERT_NE(autil_perform("PVS_ZSL", "pageId = get(o, \"CurrentPage\");"
                                           "if (pageId == NULL) pageId = get_first(o, \"Page\");"),
                  0);
    }
    // A rectangular plot with the axes named, in that order (kind:name).
    RcsC* RectPlot(std::initializer_list<std::pair<int, const char*>> axes, const char* last = "") {
        // The script is built as one string and run once: bounds first, then the axes, then the
        // last axis name, and InitPlot cleared at the end when the axes exist.
        std::string script = "p = get_new(pageId, \"Plot\"); set(p, \"Left\", 500); set(p, \"Top\", 1000);"
                             "set(p, \"Right\", 7000); set(p, \"Bottom\", 5000);";
        // Axes are made in the order given, which the tests of the axis list rely on; kind 1 is an
        // x axis and kind 2 a left y axis.
        for (const auto& [kind, name] : axes)
            script += "get_new(p, \"Axis\", " + std::to_string(kind) + ", \"" + name + "\");";
        script += std::string("set(p, \"LastAxisNameUsed\", \"") + last + "\"); set(p, \"InitPlot\", 0);";
        EXPECT_NE(autil_perform("PVS_ZSL", script.c_str()), 0);
        // Gives null when the last child of the page is not a rectangular plot.
        return dynamic_cast<RcsC*>(Kids().back());
    }
    static QStringList Items(const QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
        return items;
    }
    // Takes the first of several rows with the same text. The ASSERT leaves only this helper, so
    // after a missing row the test itself goes on.
    static void Choose(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        list->setCurrentItem(items.front());
    }
    // Sends real key presses, so the field's validator and its textEdited signal take part as they
    // do for a user. Selecting everything first makes the keys replace the old text.
    static void Type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void Ok(PlotDialog& d) { d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click(); }
    static void Cancel(PlotDialog& d) { d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click(); }
    // Names come in the plot's own axis order, so comparing two such lists also notices a changed
    // order.
    static std::vector<std::string> AxisNames(LcsC* plot) {
        std::vector<std::string> names;
        for (PVaxisC* a : plot->Axes()) names.push_back(a->AxisName().c_str());
        return names;
    }
};

// Each switch calls the type callback and enables only its tab; a tab loads once and keeps its edits;
// the geometry the callbacks get is the dialog's.
TEST_F(PlotOptionsTabs, TypeSwitchesCallTheScriptEachTimeAndLoadEachTabOnce) {
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
    // Both callbacks are replaced by ones that only note their arguments: the plot type of each
    // switch, and the geometry passed on by the title button.
    ASSERT_NE(autil_perform("PVS_ZSL", "types = list(); geometry = NULL;"
                                       "defun edit_plot_type_callback_qt(i, r, c) { types = append(types, i); }"
                                       "defun titleMoreButCB_qt(r, c, x, y, w, h) { geometry = list(x, y, w, h); }"),
              0);
    std::string dialogGeometry;
    WhenTheDialogOpens([&](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::LinearTabE);
        const QStringList axes = Items(o.Linear_Axis_List);
        // The label is edited before switching away and not accepted, so finding it again later
        // shows that coming back did not reload the tab.
        Choose(o.Linear_Axis_List, "Y Axis");
        Type(o.Axis_Label_Box, "gain");
        d.Stack_Button->click();
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::StackTabE);
        for (int t = 0; t < PlotDialogOption::TabCountE; ++t)
            EXPECT_EQ(o.Plotoption_Main->isTabEnabled(t), t == PlotDialogOption::StackTabE) << t;
        d.Linear_Button->click();
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::LinearTabE);
        // The same rows as at first: a second load would have listed the axes twice or reset the
        // choice.
        EXPECT_EQ(Items(o.Linear_Axis_List), axes);
        EXPECT_EQ(o.Axis_Label_Box->text(), "gain");
        // Moved before the click, so the position passed to the callback has to be the dialog's
        // present one.
        d.move(40, 30);
        d.Title_Attribute->click();
        dialogGeometry = "list(" + std::to_string(d.x()) + ", " + std::to_string(d.y()) + ", " +
                         std::to_string(d.width()) + ", " + std::to_string(d.height()) + ")";
        Cancel(d);
    });
    DoubleClickOn(plot);
    ASSERT_EQ(dialogsWorked, 1);
    // Stack passes 3 and Linear passes 0. There is no third entry, so opening the dialog does not
    // call the callback.
    EXPECT_EQ(EvalZsl("types"), "list(3, 0)");
    EXPECT_EQ(EvalZsl("geometry"), dialogGeometry);
}

// "LastAxisNameUsed" naming no axis shows the first left y axis; loading the tab makes no axis, whether
// the dialog is cancelled or accepted untouched.
TEST_F(PlotOptionsTabs, TheAxisListShowsTheLeftYAxisAndLoadingMakesNoAxis) {
    // "Gain" comes before "Y Axis", so it is the first left y axis and the one expected to be
    // shown.
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Gain"}, {2, "Y Axis"}}, "gone");
    // Cancel goes first and OK second on the same plot, and neither may change its axes.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QString shown;
        QStringList listed;
        std::vector<std::string> atOpening;
        WhenTheDialogOpens([&](PlotDialog& d) {
            PlotDialogOption& o = *d.options;
            // Taken with the dialog already open, so axes the plot itself makes while opening are
            // not blamed on the tab.
            atOpening = AxisNames(plot);
            shown = o.Linear_Axis_List->currentItem() ? o.Linear_Axis_List->currentItem()->text() : QString();
            listed = Items(o.Linear_Axis_List);
            accept ? Ok(d) : Cancel(d);
        });
        DoubleClickOn(plot);
        EXPECT_EQ(shown, "Gain");
        // The plot's own axes, then its standard ones (which it makes itself once it is laid out; until
        // then the dialog lists them without making them).
        EXPECT_EQ(listed.mid(0, 3).join(", ").toStdString(), "X Axis, Gain, Y Axis");
        // The order of the standard axes is left open, so they are sorted before comparing; that
        // of the plot's own three is fixed.
        QStringList standard = listed.mid(3);
        standard.sort();
        EXPECT_EQ(standard.join(", ").toStdString(), "Bottom X Axis, Right Y Axis");
        EXPECT_EQ(AxisNames(plot), atOpening);
        // Puts back the name that matches no axis, so the second round starts from the same state
        // even if the dialog stored the axis it showed.
        ASSERT_NE(autil_perform("PVS_ZSL", "set(p, \"LastAxisNameUsed\", \"gone\");"), 0);
    }
}

TEST_F(PlotOptionsTabs, EqualEndsAreWidenedByTheStepOrToAUsableRange) {
    // The first case has equal ends, so the step is added to the upper one: 5 + 2 = 7. The second
    // is an ordinary range and stays as typed. The third has its ends the wrong way round, 10 and
    // -40, and they come out swapped.
    const struct {
        const char *min, *max, *step;
        double lo, hi;
    } cases[] = {
        {"5", "5", "2", 5, 7},
        {"-40", "10", "10", -40, 10},
        {"10", "-40", "10", -40, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max + " step " + c.step);
        RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
        WhenTheDialogOpens([&](PlotDialog& d) {
            PlotDialogOption& o = *d.options;
            Choose(o.Linear_Axis_List, "Y Axis");
            // Autoscale is switched off first, as the typed ends are meant to be the axis range.
            o.Auto_scale->setChecked(false);
            Type(o.Scaleopt_Step, c.step);
            Type(o.Scaleopt_Min, c.min);
            Type(o.Scaleopt_Max, c.max);
            Ok(d);
        });
        DoubleClickOn(plot);
        // The plot is fetched from the page again after OK instead of through the pointer from
        // before the dialog.
        PVaxisC* y = dynamic_cast<RcsC*>(Kids().back())->FindAxisByName("Y Axis");
        ASSERT_NE(y, nullptr);
        // Compared exactly, which works because whole numbers of this size have exact double
        // values.
        EXPECT_EQ(y->Minimum(), c.lo);
        EXPECT_EQ(y->Maximum(), c.hi);
    }
    // No step to widen by: a small range around the value, not one reaching 1e300.
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
    WhenTheDialogOpens([&](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        Choose(o.Linear_Axis_List, "Y Axis");
        o.Auto_scale->setChecked(false);
        Type(o.Scaleopt_Step, "0");
        Type(o.Scaleopt_Min, "5");
        Type(o.Scaleopt_Max, "5");
        Ok(d);
    });
    DoubleClickOn(plot);
    PVaxisC* y = dynamic_cast<RcsC*>(Kids().back())->FindAxisByName("Y Axis");
    ASSERT_NE(y, nullptr);
    // The value must lie strictly inside the range, and the range must stay narrower than 1. Only
    // these limits are checked, not the exact ends.
    EXPECT_LT(y->Minimum(), 5);
    EXPECT_GT(y->Maximum(), 5);
    EXPECT_LT(y->Maximum() - y->Minimum(), 1);
}

TEST_F(PlotOptionsTabs, AddAxisKeepsTheEditsOfTheAxisShown) {
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
    // Stands in for the script's own way of asking for an axis: it adds a right y axis to the
    // plot, element 13 of the record, and returns its name, which the dialog is then expected to
    // select.
    ASSERT_NE(autil_perform("PVS_ZSL", "defun pvsAddNewAxis_qt(c, r, x, y, w, h) {"
                                       "  get_new(nth(13, r), \"Axis\", pvsRightYaxis, \"Extra\"); return \"Extra\"; }"),
              0);
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        Choose(o.Linear_Axis_List, "Y Axis");
        Type(o.Axis_Label_Box, "edited");
        // Adding the axis moves the selection away from "Y Axis" while its label edit is still
        // pending, which is where the edit could get lost.
        o.Linear_Addaxis_Button->click();
        EXPECT_EQ(o.Linear_Axis_List->currentItem()->text(), "Extra");
        Choose(o.Linear_Axis_List, "Y Axis");
        EXPECT_EQ(o.Axis_Label_Box->text(), "edited");
        Ok(d);
    });
    DoubleClickOn(plot);
    // Fetched again after OK; the second half of the test works on this plot.
    plot = dynamic_cast<RcsC*>(Kids().back());
    PVvalT label;
    ASSERT_NE(plot->FindAxisByName("Y Axis"), nullptr);
    plot->FindAxisByName("Y Axis")->Get("UserLabel", label);
    EXPECT_STREQ(label.AsString().c_str(), "edited");
    EXPECT_NE(plot->FindAxisByName("Extra"), nullptr);

    // An axis added in a dialog that is then cancelled goes again.
    ASSERT_NE(autil_perform("PVS_ZSL", "defun pvsAddNewAxis_qt(c, r, x, y, w, h) {"
                                       "  get_new(nth(13, r), \"Axis\", pvsRightYaxis, \"Spare\"); return \"Spare\"; }"),
              0);
    WhenTheDialogOpens([](PlotDialog& d) {
        d.options->Linear_Addaxis_Button->click();
        EXPECT_EQ(d.options->Linear_Axis_List->currentItem()->text(), "Spare");
        Cancel(d);
    });
    DoubleClickOn(plot);
    // Cancel takes back only what its own dialog added: "Spare" goes, while "Extra" from the
    // accepted dialog stays.
    EXPECT_EQ(plot->FindAxisByName("Spare"), nullptr);
    EXPECT_NE(plot->FindAxisByName("Extra"), nullptr);
}

// Builds on the rectangular tests' page and helpers, but with a stack as the object that is
// opened.
class StackedOptionsTab : public PlotOptionsTabs {
protected:
    // A stack of two plots, each with an x axis (orientation 1) and a y axis, named for the tab when
    // named is set; the stack's last axis name names none.
    PVplotCtrC* Stack(bool named) {
        std::string script = "s = get_new(pageId, \"StackedPlot\"); set(s, \"Left\", 500); set(s, \"Top\", 1000);"
                             "set(s, \"Right\", 7000); set(s, \"Bottom\", 9000);";
        // Both plots use the same axis names, "X Axis" and "Y Axis". Only the UIName tells them
        // apart in the tab: "time 1" and "volts 1" in the first plot, "time 2" and "volts 2" in
        // the second.
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            script += "q = get_new(s, \"Plot\"); a = get_new(q, \"Axis\", 1, \"X Axis\");";
            if (named) script += "set(a, \"UIName\", \"time " + n + "\");";
            script += "a = get_new(q, \"Axis\", 2, \"Y Axis\");";
            if (named) script += "set(a, \"UIName\", \"volts " + n + "\");";
        }
        // The title is there for the test that changes nothing else, and "gone" matches no axis,
        // so the tab has to choose a row itself.
        script += "set(s, \"LastAxisNameUsed\", \"gone\"); set(s, \"Title\", \"old\");";
        EXPECT_NE(autil_perform("PVS_ZSL", script.c_str()), 0);
        return dynamic_cast<PVplotCtrC*>(Kids().back());
    }
};

TEST_F(StackedOptionsTab, TheListShowsTheXAxesOfAllPlotsFirstAndOkWritesThemAndLaysOutAgain) {
    PVplotCtrC* stack = Stack(true);
    ASSERT_NE(stack, nullptr);
    QStringList listed;
    WhenTheDialogOpens([&](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::StackTabE);
        listed = Items(o.Stack_Axis_List);
        // With no usable last name the first row is chosen, here the x axis of the first plot.
        EXPECT_EQ(o.Stack_Axis_List->currentItem()->text(), "time 1");
        Choose(o.Stack_Axis_List, "volts 2");
        Type(o.Stack_Axis_Label_Box, "V");
        Ok(d);
    });
    DoubleClickOn(stack);
    ASSERT_EQ(dialogsWorked, 1);
    EXPECT_EQ(listed, (QStringList{"time 1", "time 2", "volts 1", "volts 2"}));
    stack = dynamic_cast<PVplotCtrC*>(Kids().back());
    // Index 1 is the second plot, the one whose y axis is listed as "volts 2".
    LcsC* second = stack->Plots().at(1);
    PVvalT label;
    second->FindAxisByName("Y Axis")->Get("UserLabel", label);
    EXPECT_STREQ(label.AsString().c_str(), "V");
    PVvalT last;
    // What is stored is the name shown in the list, not the axis's own name, which would be "Y
    // Axis" in both plots.
    stack->Get("LastAxisNameUsed", last);
    EXPECT_STREQ(last.AsString().c_str(), "volts 2");
}

TEST_F(StackedOptionsTab, WithoutNamedAxesTheTabIsEmptyAndOkWritesOnlyTheTitle) {
    PVplotCtrC* stack = Stack(false);
    ASSERT_NE(stack, nullptr);
    // A first opening lets the stack lay itself out on the page, which is no change of the dialog's.
    WhenTheDialogOpens([](PlotDialog& d) { Cancel(d); });
    DoubleClickOn(stack);
    // Taken after the first opening, so the layout done then is part of both snapshots.
    const std::string before = SnapshotOf(stack);
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        // Axes without a UIName are not listed, so the tab has no axis to edit and its axis
        // controls are disabled.
        EXPECT_EQ(o.Stack_Axis_List->count(), 0);
        EXPECT_FALSE(o.Stack_Axis_Label->isEnabled());
        EXPECT_FALSE(o.Stack_Grid_Button->isEnabled());
        EXPECT_EQ(d.TitleText(), "old");
        d.SetTitleText("new");
        Ok(d);
    });
    DoubleClickOn(stack);
    stack = dynamic_cast<PVplotCtrC*>(Kids().back());
    std::string after = SnapshotOf(stack);
    // The new title is turned back into the old one, both five characters with their quotes, and
    // the rest must then match exactly. Only the first "new" is replaced, so a second one
    // elsewhere would fail the comparison.
    const size_t at = after.find("\"new\"");
    ASSERT_NE(at, std::string::npos);
    after.replace(at, 5, "\"old\"");
    EXPECT_EQ(after, before);
}

// Two rows of one text, one of them answered by Trace Options: each still stands for its own trace, so
// reordering them reorders the two traces.
TEST_F(PlotOptionsTabs, TwoRowsOfOneTextAfterTraceOptionsBindToTwoTraces) {
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
    // The traces are made in the order a, b, a, so the first and last rows read the same. The
    // callback returns its text unchanged, as if Trace Options had been accepted without an edit.
    ASSERT_NE(autil_perform("PVS_ZSL", "get_new(p, \"Trace\", \"a\", \"X Axis\", \"Y Axis\");"
                                       "get_new(p, \"Trace\", \"b\", \"X Axis\", \"Y Axis\");"
                                       "get_new(p, \"Trace\", \"a\", \"X Axis\", \"Y Axis\");"
                                       "defun pvs_plotdialog_trace_cb(t, r, rec, c, x, y, w, h) { return t; }"),
              0);
    // Lists the traces in plot order by their ids, since the text cannot tell the two "a" traces
    // apart.
    const auto uids = [](PVgocC* p) {
        std::vector<int64_t> out;
        IterIdC it;
        for (int more = p->GetFirst("Trace", it); more; more = p->GetNext(it)) out.push_back(it.GetObject()->Uid());
        return out;
    };
    const std::vector<int64_t> before = uids(plot);
    ASSERT_EQ(before.size(), 3u);
    WhenTheDialogOpens([](PlotDialog& d) {
        d.Traces_List->setCurrentRow(0);
        d.TraceOpt_Button->click();
        // Row 2 is moved up twice: a1, b, a2 becomes a1, a2, b and then a2, a1, b. The second
        // click relies on the selection following the moved row.
        d.Traces_List->setCurrentRow(2);
        d.Move_Up_Button->click();
        d.Move_Up_Button->click();
        Ok(d);
    });
    DoubleClickOn(plot);
    ASSERT_EQ(dialogsWorked, 1);
    // Rows: the last "a", the first "a" (through Trace Options), "b".
    EXPECT_EQ(uids(dynamic_cast<RcsC*>(Kids().back())), (std::vector<int64_t>{before[2], before[0], before[1]}));
}

// The logo button opens the logo dialog preset from the plot; only an accepted choice reaches the plot.
TEST_F(PlotOptionsTabs, TheLogoChoiceReachesThePlotOnlyWhenAccepted) {
    RcsC* plot = RectPlot({{1, "X Axis"}, {2, "Y Axis"}});
    // The rounds share one plot, so their order matters: a cancelled tick leaves 0, an accepted
    // one gives 1, and an accepted untick brings it back to 0.
    const struct {
        bool check, accept;
        int64_t hidden;
    } cases[] = {{true, false, 0}, {true, true, 1}, {false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.check) + std::to_string(c.accept));
        bool presetMatched = false;
        WhenTheDialogOpens([&](PlotDialog& d) {
            // Queued before the logo button is clicked, so it runs from the event loop once the
            // logo dialog is up. Code placed after the click would come too late if the click
            // waits for that dialog to close.
            QTimer::singleShot(0, [&] {
                // The logo dialog is not reachable through the plot dialog here, so it is looked
                // for among the visible top-level windows.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* logo = qobject_cast<pvPlotLogoDialogC*>(w); logo && logo->isVisible()) {
                        PVvalT hidden;
                        plot->Get("PlotLogoHideOnOff", hidden);
                        // Compares the preset with the plot's present value before the test
                        // changes the box; in the last round that value is 1.
                        presetMatched = logo->isHideLogoChecked() == (hidden.AsInt() != 0);
                        logo->Hide_Button->setChecked(c.check);
                        (c.accept ? logo->Ok_Button->button(QDialogButtonBox::Ok)
                                  : logo->Cancel_Button->button(QDialogButtonBox::Cancel))
                            ->click();
                    }
            });
            d.options->Linear_Plot_Logo_Button->click();
            // The plot dialog is accepted in each round, so in the first one it is the logo
            // dialog's own Cancel that keeps the choice from the plot.
            Ok(d);
        });
        DoubleClickOn(plot);
        // Stays false when no logo dialog was found, so this also checks that the button opened
        // one.
        EXPECT_TRUE(presetMatched);
        PVvalT hidden;
        plot->Get("PlotLogoHideOnOff", hidden);
        EXPECT_EQ(hidden.AsInt(), c.hidden);
    }
}

} // namespace
