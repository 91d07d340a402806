// The "Slider Plot Trace & Attributes" dialog under a scripted library and without a plot: what it lists
// at opening, how its buttons are enabled, what its trace entry does with the scripts' answers, and which
// callback each way of closing calls.
#include "FakeScriptLibrary.h"
#include "VariableTreeSupport.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/SliderPlotDialogC.h"
#include "model/ZslListItemC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests drive a real SliderPlotDialogC through its widgets and compare what it displays with
// what the fake library recorded. SliderDialogFixture supplies the datasets and default script
// answers; Open then builds the dialog, and a test may replace an answer before or after that.
// User actions travel from a widget to a script callback, whose answer comes back as the dialog's
// single trace entry. This helper and traceRows turn the two lists into plain strings; this one
// reads the view's model, so it sees only the rows the filter lets through.
QStringList listedNames(const QListView* view) {
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        names.append(view->model()->index(r, 0).data().toString());
    return names;
}

QStringList traceRows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

// The dialog is declared last and so destroyed first, while the link and the fake library it uses
// are still alive.
struct SliderDialogFixture {
    FakeScriptLibrary script;
    MemoryDatasetLink link;
    std::unique_ptr<SliderPlotDialogC> dialog;

    SliderDialogFixture() {
        link.Add("sweeps", {"freq", "Vs", "vout", "v"});
        link.Add("other", {"time"});
        // These callbacks need no result, but they must be registered so that the dialog finds
        // them and their calls can be counted.
        for (const char* recorded : {"edit_slider_plot_ok_callback_qt", "edit_slider_plot_cancel_callback_qt",
                                     "pvs_plotdialog_vairableinfo_cb"})
            script.AnswerNothing(recorded);
        // The variables listed depend on the dataset name in the first argument. A name without
        // its own list gets one made-up variable, so "missing" yields "missing_var".
        script.Answer("dataset_list_callback_qt", [](const FakeScriptLibrary::CallT& call) {
            if (call.Text(0) == "Equations") return FakeScriptLibrary::Texts({"gain", "ripple"})(call);
            if (call.Text(0) == "sweeps") return FakeScriptLibrary::Texts({"freq", "Vs", "vout", "v"})(call);
            return FakeScriptLibrary::Texts({call.Text(0).c_str() + QString("_var")})(call);
        });
        // A typed equation is the trace.
        script.Answer("custom_expression_button_callback_qt", [](const FakeScriptLibrary::CallT& call) {
            return FakeScriptLibrary::Texts({QString::fromStdString(call.Text(1))})(call);
        });
    }
    // Only the dataset item of the 25-item record is set. A second Open builds the new dialog
    // before the old one is destroyed, and references to the old one are invalid afterwards.
    SliderPlotDialogC& Open(const char* dataset) {
        ZslListC record = ZslListC::Create(25);
        record.Item(SliderPlotDialogC::DatasetItemE).SetString(dataset);
        ZslValueC context = ZslValueC::FromString("context");
        dialog = std::make_unique<SliderPlotDialogC>(nullptr, &link, "/data", context.value(), record.list());
        return *dialog;
    }
    // A trace entry as a typed equation makes it.
    void TypeEquation(const char* text) {
        dialog->equationBox->setText(text);
        dialog->EquationClickedSlot();
    }
};

