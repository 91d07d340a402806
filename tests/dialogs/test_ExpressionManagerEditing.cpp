// The Expression Manager's editing keys, context menu and clipboard, and its export of the equations as
// one measurement-equation line: what reaches the document window as actions, what the clipboard holds,
// what is written back row by row, and the order and text of the exported file.
#include "FakeScriptLibrary.h"

#include "dialogs/common/pvs_window_action.h"
#include "dialogs/equations/EquationExportOrder.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "system/pvs_user_messages.h"
#include "view/PVeqItemListC.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the arguments a test varies most first; the entry itself has the order text, references,
// type, name, status. Type 8 is an equation row, while traceRow uses 118.
ExpressionEntryT row(const char* text, const char* name, const char* references = "",
                     const char* status = "Valid", int type = 8) {
    return {text, references, type, name, status};
}
// A trace has no name of its own: its text is also the name that the actions hand on.
ExpressionEntryT traceRow(const char* text) {
    return {text, "", 118, text, "Valid"};
}

// One action as the window's dispatcher received it, with the names of the rows it was given.
struct ActionT {
    int32_t code;
    std::vector<std::string> names;
    // The clipboard's text when the action ran.
    std::string clipboard;
};

class ManagerEditing : public ::testing::Test {
protected:
    // Puts everything the manager reaches outside itself under the test's control: settings,
    // script functions, clipboard, window actions and messages. What is replaced here is put back
    // in TearDown.
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        // The write-back of an edited row is a call to this script function. It is answered with
        // nothing, and the recorded calls are read later by Records().
        library.AnswerNothing("pvs_modify_expression");
        library.AnswerNothing("pvs_select_and_show_object");
        savedClipboard = QApplication::clipboard()->text();
        // A known text, so a test can tell an untouched clipboard from one that was written.
        QApplication::clipboard()->setText("before");
        // This state remembers which once-per-run notices were shown. Without the reset, here and
        // in TearDown, the outcome of a test would depend on the tests run before it.
        pvs_expression_manager_run_state() = {};
        savedDispatcher = pvs_set_window_action_dispatcher(
            [this](int32_t code, const AvalT*, const AvalT*, PVbaseC* target) {
                // The clipboard is read while the action runs, which later shows whether the
                // manager wrote its text before or after it.
                ActionT a{code, {}, QApplication::clipboard()->text().toStdString()};
                // Copy, cut and delete pass a list of items. For an action with any other target,
                // or none, the cast gives null and the names stay empty.
                if (auto* list = dynamic_cast<PVeqItemListC*>(target)) {
                    EXPECT_EQ(list->list.cursor, -1);
                    for (const PVeqItemT& item : list->list.items) a.names.push_back(item.id.str());
                }
                actions.push_back(a);
                // The window's copy puts its own picture on the clipboard; the manager's text follows it.
                if (code == 249 || code == 250) QApplication::clipboard()->setText("picture");
            });
        savedAnswerer = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
    }
    // The dispatcher and the answerer hold this fixture's address, so they must be replaced before
    // it is destroyed.
    void TearDown() override {
        pvs_set_window_action_dispatcher(std::move(savedDispatcher));
        pvs_set_message_answerer(std::move(savedAnswerer));
        // Done here for the derived ManagerExport too, whose asker refers to its fixture and which
        // has no TearDown of its own.
        FindEquationDialog::SetExportFileAsker(nullptr);
        QApplication::clipboard()->setText(savedClipboard);
        pvs_expression_manager_run_state() = {};
    }

    // Opens the manager with no document and with its jump box unchecked, and shows it so that it
    // can take key presses. The test owns the window, which is destroyed before TearDown runs.
    std::unique_ptr<FindEquationDialog> Open(const std::vector<ExpressionEntryT>& entries) {
        auto d = std::make_unique<FindEquationDialog>(entries, nullptr);
        d->jumpBox()->setChecked(false);
        d->show();
        return d;
    }
    // Selects the rows (positions in the table as shown) in this order.
    static void Select(FindEquationDialog& d, std::vector<int> shownRows) {
        // The rows are added one at a time after clearing, because the order of selection matters:
        // the actions and the pasted lines follow it.
        QItemSelectionModel* selection = d.tableView()->selectionModel();
        selection->clearSelection();
        for (int r : shownRows)
            selection->select(d.filterModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Filtering and sorting can move a row, so tests look it up by its text. Gives -1 if no shown
    // row has exactly that text.
    static int ShownRow(FindEquationDialog& d, const char* text) {
        for (int r = 0; r < d.filterModel()->rowCount(); ++r)
            if (d.filterModel()->index(r, 0).data().toString() == text) return r;
        return -1;
    }
    static void Key(FindEquationDialog& d, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // The key goes to the table and not to the window, as it does when the user works in the
        // rows.
        QTest::keyClick(d.tableView(), Qt::Key(key), modifiers);
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const ActionT& a : actions) codes.push_back(a.code);
        return codes;
    }
    // Keeps the first argument of each write-back and leaves out other script calls. A record
    // reads "a#x = 9#Equation##": the row's name before the edit, then its new text.
    std::vector<std::string> Records() const {
        std::vector<std::string> records;
        for (const auto& call : library.Calls())
            if (call.name == "pvs_modify_expression") records.push_back(call.Text(0));
        return records;
    }

    QTemporaryDir settingsDir;
    FakeScriptLibrary library;
    std::vector<ActionT> actions;
    std::vector<std::string> messages;
    QString savedClipboard;
    WindowActionDispatcherT savedDispatcher;
    PvsMessageAnswererT savedAnswerer;
};

