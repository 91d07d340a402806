// The variable sources of the plot dialog: the dataset chooser, the List and Hierarchy views, Add,
// Add Vs, Variable Info, the equation line and Manage.
#include "dialogs/plot/PlotDialog.h"

#include "data/DSScommC.h"
#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TreeFilterModel.h"
#include "dialogs/plot/TreeWidget.h"
#include "dialogs/plot/VariableDialog.h"
#include "model/VarNameMaps.h"
#include "model/ZslListItemC.h"
#include "system/pvs_user_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTreeView>

namespace {

constexpr int kTreeExpandDepth = 8;
// Listing flags of the List view: sorted and filtered, each name one that plots as it stands (a
// shortened name such as ".v(out)" evaluates to nothing), arrays as their elements.
constexpr int kListingFlags = 4 | DSScommC::kPlotNamesFlag;

QString itemText(const ZslValueC& value) {
    return value.kind() == ZslValueC::StringE ? QString::fromLocal8Bit(value.GetString().c_str()) : QString();
}

// An item that is no string becomes an empty text rather than being left out, so positions match
// the list's.
QStringList textsOf(const ZslListC& list) {
    QStringList texts;
    for (int i = 0; i < list.Length(); ++i) texts.append(itemText(list.GetItem(uint32_t(i))));
    return texts;
}

ZslValueC textValue(const QString& text) {
    return ZslValueC::FromString(text.toLocal8Bit().constData());
}

} // namespace

void PlotDialog::FillDatasetChooser() {
    Datasets_Combox->addItem("Equations");
    Datasets_Combox->addItem("Predefined Equations");
    if (!datasetLink) return;
    AvalPtrT list = datasetLink->GetDatasetList(dataDirectory);
    for (int i = 0; i < aval_list_length(list.get()); ++i) {
        const char* text = aval_string_data(aval_nth_list(list.get(), i));
        Datasets_Combox->addItem(text ? QString::fromLocal8Bit(text) : QString());
    }
}

// Lists a dataset's variables behind a fresh proxy. The new proxy has no filter yet, so
// applyDataset calls applyFilter after this, not before.
void PlotDialog::GetDatasetInfo(const QString& name) {
    nameModel->setStringList(GetQStringDatasetList(name));
    QSortFilterProxyModel* old = nameProxy;
    nameProxy = new QSortFilterProxyModel(this);
    nameProxy->setSourceModel(nameModel);
    nameProxy->setFilterKeyColumn(0);
    Datasets_List->setModel(nameProxy);
    Datasets_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Datasets_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    delete old;
    // Unique, so that after any number of dataset switches one press runs one callback; a press reaches
    // the dialog through the selection it changes only, not a second time as a press.
    connect(searchBox, &QLineEdit::textChanged, this, &PlotDialog::applyFilter, Qt::UniqueConnection);
    // setModel gave the view a new selection model, so this connection has to be made again after
    // each switch.
    connect(Datasets_List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PlotDialog::datasetSelected, Qt::UniqueConnection);
    PlotDialog_Main->setCurrentIndex(0);
}

QStringList PlotDialog::GetQStringDatasetList(const QString& name) {
    // Asked before the link is looked at, so predefined sets can be listed in a window without
    // one.
    if (ScriptLibraryCallC("pvs_is_predefined_dataset").Arg(name).Value().GetInteger() != 0)
        return GetQStringDatasetListFromZsl(name);
    QStringList names;
    if (!datasetLink) {
        // Said once per opening: the window reads no datasets, so only its equations can be offered.
        if (!noLinkTold)
            showWarningNotice(tr("Plot Traces & Attributes"),
                               tr("The variables of \"%1\" cannot be listed: this window reads no datasets. "
                                  "Equations can still be plotted.")
                                   .arg(name));
        noLinkTold = true;
        return names;
    }
    const NameTypeListT entries =
        datasetLink->GetVariableList(dataDirectory, StringC(name.toLocal8Bit().constData()), kListingFlags);
    ZslListC record = ZslListC::Create(0);
    // Four parallel lists: entry i of each describes the same variable, by name, data type,
    // analysis type and extra text. The four appends below have to stay together, or one
    // variable's type would stand against another's name.
    ZslListC lists[4] = {ZslListC::Create(0), ZslListC::Create(0), ZslListC::Create(0), ZslListC::Create(0)};
    for (const NameTypePairC& e : entries) {
        lists[0].Append(ZslValueC::FromString(e.name.c_str()));
        lists[1].Append(ZslValueC::FromInteger(e.dataType));
        lists[2].Append(ZslValueC::FromInteger(e.analysisType));
        lists[3].Append(ZslValueC::FromString(e.extra.c_str()));
        names.append(QString::fromLocal8Bit(e.name.c_str()));
    }
    for (uint32_t i = 0; i < 4; ++i) record.Item(i).SetList(lists[i]);
    // Listing has a side effect: a call that gets this far also sends the script the variables
    // just read, even when AddFromTree only looks a name up.
    ScriptLibraryCallC("dataset_list_update_vars_in_everythinglist").Arg(record).ArgCopy(plotRecord.list()).Run();
    return names;
}

