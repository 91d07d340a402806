/*
 * Lists the document's expressions in a sortable, filtered table and writes edited cells back
 * through script calls. Object list values become plain entries, loadEquations turns these into
 * items of rows_, and the view shows them through filter_, so a view index must be mapped to its
 * source row before rows_ or shown_ is read. An edit travels from itemChanged through a change
 * record to the script, after which the rows are read again from the document. While that runs
 * writeBackEnabled_ is off, which stops the dialog's own item changes and refresh requests from
 * starting more work. Refresh requests from outside are gathered into one reload per turn of the
 * event loop.
 */
#include "dialogs/equations/FindEquationDialog.h"

#include "data/pvs_expression_ids.h"
#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/equations/EquationItemDelegate.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "model/pvs_expression_manager_hook.h"
#include "system/PVsysC.h"
#include "zsl/Aval.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The one type id shown as "Equation"; an entry with another id, or with no integer there, is
// shown as "Trace".
constexpr int kEquationType = 8;
constexpr const char* kSettingsGroup = "Find Equation";
// A change record reads name#text#kind##. For an equation x edited to "x=2" it is
// "x#x=2#Equation##", and further records are simply appended.
constexpr const char* kRecordSeparator = "#";
constexpr const char* kRecordTerminator = "##";

// Null until the first opening, then the same window is loaded again at later openings.
FindEquationDialog* theDialog = nullptr;

// A missing or non-string value gives an empty string. The text is copied into the QString, so it
// stays valid after the list is freed.
QString textAt(const AvalT* entry, int i) {
    const AvalT* v = aval_nth_list(entry, i);
    return v && aval_type(v) == AvalString ? QString::fromLocal8Bit(aval_string_data(v)) : QString();
}

// How the rows of one status look. The status text must match exactly, including case.
struct LookT {
    const char* status;
    QColor colour;
    bool editable;
};
const LookT kLooks[] = {
    {"Valid", QColor(), true},
    {"Needs Update", QColor(Qt::darkYellow), true},
    {"Invalid", QColor(Qt::red), true},
    {"Deactivated", QColor(Qt::red), false},
};

// The pointer serves as an identity to compare with document_ and is not dereferenced here. Null
// means there is no root or no current document.
const void* currentDocumentNow() {
    PVsysC* root = PVsysC::Root();
    return root ? static_cast<const void*>(root->CurrentDocument()) : nullptr;
}

// The list is freed here, after the entries have taken copies of its texts, so callers own plain
// values and have nothing to release.
std::vector<ExpressionEntryT> currentEntries() {
    AvalT* list = pvs_get_object_id_list();
    std::vector<ExpressionEntryT> entries = pvs_expression_entries(list);
    aval_free_value(list);
    return entries;
}

} // namespace

// Reads values 0 to 3 and 5 of each inner list. An entry that is not a list or has fewer than six
// values is skipped, so an entry's position in the result can differ from its position in the
// list. A null or non-list argument gives no entries.
std::vector<ExpressionEntryT> pvs_expression_entries(const AvalT* list) {
    std::vector<ExpressionEntryT> out;
    if (!list || aval_type(list) != AvalList) return out;
    for (int i = 0; i < aval_list_length(list); ++i) {
        const AvalT* entry = aval_nth_list(list, i);
        if (!entry || aval_type(entry) != AvalList || aval_list_length(entry) < 6) continue;
        ExpressionEntryT e;
        e.expression = textAt(entry, 0);
        e.references = textAt(entry, 1);
        const AvalT* type = aval_nth_list(entry, 2);
        e.typeId = type && aval_type(type) == AvalInteger ? int(aval_integer_value(type)) : 0;
        e.name = textAt(entry, 3);
        e.status = textAt(entry, 5);
        out.push_back(e);
    }
    return out;
}

// Empty parts are dropped, so "a,,b" gives two names and an empty text gives none.
QStringList pvs_referenced_names(const QString& text) {
    QStringList names;
    for (QString part : text.split(',', Qt::SkipEmptyParts)) {
        // "name <annotation>": the blank before the annotation goes with it; a part that is all
        // annotation stays whole.
        const int at = part.indexOf('<');
        // In "ab <x>" the mark is at 3, so left(2) keeps "ab".
        if (at > 0) part = part.left(at - 1);
        names << part;
    }
    return names;
}

