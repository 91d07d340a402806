// The Expression Manager's editing commands: the keys, the table's context menu, copy, cut, delete and
// paste of the selected rows, undo and redo. Copy, cut, delete, the window's paste, undo and redo go to
// the document window as its own actions; a paste onto the selected rows writes each changed row back.
#include "dialogs/common/pvs_window_action.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "system/pvs_user_messages.h"
#include "view/PVeqItemListC.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// Turns keys and context menu choices in the expression table into edits of the selected rows.
// Copy, cut and delete share one route: the selection is checked, its object names are collected
// into a list, and the list goes to the document window under an action number. Undo and redo go
// the same way with no list. Paste first compares the clipboard with the selection, then either
// rewrites the selected items or hands the paste to the window. The one-time warnings depend on
// flags in a state object shared with the export.
constexpr int32_t kMenuEditUndo = 22;
constexpr int32_t kMenuEditRedo = 23;
constexpr int32_t kMenuEditPaste = 27;
constexpr int32_t kEquationManagerCopy = 249;
constexpr int32_t kEquationManagerCut = 250;
constexpr int32_t kEquationManagerDelete = 251;


// Blank lines are dropped, so a trailing line break does not upset the count that paste compares
// with the selection. For example, "a=1\r\n\r\nb=2\r\n" gives the two lines "a=1" and "b=2".
QStringList clipboardLines() {
    QStringList lines;
    for (QString line : QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts)) {
        // Text copied elsewhere may end its lines in a carriage return as well.
        if (line.endsWith('\r')) line.chop(1);
        // A lone carriage return passes SkipEmptyParts and becomes empty only after the chop
        // above, so emptiness is tested again here.
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

} // namespace

// One state for the whole process, returned by reference. The flags for notices already shown and
// the last export directory therefore outlive a single dialog.
ExpressionManagerRunStateT& pvs_expression_manager_run_state() {
    static ExpressionManagerRunStateT state;
    return state;
}

// QTableView would answer the copy key itself by copying just the current cell. Ignoring the event
// lets it travel up to the dialog, whose keyPressEvent runs copyRows for the whole selection.
void EquationTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FindEquationDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // An exact comparison: Ctrl together with Shift or Alt does not count as control.
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Plain Return searches forward and Ctrl+Return backward. When handleReturnKey declines
        // the key, QDialog gets it with its usual default button handling.
        if (handleReturnKey(!control)) return event->accept();
        return QDialog::keyPressEvent(event);
    }
    struct KeyT {
        int key;
        // False means that the modifiers are not looked at, not that Ctrl must be up: Delete runs
        // deleteRows with any modifier held.
        bool control;
        void (FindEquationDialog::*run)();
    };
    static const KeyT kKeys[] = {
        {Qt::Key_Delete, false, &FindEquationDialog::deleteRows},
        {Qt::Key_X, true, &FindEquationDialog::cutRows},
        {Qt::Key_V, true, &FindEquationDialog::pasteRows},
        {Qt::Key_C, true, &FindEquationDialog::copyRows},
    };
    if (key == Qt::Key_F && control) {
        QLineEdit* line = (currentPage_ == 1 ? replaceFindLineEdit_ : findLineEdit_)->lineEdit();
        line->setFocus(Qt::OtherFocusReason);
        line->selectAll();
        return event->accept();
    }
    if ((key == Qt::Key_Z || key == Qt::Key_Y) && control) {
        dispatchWindowAction(key == Qt::Key_Z ? kMenuEditUndo : kMenuEditRedo, nullptr);
        return event->accept();
    }
    for (const KeyT& k : kKeys)
        if (key == k.key && (!k.control || control)) {
            (this->*k.run)();
            return event->accept();
        }
    QDialog::keyPressEvent(event);
}

// Maps the selected rows of the filter to items of the source model. The order is the selection
// model's own, and pasteIntoSelection pairs clipboard lines with items by that order.
QList<QStandardItem*> FindEquationDialog::SelectedExpressionItems() {
    QList<QStandardItem*> items;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows(0))
        if (QStandardItem* item = rows_.item(filter_->mapToSource(index).row(), 0)) items << item;
    return items;
}

bool FindEquationDialog::selectionHasDeactivated() {
    for (QStandardItem* item : SelectedExpressionItems())
        if (item->data(StatusRole).toString() == "Deactivated") return true;
    return false;
}

bool FindEquationDialog::selectionHasTrace() {
    for (QStandardItem* item : SelectedExpressionItems())
        if (item->data(KindRole).toString() == "Trace") return true;
    return false;
}

// The caller owns the list. RunRowsAction frees it on return, so it has to last only for the
// dispatch.
std::unique_ptr<PVeqItemListC> FindEquationDialog::selectedObjectNames() {
    auto list = std::make_unique<PVeqItemListC>();
    for (QStandardItem* item : SelectedExpressionItems())
        list->list.items.push_back({StringC(item->data(NameRole).toString().toLocal8Bit().constData())});
    list->list.cursor = -1;
    return list;
}

// The list may be null: undo, redo and the window's paste pass none, while copy, cut and delete
// pass the names of the selected objects.
void FindEquationDialog::dispatchWindowAction(int32_t action, PVeqItemListC* list) {
    pvs_dispatch_window_action(action, list);
}

