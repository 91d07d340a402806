// The Expression Manager's find and replace: the find boxes and their shared history, the two options,
// stepping from match to match and replacing text in the matching expressions.
#include "dialogs/equations/FindEquationDialog.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "system/pvs_user_messages.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Filters the expression table by a search text, steps through the rows that remain and replaces
// text in them. A new text narrows the filter and enters the history; searching for the same text
// again moves to another row. The find boxes of the two tabs are kept in step through the history
// and on each tab change, with their signals blocked so that refilling a box does not start a
// search. Replacing changes the items with write-back switched off, then sends the collected
// changes in one script call.
constexpr int kMostItems = 100;

// Newest first, without duplicates, shared by both find boxes for the whole run; never stored.
QStringList& history() {
    static QStringList list;
    return list;
}

QComboBox* findCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setMaxCount(kMostItems);
    box->setInsertPolicy(QComboBox::InsertAtTop);
    box->setFixedHeight(30);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

} // namespace

FindLineEdit::FindLineEdit(FindEquationDialog* dialog, QWidget* parent) : QLineEdit(parent), dialog_(dialog) {}

// Return goes straight to the dialog, so QLineEdit does not emit returnPressed and the combo box
// does not insert the text by itself. The history entries come from addFindHistory instead.
void FindLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dialog_->keyPressEvent(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

const QStringList& FindEquationDialog::findHistory() {
    return history();
}

// The two shared actions must exist before this is called. The menu shows them without owning
// them.
QToolButton* FindEquationDialog::OptionsButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText("...");
    button->setToolTip(tr("Search options"));
    button->setPopupMode(QToolButton::InstantPopup);
    // Both menus hold the same two actions, so a change in one shows in the other.
    auto* menu = new QMenu(button);
    menu->addAction(regularExpressionAction_);
    menu->addAction(caseAction_);
    button->setMenu(menu);
    return button;
}

void FindEquationDialog::BuildReplacePage() {
    auto* page = new QWidget;
    page->setObjectName("replaceTabWidget");
    auto* layout = new QVBoxLayout(page);
    layout->setObjectName("verticalLayout_1");
    auto* label = new QLabel(tr("Find what:"), page);
    label->setObjectName("label_2");
    layout->addWidget(label);
    auto* findRow = new QHBoxLayout;
    findRow->setObjectName("horizontalLayout_5");
    findRow->setSpacing(3);
    replaceFindLineEdit_ = findCombo(page, "replaceFindLineEdit");
    // setLineEdit deletes the editor the box had before, so the textChanged connection further
    // down has to be made after this.
    replaceFindLineEdit_->setLineEdit(new FindLineEdit(this, replaceFindLineEdit_));
    auto* clear = new QToolButton(page);
    clear->setObjectName("replaceClearButton");
    clear->setText("...");
    clear->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    clear->setToolTip(tr("Clear the find text"));
    findRow->addWidget(replaceFindLineEdit_);
    findRow->addWidget(clear);
    findRow->addWidget(OptionsButton(page, "replaceOptionsButton"));
    layout->addLayout(findRow);
    replaceLabel_ = new QLabel(tr("Replace with:"), page);
    replaceLabel_->setObjectName("replaceLabel");
    layout->addWidget(replaceLabel_);
    replaceLineEdit_ = findCombo(page, "replaceLineEdit");
    // The box does not add typed text by itself; replaceClicked and replaceAllClicked add it after
    // a replacement.
    replaceLineEdit_->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(replaceLineEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addStretch();
    replaceFindButton_ = new QPushButton(tr("Find"), page);
    replaceFindButton_->setObjectName("replaceFindButton");
    replaceButton_ = new QPushButton(tr("Replace "), page);
    replaceButton_->setObjectName("replaceButton");
    replaceAllButton_ = new QPushButton(tr("Replace All"), page);
    replaceAllButton_->setObjectName("replaceAllButton");
    buttons->addWidget(replaceFindButton_);
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAllButton_);
    layout->addLayout(buttons);
    tabWidget_->addTab(page, tr("Find and Replace"));

    connect(replaceFindButton_, &QPushButton::clicked, this, &FindEquationDialog::replaceFindClicked);
    // Picking an entry from the drop-down list starts the search at once. This is why code that
    // refills the box blocks its signals.
    connect(replaceFindLineEdit_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindEquationDialog::replaceFindClicked);
    connect(clear, &QToolButton::clicked, this, &FindEquationDialog::clearFind);
    connect(replaceButton_, &QPushButton::clicked, this, &FindEquationDialog::replaceClicked);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindEquationDialog::replaceAllClicked);
    connect(replaceFindLineEdit_->lineEdit(), &QLineEdit::textChanged, this,
            &FindEquationDialog::updateReplaceButtons);
    connect(replaceLineEdit_->lineEdit(), &QLineEdit::textChanged, this,
            &FindEquationDialog::updateReplaceButtons);
}