// The order matters: the filter needs its source before the view is attached to it, and
// loadEquations comes last because it uses the find box and the view's header that BuildForm
// makes.
FindEquationDialog::FindEquationDialog(const std::vector<ExpressionEntryT>& entries, const void* document)
    : QDialog(nullptr), filter_(new TextSortFilterModel(this)) {
    setObjectName("FindEquationDialog");
    setWindowTitle(tr("Expression Manager"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(356, 338);
    rows_.setColumnCount(3);
    rows_.setHorizontalHeaderLabels({tr("Expression"), tr("Type"), tr("Status")});
    filter_->setSourceModel(&rows_);
    BuildForm();
    connect(&rows_, &QStandardItemModel::itemChanged, this, &FindEquationDialog::expressionItemChanged);
    loadEquations(entries, document);
}

void FindEquationDialog::BuildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout_2");
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName("tabWidget");
    tabWidget_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* findPage = new QWidget;
    findPage->setObjectName("findTabWidget");
    auto* findLayout = new QVBoxLayout(findPage);
    findLayout->setObjectName("verticalLayout_3");
    auto* label = new QLabel(tr("Find what:"), findPage);
    label->setObjectName("label");
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    findLayout->addWidget(label);
    auto* findRow = new QHBoxLayout;
    findRow->setObjectName("horizontalLayout_3");
    findRow->setSpacing(3);
    findLineEdit_ = new QComboBox(findPage);
    findLineEdit_->setObjectName("findLineEdit");
    findLineEdit_->setEditable(true);
    findLineEdit_->setMaxCount(100);
    findLineEdit_->setInsertPolicy(QComboBox::InsertAtTop);
    findLineEdit_->setFixedHeight(30);
    findLineEdit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The replacement line edit knows the dialog, so it can hand Return and Enter to it. The combo
    // box takes ownership of it.
    findLineEdit_->setLineEdit(new FindLineEdit(this, findLineEdit_));
    regularExpressionAction_ = new QAction(tr("Use Regular Expressions"), this);
    regularExpressionAction_->setCheckable(true);
    caseAction_ = new QAction(tr("Case Sensitive"), this);
    caseAction_->setCheckable(true);
    caseAction_->setChecked(true);
    clearButton_ = new QToolButton(findPage);
    clearButton_->setObjectName("clearButton");
    clearButton_->setText("...");
    clearButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    clearButton_->setToolTip(tr("Clear the find text"));
    findRow->addWidget(findLineEdit_);
    findRow->addWidget(clearButton_);
    findRow->addWidget(OptionsButton(findPage, "optionsButton"));
    findLayout->addLayout(findRow);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName("horizontalLayout_2");
    buttonRow->addStretch();
    findButton_ = new QPushButton(tr("Find"), findPage);
    findButton_->setObjectName("findButton");
    buttonRow->addWidget(findButton_);
    findLayout->addLayout(buttonRow);
    tabWidget_->addTab(findPage, tr("Find"));
    BuildReplacePage();
    outer->addWidget(tabWidget_);

    auto* frame = new QFrame(this);
    frame->setObjectName("frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    view_ = new EquationTableView(frame);
    view_->setObjectName("tableView");
    // setModel gives the view a new selection model, and the connections below are made to that
    // one. This is why loadEquations changes the source of filter_ and leaves the view's model
    // alone: another setModel call would leave those connections behind.
    view_->setModel(filter_);
    view_->setAutoScrollMargin(14);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSortingEnabled(true);
    // This also sets the header's sort indicator, which loadEquations reads back to sort the rows
    // after a rebuild.
    view_->sortByColumn(0, Qt::AscendingOrder);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->verticalHeader()->hide();
    // The expression takes most of the width until the user's own widths are restored.
    view_->setColumnWidth(0, 260);
    view_->setColumnWidth(1, 70);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view does not own its delegates, so the view is passed as parent to have the delegate
    // deleted with it.
    view_->setItemDelegateForColumn(0, new EquationItemDelegate(view_));
    connect(view_, &QWidget::customContextMenuRequested, this, &FindEquationDialog::showContextMenu);
    frameLayout->addWidget(view_);
    outer->addWidget(frame);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout_4");
    jumpToCheckBox_ = new QCheckBox(tr("Jump to selection"), this);
    jumpToCheckBox_->setObjectName("jumpToCheckBox");
    jumpToCheckBox_->setChecked(true);
    bottom->addWidget(jumpToCheckBox_);
    bottom->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    buttons->setObjectName("buttonBox");
    bottom->addWidget(buttons);
    outer->addLayout(bottom);

    // Closing through close() reaches closeEvent, which saves the settings.
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QWidget::close);
    connect(buttons->button(QDialogButtonBox::Help), &QPushButton::clicked, this,
            [] { ScriptLibraryCallC("pvs_show_qt_help_topic").Arg("ExpManager").Run(); });
    // A click on a row that is already selected changes no selection, so clicked is needed beside
    // selectionChanged, which covers moves by keyboard and selections made by code.
    connect(view_, &QAbstractItemView::clicked, this, &FindEquationDialog::jumpToObject);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // The signal carries the newly selected cells, none when rows were only
                // deselected. With several new rows the document shows the first one reported.
                if (!selected.indexes().isEmpty()) jumpToObject(selected.indexes().first());
            });
    connect(findButton_, &QPushButton::clicked, this, &FindEquationDialog::findClicked);
    connect(findLineEdit_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindEquationDialog::findClicked);
    connect(clearButton_, &QToolButton::clicked, this, &FindEquationDialog::clearFind);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FindEquationDialog::updateReplaceButtons);
    connect(tabWidget_, &QTabWidget::currentChanged, this, &FindEquationDialog::tabChanged);
    setTabOrder(tabWidget_, findLineEdit_);
    setTabOrder(findLineEdit_, findButton_);
    setTabOrder(findButton_, clearButton_);
    setTabOrder(clearButton_, jumpToCheckBox_);
    setTabOrder(jumpToCheckBox_, replaceFindLineEdit_);
    setTabOrder(replaceFindLineEdit_, replaceLineEdit_);
    setTabOrder(replaceLineEdit_, replaceFindButton_);
    setTabOrder(replaceFindButton_, replaceButton_);
    setTabOrder(replaceButton_, replaceAllButton_);
    setReplaceWidgetsVisible(false);
}