TEST(SliderPlotDialogOpening, TheChooserAndTheListFollowThePlotsDataset) {
    // An empty name and a single blank both fall back to entry 0, which lists the equations.
    // "sweeps" is found at index 2 although it was added to the link first, so the index is not
    // the order of adding.
    const struct {
        const char* dataset;
        int chooserIndex;
        QStringList listed;
    } cases[] = {
        {"", 0, {"gain", "ripple"}},
        {" ", 0, {"gain", "ripple"}},
        {"sweeps", 2, {"freq", "Vs", "vout", "v"}},
        // Not offered: no entry current, its variables listed all the same.
        {"missing", -1, {"missing_var"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        SliderDialogFixture f;
        SliderPlotDialogC& d = f.Open(c.dataset);
        EXPECT_EQ(d.Datasets_Combox->currentIndex(), c.chooserIndex);
        EXPECT_EQ(listedNames(d.Datasets_List), c.listed);
        EXPECT_EQ(d.windowTitle(), "Slider Plot Trace & Attributes");
        EXPECT_EQ(d.PlotDialog_Main->currentIndex(), 0);
        // Nothing is selected or typed yet, so none of the four buttons has anything to act on.
        for (QPushButton* b : {d.Add_Button, d.Delete_Button, d.TraceOpt_Button, d.Equation_Button})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(d.Variable_Info_TextEdit->toPlainText(), "<Select Variable or Trace>");
    }
}

TEST(SliderPlotDialogSources, TheFilterIgnoresCaseAndADatasetChangeDisablesTheButtons) {
    SliderDialogFixture f;
    SliderPlotDialogC& d = f.Open("sweeps");
    // Matches "vout" alone: the filter ignores case, and neither "Vs" nor "v" contains the whole
    // text.
    d.searchBox->setText("VOUT");
    EXPECT_EQ(listedNames(d.Datasets_List), QStringList{"vout"});
    d.searchBox->clear();
    // With the filter cleared, row 3 is "v" again in the full list.
    d.Datasets_List->setCurrentIndex(d.Datasets_List->model()->index(3, 0));
    EXPECT_TRUE(d.Add_Button->isEnabled());
    f.TypeEquation("v");
    // TypeEquation empties the line, so new text is needed to enable the equation button.
    d.equationBox->setText("v*2");
    EXPECT_TRUE(d.Equation_Button->isEnabled());
    d.Traces_List->setCurrentRow(0);
    ASSERT_TRUE(d.Delete_Button->isEnabled());
    // Every button with a reason to be enabled must lose it here, even though the equation line
    // still holds "v*2".
    d.Datasets_Combox->setCurrentIndex(0);
    for (QPushButton* b : {d.Add_Button, d.Delete_Button, d.TraceOpt_Button, d.Equation_Button})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(listedNames(d.Datasets_List), (QStringList{"gain", "ripple"}));
    // Further typing brings the equation button back, so the text left over from before the change
    // stays usable.
    QTest::keyClicks(d.equationBox, "+1");
    EXPECT_TRUE(d.Equation_Button->isEnabled());
}

TEST(SliderPlotDialogSources, AddPassesTheUnfilteredRowAndTheAnswerBecomesTheOneTrace) {
    SliderDialogFixture f;
    f.script.Answer("pvs_slider_plot_dialog_add_cb", [](const FakeScriptLibrary::CallT& call) {
        return FakeScriptLibrary::Texts({"added"})(call);
    });
    SliderPlotDialogC& d = f.Open("sweeps");
    f.TypeEquation("first");
    // The pattern drops "freq" and keeps three names, so filtered and full row numbers now differ
    // by one.
    d.searchBox->setText("v*");
    ASSERT_EQ(listedNames(d.Datasets_List), (QStringList{"Vs", "vout", "v"}));
    // Row 2 of the filtered view is "v", which is row 3 of the full list; the callback must
    // receive 3.
    d.Datasets_List->setCurrentIndex(d.Datasets_List->model()->index(2, 0));
    d.Add_Button->click();
    const FakeScriptLibrary::CallT* add = f.script.Last("pvs_slider_plot_dialog_add_cb");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Text(1), "sweeps");
    EXPECT_EQ(pvsScriptValueText(add->args[2].value()), "list(\"v\")");
    EXPECT_EQ(pvsScriptValueText(add->args[3].value()), "list(3)");
    EXPECT_EQ(traceRows(d.Traces_List), QStringList{"added"});
    // The dialog holds one trace, so the added one replaces "first", and the replaced name is kept
    // among the deleted ones.
    EXPECT_EQ(pvsScriptValueText(d.DeletedTraces().list()), "list(\"first\")");
    EXPECT_FALSE(d.Add_Button->isEnabled());
}

// Answers that are no choice of the user's leave the trace as it was.
TEST(SliderPlotDialogTrace, FailedOrEmptyAnswersKeepTheTrace) {
    // Each row sets a script answer, performs one action and names the trace expected afterwards.
    // The row answering "w" is the counterpart: a usable answer does replace the trace, which
    // shows that the click really reaches the script.
    const struct {
        const char* what;
        void (*answer)(FakeScriptLibrary&);
        void (*act)(SliderPlotDialogC&);
        QStringList rows;
    } cases[] = {
        {"trace options fail",
         [](FakeScriptLibrary& s) { s.Fail("pvs_plotdialog_trace_cb"); },
         [](SliderPlotDialogC& d) { d.TraceOpt_Button->click(); },
         {"v"}},
        {"trace options answer nothing",
         [](FakeScriptLibrary& s) { s.AnswerText("pvs_plotdialog_trace_cb", ""); },
         [](SliderPlotDialogC& d) { d.TraceOpt_Button->click(); },
         {"v"}},
        {"trace options answer the trace marked invalid",
         [](FakeScriptLibrary& s) { s.AnswerText("pvs_plotdialog_trace_cb", "v <invalid>"); },
         [](SliderPlotDialogC& d) { d.TraceOpt_Button->click(); },
         {"v"}},
        {"trace options answer another trace",
         [](FakeScriptLibrary& s) { s.AnswerText("pvs_plotdialog_trace_cb", "w"); },
         [](SliderPlotDialogC& d) { d.TraceOpt_Button->click(); },
         {"w"}},
        {"an equation refused",
         [](FakeScriptLibrary& s) {
             // An empty list is how the script refuses an equation, as opposed to failing
             // outright.
             s.Answer("custom_expression_button_callback_qt", FakeScriptLibrary::Texts({}));
         },
         [](SliderPlotDialogC& d) {
             // The text must be set first, because click() does nothing on a disabled button.
             d.equationBox->setText("v(");
             d.Equation_Button->click();
         },
         {"v"}},
        {"an equation callback that fails",
         [](FakeScriptLibrary& s) { s.Fail("custom_expression_button_callback_qt"); },
         [](SliderPlotDialogC& d) {
             d.equationBox->setText("v(");
             d.Equation_Button->click();
         },
         {"v"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderDialogFixture f;
        SliderPlotDialogC& d = f.Open("sweeps");
        // Done before c.answer, because the equation callback must still succeed here to create
        // the trace "v" that the row then tries to disturb.
        f.TypeEquation("v");
        d.Traces_List->setCurrentRow(0);
        c.answer(f.script);
        c.act(d);
        EXPECT_EQ(traceRows(d.Traces_List), c.rows);
        // The equation line ends up empty even when the equation was refused or its callback
        // failed, so the rejected text is not kept.
        EXPECT_TRUE(d.equationBox->text().isEmpty());
    }
}

TEST(SliderPlotDialogTrace, DeleteMovesTheEntryToTheDeletedNamesAndOkHandsAnEmptyTraceList) {
    SliderDialogFixture f;
    SliderPlotDialogC& d = f.Open("sweeps");
    f.TypeEquation("v");
    d.Traces_List->setCurrentRow(0);
    d.Delete_Button->click();
    EXPECT_EQ(d.Traces_List->count(), 0);
    EXPECT_FALSE(d.Delete_Button->isEnabled());
    // With no trace left there is nothing to offer as a sweep either.
    EXPECT_EQ(d.Sweep_ComboBox->count(), 0);
    d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    const FakeScriptLibrary::CallT* ok = f.script.Last("edit_slider_plot_ok_callback_qt");
    ASSERT_NE(ok, nullptr);
    // The OK callback is still called without a trace and receives empty lists, not missing
    // arguments.
    EXPECT_EQ(pvsScriptValueText(ok->args[0].value()), "list()");
    EXPECT_EQ(pvsScriptValueText(ok->args[1].value()), "list()");
    // Works on a duplicate of the recorded argument, so wrapping it as a list leaves the recorded
    // call untouched. The deleted name travels inside this record, not as an argument of its own.
    ZslListC record = ZslListC::Wrap(aval_dup_value(ok->args[2].value()), true);
    EXPECT_EQ(pvsScriptValueText(record.GetItem(SliderPlotDialogC::DeletedTracesItemE).value()),
              "list(\"v\")");
}

TEST(SliderPlotDialogOptions, AutoScaleDisablesTheRangeFields) {
    SliderDialogFixture f;
    SliderPlotDialogC& d = f.Open("sweeps");
    // The titles are included, so a label is greyed together with its field.
    QWidget* range[] = {d.Scaleopt_Min,       d.Scaleopt_Max,       d.Scaleopt_Step,
                        d.Scaleopt_Min_Title, d.Scaleopt_Max_Title, d.Scaleopt_Step_Title};
    // Both directions are covered: switching off must enable the fields, and switching on again
    // must disable them. A check box signals only real changes, so the first true also covers a
    // dialog that opened with it already set.
    for (bool autoScale : {true, false, true}) {
        d.Auto_Scale_Checkbox->setChecked(autoScale);
        for (QWidget* w : range)
            EXPECT_EQ(w->isEnabled(), !autoScale) << w->objectName().toStdString();
    }
}

TEST(SliderPlotDialogClosing, CancelEscapeAndTheCloseBoxCancelOnceOkOnlyOks) {
    // Each way of closing names how often the OK and the cancel callback must run; exactly one of
    // them runs, and once.
    const struct {
        const char* way;
        void (*close)(SliderPlotDialogC&);
        int ok, cancel;
    } ways[] = {
        {"Cancel",
         [](SliderPlotDialogC& d) {
             QTest::mouseClick(d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel), Qt::LeftButton);
         },
         0, 1},
        {"Escape", [](SliderPlotDialogC& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0, 1},
        {"close box", [](SliderPlotDialogC& d) { d.close(); }, 0, 1},
        {"OK",
         [](SliderPlotDialogC& d) {
             QTest::mouseClick(d.PlotDialog_Ok->button(QDialogButtonBox::Ok), Qt::LeftButton);
         },
         1, 0},
        {"Return in the title",
         [](SliderPlotDialogC& d) {
             // A widget gets the keyboard focus only in the active window, so the window is
             // activated before setFocus.
             QApplication::setActiveWindow(&d);
             d.Title_Box->setFocus();
             QTest::keyClick(d.Title_Box, Qt::Key_Return);
         },
         1, 0},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        SliderDialogFixture f;
        SliderPlotDialogC& d = f.Open("sweeps");
        d.show();
        w.close(d);
        // A second close on a dialog that is already closed must add no call: Cancel stays at 1,
        // and after OK the cancel count stays at 0.
        d.close();
        EXPECT_EQ(f.script.Count("edit_slider_plot_ok_callback_qt"), w.ok);
        EXPECT_EQ(f.script.Count("edit_slider_plot_cancel_callback_qt"), w.cancel);
        EXPECT_FALSE(d.isVisible());
    }
}

// Return in the title line accepts the dialog, but in the equation line it must not, or finishing
// an equation could close the dialog by accident.
TEST(SliderPlotDialogClosing, ReturnInTheEmptyEquationLineOnlyKeepsTheFocusThere) {
    SliderDialogFixture f;
    SliderPlotDialogC& d = f.Open("sweeps");
    d.show();
    QApplication::setActiveWindow(&d);
    d.equationBox->setFocus();
    QTest::keyClick(d.equationBox, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.equationBox);
    EXPECT_EQ(f.script.Count("edit_slider_plot_ok_callback_qt"), 0);
    d.close();
}

TEST(SliderPlotDialogClosing, TheFirstOpeningHasTheFormsSizeLaterOnesTheLastGeometry) {
    // The saved geometry is shared between dialogs and outlives them, so what earlier tests left
    // has to go before a first opening can be checked.
    SliderPlotDialogC::SavedGeometry().clear();
    SliderDialogFixture f;
    SliderPlotDialogC& first = f.Open("sweeps");
    first.show();
    // The form's size, or larger where the font needs it.
    EXPECT_EQ(first.size(), first.minimumSize());
    // Lower bounds only, since a larger font may make the form grow.
    EXPECT_GE(first.width(), 430);
    EXPECT_GE(first.height(), 480);
    // Makes the size differ clearly from the form's own, so that the second dialog can match it
    // only by restoring it.
    first.resize(first.width() + 200, first.height() + 80);
    const QSize resized = first.size();
    // Closed before the next Open, which destroys this dialog; from then on first must not be
    // used.
    first.close();
    SliderPlotDialogC& second = f.Open("sweeps");
    second.show();
    EXPECT_EQ(second.size(), resized);
    second.close();
}

} // namespace
