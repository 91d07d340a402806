// The "Plot Traces & Attributes" dialog under a scripted library: what it shows at opening, what OK,
// Cancel and the keys hand back, and what the variable sources pass to the script.
#include "FakeScriptLibrary.h"
#include "VariableTreeSupport.h"

#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/PlotDialogOption.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TraceListWidget.h"
#include "dialogs/plot/TreeWidget.h"
#include "model/ZslListItemC.h"
#include "guikit/OverlayWidget.h"
#include "system/pvs_user_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A plot record with the items the dialog reads.
ZslListC plotRecordOf(const char* dataset, const QStringList& traces, int64_t kind = 118) {
    // Only the dataset, the trace names and the plot type are filled in. The other items stay as
    // created, so the record carries no plot handle; the test of faults relies on that.
    ZslListC record = ZslListC::Create(25);
    record.Item(PlotDialog::DatasetItemE).SetString(dataset);
    ZslListC names = ZslListC::Create(0);
    for (const QString& t : traces) names.Append(ZslValueC::FromString(t.toLocal8Bit().constData()));
    record.Item(PlotDialog::TracesItemE).SetList(names);
    record.Item(PlotDialog::PlotTypeItemE).SetInteger(kind);
    return record;
}

QStringList rowsOf(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows.append(list->item(i)->text());
    return rows;
}

// Goes through the view's own model, so it gives the rows left after filtering, in the order
// shown.
QStringList shownNames(const QListView* view) {
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(); ++r) names.append(view->model()->index(r, 0).data().toString());
    return names;
}

// Messages the dialog gives, recorded instead of shown.
struct ToldMessages {
    std::vector<std::string> texts;
    PvsMessageAnswererT before;
    ToldMessages() {
        // The recorder keeps a pointer to this object, so a ToldMessages must stay where it was
        // constructed for as long as it is installed.
        before = pvs_set_message_answerer([this](PvsMessageKindE, const QString&, const QString& text) {
            texts.push_back(text.toStdString());
            return 0;
        });
    }
    // The former answerer is back before texts is destroyed, as a destructor's body runs ahead of
    // its members' destruction.
    ~ToldMessages() { pvs_set_message_answerer(before); }
};

// Members are destroyed in reverse order, so the order matters: dialog goes first, while link,
// script and the message recorder it may still use are alive.
struct PlotDialogFixture {
    // Every message the dialog gives is recorded, not shown.
    ToldMessages told;
    FakeScriptLibrary script;
    MemoryDatasetLink link;
    std::unique_ptr<PlotDialog> dialog;

    PlotDialogFixture() {
        // "FREQ" and "freqShift" differ in case for the filter test, and the two v(...) names do
        // not start at row 0, so a filtered row number differs from the unfiltered one.
        link.Add("bandpass", {"FREQ", "v(out)", "v(in)", "i(r1)", "freqShift"});
        link.Add("other", {"time", "v(x)"});
        for (const char* recorded : {"edit_plot_ok_callback_qt", "edit_plot_cancel_callback_qt", "pvs_plotdialog_tree_add_cb"})
            script.AnswerNothing(recorded);
        // These two names fill the first places of the chooser, followed by the datasets of link.
        // "bandpass" therefore has index 2 and "other" index 3.
        script.Answer("pvs_is_predefined_dataset", [](const FakeScriptLibrary::CallT& call) {
            return ZslValueC::FromInteger(call.Text(0) == "Equations" || call.Text(0) == "Predefined Equations");
        });
        // Equations has two variables; any other predefined dataset has a single one.
        script.Answer("dataset_predefined_list_callback", [](const FakeScriptLibrary::CallT& call) {
            if (call.Text(0) == "Equations") return FakeScriptLibrary::Texts({"eq1", "gain"})(call);
            return FakeScriptLibrary::Texts({"PVS_FileName"})(call);
        });
    }
    // Builds the record and replaces the fixture's dialog. A reference from an earlier call is
    // dead afterwards, because the assignment deletes the former dialog. Without withLink the
    // dialog gets a null dataset link.
    PlotDialog& Open(const char* dataset, const QStringList& traces, int64_t kind = 118, bool withLink = true) {
        ZslListC record = plotRecordOf(dataset, traces, kind);
        ZslValueC context = ZslValueC::FromString("context");
        dialog = std::make_unique<PlotDialog>(nullptr, withLink ? &link : nullptr, "/data", context.value(),
                                              record.list());
        return *dialog;
    }
    // The numbers are rows of the view, thus counted after filtering. Rows are added to the
    // selection one by one in the order given, and the Add test expects that order in the script's
    // arguments.
    void SelectListRows(std::initializer_list<int> rows) {
        QItemSelectionModel* s = dialog->Datasets_List->selectionModel();
        s->clearSelection();
        for (int r : rows) s->select(dialog->Datasets_List->model()->index(r, 0), QItemSelectionModel::Select);
    }
};