// Display text and KnownTextRole start out equal; a later difference between them is what marks a
// user's edit. KindRole is left untranslated because it is sent to the scripts as well as shown.
void FindEquationDialog::FillExpressionItem(QStandardItem* item, const ExpressionEntryT& entry) {
    item->setData(entry.expression, Qt::DisplayRole);
    item->setData(entry.expression, KnownTextRole);
    item->setData(pvs_referenced_names(entry.references), ReferencesRole);
    item->setData(entry.references, ReferencesTextRole);
    item->setData(entry.typeId == kEquationType ? "Equation" : "Trace", KindRole);
    item->setData(entry.name, NameRole);
    item->setData(entry.status, StatusRole);
}

// The row's items must come in column order, since only column 0 can become editable. The brush is
// set for "Valid" too, so a row that was red loses that colour when it becomes valid. A status
// that is not in kLooks changes nothing: the cells keep the brush and flags they had.
void FindEquationDialog::ApplyLook(QList<QStandardItem*> row, const QString& status) {
    for (const LookT& look : kLooks) {
        if (status != look.status) continue;
        for (int column = 0; column < row.size(); ++column) {
            row[column]->setForeground(QBrush(look.colour));
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (column == 0 && look.editable) flags |= Qt::ItemIsEditable;
            row[column]->setFlags(flags);
        }
    }
}