QStringList PlotDialog::GetQStringDatasetListFromZsl(const QString& name) {
    return textsOf(
        ScriptLibraryCallC("dataset_predefined_list_callback").Arg(name).ArgCopy(plotRecord.list()).List());
}

void PlotDialog::setListFilter(const QString& text) {
    searchBox->setText(text);
}

void PlotDialog::applyFilter() {
    // Wildcard matching without regard to case: "v*out" keeps "V(out)", and an empty box keeps
    // every name. Parentheses are plain characters in this syntax.
    if (nameProxy) nameProxy->setFilterRegExp(QRegExp(searchBox->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
}

void PlotDialog::EnableAddButtons(bool add, bool addVs, bool info) {
    Add_Button->setEnabled(add);
    Addvs_Button->setEnabled(addVs);
    Variableinfo_Button->setEnabled(info);
}

void PlotDialog::applyDataset() {
    // The new selection model starts out empty and so reports no change; without this line the
    // buttons would stay enabled for a selection that is gone.
    EnableAddButtons(false, false, false);
    GetDatasetInfo(Datasets_Combox->currentText());
    applyFilter();
}

bool PlotDialog::InHierarchy() const {
    return Model_Combox->currentIndex() == 1;
}

// Switches between the two views and can run any number of times: the tree is built on the first
// change to the hierarchy only, and the connections at the end are unique.
void PlotDialog::applyModel() {
    if (InHierarchy()) {
        if (!treeBuilt) {
            treeWidget->buildVariableTree(dataDirectory, datasetLink);
            messageLines = treeWidget->tooManyVariablesLines();
            datasetsTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
            datasetsTree->header()->setStretchLastSection(false);
            treeBuilt = true;
        }
        Datasets_Combox->hide();
        Datasets_List->hide();
        datasetsTree->show();
        expandCheck->show();
        QAbstractItemModel* model = datasetsTree->model();
        // A dataset name of one space counts as none, like an empty one; the first top-level row
        // is opened then.
        if (model && (plotDataset.isEmpty() || plotDataset == " ")) {
            datasetsTree->expand(model->index(0, 0));
        } else if (model) {
            // The third top-level row is taken as the parent of the datasets, so this depends on
            // the order in which the tree is built.
            const QModelIndex datasets = model->index(2, 0);
            for (int r = 0; r < model->rowCount(datasets); ++r) {
                const QModelIndex row = model->index(r, 0, datasets);
                if (row.data().toString() != plotDataset) continue;
                datasetsTree->expand(datasets);
                datasetsTree->expand(row);
                break;
            }
        }
    } else {
        datasetsTree->hide();
        expandCheck->hide();
        Datasets_List->show();
        Datasets_Combox->show();
    }
    if (datasetsTree->selectionModel())
        connect(datasetsTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &PlotDialog::datasetSelected, Qt::UniqueConnection);
    connect(expandCheck, &QCheckBox::stateChanged, this, &PlotDialog::expandTreeClicked, Qt::UniqueConnection);
}

void PlotDialog::expandTreeClicked() {
    if (expandCheck->isChecked())
        datasetsTree->expandToDepth(kTreeExpandDepth);
    else
        datasetsTree->collapseAll();
}

// The three group names count only when the parent row has no text, so a variable called
// "Datasets" deeper in the tree is still a variable. Message lines match at any depth.
bool PlotDialog::IsTopLevelName(const QString& text, const QModelIndex& row) const {
    if ((text == "Equations" || text == "Predefined Equations" || text == "Datasets") &&
        row.parent().data().toString().isEmpty())
        return true;
    return messageLines.contains(text);
}

// Enables all three buttons and then takes back what the selection does not allow. One usable row
// allows all three, several rows allow Add at most.
void PlotDialog::datasetSelected() {
    EnableAddButtons(true, true, true);
    QAbstractItemView* view = InHierarchy() ? static_cast<QAbstractItemView*>(datasetsTree) : Datasets_List;
    const QModelIndexList selected = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty()) {
        EnableAddButtons(false, false, false);
    } else if (selected.size() == 1) {
        if (InHierarchy()) {
            if (view->model()->hasChildren(selected.front())) EnableAddButtons(false, false, false);
            const QModelIndex current = datasetsTree->currentIndex();
            const QString text = current.data().toString();
            if (IsTopLevelName(text, current) || text.isEmpty()) EnableAddButtons(false, false, false);
        }
    } else {
        bool add = true;
        if (InHierarchy()) {
            add = false;
            // One addable row among several is enough: a branch selected together with a leaf
            // leaves Add enabled, and AddFromTree passes over the branch.
            for (const QModelIndex& row : selected)
                add |= !view->model()->hasChildren(row) && !messageLines.contains(row.data().toString());
        }
        EnableAddButtons(add, false, false);
    }
    // While the info window is open, each change of selection refreshes it; varcloseClicked clears
    // the pointer, which ends this.
    if (variableDialog) InHierarchy() ? AddFromTree(6) : AddFromList(5);
}

void PlotDialog::addClicked() {
    // The list takes code 1 for Add, 2 for Add Vs and 5 for info; the tree takes 3, 4 and 6. The
    // sets do not overlap, so a call must use the codes of its own view.
    InHierarchy() ? AddFromTree(3) : AddFromList(1);
    EnableAddButtons(false, false, false);
}

void PlotDialog::addvsClicked() {
    InHierarchy() ? AddFromTree(4) : AddFromList(2);
    EnableAddButtons(false, false, false);
}

void PlotDialog::variableinfoClicked() {
    InHierarchy() ? AddFromTree(6) : AddFromList(5);
}

void PlotDialog::AddFromList(int code) {
    const QModelIndexList selected =
        Datasets_List->selectionModel() ? Datasets_List->selectionModel()->selectedIndexes() : QModelIndexList();
    ZslListC names = ZslListC::Create(0), rows = ZslListC::Create(0);
    const QStringList all = nameModel->stringList();
    // Insert puts each item at the head, so running backwards leaves both lists in selection
    // order: x, y, z is inserted as z, y, x.
    for (int i = selected.size() - 1; i >= 0; --i) {
        const QString text = selected[i].data().toString();
        ZslValueC name = textValue(text);
        names.Insert(name);
        // The row is the place in the full list, not in the filtered view: with a, bc and bd and
        // the filter "b", bd is view row 1 but goes out as 2. Of equal names the first place is
        // sent.
        ZslValueC row = ZslValueC::FromInteger(all.indexOf(text));
        rows.Insert(row);
    }
    lastAddFound = !selected.isEmpty();
    const QString dataset = Datasets_Combox->currentText();
    if (code == 1 || code == 2) {
        AppendTraces(ScriptLibraryCallC(code == 1 ? "pvs_plotdialog_add_cb" : "pvs_plotdialog_addvs_cb")
                         .ArgCopy(contextValue.value())
                         .Arg(dataset)
                         .Arg(names)
                         .Arg(rows)
                         .ArgCopy(plotRecord.list())
                         .Geometry(this)
                         .List());
        Datasets_List->clearSelection();
    } else if (code == 5) {
        const QString first = selected.isEmpty() ? QString() : selected.front().data().toString();
        ShowVariableInfo(ScriptLibraryCallC("pvs_plotdialog_vairableinfo_cb")
                             .ArgCopy(contextValue.value())
                             .ArgCopy(plotRecord.list())
                             .Arg(dataset)
                             .Arg(first)
                             .Text());
    }
}

// Turns each selected leaf into a source and a qualified name by climbing the tree to a top-level
// row, then makes one script call for all of them. Branches, group names and message lines
// contribute nothing.
void PlotDialog::AddFromTree(int code) {
    ZslListC sources = ZslListC::Create(0), qualified = ZslListC::Create(0);
    QString lastSource, lastInfo;
    const QModelIndexList selected =
        datasetsTree->selectionModel() ? datasetsTree->selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& leaf : selected) {
        QModelIndex r = leaf;
        QString t = r.data().toString(), path;
        if (IsTopLevelName(t, r)) continue;
        // At each step t is the text of r, and path holds the dotted names below r. For out under
        // x1 under sim1 under Datasets, path grows to "out" and then "x1.out"; once the parent is
        // Datasets, t is "sim1" and becomes the source.
        for (;;) {
            const QModelIndex p = r.parent();
            if (!p.isValid() && !IsTopLevelName(p.data().toString(), p)) break;
            const QString pText = p.data().toString();
            if (IsTopLevelName(pText, p)) {
                if (datasetsTree->model()->hasChildren(leaf)) break;
                QString source, name, info;
                if (pText == "Datasets") {
                    source = t;
                    // The variable whose name is the path or its last dotted parts: "xc" is not "c".
                    QString found;
                    // The dataset is listed again for each selected leaf, and the first match in
                    // listing order wins. For the path "x1.out" a listed "out" matches, because
                    // the path ends in ".out".
                    for (const QString& v : GetQStringDatasetList(source))
                        if (path == v || path.endsWith("." + v)) {
                            found = v;
                            break;
                        }
                    const QString v = found.isEmpty() ? path : found;
                    // The parts are the listed variable, the dataset and the full path: with names
                    // that expandVarName leaves alone, the example gives "*out::sim1::x1.out". A
                    // path without a match stands in for the variable too.
                    name = "*" + expandVarName(v) + "::" + source + "::" + expandVarName(path);
                    info = expandVarName(v);
                } else {
                    source = pText;
                    const QString l = leaf.data().toString();
                    name = "*" + l + "::" + pText + "::" + l;
                    info = l;
                }
                ZslValueC s = textValue(source), q = textValue(name);
                // Both lists grow at the head in step, so they pair up by index and hold the last
                // selected leaf first, unlike the lists of AddFromList.
                sources.Insert(s);
                qualified.Insert(q);
                // Overwritten for each leaf, so with several selected the info shows the last one.
                lastSource = source, lastInfo = info;
                break;
            }
            path = path.isEmpty() ? t : t + "." + path;
            r = p;
            t = pText;
        }
    }
    if (sources.Length() > 0) {
        if (code == 3 || code == 4) {
            AppendTraces(ScriptLibraryCallC(code == 3 ? "pvs_plotdialog_tree_add_cb" : "pvs_plotdialog_tree_addvs_cb")
                             .ArgCopy(contextValue.value())
                             .Arg(sources)
                             .Arg(qualified)
                             .Arg(ZslListC::Create(0))
                             .ArgCopy(plotRecord.list())
                             .Geometry(this)
                             .List());
            lastAddFound = true;
        } else if (code == 6) {
            ShowVariableInfo(ScriptLibraryCallC("pvs_plotdialog_vairableinfo_cb")
                                 .ArgCopy(contextValue.value())
                                 .ArgCopy(plotRecord.list())
                                 .Arg(lastSource)
                                 .Arg(lastInfo)
                                 .Text());
        }
    } else if (code == 3 || code == 4) {
        lastAddFound = false;
    }
    if (code == 3 || code == 4) datasetsTree->clearSelection();
}

