// The Expression Manager over object lists made in the test: rows, their look by status, the change
// records an edit sends to the script library, renames, find filtering and the settings kept on close.
#include "FakeScriptLibrary.h"

#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "system/pvs_user_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QHeaderView>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a list entry with its second string empty. The number 8 makes the dialog show the kind
// "Equation", as the looks table in the first test checks.
ExpressionEntryT equation(const char* text, const char* name, const char* status = "Valid") {
    return {text, "", 8, name, status};
}

// gtest builds a new fixture for each test, so the call counts start at zero and the settings
// folder is empty. The dialog's find history is static and is not reset here.
class ExpressionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go to a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        // Both formats are redirected because a QSettings object made without arguments uses the
        // default format. The paths hold for the whole process and affect only QSettings objects
        // created afterwards, so this must come before a dialog is made.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        library.AnswerNothing("pvs_modify_expression");
        library.AnswerNothing("pvs_select_and_show_object");
    }
    // Reads the source model, where rows keep the order in which they were loaded. Setting the
    // text of such an item counts as a user's edit.
    QStandardItem* Expression(FindEquationDialog& d, int row) { return d.rowModel()->item(row, 0); }
    // Reads through the filter model, so the texts come in the order shown and without hidden
    // rows. A row number here need not match the one that Expression takes.
    std::vector<std::string> Column(FindEquationDialog& d, int column) {
        std::vector<std::string> texts;
        for (int r = 0; r < d.filterModel()->rowCount(); ++r)
            texts.push_back(d.filterModel()->index(r, column).data().toString().toStdString());
        return texts;
    }

    QTemporaryDir settingsDir;
    FakeScriptLibrary library;
};

TEST_F(ExpressionManagerTest, RowsShowKindAndStatusWithTheirLook) {
    const std::vector<ExpressionEntryT> entries = {
        equation("a = 1", "a"),
        equation("b = a*2", "b", "Needs Update"),
        equation("c = q", "c", "Invalid"),
        equation("d = 3", "d", "Deactivated"),
        {"dB(v(out))", "", 11, "dB(v(out))", "Valid"}, // a trace of a Smith chart is a trace all the same
    };
    FindEquationDialog d(entries, nullptr);
    EXPECT_EQ(d.windowTitle(), "Expression Manager");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    ASSERT_EQ(d.rowModel()->rowCount(), 5);
    // QColor() is the invalid colour and does not equal black. Invalid and Deactivated share red,
    // so what tells them apart, besides the status text, is that a deactivated expression cannot
    // be edited.
    const struct {
        int row;
        const char* kind;
        const char* status;
        QColor colour;
        bool editable;
    } looks[] = {{0, "Equation", "Valid", QColor(), true},
                 {1, "Equation", "Needs Update", QColor(Qt::darkYellow), true},
                 {2, "Equation", "Invalid", QColor(Qt::red), true},
                 {3, "Equation", "Deactivated", QColor(Qt::red), false},
                 {4, "Trace", "Valid", QColor(), true}};
    for (const auto& l : looks) {
        EXPECT_EQ(d.rowModel()->item(l.row, 1)->text().toStdString(), l.kind) << l.row;
        EXPECT_EQ(d.rowModel()->item(l.row, 2)->text().toStdString(), l.status) << l.row;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(d.rowModel()->item(l.row, c)->foreground().color(), l.colour) << l.row << " " << c;
        EXPECT_EQ(bool(d.rowModel()->item(l.row, 0)->flags() & Qt::ItemIsEditable), l.editable) << l.row;
        EXPECT_FALSE(d.rowModel()->item(l.row, 1)->flags() & Qt::ItemIsEditable);
    }

    // An empty list must still leave the column headers in place.
    FindEquationDialog empty({}, nullptr);
    EXPECT_EQ(empty.rowModel()->rowCount(), 0);
    EXPECT_EQ(empty.rowModel()->headerData(2, Qt::Horizontal).toString(), "Status");
}

