/*
 * Fills the tree view with script equations, predefined equations and dataset variables, then
 * narrows it by the search text. A build collects names into a new item model, lets
 * addVariableTree lay out each dataset's variables, and only at the end puts the model behind a
 * new filter on the view, so the old tree stays in place while loading. Loading runs the event
 * loop, so the widget may be entered again or destroyed midway; building_ and guarded pointers
 * cover those cases.
 */
#include "dialogs/plot/TreeWidget.h"

#include "data/DSScommC.h"
#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/TreeFilterModel.h"
#include "dialogs/plot/VariableGrouping.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRegExp>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

namespace {

// Shown instead of the variables of a dataset that has more than the tree takes, one line per item.
const char* const kTooManyVariablesText = QT_TRANSLATE_NOOP(
    "TreeWidget", "This dataset has too many variables,to be displayed in \"hierarchy\" mode.,Please change "
                  "to \"list\" mode to view,the variables in this dataset.");
// Qt counts top-level rows as depth 0, so rows at depths 0 to 8 open and deeper ones stay closed.
constexpr int kExpandDepth = 8;

QStandardItem* newItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// A null input gives an empty value; otherwise the widget holds its own duplicate and does not
// depend on how long the caller's value lives.
ZslValueC duplicate(const AvalT* value) {
    return value ? ZslValueC::Wrap(aval_dup_value(value), true) : ZslValueC();
}

// The equation names the script lists for the kind ("Equations" or "Predefined Equations").
QStringList scriptEquationNames(const char* kind, const ZslValueC& plotRecord) {
    ZslListC answer = ScriptLibraryCallC("dataset_predefined_list_callback")
                          .Arg(kind)
                          .ArgCopy(plotRecord.value())
                          .List();
    QStringList names;
    for (int i = 0; i < answer.Length(); ++i)
        names.append(QString::fromLocal8Bit(answer.GetItem(uint32_t(i)).GetString().c_str()));
    return names;
}

// A null link gives an empty list, which also keeps the build from using the link later. Entries
// without string data are skipped, so positions in the result may differ from those in the link's
// list.
QStringList datasetNames(DSScommC* link, const StringC& dataDirectory) {
    QStringList names;
    if (!link) return names;
    AvalPtrT list = link->GetDatasetList(dataDirectory);
    for (int i = 0; i < aval_list_length(list.get()); ++i) {
        const char* text = aval_string_data(aval_nth_list(list.get(), i));
        if (text) names.append(QString::fromLocal8Bit(text));
    }
    return names;
}

} // namespace

TreeWidget::TreeWidget(QTreeView* view, QLineEdit* searchLine, QCheckBox* expandAll, QWidget* addButton,
                       QWidget* addVsButton, QWidget* infoButton, const AvalT* contextValue,
                       const AvalT* plotRecord)
    : QDialog(view),
      view_(view),
      searchLine_(searchLine),
      expandAll_(expandAll),
      actionButtons_{addButton, addVsButton, infoButton},
      contextValue_(duplicate(contextValue)),
      plotRecord_(duplicate(plotRecord)) {}

TreeWidget::~TreeWidget() = default;