// Rebuilds all rows. Row i of rows_ and shown_[i] describe the same entry from here on; sorting
// happens in filter_ and does not disturb this pairing.
void FindEquationDialog::loadEquations(const std::vector<ExpressionEntryT>& entries, const void* document) {
    // The find text survives a reload of the same document and is cleared for another one. It must
    // be read before document_ is overwritten below.
    const QString keep = document == document_ ? filter_->FindText() : QString();
    (currentPage_ == 1 ? replaceFindLineEdit_ : findLineEdit_)->setEditText(keep);
    document_ = document;
    // The filter and the view let go of the rows while they are rebuilt and take them back in one reset:
    // told of each new row, they would do work per row over the rows they already hold.
    filter_->setSourceModel(nullptr);
    rows_.removeRows(0, rows_.rowCount());
    rows_.setRowCount(int(entries.size()));
    shown_ = entries;
    // Filling the cells would otherwise signal for each one, and itemChanged leads to
    // expressionItemChanged, which is meant for edits.
    const bool blocked = rows_.blockSignals(true);
    // Each row's items are copies of a first row of the same status, which already hold every role and
    // the look: the roles are then replaced in place instead of growing each item's role list one by one.
    struct PrototypeT {
        QString status;
        QStandardItem expression, kind, status_;
    };
    // QStandardItem cannot be copied from outside the class, so a vector could not hold the
    // prototypes by value. Through the pointers they also stay in place when the vector grows, and
    // a reference from prototypeOf remains good.
    std::vector<std::unique_ptr<PrototypeT>> prototypes;
    // Finds the prototype for a status or makes it from the first entry that has it. Three valid
    // rows and one invalid row make two prototypes, so ApplyLook runs twice instead of four times.
    auto prototypeOf = [&](const ExpressionEntryT& e) -> PrototypeT& {
        for (auto& p : prototypes)
            if (p->status == e.status) return *p;
        auto p = std::make_unique<PrototypeT>();
        p->status = e.status;
        FillExpressionItem(&p->expression, e);
        ApplyLook({&p->expression, &p->kind, &p->status_}, e.status);
        prototypes.push_back(std::move(p));
        return *prototypes.back();
    };
    for (int r = 0; r < int(entries.size()); ++r) {
        const ExpressionEntryT& e = entries[size_t(r)];
        PrototypeT& prototype = prototypeOf(e);
        QStandardItem* expression = prototype.expression.clone();
        // The clone still carries the texts of the entry its prototype was made from, so every
        // role is filled again; the brush and flags are what it keeps.
        FillExpressionItem(expression, e);
        QStandardItem* kind = prototype.kind.clone();
        kind->setText(e.typeId == kEquationType ? QStringLiteral("Equation") : QStringLiteral("Trace"));
        QStandardItem* status = prototype.status_.clone();
        status->setText(e.status);
        // The model takes ownership of the clones.
        rows_.setItem(r, 0, expression);
        rows_.setItem(r, 1, kind);
        rows_.setItem(r, 2, status);
    }
    rows_.blockSignals(blocked);
    filter_->setSourceModel(&rows_);
    // Sorts by the column and direction the header shows, so a reload keeps the user's order.
    filter_->sort(view_->horizontalHeader()->sortIndicatorSection(), view_->horizontalHeader()->sortIndicatorOrder());
    // The model reset drops the selection without a selectionChanged signal, so the buttons have
    // to be updated by hand.
    updateReplaceButtons();
}

// Updates changed rows without replacing their items, so the selection stays. Entries are matched
// to rows by position, which makes sense only when the counts agree; with a different count
// nothing is touched, and it takes loadEquations to show the new list.
void FindEquationDialog::updateItemsInPlace(const std::vector<ExpressionEntryT>& entries) {
    if (rows_.rowCount() != int(entries.size()) || shown_.size() != entries.size()) return;
    const bool blocked = rows_.blockSignals(true);
    int first = -1, last = -1;
    for (int i = 0; i < rows_.rowCount(); ++i) {
        const ExpressionEntryT& e = entries[size_t(i)];
        QStandardItem* item = rows_.item(i, 0);
        // A reference, so the assignment below updates shown_ itself and the next comparison sees
        // the new state.
        ExpressionEntryT& shown = shown_[size_t(i)];
        // Rows the document did not change keep their items: the work follows the rows changed.
        // An item's text is its shown expression except while an edit of it is written back, which
        // updates both (setItemExpression) before the document is asked.
        if (shown.expression == e.expression && shown.status == e.status && shown.name == e.name &&
            shown.references == e.references && (shown.typeId == kEquationType) == (e.typeId == kEquationType))
            continue;
        shown = e;
        const QList<QStandardItem*> row{item, rows_.item(i, 1), rows_.item(i, 2)};
        FillExpressionItem(row[0], e);
        // FillExpressionItem has just set KindRole from the new type id, so the second column is
        // taken from it.
        row[1]->setText(row[0]->data(KindRole).toString());
        row[2]->setText(e.status);
        ApplyLook(row, e.status);
        if (first < 0) first = i;
        last = i;
    }
    rows_.blockSignals(blocked);
    // The signals were held so that no write-back starts; the view learns of the new texts at once.
    if (first >= 0) emit rows_.dataChanged(rows_.index(first, 0), rows_.index(last, 2));
}