// Touches the clipboard alone: unlike copyRows, it sends no action to the window and does not turn
// deactivated rows away.
void FindEquationDialog::copyRowTexts() {
    QStringList texts;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows(0)) texts << index.data().toString();
    QApplication::clipboard()->setText(texts.join('\n'));
}

// Returns false when nothing was dispatched. One deactivated row refuses the action for the whole
// selection, before any name is collected.
bool FindEquationDialog::RunRowsAction(int32_t action, bool traceWarning) {
    if (!view_->selectionModel()->hasSelection()) return false;
    if (selectionHasDeactivated()) {
        showWarningMessage(tr("Deactivated Expression Error"),
                           tr("Deactivated equations do not support editing operations in the Expression "
                              "Manager."));
        return false;
    }
    // Cut and delete ask for this warning, copy does not. It appears once per run and does not
    // stop the action.
    if (traceWarning && !pvs_expression_manager_run_state().traceWarningShown && selectionHasTrace()) {
        pvs_expression_manager_run_state().traceWarningShown = true;
        showWarningMessage(tr("Trace Warning"), tr("Trace editing has limited support.  Cut, copy, paste and "
                                                   "delete Traces is not currently supported."));
    }
    // The texts are read before the action: a cut takes the rows away.
    QStringList texts;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows(0)) texts << index.data().toString();
    std::unique_ptr<PVeqItemListC> list = selectedObjectNames();
    dispatchWindowAction(action, list.get());
    // Set after the dispatch, so the row texts are what the clipboard ends up holding. A delete
    // leaves the clipboard as it was.
    if (action != kEquationManagerDelete) QApplication::clipboard()->setText(texts.join('\n'));
    return true;
}

void FindEquationDialog::copyRows() {
    RunRowsAction(kEquationManagerCopy, false);
}

void FindEquationDialog::cutRows() {
    RunRowsAction(kEquationManagerCut, true);
}

void FindEquationDialog::deleteRows() {
    RunRowsAction(kEquationManagerDelete, true);
}

// True when the line count equals the number of selected rows and at least one line differs from
// its row. With "a=1" and "b=2" selected, a clipboard of "a=1", "b=3" updates the rows. An
// unchanged copy of both gives false, so pasting straight after copying goes to the window
// instead. No lines and no selection also give false.
bool FindEquationDialog::clipboardUpdatesSelection() {
    const QStringList lines = clipboardLines();
    const QList<QStandardItem*> items = SelectedExpressionItems();
    if (lines.size() != items.size()) return false;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] != items[i]->text()) return true;
    return false;
}

void FindEquationDialog::pasteRows() {
    if (clipboardUpdatesSelection()) return pasteIntoSelection();
    // The notice is shown once per run; the paste goes on to the window whether or not it appears.
    if (!pvs_expression_manager_run_state().pasteWarningShown) {
        pvs_expression_manager_run_state().pasteWarningShown = true;
        showWarningMessage(tr("Paste Warning"),
                           tr("Clipboard paste only supports updating the same number of equations.  Additional "
                              "equations can be pasted on the current Plotview Page."));
    }
    dispatchWindowAction(kMenuEditPaste, nullptr);
}

void FindEquationDialog::pasteIntoSelection() {
    const QStringList lines = clipboardLines();
    // These are source items, so the pairing with the lines holds even if a changed text makes the
    // filter move or hide a row during the loop.
    const QList<QStandardItem*> items = SelectedExpressionItems();
    if (lines.size() != items.size()) {
        showCriticalMessage(tr("Paste Error"), tr("Clipboard paste only supports updating the same number of "
                                                  "equations or on a Plotview Page."));
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        QStandardItem* item = items[i];
        // A line that leaves the row as it is changes nothing, on a locked row too.
        if (lines[i] == item->text()) continue;
        // A locked row is reported and skipped; the rows after it are still updated.
        if (!(item->flags() & Qt::ItemIsEditable)) {
            showCriticalMessage(tr("Paste Error"), tr("\"%1\" could not be updated.").arg(item->text()));
            continue;
        }
        // The new display text raises one itemChanged, whose write-back keeps the text visible, follows a
        // rename and sends this row alone: one undo step per changed row.
        item->setData(lines[i], Qt::DisplayRole);
    }
}

// The menu has no parent, so the caller must delete it; showContextMenu does so through a
// unique_ptr.
QMenu* FindEquationDialog::BuildContextMenu() {
    auto* menu = new QMenu;
    const bool any = view_->selectionModel()->hasSelection();
    QAction* cut = menu->addAction(tr("&Cut"), this, &FindEquationDialog::cutRows, QKeySequence::Cut);
    QAction* copy = menu->addAction(tr("&Copy"), this, &FindEquationDialog::copyRows, QKeySequence::Copy);
    menu->addAction(tr("&Paste"), this, &FindEquationDialog::pasteRows, QKeySequence::Paste);
    QAction* remove = menu->addAction(tr("Delete"), this, &FindEquationDialog::deleteRows);
    menu->addSeparator();
    menu->addAction(tr("Export to File"), this, &FindEquationDialog::exportEquations);
    // Paste and export stay enabled without a selection: paste then goes to the window, and export
    // takes all the rows the filter shows.
    for (QAction* a : {cut, copy, remove}) a->setEnabled(any);
    return menu;
}

void FindEquationDialog::showContextMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    // The position is in viewport coordinates. exec returns once the menu has closed, so the menu
    // outlives the choice made in it.
    menu->exec(view_->viewport()->mapToGlobal(position));
}