// False covers more than Cancel: a call made during a running build and the widget's destruction
// while events run also return it. After a cancel the partial tree is still installed; in the
// other two cases nothing is put on the view.
bool TreeWidget::buildVariableTree(const StringC& dataDirectory, DSScommC* link) {
    // Events run while datasets load; a second build from one of them would pull the models away.
    if (building_) return false;
    building_ = true;
    QPointer<TreeWidget> self(this);
    tooManyVariablesLines_.clear();

    // Owned locally until the end, so an early return frees the unfinished tree.
    auto model = std::make_unique<QStandardItemModel>();
    QStandardItem* equations = newItem(tr("Equations"));
    QStandardItem* predefined = newItem(tr("Predefined Equations"));
    model->setItem(0, 0, equations);
    model->setItem(1, 0, predefined);
    for (const QString& name : scriptEquationNames("Equations", plotRecord_))
        equations->appendRow(newItem(name));
    QStandardItem* plotviewProperties = newItem(tr("Plotview Properties"));
    QStandardItem* datasetProperties = newItem(tr("Default Dataset Properties"));
    predefined->appendRow(plotviewProperties);
    predefined->appendRow(datasetProperties);
    // Names containing "PVS_File" go under the plotview row, all others under the dataset row.
    for (const QString& name : scriptEquationNames("Predefined Equations", plotRecord_))
        (name.contains(QLatin1String("PVS_File")) ? plotviewProperties : datasetProperties)->appendRow(newItem(name));

    bool cancelled = false;
    const QStringList datasets = datasetNames(link, dataDirectory);
    if (!datasets.isEmpty()) {
        QStandardItem* datasetsItem = newItem(tr("Datasets"));
        model->setItem(2, 0, datasetsItem);
        const int n = datasets.size();
        // Each dataset takes two steps, one before and one after its variables are fetched: with 3
        // datasets the range is 0 to 6 and the second dataset reports 2 and 3. The last value
        // reported is 5, below the maximum, so the dialog does not reset itself and is closed
        // explicitly after the loop.
        auto* progress = new QProgressDialog(tr("Loading dataset variables to enable variable searching"),
                                             tr("Cancel"), 0, 2 * n, this);
        progress->setWindowFlags(progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        // The dialog is a child of this widget and goes with it, so the raw pointer is used only
        // after the guard has been checked.
        QPointer<QProgressDialog> guard(progress);
        // True when the user cancelled, or the tree went while events ran.
        auto stopped = [&](int value) {
            if (guard) progress->setValue(value);
            QApplication::processEvents();
            return !self || !guard || progress->wasCanceled();
        };
        for (int k = 0; k < n && !cancelled; ++k) {
            if (stopped(2 * k)) {
                cancelled = true;
                break;
            }
            const NameTypeListT records = link->GetVariableList(dataDirectory, StringC(datasets.at(k).toLocal8Bit().constData()), 0);
            // A cancel noticed here drops the list just fetched; the dataset gets no row.
            if (stopped(2 * k + 1)) {
                cancelled = true;
                break;
            }
            QStandardItem* datasetItem = newItem(datasets.at(k));
            // The item must be in the tree before addVariableTree runs: the grouping recognises a
            // dataset item by its parent being the top-level "Datasets" row, and otherwise would
            // join a lone first level to the dataset's name.
            datasetsItem->appendRow(datasetItem);
            // Exactly 400 variables are still shown; 401 give the note lines.
            if (records.size() > size_t(kMaxHierarchyVariables)) {
                tooManyVariablesLines_ = tr(kTooManyVariablesText).split(QLatin1Char(','));
                for (const QString& line : tooManyVariablesLines_) datasetItem->appendRow(newItem(line));
            } else if (records.empty()) {
                // One blank child keeps a dataset without variables expandable.
                datasetItem->appendRow(newItem(QString()));
            } else {
                QStringList names;
                for (const NameTypePairC& record : records) names.append(QString::fromLocal8Bit(record.name.c_str()));
                addVariableTree(datasetItem, names);
            }
        }
        // Once the widget is gone no member may be touched, not even building_.
        if (!self) return false;
        if (cancelled) datasetsItem->appendRow(newItem(tr("[ Loading dataset variables canceled! ]")));
        if (guard) {
            progress->done(1);
            QApplication::processEvents();
            delete progress;
        }
        if (!self) return false;
    }

    auto* filter = new TreeFilterModel(this);
    filter->setSourceModel(model.get());
    TreeFilterModel* oldFilter = filterModel_;
    QStandardItemModel* oldModel = itemModel_;
    // Ownership passes from the local pointer to the Qt parent before release, so the model always
    // has an owner.
    model->setParent(this);
    itemModel_ = model.release();
    filterModel_ = filter;
    // The view switches to the new filter before the old models are deleted, and the old filter
    // goes before the model it reads from.
    view_->setModel(filter);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHeaderHidden(true);
    view_->setItemsExpandable(true);
    delete oldFilter;
    delete oldModel;
    // Each build passes here; the unique connection keeps repeated builds from running the filter
    // several times per keystroke.
    if (searchLine_)
        connect(searchLine_, &QLineEdit::textChanged, this, &TreeWidget::reapplyFilter, Qt::UniqueConnection);
    building_ = false;
    return !cancelled;
}

// Does nothing before the first build has installed a filter. Each run resets the expansion by the
// check box, discarding what the user opened or closed by hand, and leaves the three action
// buttons disabled.
void TreeWidget::reapplyFilter() {
    if (!filterModel_ || !searchLine_) return;
    filterModel_->setFilterKeyColumn(0);
    filterModel_->setFilterRegExp(QRegExp(searchLine_->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    if (expandAll_ && expandAll_->isChecked())
        view_->expandToDepth(kExpandDepth);
    else
        view_->collapseAll();
    for (const QPointer<QWidget>& button : actionButtons_)
        if (button) button->setEnabled(false);
}

// A null widget gives false, the same answer as a cancelled build.
bool buildVariableTree(TreeWidget* treeWidget, const StringC& dataDirectory, DSScommC* link) {
    return treeWidget && treeWidget->buildVariableTree(dataDirectory, link);
}