// The window is made on first need and reused, so its close button is connected once per window.
// It is non-modal so that the selection in the plot dialog stays reachable and can drive its text.
void PlotDialog::ShowVariableInfo(const QString& text) {
    if (!variableDialog) {
        variableDialog = new VariableDialog(this);
        connect(variableDialog->closeButton(), &QPushButton::clicked, this, &PlotDialog::varcloseClicked);
    }
    variableDialog->setVariableInfo(text);
    variableDialog->setModal(false);
    variableDialog->show();
    variableDialog->raise();
    variableDialog->activateWindow();
}

void PlotDialog::varcloseClicked() {
    if (variableDialog) variableDialog->close();
    // Cleared so that datasetSelected stops asking for info and the next request builds a new
    // window.
    variableDialog = nullptr;
}

void PlotDialog::applyEquation() {
    Equation_Button->setEnabled(!equationBox->text().isEmpty());
}

void PlotDialog::equationClicked() {
    AddEquation();
}

// An empty box skips the script call but still gets the focus; the text is cleared only after it
// has been passed on.
void PlotDialog::AddEquation() {
    if (!equationBox->text().isEmpty())
        AppendTraces(ScriptLibraryCallC("custom_expression_button_callback_qt")
                         .ArgCopy(contextValue.value())
                         .Arg(equationBox->text())
                         .ArgCopy(plotRecord.list())
                         .List());
    equationBox->clear();
    equationBox->setFocus();
}

void PlotDialog::manageClicked() {
    ZslValueC answer =
        ScriptLibraryCallC("other_datasets_button_callback_qt").ArgCopy(plotRecord.list()).ArgCopy(contextValue.value()).Value();
    if (answer.kind() == ZslValueC::ListE) {
        // Release makes answer give the list up before the wrapper takes it, so answer must not be
        // read after this.
        ZslListC list = ZslListC::Wrap(answer.Release(), true);
        const QStringList added = textsOf(list);
        Datasets_Combox->addItems(added);
        if (!added.isEmpty()) {
            const int at = Datasets_Combox->findText(added.front(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            Datasets_Combox->setCurrentIndex(at);
        }
        GetDatasetInfo(Datasets_Combox->currentText());
    }
    treeWidget->buildVariableTree(dataDirectory, datasetLink);
    // The tree was rebuilt whatever the script answered, so it is brought back in line with the
    // check box: opened to the set depth or collapsed.
    if (InHierarchy()) expandTreeClicked();
}