// An empty dataset name and a single blank both fall back to "Equations" at index 0. A name the
// chooser does not hold leaves it without a current item, which Qt reports as -1.
TEST(PlotDialogOpening, TheChooserAndTheListFollowThePlotsDataset) {
    const struct {
        const char* dataset;
        int chooserIndex;
        QStringList listed;
    } cases[] = {
        {"", 0, {"eq1", "gain"}},
        {" ", 0, {"eq1", "gain"}},
        {"other", 3, {"time", "v(x)"}},
        // Not among the chooser's datasets: no item shown, its variables still listed.
        {"missing", -1, {}},
    };
    for (const auto& c : cases) {
        PlotDialogFixture f;
        PlotDialog& d = f.Open(c.dataset, {"v(out)"});
        EXPECT_EQ(d.Datasets_Combox->currentIndex(), c.chooserIndex) << c.dataset;
        EXPECT_EQ(shownNames(d.Datasets_List), c.listed) << c.dataset;
        EXPECT_EQ(d.Datasets_Combox->itemText(0), "Equations");
        EXPECT_EQ(d.Datasets_Combox->itemText(1), "Predefined Equations");
        EXPECT_EQ(rowsOf(d.Traces_List), QStringList{"v(out)"});
        EXPECT_TRUE(d.Linear_Button->isChecked());
        EXPECT_TRUE(d.Antenna_Button->isEnabled());
    }
}

// Follows one list through all steps: a b c d loses "b" and becomes a c d, moving row 2 up gives a
// d c, and OK hands the rows over from last to first as c d a.
TEST(PlotDialogClosing, OkHandsTheRowsLastFirstAndTheDeletedNames) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {"a", "b", "c", "d"});
    d.show();
    d.Traces_List->item(1)->setSelected(true);
    d.deleteClicked();
    EXPECT_EQ(rowsOf(d.Traces_List), (QStringList{"a", "c", "d"}));
    d.Traces_List->setCurrentRow(2);
    d.moveUpClicked();
    EXPECT_EQ(rowsOf(d.Traces_List), (QStringList{"a", "d", "c"}));
    // The top row has nowhere to go, so moving it up must leave the list as it is.
    d.Traces_List->setCurrentRow(0);
    d.moveUpClicked();
    EXPECT_EQ(rowsOf(d.Traces_List), (QStringList{"a", "d", "c"}));
    QTest::mouseClick(d.PlotDialog_Ok->button(QDialogButtonBox::Ok), Qt::LeftButton);
    const FakeScriptLibrary::CallT* ok = f.script.Last("edit_plot_ok_callback_qt");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->args.size(), 4u);
    EXPECT_EQ(pvsScriptValueText(ok->args[1].value()), "list(\"c\", \"d\", \"a\")");
    // The third argument is the plot record. It must now name "b" among the deleted traces,
    // because the list of remaining rows alone does not tell the script what was removed.
    ZslListC record = ZslListC::Wrap(aval_dup_value(ok->args[2].value()), true);
    EXPECT_EQ(pvsScriptValueText(record.GetItem(PlotDialog::DeletedTracesItemE).value()), "list(\"b\")");
    // OK closes the dialog too, and that closing must not be reported as a cancel.
    EXPECT_EQ(f.script.Count("edit_plot_cancel_callback_qt"), 0);
    EXPECT_FALSE(d.isVisible());
}