TEST_F(ManagerEditing, CopyCutAndDeleteHandTheSelectedNamesToTheWindowAndTheTextsToTheClipboard) {
    // The clipboard column is what remains at the end: copy and cut leave the rows' texts, one per
    // line, and delete leaves it as it was.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t code;
        const char* clipboard;
    } cases[] = {
        {"Control+C", Qt::Key_C, Qt::ControlModifier, 249, "b = a*2\na = 1"},
        {"Control+X", Qt::Key_X, Qt::ControlModifier, 250, "b = a*2\na = 1"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 251, "before"},
    };
    for (const auto& c : cases) {
        auto d = Open({row("a = 1", "a"), row("b = a*2", "b", "a"), row("c = 3", "c")});
        // Opening the window is not part of the case, so whatever it may have triggered is dropped
        // before the key is pressed.
        actions.clear();
        QApplication::clipboard()->setText("before");
        // b is selected before a, the reverse of the order in which the entries were given, so the
        // expected {"b", "a"} can only come from the order of selection.
        Select(*d, {ShownRow(*d, "b = a*2"), ShownRow(*d, "a = 1")});
        Key(*d, c.key, c.modifiers);
        ASSERT_EQ(actions.size(), 1u) << c.what;
        EXPECT_EQ(actions[0].code, c.code) << c.what;
        EXPECT_EQ(actions[0].names, (std::vector<std::string>{"b", "a"})) << c.what << ": in selection order";
        EXPECT_EQ(actions[0].clipboard, "before") << c.what << ": the texts go after the action";
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard) << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
    }
}

TEST_F(ManagerEditing, NothingSelectedOrADeactivatedRowStopsCopyCutAndDelete) {
    auto d = Open({row("a = 1", "a"), row("d = 2", "d", "", "Deactivated")});
    // Held as plain integers to put keys and modifiers in one table; they are turned back into
    // Qt's types at each call.
    const int keys[][2] = {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, 0}};
    for (const auto& k : keys) Key(*d, k[0], Qt::KeyboardModifiers(k[1]));
    // Without a selection the keys do nothing at all, not even show a message.
    EXPECT_TRUE(actions.empty()) << "no selection";
    EXPECT_TRUE(messages.empty());

    // One deactivated row among the selected ones stops the whole operation; the valid row "a" is
    // not handled alone.
    Select(*d, {0, 1});
    for (const auto& k : keys) Key(*d, k[0], Qt::KeyboardModifiers(k[1]));
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    const std::string box = "Deactivated Expression Error: Deactivated equations do not support editing operations "
                            "in the Expression Manager.";
    // Three keys give three boxes: unlike the trace and paste warnings, this error is shown every
    // time.
    EXPECT_EQ(messages, std::vector<std::string>(3, box));
}