void FindEquationDialog::applyFindFilter(const QString& text) {
    filter_->SetFindText(text, regularExpressionAction_->isChecked(), caseAction_->isChecked());
}

// Steps one row in the filter's order and wraps at both ends. With five rows, forward from row 4
// gives row 0 and backward from row 0 gives row 4. Without a current row it starts at the first or
// the last. An empty table gives an invalid index, which callers must check.
QModelIndex FindEquationDialog::findNextRow(bool backward) {
    const int rows = filter_->rowCount();
    if (rows == 0) return {};
    const QModelIndex current = view_->currentIndex();
    int row;
    if (!current.isValid())
        row = backward ? rows - 1 : 0;
    else if (backward)
        row = current.row() == 0 ? rows - 1 : current.row() - 1;
    else
        row = current.row() + 1 >= rows ? 0 : current.row() + 1;
    return filter_->index(row, 0);
}

void FindEquationDialog::selectFoundRow(const QModelIndex& index) {
    // Focus moves to the table, so the next Return in handleReturnKey steps on from this row
    // instead of starting at the first match again.
    view_->setFocus(Qt::OtherFocusReason);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    jumpToObject(index);
}

void FindEquationDialog::FindFrom(QComboBox* box) {
    const QString text = box->currentText();
    // Compared before applyFindFilter hands the filter the new text. The filter is applied even
    // when the text is the same, so changed search options take effect.
    const bool same = text == filter_->FindText();
    applyFindFilter(text);
    if (same) {
        // The first search with a text only filters; repeating it selects the row after the
        // current one.
        const QModelIndex next = findNextRow(false);
        if (next.isValid()) selectFoundRow(next);
    } else {
        addFindHistory(text);
    }
}

void FindEquationDialog::findClicked() {
    FindFrom(findLineEdit_);
}

void FindEquationDialog::replaceFindClicked() {
    FindFrom(replaceFindLineEdit_);
}

// Returns false when the key is not used here, and the dialog then handles it as usual. Suppose a
// new text matches three rows: the first Return filters, the second selects row 0 and moves focus
// to the table, and the third selects row 1. With Ctrl held, the second selects row 2 and the
// third row 1.
bool FindEquationDialog::handleReturnKey(bool forward) {
    QComboBox* box = currentPage_ == 1 ? replaceFindLineEdit_ : findLineEdit_;
    QLineEdit* edit = box->lineEdit();
    QModelIndex row;
    if (edit->hasFocus()) {
        if (edit->text() == filter_->FindText()) {
            if (filter_->rowCount() == 0) return false;
            row = filter_->index(forward ? 0 : filter_->rowCount() - 1, 0);
        } else {
            const QString text = edit->text();
            applyFindFilter(text);
            addFindHistory(text);
        }
    } else {
        // While a cell is being edited, Return is not taken for searching.
        if (view_->IsEditing()) return false;
        row = findNextRow(!forward);
    }
    // The row is still invalid after a new text was applied; that counts as handled, with no row
    // selected.
    if (row.isValid()) selectFoundRow(row);
    return true;
}

void FindEquationDialog::addFindHistory(const QString& text) {
    QStringList& list = history();
    // Moves a repeated text to the front: searching for "c" with the history a, b, c gives c, a,
    // b. The history itself is not cut; each box shows its newest 100 entries.
    list.removeAll(text);
    list.prepend(text);
    for (QComboBox* box : {findLineEdit_, replaceFindLineEdit_}) {
        // Without the block, clearing and refilling would emit currentIndexChanged and start
        // another search from inside this one. The previous state is put back, so a caller's own
        // block survives.
        const bool blocked = box->blockSignals(true);
        box->clear();
        box->addItems(list.mid(0, kMostItems));
        box->setCurrentIndex(0);
        box->blockSignals(blocked);
    }
}

// Empties both boxes but not the history, so the next new search fills the lists again. The empty
// find text is then applied to the filter once.
void FindEquationDialog::clearFind() {
    for (QComboBox* box : {findLineEdit_, replaceFindLineEdit_}) {
        const bool blocked = box->blockSignals(true);
        box->clear();
        box->setEditText(QString());
        box->blockSignals(blocked);
    }
    applyFindFilter(QString());
}