TEST(PlotDialogClosing, CancelEscapeAndTheCloseBoxCancelOnce) {
    const struct {
        const char* way;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the dialog as their argument.
        void (*close)(PlotDialog&);
    } ways[] = {
        {"Cancel", [](PlotDialog& d) {
             QTest::mouseClick(d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel), Qt::LeftButton);
         }},
        {"Escape", [](PlotDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](PlotDialog& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        PlotDialogFixture f;
        PlotDialog& d = f.Open("bandpass", {"v(out)"});
        d.show();
        w.close(d);
        // Closing once more after the dialog has already ended must not send a second cancel.
        d.close();
        EXPECT_EQ(f.script.Count("edit_plot_cancel_callback_qt"), 1) << w.way;
        EXPECT_EQ(f.script.Count("edit_plot_ok_callback_qt"), 0) << w.way;
    }
}

TEST(PlotDialogClosing, ReturnInTheTitleRunsOk) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {"v(out)"});
    d.show();
    // Focus can only be given to a widget in the active window, so the dialog is made active
    // before the title gets the focus.
    QApplication::setActiveWindow(&d);
    d.Title_Box->setFocus();
    QTest::keyClick(d.Title_Box, Qt::Key_Return);
    // Exactly one call: Return must not run OK once for the line edit and again for the default
    // button.
    EXPECT_EQ(f.script.Count("edit_plot_ok_callback_qt"), 1);
    EXPECT_EQ(f.script.Count("edit_plot_cancel_callback_qt"), 0);
}

TEST(PlotDialogClosing, TheFirstOpeningHasTheFormsSizeLaterOnesTheLastGeometry) {
    // The geometry is shared by all PlotDialog objects, so closing a dialog in an earlier test
    // could have left one here. Cleared, it makes the first dialog use the form's own size.
    PlotDialog::SavedGeometry().clear();
    PlotDialogFixture f;
    PlotDialog& first = f.Open("bandpass", {});
    first.show();
    EXPECT_EQ(first.size(), QSize(553, 519));
    first.resize(700, 600);
    // Closing is what stores the size. The next Open() deletes this dialog, so first must not be
    // used after it.
    first.close();
    PlotDialog& second = f.Open("bandpass", {});
    second.show();
    EXPECT_EQ(second.size(), QSize(700, 600));
    second.close();
}

// A plain text is searched for anywhere in the name, just as if it stood between two asterisks.
// Case is ignored: "FREQ" also finds "freqShift".
TEST(PlotDialogSources, FilterTextsWithAndWithoutWildcardsShowTheSameNames) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {});
    d.setListFilter("FREQ");
    const QStringList plain = shownNames(d.Datasets_List);
    d.setListFilter("*FREQ*");
    EXPECT_EQ(shownNames(d.Datasets_List), plain);
    EXPECT_EQ(plain, (QStringList{"FREQ", "freqShift"}));
}

// The script needs the row numbers of the unfiltered list. The filter "v(*" shows v(out) and v(in)
// as rows 0 and 1, but behind "FREQ" they are rows 1 and 2. Selecting 1 and then 0 must therefore
// pass v(in), v(out) with 2, 1.
TEST(PlotDialogSources, AddOfFilteredRowsPassesTheirUnfilteredRows) {
    PlotDialogFixture f;
    // Hands the names it was given straight back. The rows that appear in Traces_List are those
    // the script returns, so without this answer none could be checked.
    f.script.Answer("pvs_plotdialog_add_cb", [](const FakeScriptLibrary::CallT& call) {
        return ZslValueC::Wrap(aval_dup_value(call.args[2].value()), true);
    });
    PlotDialog& d = f.Open("bandpass", {});
    d.setListFilter("v(*");
    ASSERT_EQ(shownNames(d.Datasets_List), (QStringList{"v(out)", "v(in)"}));
    f.SelectListRows({1, 0});
    d.addClicked();
    const FakeScriptLibrary::CallT* add = f.script.Last("pvs_plotdialog_add_cb");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Text(1), "bandpass");
    EXPECT_EQ(pvsScriptValueText(add->args[2].value()), "list(\"v(in)\", \"v(out)\")");
    EXPECT_EQ(pvsScriptValueText(add->args[3].value()), "list(2, 1)");
    EXPECT_EQ(rowsOf(d.Traces_List), (QStringList{"v(in)", "v(out)"}));
    // Adding leaves nothing to add, so the button must be off until something is selected again.
    EXPECT_FALSE(d.Add_Button->isEnabled());
}