// Expects an index of rows_, not of the filter. Returns the text the row will have: an empty text
// stands for the item's present text. A record is added only if the passed text differs from the
// known one, and the item itself is not changed here. Records gather in changeRecords_ until the
// caller clears it.
QString FindEquationDialog::appendChangeRecord(const QModelIndex& sourceIndex, const QString& text) {
    QStandardItem* item = rows_.item(sourceIndex.row(), 0);
    if (!item) return text;
    const QString newText = text.isEmpty() ? item->text() : text;
    if (item->data(KnownTextRole).toString() != text)
        changeRecords_ += item->data(NameRole).toString() + kRecordSeparator + newText + kRecordSeparator +
                          item->data(KindRole).toString() + kRecordTerminator;
    return newText;
}

// Sets the shown and the known text together, so the new text no longer counts as an edit, and
// keeps shown_ in step. As setData signals itemChanged, a caller must switch writeBackEnabled_ off
// first.
void FindEquationDialog::setItemExpression(QStandardItem* item, const QString& text) {
    const QString oldKnown = item->data(KnownTextRole).toString();
    const QString oldName = item->data(NameRole).toString();
    item->setData(text, Qt::DisplayRole);
    item->setData(text, KnownTextRole);
    // An item outside the model has row -1, which is tested before the conversion to size_t would
    // turn it into a huge index.
    ExpressionEntryT* shown = item->row() >= 0 && size_t(item->row()) < shown_.size() ? &shown_[size_t(item->row())] : nullptr;
    if (shown) shown->expression = text;
    // The name follows when the old text began with it and the new text does not. With name "x1",
    // changing "x1=5" to "width=5" splits into "width" and "5", and the name becomes "width". A
    // text such as "a=b=c" gives three parts and leaves the name alone.
    if (oldKnown.trimmed().startsWith(oldName) && !text.trimmed().startsWith(oldName)) {
        const QStringList parts = text.split('=', Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            item->setData(parts[0].trimmed(), NameRole);
            if (shown) shown->name = parts[0].trimmed();
        }
    }
}

// Runs for each item change, the dialog's own included, so it first filters out those made during
// a write-back and those in the other columns.
void FindEquationDialog::expressionItemChanged(QStandardItem* item) {
    if (!writeBackEnabled_ || !item || item->column() != 0) return;
    changeRecords_.clear();
    // An edit that leaves the text as it was writes nothing (the record compares with the known text).
    const QString newText = item->text();
    if (item->data(KnownTextRole).toString() == newText) return;
    // The record is built before setItemExpression runs, so it carries the name the object had
    // before the edit, even when the edit renames it.
    appendChangeRecord(item->index(), newText);
    if (changeRecords_.isEmpty()) return;
    // From here to the end of the script calls, setItemExpression's own changes do not come back
    // in here, and Refresh starts no reload that would delete the item still in use.
    writeBackEnabled_ = false;
    filter_->KeepText(newText);
    const QString kind = item->data(KindRole).toString();
    setItemExpression(item, newText);
    ScriptLibraryCallC("pvs_modify_expression").Arg(changeRecords_).Run();
    // The name is read again after setItemExpression, so a renamed object is looked up by its new
    // name.
    if (jumpToCheckBox_->isChecked())
        ScriptLibraryCallC("pvs_select_and_show_object").Arg(item->data(NameRole).toString()).Arg(kind).Run();
    writeBackEnabled_ = true;
    // The document's own texts (a refused edit shows the document's text again).
    FollowDocument();
}