TEST_F(ExpressionManagerTest, ReferencedNamesDropTheirAnnotations) {
    // Each piece loses its annotation and the space before it, so "a <x>" becomes "a". The empty
    // piece between the two commas gives no entry.
    EXPECT_EQ(pvs_referenced_names("a <x>,b <y>,,c"), (QStringList{"a", "b", "c"}));
    // A piece that starts with the bracket has no name in front of it, so it is kept whole instead
    // of becoming an empty name.
    EXPECT_EQ(pvs_referenced_names("<whole>,d"), (QStringList{"<whole>", "d"}));
}

TEST_F(ExpressionManagerTest, AnEditSendsOneRecordUnderTheOldNameAndFollowsARename) {
    FindEquationDialog d({equation("x = 1", "x"), equation("y = x", "y")}, nullptr);
    // Jumping is switched off so that the count of show calls can be checked to stay at zero
    // further down.
    d.jumpBox()->setChecked(false);
    Expression(d, 0)->setText("y2 = 1");
    ASSERT_EQ(library.Count("pvs_modify_expression"), 1);
    // The fields are joined by "#": old name, new text, kind and two empty ones. The old name "x"
    // must lead, as that is the name the object had before the edit.
    EXPECT_EQ(library.Last("pvs_modify_expression")->Text(0), "x#y2 = 1#Equation##");
    // The row takes its new name from the left side of the text, and its known text moves along
    // with it.
    EXPECT_EQ(Expression(d, 0)->data(NameRole).toString(), "y2");
    EXPECT_EQ(Expression(d, 0)->data(KnownTextRole).toString(), "y2 = 1");

    // The same name keeps it; an edit to the text it already has sends nothing.
    Expression(d, 1)->setText("y = x + 1");
    EXPECT_EQ(library.Last("pvs_modify_expression")->Text(0), "y#y = x + 1#Equation##");
    EXPECT_EQ(Expression(d, 1)->data(NameRole).toString(), "y");
    Expression(d, 1)->setText("y = x + 1");
    // The two calls are the edit of x and the first edit of y; the repeated text adds none.
    EXPECT_EQ(library.Count("pvs_modify_expression"), 2);
    EXPECT_EQ(library.Count("pvs_select_and_show_object"), 0);

    // With "Jump to selection" on, the edited object is shown too.
    d.jumpBox()->setChecked(true);
    // The text has to differ from the last one, since an unchanged text would trigger no calls.
    Expression(d, 1)->setText("y = x + 2");
    ASSERT_NE(library.Last("pvs_select_and_show_object"), nullptr);
    EXPECT_EQ(library.Last("pvs_select_and_show_object")->ArgsText(), "\"y\", \"Equation\"");
}

TEST_F(ExpressionManagerTest, TheFindTextFiltersRowsFixedOrAsAPattern) {
    FindEquationDialog d({equation("a.b = 1", "a.b"), equation("axb = 2", "axb"), equation("Q = 3", "Q")}, nullptr);
    d.filterModel()->sort(0);
    // The second argument selects pattern matching and the third case sensitivity. As fixed text,
    // the dot in "a.b" matches just a dot, so "axb" is hidden.
    d.filterModel()->SetFindText("a.b", false, true);
    EXPECT_EQ(Column(d, 0), std::vector<std::string>{"a.b = 1"});
    // As a pattern the dot stands for any one character, so "axb" matches too.
    d.filterModel()->SetFindText("a.b", true, true);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"a.b = 1", "axb = 2"}));
    d.filterModel()->SetFindText("q", false, true);
    EXPECT_TRUE(Column(d, 0).empty());
    d.filterModel()->SetFindText("q", false, false);
    EXPECT_EQ(Column(d, 0), std::vector<std::string>{"Q = 3"});
    // An empty find text lets all three rows through.
    d.filterModel()->SetFindText("", false, true);
    EXPECT_EQ(Column(d, 0).size(), 3u);
}