TEST(PlotDialogSources, AfterDatasetSwitchesOnePressRunsOneCallback) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {});
    // Switches to index 3, 2 and 3 again. If every switch connected the selection signal once
    // more, the single press below would run the callback several times.
    for (int k = 0; k < 3; ++k) d.Datasets_Combox->setCurrentIndex(k % 2 ? 2 : 3);
    f.script.Answer("pvs_plotdialog_vairableinfo_cb", FakeScriptLibrary::Text("info"));
    d.variableinfoClicked();
    // Forgets the calls made by opening the variable information, so the count covers the mouse
    // press alone.
    f.script.ClearCalls();
    d.show();
    const QRect row = d.Datasets_List->visualRect(d.Datasets_List->model()->index(1, 0));
    // An item view receives its mouse events on the viewport, and visualRect() gives its result in
    // the viewport's coordinates.
    QTest::mouseClick(d.Datasets_List->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(f.script.Count("pvs_plotdialog_vairableinfo_cb"), 1);
    d.varcloseClicked();
}

// The Hierarchy view passes qualified names; a path only ends with a variable at a dot.
TEST(PlotDialogSources, TheTreePassesQualifiedNames) {
    PlotDialogFixture f;
    // "c" stands before "xc" and is also its ending, so matching a path by its last letters alone
    // would pick the wrong variable.
    f.link.Add("ds", {"c", "xc"});
    PlotDialog& d = f.Open("", {});
    // Index 1 is the Hierarchy view, so the names come from the tree instead of the flat list.
    d.Model_Combox->setCurrentIndex(1);
    auto* model = d.treeWidget->itemModel();
    ASSERT_NE(model, nullptr);
    // Only used in failure messages, where it shows which rows the tree really had.
    QStringList outline = pvsTreeOutline(model->invisibleRootItem());
    QTreeView* tree = d.datasetsTree;
    // Goes down the tree one name per level, starting at the invalid index that stands for the
    // root, then selects the row found and makes it current. The result is false if the last name
    // was not found, which ends the test at the ASSERT around the call.
    auto select = [&](const QStringList& path) {
        QModelIndex at;
        for (const QString& part : path) {
            const QAbstractItemModel* m = tree->model();
            QModelIndex next;
            for (int r = 0; r < m->rowCount(at); ++r)
                if (m->index(r, 0, at).data().toString() == part) next = m->index(r, 0, at);
            at = next;
        }
        tree->selectionModel()->clearSelection();
        tree->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tree->setCurrentIndex(at);
        return at.isValid();
    };
    ASSERT_TRUE(select({"Equations", "eq1"})) << outline.join("\n").toStdString();
    d.addClicked();
    const FakeScriptLibrary::CallT* add = f.script.Last("pvs_plotdialog_tree_add_cb");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(pvsScriptValueText(add->args[1].value()), "list(\"Equations\")");
    // The name passed has three parts joined by "::": the variable after an asterisk, its dataset,
    // and the variable again. The argument before it lists the dataset.
    EXPECT_EQ(pvsScriptValueText(add->args[2].value()), "list(\"*eq1::Equations::eq1\")");
    // The row xc of ds is the variable xc, never the variable c listed before it.
    ASSERT_TRUE(select({"Datasets", "ds", "xc"})) << outline.join("\n").toStdString();
    d.addClicked();
    // Fetched again, because the pointer from before belongs to the first Add.
    add = f.script.Last("pvs_plotdialog_tree_add_cb");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(pvsScriptValueText(add->args[2].value()), "list(\"*xc::ds::xc\")");
}

