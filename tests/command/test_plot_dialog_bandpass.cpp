// The "Plot Traces & Attributes" dialog over the band-pass example's plot, opened by a double click
// through the real controller: the trace order and the rectangular tab's axis fields reach the plot as
// one undo step, and Cancel leaves the plot exactly as it was.
#include "PlotDialogWorldTest.h"

#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "dialogs/plot/TraceListWidget.h"
#include "model/TransactionC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "system/pvs_user_messages.h"
#include "ui/InputWords.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <optional>

namespace {

class BandPassDialog : public PlotDialogWorldTest {
protected:
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        plot = OpenBandPassExample();
        ASSERT_NE(plot, nullptr);
    }
    PVaxisC* Axis(const char* name) { return dynamic_cast<RcsC*>(plot)->FindAxisByName(name); }
    // Chooses the axis in the rectangular tab's list as a click does.
    static void ChooseAxis(PlotDialogOption& o, const QString& name) {
        const QList<QListWidgetItem*> items = o.Linear_Axis_List->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        o.Linear_Axis_List->setCurrentItem(items.front());
    }
    static void Type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void Ok(PlotDialog& d) { d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click(); }
    PVgocC* plot = nullptr;
};

TEST_F(BandPassDialog, MoveUpThenOkDrawsTheTracesInTheRowsOrderAndOneUndoRestoresIt) {
    ASSERT_EQ(TraceNames(plot), (std::vector<std::string>{"dB(v(out))", "phase(v(out))"}));
    const size_t undo = UndoNames().size();
    std::vector<std::string> rows;
    WhenTheDialogOpens([&rows](PlotDialog& d) {
        for (int i = 0; i < d.Traces_List->count(); ++i) rows.push_back(d.Traces_List->item(i)->text().toStdString());
        d.Traces_List->setCurrentRow(1);
        d.Move_Up_Button->click();
        Ok(d);
    });
    DoubleClickOn(plot);
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"dB(v(out))", "phase(v(out))"}));
    EXPECT_EQ(TraceNames(plot), (std::vector<std::string>{"phase(v(out))", "dB(v(out))"}));
    ASSERT_EQ(UndoNames().size(), undo + 1);
    Entry().undoStack->Undo();
    for (PVgocC* kid : Kids())
        if (dynamic_cast<RcsC*>(kid)) plot = kid;
    EXPECT_EQ(TraceNames(plot), (std::vector<std::string>{"dB(v(out))", "phase(v(out))"}));
}

TEST_F(BandPassDialog, TypedYRangeIsWrittenInOrderAndOneUndoBringsTheOldRangeBack) {
    const double oldMin = Axis("Y Axis")->Minimum(), oldMax = Axis("Y Axis")->Maximum();
    const size_t undo = UndoNames().size();
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        EXPECT_EQ(o.EnabledTab(), PlotDialogOption::LinearTabE);
        ChooseAxis(o, "Y Axis");
        o.Auto_scale->setChecked(false);
        EXPECT_TRUE(o.Scaleopt_Min->isEnabled());
        Type(o.Scaleopt_Min, "10");
        Type(o.Scaleopt_Max, "-40");
        Ok(d);
    });
    DoubleClickOn(plot);
    ASSERT_EQ(dialogsWorked, 1);
    PVaxisC* y = Axis("Y Axis");
    EXPECT_EQ(y->Minimum(), -40);
    EXPECT_EQ(y->Maximum(), 10);
    EXPECT_FALSE(y->Autoscale());
    ASSERT_EQ(UndoNames().size(), undo + 1);
    Entry().undoStack->Undo();
    for (PVgocC* kid : Kids())
        if (dynamic_cast<RcsC*>(kid)) plot = kid;
    EXPECT_EQ(Axis("Y Axis")->Minimum(), oldMin);
    EXPECT_EQ(Axis("Y Axis")->Maximum(), oldMax);
}