TEST_F(ExpressionManagerTest, InPlaceUpdatesKeepRowsAndAFullLoadKeepsTheFindTextForTheSameDocument) {
    // These two variables serve only through their addresses, which tell one document from
    // another; their values play no part.
    int document = 0, other = 0;
    FindEquationDialog d({equation("a = 1", "a"), equation("b = 2", "b")}, &document);
    // Entries are matched to rows by position, so the new list must be as long as the loaded one.
    // Here row 0 takes a new text and status.
    d.updateItemsInPlace({equation("a = 5", "a", "Invalid"), equation("b = 2", "b")});
    EXPECT_EQ(Expression(d, 0)->text(), "a = 5");
    EXPECT_EQ(d.rowModel()->item(0, 2)->text(), "Invalid");
    EXPECT_EQ(library.Count("pvs_modify_expression"), 0) << "the dialog's own updates write nothing back";
    d.updateItemsInPlace({equation("z = 0", "z")});
    EXPECT_EQ(Expression(d, 0)->text(), "a = 5") << "a list of another length changes nothing";

    // The text is set on the filter model alone, yet after the reload it is expected in the find
    // box as well. Loading for another document empties the box.
    d.filterModel()->SetFindText("b", false, true);
    d.loadEquations({equation("b = 2", "b")}, &document);
    EXPECT_EQ(d.findBox()->currentText(), "b");
    d.loadEquations({equation("b = 2", "b")}, &other);
    EXPECT_EQ(d.findBox()->currentText(), "");
}

TEST_F(ExpressionManagerTest, SettingsAreWrittenOnCloseAndReadOnOpening) {
    {
        // The inner scope destroys the first dialog before the settings are read, so the width
        // found later can come only from what was stored.
        FindEquationDialog d({equation("a = 1", "a")}, nullptr);
        d.show();
        d.tableView()->setColumnWidth(0, 211);
        d.close();
    }
    QSettings settings;
    settings.beginGroup("Find Equation");
    EXPECT_EQ(settings.value("equationColumnSize").toInt(), 211);
    // Neither option was touched, so these are the defaults that closing writes: case counts, and
    // patterns are off.
    EXPECT_TRUE(settings.value("CaseSensitive").toBool());
    EXPECT_FALSE(settings.value("RegularExpressions").toBool());
    FindEquationDialog again({equation("a = 1", "a")}, nullptr);
    // The width is read back by this explicit call, made before the dialog is shown.
    again.restoreManagerSettings();
    EXPECT_EQ(again.tableView()->columnWidth(0), 211);
}

// The view's current row, as its expression text ("" for none).
std::string currentText(FindEquationDialog& d) {
    // Moves to column 0 of the current row, whichever column is current. Without a current row the
    // index is invalid, its data is a null variant, and the result is an empty string.
    return d.tableView()->currentIndex().sibling(d.tableView()->currentIndex().row(), 0).data().toString().toStdString();
}