// Takes the document's state in place instead of reloading, so the view keeps its rows and
// selection after a write.
void FindEquationDialog::FollowDocument() {
    refreshPending_ = false;
    updateItemsInPlace(currentEntries());
}

// Takes an index of the filter, as the view reports it, and maps it to the source row. Any column
// will do, because the name and kind are read from column 0.
void FindEquationDialog::jumpToObject(const QModelIndex& filterIndex) {
    if (!jumpToCheckBox_->isChecked() || !filterIndex.isValid()) return;
    const QModelIndex source = filter_->mapToSource(filterIndex);
    QStandardItem* item = rows_.item(source.row(), 0);
    const QString name = item ? item->data(NameRole).toString() : QString();
    if (name.isEmpty()) return;
    ScriptLibraryCallC("pvs_select_and_show_object").Arg(name).Arg(item->data(KindRole).toString()).Run();
}

// A hidden window ignores the request, since showExpressionManager loads the entries afresh at
// each opening.
void FindEquationDialog::Refresh(bool force) {
    if (!isVisible()) return;
    if (!writeBackEnabled_) {
        refreshPending_ = true;
        return;
    }
    // Objects ask at every change (a document read changes thousands): the requests of one turn of the
    // event loop make one reload.
    forcePending_ = forcePending_ || force;
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    // With the dialog as context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // The flags are reset before the reload, so a request that arrives during it schedules
        // another one.
        refreshScheduled_ = false;
        const bool forced = forcePending_;
        forcePending_ = false;
        RefreshNow(forced);
    });
}

void FindEquationDialog::RefreshNow(bool force) {
    // Tested again because the window can be closed between the request and the timer.
    if (!isVisible()) return;
    const void* document = currentDocumentNow();
    if (!document) {
        close();
        return;
    }
    // Without force, changes within the same document do not reload the rows; only a switch of
    // document does.
    if (document != document_ || force) loadEquations(currentEntries(), document);
    raise();
}

void FindEquationDialog::restoreManagerSettings() {
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const char* columns[] = {"equationColumnSize", "typeColumnSize", "statusColumnSize"};
    for (int c = 0; c < 3; ++c) {
        bool ok = false;
        const int width = settings.value(columns[c]).toInt(&ok);
        // A missing or unreadable width leaves the column at the width BuildForm gave it, and a
        // stored zero is refused because it would hide the column.
        if (ok && width > 0) view_->setColumnWidth(c, width);
    }
    regularExpressionAction_->setChecked(settings.value("RegularExpressions", false).toBool());
    caseAction_->setChecked(settings.value("CaseSensitive", true).toBool());
    searchVars_ = settings.value("SearchVars", false).toBool();
}

// The keys must match those in restoreManagerSettings, which reads them at the next opening.
void FindEquationDialog::saveManagerSettings() {
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("equationColumnSize", view_->columnWidth(0));
    settings.setValue("typeColumnSize", view_->columnWidth(1));
    settings.setValue("statusColumnSize", view_->columnWidth(2));
    settings.setValue("RegularExpressions", regularExpressionAction_->isChecked());
    settings.setValue("CaseSensitive", caseAction_->isChecked());
    settings.setValue("SearchVars", searchVars_);
}

void FindEquationDialog::closeEvent(QCloseEvent* event) {
    saveManagerSettings();
    QDialog::closeEvent(event);
}

// Either branch loads the entries once, as the constructor calls loadEquations itself. The
// settings are restored before show(), so the window appears with its saved size and place.
bool showExpressionManager() {
    const std::vector<ExpressionEntryT> entries = currentEntries();
    const void* document = currentDocumentNow();
    if (theDialog) {
        theDialog->loadEquations(entries, document);
    } else {
        theDialog = new FindEquationDialog(entries, document);
        // The hook is set together with the window, so the expression manager has nothing to call
        // before the first opening.
        pvs_set_expression_manager_refresh(refreshExpressionManager);
    }
    theDialog->restoreManagerSettings();
    theDialog->findBox()->setFocus(Qt::OtherFocusReason);
    theDialog->show();
    theDialog->raise();
    return true;
}

void refreshExpressionManager(bool force) {
    if (theDialog) theDialog->Refresh(force);
}

FindEquationDialog* pvs_expression_manager() {
    return theDialog;
}