void FindEquationDialog::tabChanged(int page) {
    // Set first, because updateReplaceButtons does nothing unless the current page is 1.
    currentPage_ = page;
    setReplaceWidgetsVisible(page != 0);
    QComboBox* from = page == 1 ? findLineEdit_ : replaceFindLineEdit_;
    QComboBox* to = page == 1 ? replaceFindLineEdit_ : findLineEdit_;
    // Carries the text over without starting a search. The block covers the combo box alone; its
    // line edit is a separate object and still emits textChanged.
    const bool blocked = to->blockSignals(true);
    to->setEditText(from->currentText());
    to->blockSignals(blocked);
    updateReplaceButtons();
}

// Uses the widgets without a null check, so BuildReplacePage must have run before.
void FindEquationDialog::setReplaceWidgetsVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{replaceLabel_, replaceLineEdit_, replaceFindButton_,
                                                       replaceButton_, replaceAllButton_})
        w->setVisible(visible);
}

// Both buttons start disabled and are enabled as conditions are met. Replace All needs rows in the
// table, a find text and a replacement. Replace also needs a selected row that holds the find text
// in the same case: with "W1=2" selected, finding "w1" leaves it disabled.
void FindEquationDialog::updateReplaceButtons() {
    if (currentPage_ != 1 || !replaceButton_) return;
    replaceButton_->setEnabled(false);
    replaceAllButton_->setEnabled(false);
    const QString find = replaceFindLineEdit_->currentText();
    if (rows_.rowCount() == 0 || replaceLineEdit_->currentText().isEmpty() || find.isEmpty()) return;
    replaceAllButton_->setEnabled(true);
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
        if (filter_->mapToSource(index).data().toString().contains(find, Qt::CaseSensitive)) {
            replaceButton_->setEnabled(true);
            return;
        }
    }
}

void FindEquationDialog::replaceInRows(bool all) {
    // With write-back off, the item changes below are not sent one by one; they are collected in
    // changeRecords_ and sent together after the loop.
    writeBackEnabled_ = false;
    changeRecords_.clear();
    QList<QModelIndex> rows;
    if (all) {
        for (int r = 0; r < filter_->rowCount(); ++r)
            rows << filter_->index(r, 0);
    } else {
        rows = view_->selectionModel()->selectedRows();
    }
    const QString find = replaceFindLineEdit_->currentText(), by = replaceLineEdit_->currentText();
    // The source items, taken before any change can move the rows of the filter.
    QList<QStandardItem*> items;
    for (const QModelIndex& index : rows)
        if (QStandardItem* item = rows_.item(filter_->mapToSource(index).row(), 0)) items << item;
    for (QStandardItem* item : items) {
        const QString text = item->text();
        // Only a row that holds the find text can fail to take the new one.
        if (!text.contains(find, Qt::CaseSensitive)) continue;
        if (!(item->flags() & Qt::ItemIsEditable)) {
            showCriticalMessage(tr("Replace Error"), tr("\"%1\" could not be updated.").arg(text));
            continue;
        }
        QString replaced = text;
        // Replaces each occurrence in the row, taking the find text literally: "x=a+a" with "a"
        // replaced by "b" becomes "x=b+b".
        replaced.replace(find, by, Qt::CaseSensitive);
        // A replacement that would leave the expression empty is skipped, and the row keeps its
        // text.
        if (replaced.isEmpty()) continue;
        // Recorded while the item still holds its old text. The filter is told of the new text
        // before the item takes it, since that text may no longer contain what was searched for.
        appendChangeRecord(item->index(), replaced);
        filter_->KeepText(replaced);
        setItemExpression(item, replaced);
    }
    if (!changeRecords_.isEmpty()) ScriptLibraryCallC("pvs_modify_expression").Arg(changeRecords_).Run();
    // Write-back is enabled again only after the script call, and before the dialog follows the
    // document. The filter is then re-evaluated over the new texts.
    writeBackEnabled_ = true;
    FollowDocument();
    filter_->invalidate();
}

void FindEquationDialog::replaceAllClicked() {
    replaceInRows(true);
    if (replaceLineEdit_->count() < kMostItems) replaceLineEdit_->addItem(replaceLineEdit_->currentText());
    updateReplaceButtons();
}

// Replaces in the selected rows, then selects the next one, so repeated clicks walk through the
// matches. The buttons are updated last because Replace depends on the new selection.
void FindEquationDialog::replaceClicked() {
    replaceInRows(false);
    if (replaceLineEdit_->count() < kMostItems) replaceLineEdit_->addItem(replaceLineEdit_->currentText());
    const QModelIndex next = findNextRow(false);
    if (next.isValid()) selectFoundRow(next);
    updateReplaceButtons();
}