TEST_F(ManagerEditing, TheTraceWarningShowsOnceForCutAndDeleteAndNeverForCopy) {
    auto d = Open({row("a = 1", "a"), traceRow("dB(v(out))")});
    Select(*d, {0, 1});
    // Copy comes first, so the warning cannot have been used up before it: no message here means
    // that copy never asks for one.
    Key(*d, Qt::Key_C);
    EXPECT_TRUE(messages.empty()) << "copy shows no trace warning";
    Key(*d, Qt::Key_X);
    Key(*d, Qt::Key_Delete, Qt::NoModifier);
    // Cut shows the warning, and Delete, pressed right after it, finds it already shown.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Trace Warning: Trace editing has limited support.  Cut, copy, paste and delete Traces is "
                           "not currently supported.");
    // The actions run with the traces all the same.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{249, 250, 251}));
    EXPECT_EQ(actions[2].names, (std::vector<std::string>{"a", "dB(v(out))"}));
}

TEST_F(ManagerEditing, PastingUnchangedLinesRunsTheWindowsPasteAfterAWarningShownOnce) {
    auto d = Open({row("a = 1", "a"), row("b = 2", "b")});
    // Three ways to end up with the window's own paste: as many lines as rows but nothing changed,
    // three lines for two rows, and no row to update.
    const struct {
        const char* what;
        const char* clipboard;
        std::vector<int> selected;
    } cases[] = {
        {"the rows' own texts", "a = 1\nb = 2", {0, 1}},
        {"more lines than rows", "a = 5\nb = 6\nc = 7", {0, 1}},
        {"nothing selected", "x = 1", {}},
    };
    for (const auto& c : cases) {
        QApplication::clipboard()->setText(c.clipboard);
        Select(*d, c.selected);
        Key(*d, Qt::Key_V);
    }
    // Code 27 is sent for each of the three cases, while the single message below shows that the
    // warning came only with the first.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{27, 27, 27}));
    EXPECT_EQ(messages, std::vector<std::string>{"Paste Warning: Clipboard paste only supports updating the same "
                                                 "number of equations.  Additional equations can be pasted on the "
                                                 "current Plotview Page."});
    // No row was written back, not even in the second case, whose first two lines differ from the
    // rows: unequal counts rule out an update.
    EXPECT_TRUE(Records().empty());
}

TEST_F(ManagerEditing, PastingChangedLinesWritesEachChangedRowBackOnceAndKeepsItShown) {
    auto d = Open({row("a = 1", "a"), row("b = 2", "b"), row("c = 3", "c", "", "Deactivated")});
    Select(*d, {0, 1});
    // Windows line ends and an unchanged second line: only the first row changes.
    QApplication::clipboard()->setText("x = 9\r\nb = 2\r\n");
    Key(*d, Qt::Key_V);
    // The record starts with the old name "a", by which the document still knows the equation,
    // although its new text defines x.
    EXPECT_EQ(Records(), std::vector<std::string>{"a#x = 9#Equation##"});
    // The stored name must change with the text. The later edit of this row relies on it: its
    // record starts with "x#" and no longer with "a#".
    EXPECT_EQ(d->rowModel()->item(0, 0)->data(NameRole).toString(), "x") << "the row follows the rename";

    library.ClearCalls();
    // Leaves only "b = 2" in view. The first paste, "b = 20", still contains "= 2", but the
    // second, "b = 7", does not.
    d->applyFindFilter("= 2");
    Select(*d, {0});
    QApplication::clipboard()->setText("b = 20");
    Key(*d, Qt::Key_V);
    EXPECT_EQ(Records(), std::vector<std::string>{"b#b = 20#Equation##"});
    QApplication::clipboard()->setText("b = 7");
    Key(*d, Qt::Key_V);
    // Makes the filter judge all rows again. Without this the row might still be visible only
    // because it had not been checked since the paste.
    d->filterModel()->invalidate();
    EXPECT_EQ(ShownRow(*d, "b = 7"), 0) << "the pasted row stays shown although the filter no longer matches";
    library.ClearCalls();

    // Two changed rows: one write-back each; a locked row is reported and skipped.
    d->applyFindFilter("");
    // The lines are paired with the rows in this order: x gets the first line, c the second and b
    // the third. The entries were given in the order x, b, c, so pairing by that order would write
    // c's line to b.
    Select(*d, {ShownRow(*d, "x = 9"), ShownRow(*d, "c = 3"), ShownRow(*d, "b = 7")});
    QApplication::clipboard()->setText("x = 10\nc = 30\nb = 21");
    Key(*d, Qt::Key_V);
    EXPECT_EQ(Records(), (std::vector<std::string>{"x#x = 10#Equation##", "b#b = 21#Equation##"}));
    // The refused row does not stop the paste: b, which comes after c in the selection, was still
    // written.
    EXPECT_EQ(messages, std::vector<std::string>{"Paste Error: \"c = 3\" could not be updated."});
    // All of these pastes were updates of rows, so the window's own paste never ran.
    EXPECT_TRUE(actions.empty());
}