// Cancel after looking at every tab and editing an axis: the plot is as it was, no axis was made.
TEST_F(BandPassDialog, CancelLeavesThePlotExactlyAsItWas) {
    // A first opening lets the plot lay itself out on the page, which is no change of the dialog's.
    WhenTheDialogOpens([](PlotDialog& d) { d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click(); });
    DoubleClickOn(plot);
    const std::string before = SnapshotOf(plot);
    const size_t undo = UndoNames().size();
    WhenTheDialogOpens([](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        ChooseAxis(o, "X Axis");
        Type(o.Axis_Label_Box, "Hz");
        for (QAbstractButton* b : {(QAbstractButton*)d.Stack_Button, (QAbstractButton*)d.Linear_Button}) b->click();
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    });
    DoubleClickOn(plot);
    ASSERT_EQ(dialogsWorked, 2);
    EXPECT_EQ(SnapshotOf(plot), before);
    EXPECT_EQ(UndoNames().size(), undo);
}

// Letters typed where a number belongs: the message names the field and the axis; the old value stays.
TEST_F(BandPassDialog, LettersInANumberFieldAreToldAndTheOldValueStays) {
    double oldMax = 0;
    WhenTheDialogOpens([&oldMax](PlotDialog& d) {
        PlotDialogOption& o = *d.options;
        ChooseAxis(o, "Y Axis");
        o.Auto_scale->setChecked(false);
        oldMax = o.Scaleopt_Max->text().toDouble();
        Type(o.Scaleopt_Max, "abc");
        Type(o.Scaleopt_Min, "-100");
        Ok(d);
    });
    told.clear();
    DoubleClickOn(plot);
    std::vector<std::string> aboutAbc;
    for (const std::string& t : told)
        if (t.find("\"abc\"") != std::string::npos) aboutAbc.push_back(t);
    ASSERT_EQ(aboutAbc.size(), 1u);
    EXPECT_NE(aboutAbc[0].find("Max"), std::string::npos) << aboutAbc[0];
    EXPECT_NE(aboutAbc[0].find("\"Y Axis\""), std::string::npos) << aboutAbc[0];
    EXPECT_EQ(Axis("Y Axis")->Minimum(), -100);
    EXPECT_DOUBLE_EQ(Axis("Y Axis")->Maximum(), oldMax);
}

// Trace Options on a row: the form the user picks replaces the row, and OK gives the plot's trace of the
// old expression the new one, so it keeps its place instead of a new trace standing beside the old one. A
// cancel, an empty answer or one that reads as no expression leave the row and the plot as they were; the
// last two are told.
TEST_F(BandPassDialog, TraceOptionsTurnTheRowsTraceIntoTheChosenForm) {
    const struct {
        std::optional<QString> answer;
        bool told;
        std::vector<std::string> traces;
    } cases[] = {
        {std::nullopt, false, {"dB(v(out))", "phase(v(out))"}},
        {QString(""), true, {"dB(v(out))", "phase(v(out))"}},
        {QString("dB(("), true, {"dB(v(out))", "phase(v(out))"}},
        {QString("dB(v(out))"), false, {"dB(v(out))", "phase(v(out))"}},
        {QString(" mag(v(out)) "), false, {"mag(v(out))", "phase(v(out))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer->toStdString() : "cancelled");
        std::vector<ui::InputQuestionT> asked;
        bool told = false;
        ui::SetInputAnswerer([&](const ui::InputQuestionT& q) -> std::optional<QString> {
            if (q.isMessage) {
                told = true;
                return std::nullopt;
            }
            asked.push_back(q);
            return c.answer;
        });
        std::string row;
        WhenTheDialogOpens([&row](PlotDialog& d) {
            d.Traces_List->setCurrentRow(0);
            d.TraceOpt_Button->click();
            row = d.Traces_List->item(0)->text().toStdString();
            Ok(d);
        });
        DoubleClickOn(plot);
        ui::SetInputAnswerer(nullptr);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(row, c.traces[0]);
        EXPECT_EQ(TraceNames(plot), c.traces);
        if (c.answer && *c.answer == " mag(v(out)) ") {
            // What was offered: each form of the variable under the dB, the row's text proposed.
            EXPECT_EQ(asked[0].title, "Trace Options");
            EXPECT_EQ(asked[0].proposed, "dB(v(out))");
            EXPECT_EQ(asked[0].choiceTexts, (QStringList{"v(out)", "dB(v(out))", "phase(v(out))", "mag(v(out))",
                                                          "real(v(out))", "imag(v(out))"}));
        }
    }
}

} // namespace