TEST(PlotDialogSources, TheEquationLineAddsItsTextAndClears) {
    PlotDialogFixture f;
    // Gives the typed text back as a list of one name. The new row comes from this answer and not
    // from the line itself.
    f.script.Answer("custom_expression_button_callback_qt", [](const FakeScriptLibrary::CallT& call) {
        return FakeScriptLibrary::Texts({QString::fromStdString(call.Text(1))})(call);
    });
    PlotDialog& d = f.Open("bandpass", {});
    // The button follows the text: off while the line is empty, on as soon as it holds something,
    // and off again once adding has cleared it.
    EXPECT_FALSE(d.Equation_Button->isEnabled());
    d.equationBox->setText("db(v(out))");
    EXPECT_TRUE(d.Equation_Button->isEnabled());
    d.equationClicked();
    EXPECT_EQ(rowsOf(d.Traces_List), QStringList{"db(v(out))"});
    EXPECT_TRUE(d.equationBox->text().isEmpty());
    EXPECT_FALSE(d.Equation_Button->isEnabled());
}

// A record without the plot's handle, or a window without datasets: one clear message each, and the
// dialog still sets up traces.
TEST(PlotDialogFaults, AMissingPlotOrDatasetLinkIsToldOnceAndTheDialogStillWorks) {
    const struct {
        const char* dataset;
        bool link;
        // A null pointer here means that no message at all may come. This is the case for the
        // empty dataset name, which needs no link because it falls back to "Equations".
        const char* told; // a piece of the one message, or none
    } cases[] = {
        {"bandpass", true, "The plot of this dialog is not known"},
        {"bandpass", false, "The variables of \"bandpass\" cannot be listed"},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataset) + (c.link ? " with link" : " without link"));
        PlotDialogFixture f;
        std::vector<std::string>& told = f.told.texts;
        // Without a handle no rectangular options can load: only the no-link case opens a list plot.
        PlotDialog& d = f.Open(c.dataset, {"v(out)"}, c.link ? 118 : 121, c.link);
        d.show();
        if (c.link) {
            // Two changes of plot type, each of which could complain about the unknown plot. The
            // check below still allows one message in total.
            d.Linear_Button->click();
            d.Stack_Button->click();
        }
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(f.script.Count("edit_plot_ok_callback_qt"), 1);
        if (!c.told) {
            // gtest evaluates the text after << only on failure, when told is not empty, so
            // front() is not reached on an empty vector.
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        }
        EXPECT_EQ(d.Datasets_Combox->itemText(0), "Equations");
    }
}

// An unknown plot type leaves every options tab disabled and loads none; the buttons still switch.
TEST(PlotDialogOptions, AnUnknownTypeCodeEnablesNoTabUntilAButtonIsPressed) {
    PlotDialogFixture f;
    // Registered before opening, so a callback sent too early, while the dialog is still being set
    // up, would be counted below.
    f.script.AnswerNothing("edit_plot_type_callback_qt");
    PlotDialog& d = f.Open("bandpass", {}, 123);
    PlotDialogOption& o = *d.options;
    // -1 means that no tab is enabled. The list tab is still the current one, so the current index
    // alone does not tell whether a tab can be used.
    EXPECT_EQ(o.EnabledTab(), -1);
    EXPECT_EQ(o.Plotoption_Main->currentIndex(), PlotDialogOption::ListTabE);
    for (QToolButton* b : {d.Linear_Button, d.Polar_Button, d.Smith_Button, d.Stack_Button, d.List_Button})
        EXPECT_FALSE(b->isChecked());
    // Opening must not report a type change to the script; only a button press does.
    EXPECT_EQ(f.script.Count("edit_plot_type_callback_qt"), 0);
    d.List_Button->click();
    EXPECT_EQ(o.EnabledTab(), PlotDialogOption::ListTabE);
    const FakeScriptLibrary::CallT* call = f.script.Last("edit_plot_type_callback_qt");
    ASSERT_NE(call, nullptr);
    // The first argument is the number of the tab that was switched to.
    EXPECT_EQ(call->Integer(0), PlotDialogOption::ListTabE);
}