TEST_F(ManagerEditing, UndoRedoAndFindKeys) {
    auto d = Open({row("a = 1", "a")});
    Key(*d, Qt::Key_Z);
    Key(*d, Qt::Key_Y);
    // Control with Shift is no undo here, so only the first two keys produce codes: 22 for undo
    // and 23 for redo.
    Key(*d, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{22, 23})) << "only exactly Control counts";

    d->findBox()->setEditText("abc");
    Key(*d, Qt::Key_F);
    // Where the test window cannot become active no widget has the focus, and that is accepted.
    // The selected text below is checked in either case.
    EXPECT_TRUE(d->findBox()->lineEdit()->hasFocus() || QApplication::focusWidget() == nullptr);
    // The old search text is selected whole, so that typing replaces it.
    EXPECT_EQ(d->findBox()->lineEdit()->selectedText(), "abc");
}

TEST_F(ManagerEditing, AnEmptyEditKeepsTheCellAndWritesNothing) {
    auto d = Open({row("a = 1", "a")});
    const QModelIndex cell = d->filterModel()->index(0, 0);
    // The delegate is driven directly with an editor made by the test, which spares opening the
    // cell and typing into it.
    QAbstractItemDelegate* delegate = d->tableView()->itemDelegateForColumn(0);
    ASSERT_NE(delegate, nullptr);
    // The second case goes the same way with a real change and does write a record, so the empty
    // list of the first comes from the empty text and not from the setup.
    const struct {
        const char* typed;
        const char* shown;
        std::vector<std::string> records;
    } cases[] = {
        {"", "a = 1", {}},
        {"a = 2", "a = 2", {"a#a = 2#Equation##"}},
    };
    for (const auto& c : cases) {
        library.ClearCalls();
        QLineEdit editor(c.typed);
        delegate->setModelData(&editor, d->filterModel(), cell);
        EXPECT_EQ(cell.data().toString().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(Records(), c.records) << c.typed;
    }
}

TEST_F(ManagerEditing, TheContextMenuOffersWhatTheSelectionAllows) {
    auto d = Open({row("a = 1", "a")});
    struct EntryT {
        std::string text;
        bool enabled;
        QKeySequence keys;
    };
    auto entries = [&d] {
        // The menu is built anew for each call, as the entries are enabled when it is made. The
        // values are copied out because the menu and its actions are deleted on return.
        std::unique_ptr<QMenu> menu(d->BuildContextMenu());
        std::vector<EntryT> out;
        for (QAction* a : menu->actions())
            out.push_back({a->isSeparator() ? "-" : a->text().toStdString(), a->isEnabled(), a->shortcut()});
        return out;
    };
    const std::vector<std::string> texts = {"&Cut", "&Copy", "&Paste", "Delete", "-", "Export to File"};
    for (bool selected : {false, true}) {
        Select(*d, selected ? std::vector<int>{0} : std::vector<int>{});
        const std::vector<EntryT> got = entries();
        ASSERT_EQ(got.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(got[i].text, texts[i]);
            // Positions 0, 1 and 3 are Cut, Copy and Delete, which need a selected row. Paste and
            // Export work without one, and the separator counts as enabled too.
            const bool needsRows = i == 0 || i == 1 || i == 3;
            EXPECT_EQ(got[i].enabled, selected || !needsRows) << texts[i] << " selected " << selected;
        }
        EXPECT_EQ(got[0].keys, QKeySequence(QKeySequence::Cut));
        EXPECT_EQ(got[1].keys, QKeySequence(QKeySequence::Copy));
        EXPECT_EQ(got[2].keys, QKeySequence(QKeySequence::Paste));
        // The Delete key works in the table, but the menu entry carries no shortcut.
        EXPECT_TRUE(got[3].keys.isEmpty());
    }
}

// ---- export ----

class ManagerExport : public ManagerEditing {
protected:
    void SetUp() override {
        ManagerEditing::SetUp();
        // Answers in place of the file dialog. It reads answer when it is called, so a test can
        // change the path between two exports, and an empty path stands for a cancelled dialog.
        FindEquationDialog::SetExportFileAsker([this](QWidget*, const QString& caption, const QString& directory,
                                                      const QString& filter) {
            EXPECT_EQ(caption, "Export Equations");
            EXPECT_EQ(filter, "Text Files (*.txt);;All Files (*)");
            // Noted before answering, so the offered folder is known even for an export that is
            // cancelled.
            asked.push_back(directory);
            return answer;
        });
        answer = out.filePath("eq.txt");
    }
    // The marker for a file that cannot be opened keeps "nothing exported" apart from "an empty
    // file exported".
    std::string Written() const {
        QFile file(answer);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
    }

    QTemporaryDir out;
    QString answer;
    QStringList asked;
};

TEST_F(ManagerExport, WritesTheChosenEquationsAfterTheEquationsTheyUse) {
    // Equations that wait for nothing come in text order, and each other one follows what it uses.
    // In the first chain "a = z" would be first by text but has to wait for "z = 1", which gives
    // b, c, z, a. Members of a cycle can never be free, so they come last in text order: "r = 1",
    // then "p = q" and "q = p".
    const struct {
        const char* what;
        std::vector<ExpressionEntryT> rows;
        std::vector<int> selected; // source rows; none: the rows the filter shows
        const char* filter;
        const char* file;
    } cases[] = {
        {"a reference", {row("b = a + 1", "b", "a"), row("a = 1", "a")}, {}, "", "zsle a = 1;b = a + 1;\n"},
        {"independent in text order", {row("y = 2", "y"), row("x = 1", "x")}, {}, "", "zsle x = 1;y = 2;\n"},
        {"a chain against text order",
         {row("z = 1", "z"), row("b = 1", "b"), row("a = z", "a", "z"), row("c = 2", "c")},
         {}, "", "zsle b = 1;c = 2;z = 1;a = z;\n"},
        {"a chain of three against text order",
         {row("w = y * 2", "w", "y"), row("x = 1", "x"), row("y = x + 1", "y", "x")},
         {}, "", "zsle x = 1;y = x + 1;w = y * 2;\n"},
        {"a cycle, each once",
         {row("q = p", "q", "p"), row("p = q", "p", "q"), row("r = 1", "r")},
         {}, "", "zsle r = 1;p = q;q = p;\n"},
        {"traces left out", {row("a = 1", "a"), traceRow("dB(v(out))")}, {0, 1}, "", "zsle a = 1;\n"},
        {"only what the filter shows", {row("a = 1", "a"), row("b = 2", "b"), row("ab = 3", "ab")}, {}, "a",
         "zsle a = 1;ab = 3;\n"},
        {"a reference outside the chosen rows", {row("b = a + 1", "b", "a"), row("c = 0", "c")}, {0, 1}, "",
         "zsle b = a + 1;c = 0;\n"},
    };
    for (const auto& c : cases) {
        QFile::remove(answer);
        auto d = Open(c.rows);
        d->applyFindFilter(c.filter);
        QItemSelectionModel* selection = d->tableView()->selectionModel();
        // The cases count rows as they were given, while the table selects rows as shown, so each
        // position is mapped through the filter model.
        for (int r : c.selected)
            selection->select(d->filterModel()->mapFromSource(d->rowModel()->index(r, 0)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d->exportEquations();
        EXPECT_EQ(Written(), c.file) << c.what;
    }
    // The notice comes with the first export of the run only.
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the text.
    EXPECT_EQ(messages[0].rfind("Export Measurement Equations: Export will create a text file", 0), 0u);
}

TEST_F(ManagerExport, NoEquationsCancelAndAFileThatCannotBeWrittenSaySo) {
    // Marks the first-export notice as already shown, so the messages below are only the ones this
    // test is about.
    pvs_expression_manager_run_state().exportNoticeShown = true;
    auto d = Open({row("a = 1", "a"), traceRow("v(out)")});
    // The filter leaves only the trace in view. Traces are not exported, so nothing remains to
    // write and no file is made.
    d->applyFindFilter("v(");
    d->exportEquations();
    EXPECT_EQ(messages, std::vector<std::string>{"Export Measurement Equations: No equations were exported."});
    EXPECT_EQ(Written(), "<none>");

    messages.clear();
    d->applyFindFilter("");
    answer.clear();
    d->exportEquations();
    EXPECT_TRUE(messages.empty()) << "a cancelled question ends the export silently";

    // The folders on this path do not exist, so the file cannot be opened for writing. The message
    // names the path with the platform's own separators.
    answer = out.filePath("missing/folder/eq.txt");
    d->exportEquations();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Export Measurement Equations: The equations could not be written to \"" +
                               QDir::toNativeSeparators(answer).toStdString() + "\""),
              std::string::npos)
        << messages[0];
}

TEST_F(ManagerExport, TheNextExportOpensWhereTheLastOneWrote) {
    pvs_expression_manager_run_state().exportNoticeShown = true;
    auto d = Open({row("a = 1", "a")});
    // The folder has to be there beforehand, as an export into one that does not exist fails.
    QDir(out.path()).mkdir("sub");
    answer = out.filePath("sub/first.txt");
    d->exportEquations();
    answer = out.filePath("second.txt");
    d->exportEquations();
    // The third export is cancelled, but by then the asker has noted the folder it was offered,
    // which is all that is needed.
    answer.clear();
    d->exportEquations();
    ASSERT_EQ(asked.size(), 3);
    // Nothing has been written yet, so the first question starts in the program's current folder.
    // Each later one starts in the folder of the file written just before.
    EXPECT_EQ(asked[0], QDir::currentPath());
    EXPECT_EQ(asked[1], QFileInfo(out.filePath("sub")).absoluteFilePath());
    EXPECT_EQ(asked[2], QFileInfo(out.path()).absoluteFilePath());
}

TEST(ExportOrder, EveryEquationOnceAfterWhatItUses) {
    using Uses = std::vector<std::vector<int>>;
    // Both results are positions in the given list. In the diamond a is at 3 and is free; b at 2
    // and c at 1 follow in text order, then d at 0. Two equations named a both count as used by u,
    // and "a = 1" precedes "a = 2" by text. A reference to itself or to a name not in the list is
    // dropped from the uses.
    const struct {
        const char* what;
        std::vector<ExportEquationT> equations;
        std::vector<int> order;
        Uses uses; // the exported equations each one refers to, by position
    } cases[] = {
        {"empty", {}, {}, {}},
        {"self reference", {{"a", "a = a + 1", {"a"}}}, {0}, {{}}},
        {"diamond",
         {{"d", "d = b + c", {"b", "c"}}, {"c", "c = a", {"a"}}, {"b", "b = a", {"a"}}, {"a", "a = 1", {}}},
         {3, 2, 1, 0},
         {{1, 2}, {3}, {3}, {}}},
        {"three-cycle beside a free one",
         {{"x", "x = z", {"z"}}, {"y", "y = x", {"x"}}, {"z", "z = y", {"y"}}, {"f", "f = 0", {}}},
         {3, 0, 1, 2},
         {{2}, {0}, {1}, {}}},
        {"same name twice: both before the user",
         {{"u", "u = a", {"a"}}, {"a", "a = 2", {}}, {"a", "a = 1", {}}},
         {2, 1, 0},
         {{1, 2}, {}, {}}},
        {"same text keeps table order", {{"a", "a = 1", {}}, {"a", "a = 1", {}}}, {0, 1}, {{}, {}}},
        {"a name not exported ends there", {{"b", "b = q + 1", {"q", "q"}}}, {0}, {{}}},
    };
    for (const auto& c : cases) {
        ExportReferencesT references;
        EXPECT_EQ(pvs_export_order(c.equations, &references), c.order) << c.what;
        Uses uses;
        // The uses lie in one flat array: those of equation i run from first[i] up to, but not
        // including, first[i + 1]. So first has one entry more than there are equations, and
        // writing the test as i + 1 < size also holds for an empty array, where size - 1 would
        // wrap around.
        for (size_t i = 0; i + 1 < references.first.size(); ++i)
            uses.emplace_back(references.used.begin() + references.first[i],
                              references.used.begin() + references.first[i + 1]);
        EXPECT_EQ(uses, c.uses) << c.what;
    }
    // The line has the prefix once, a semicolon after every equation including the last, and a
    // line end.
    EXPECT_EQ(pvs_measurement_equation_line({"a = 1", "b = a + 1"}), "zsle a = 1;b = a + 1;\n");
}

} // namespace