TEST_F(ExpressionManagerTest, FindStepsThroughTheMatchesAndReturnKeysFollowTheRules) {
    FindEquationDialog d({equation("a1 = 1", "a1"), equation("b = 2", "b"), equation("a2 = 3", "a2")}, nullptr);
    d.jumpBox()->setChecked(false);
    d.show();
    QApplication::setActiveWindow(&d);
    // The setFocus calls below give a widget the keyboard focus only while its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.findBox()->setEditText("a");
    // The first click on a new text only filters. Stepping starts with the next click on the same
    // text, which is why the loop below begins at the first match.
    d.findClicked(); // a new search filters and joins the history, selecting nothing
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"a1 = 1", "a2 = 3"}));
    EXPECT_EQ(currentText(d), "");
    EXPECT_EQ(FindEquationDialog::findHistory().front(), "a");
    // The same search steps down, wrapping.
    const char* steps[] = {"a1 = 1", "a2 = 3", "a1 = 1"};
    for (const char* expected : steps) {
        d.findClicked();
        EXPECT_EQ(currentText(d), expected);
    }
    // Return in the table moves on; Control+Return goes back, wrapping.
    QTest::keyClick(d.tableView(), Qt::Key_Return);
    EXPECT_EQ(currentText(d), "a2 = 3");
    QTest::keyClick(d.tableView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(currentText(d), "a1 = 1");
    QTest::keyClick(d.tableView(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(currentText(d), "a2 = 3");

    // Return in the find box: a new text filters without selecting; again, the first row (Control: last).
    d.findBox()->lineEdit()->setFocus();
    // Each of the three expressions holds "=", so the whole list is shown again.
    d.findBox()->setEditText("=");
    QTest::keyClick(d.findBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Column(d, 0).size(), 3u);
    d.findBox()->lineEdit()->setFocus();
    QTest::keyClick(d.findBox()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
    // Comparing with the last row shown keeps the check independent of the sort order.
    EXPECT_EQ(currentText(d), Column(d, 0).back());

    // Two texts used in turn: the last first; the first used again moves back to the head.
    d.findBox()->setEditText("a");
    d.findClicked();
    // Only the two newest entries are compared, because the static history may hold texts from
    // other dialogs in this process. "a" is moved to the front and not entered twice, so "="
    // follows it directly.
    EXPECT_EQ(FindEquationDialog::findHistory().mid(0, 2), (QStringList{"a", "="}));
    EXPECT_EQ(d.findBox()->count(), FindEquationDialog::findHistory().size());
}

TEST_F(ExpressionManagerTest, ReplaceAllWritesBackOnceAndKeepsTheChangedRowsShown) {
    FindEquationDialog d({equation("x = y*y", "x"), equation("w = 2", "w"), equation("v = y", "v", "Deactivated")},
                         nullptr);
    d.jumpBox()->setChecked(false);
    d.show();
    std::vector<std::string> messages;
    // Collects each message as "title: text" and answers 0, so no box waits for a user. The
    // previous answerer is kept so that it can be put back at the end.
    PvsMessageAnswererT saved = pvs_set_message_answerer([&](PvsMessageKindE, const QString& title, const QString& text) {
        messages.push_back(title.toStdString() + ": " + text.toStdString());
        return 0;
    });
    d.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(d.replaceAllButton()->isVisible());
    EXPECT_FALSE(d.replaceAllButton()->isEnabled()) << "no find text, no replace text";
    d.replaceFindBox()->setEditText("y");
    d.replaceFindClicked();
    EXPECT_FALSE(d.replaceAllButton()->isEnabled()) << "no replace text";
    d.replaceWithBox()->setEditText("z");
    // Replace All needs both texts, whereas Replace also needs a selected row that holds the find
    // text.
    EXPECT_TRUE(d.replaceAllButton()->isEnabled());
    EXPECT_FALSE(d.replaceButton()->isEnabled()) << "no selected row holds the find text";

    d.replaceAllClicked();
    ASSERT_EQ(library.Count("pvs_modify_expression"), 1);
    // Both hits in "x = y*y" are replaced before the row is written back, so there is one record
    // for the row and not one for each hit.
    EXPECT_EQ(library.Last("pvs_modify_expression")->Text(0), "x#x = z*z#Equation##");
    // Only the deactivated row that holds the text is reported; the row without it is left alone.
    EXPECT_EQ(messages, std::vector<std::string>{"Replace Error: \"v = y\" could not be updated."});
    // "x = z*z" no longer holds "y", so the filter alone would hide it. The order also shows the
    // view sorted by expression, as x was loaded before v.
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"v = y", "x = z*z"})) << "the changed row stays shown";
    // A new Find drops the exception for changed rows and filters by the text alone.
    d.replaceFindClicked();
    EXPECT_EQ(Column(d, 0), std::vector<std::string>{"v = y"}) << "the next Find hides it";

    // Switching pages carries the find text over.
    d.tabs()->setCurrentIndex(0);
    EXPECT_EQ(d.findBox()->currentText(), "y");
    EXPECT_FALSE(d.replaceAllButton()->isVisible());
    // The answerer refers to this test's local message list, so it must be replaced before that
    // list goes out of scope.
    pvs_set_message_answerer(std::move(saved));
}

} // namespace