// The keyboard walks the dialog as the eye does: chooser, filter, list, Add, traces, OK.
TEST(PlotDialogLayout, TabOrderFollowsTheWayOfWork) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {"v(out)"});
    QWidget* ok = d.PlotDialog_Ok->button(QDialogButtonBox::Ok);
    const std::vector<QWidget*> wanted = {d.Datasets_Combox, d.searchBox, d.Datasets_List,
                                          d.Add_Button,      d.Traces_List, ok};
    std::vector<QWidget*> met;
    QWidget* w = d.Datasets_Combox;
    // Notes the wanted widgets in the order the focus chain meets them and passes over the rest,
    // so other widgets may lie between them. The limit of 500 steps ends the search if one is not
    // in the chain; met is then too short and the comparison fails.
    for (int steps = 0; steps < 500 && met.size() < wanted.size(); ++steps, w = w->nextInFocusChain())
        if (std::find(wanted.begin(), wanted.end(), w) != wanted.end() &&
            std::find(met.begin(), met.end(), w) == met.end())
            met.push_back(w);
    EXPECT_EQ(met, wanted);
}

// The guide's three notes each lie inside the dialog, clear of each other and of the other notes'
// targets, and point at their own targets.
TEST(PlotDialogLayout, TheGuideNotesDoNotCoverEachOther) {
    PlotDialogFixture f;
    // Has to be answered before Open(), because this is what makes the dialog put the guide over
    // itself.
    f.script.AnswerInteger("pvs_get_display_plot_options_overlay", 1);
    PlotDialog& d = f.Open("bandpass", {"v(out)"});
    d.show();
    auto* overlay = d.findChild<OverlayWidget*>();
    ASSERT_NE(overlay, nullptr);
    // Must hold before going on: the loops below index the notes and targets from 0 to 2.
    ASSERT_EQ(overlay->itemCount(), 3);
    const std::vector<QRect> notes = overlay->NoteRects();
    QWidget* targets[] = {d.Datasets_List, d.Add_Button, d.PlotDialog_Ok};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(overlay->item(i)->text().toStdString());
        // Ties each note to its target by position, so the order of targets is the order in which
        // the overlay holds its notes.
        EXPECT_EQ(overlay->item(i)->targetWidget(), targets[i]);
        EXPECT_TRUE(overlay->rect().contains(notes[size_t(i)]));
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;
            EXPECT_FALSE(notes[size_t(i)].intersects(notes[size_t(j)])) << j;
            // A note is not compared with its own target, since j == i is skipped; only covering
            // another note's target counts as a fault.
            EXPECT_FALSE(notes[size_t(i)].intersects(overlay->TargetRect(j))) << j;
        }
    }
}

// In the rectangular and stacked options tabs the keyboard goes down the list column, then down the
// fields column.
TEST(PlotDialogLayout, OptionsTabOrderGoesDownEachColumn) {
    PlotDialogFixture f;
    PlotDialog& d = f.Open("bandpass", {});
    PlotDialogOption& o = *d.options;
    // Each column begins with its axis list, where the walk below starts. The order inside a
    // column is the order expected from Tab.
    const std::vector<std::vector<QWidget*>> columns = {
        std::vector<QWidget*>{o.Linear_Axis_List, o.Linear_Addaxis_Button, o.Axis_Label_Box, o.Axis_Label_Attribute, o.Auto_scale,
         o.Scaleopt_Min, o.Scaleopt_Max, o.Scaleopt_Step, o.Linear_Scale, o.Linear_Grid_Button,
         o.Linear_Plot_Logo_Button},
        std::vector<QWidget*>{o.Stack_Axis_List, o.Stack_Axis_Label_Box, o.Stack_Axis_Label_Attribute, o.Stack_Axis_Auto, o.Stack_Axis_Min,
         o.Stack_Axis_Max, o.Stack_Axis_Step, o.Stack_Scale_Linear, o.Stack_Grid_Button, o.Stack_Plot_Logo_Button},
    };
    for (const auto& wanted : columns) {
        std::vector<QWidget*> met;
        QWidget* w = wanted.front();
        // nextInFocusChain() also visits hidden and disabled widgets, so the stacked tab can be
        // walked although the rectangular one is in front. What belongs to neither the column nor
        // its order is passed over.
        for (int steps = 0; steps < 500 && met.size() < wanted.size(); ++steps, w = w->nextInFocusChain())
            if (std::find(wanted.begin(), wanted.end(), w) != wanted.end() &&
                std::find(met.begin(), met.end(), w) == met.end())
                met.push_back(w);
        EXPECT_EQ(met, wanted) << wanted.front()->objectName().toStdString();
    }
}

} // namespace
