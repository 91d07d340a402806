/*
 * Shows the template libraries beside their templates and reports the user's choice to the script
 * library. The constructor reads the library list once and builds the tree, the model and states_
 * from it, with states_ matched to the entries by position. selectTreeNode turns the tree
 * selection into the table's filter and into selectedTreeLibrary_, which overrides the library of
 * the chosen row. open_template stores the choice, reports it and saves the layout, while
 * cancelClicked and reject report a cancel. Once an answer is sent, answered_ stops reject from
 * reporting again.
 */
#include "dialogs/templates/TemplateDialog.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/LibraryBrowserWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace pvsTemplateBrowser {

namespace {

const char* const kRootText = "PVS Template Libraries";

} // namespace

QString TemplateDialog::rootText() {
    return tr(kRootText);
}

TemplateDialog::TemplateDialog(QWidget* parent)
    : TemplateBaseC(parent), model_(new QStandardItemModel(this)) {
    if (objectName().isEmpty()) setObjectName("Template_Dialog");
    setupUi(this);
    setWindowIcon(QIcon(":/icons/pvsicon32"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    libraries_ = libraryPaths();
    fillLibraryTree();
    states_ = buildTemplateModel(*model_, libraries_);
    // The tree's entries say what could not be read; the other libraries list as usual.
    for (int e = 0; e < libraries_.size(); ++e) {
        if (states_[e].problem.isEmpty()) continue;
        const QString name = entryName(libraries_[e]);
        if (name.isEmpty()) continue;
        QTreeWidgetItem* item = libraryItem(name);
        if (!item) continue;
        // Replaces the plain tooltip set by fillLibraryTree, so the folder is repeated in front of
        // the problem.
        item->setToolTip(0, entryFolder(libraries_[e]) + "\n" + states_[e].problem);
        item->setData(0, Qt::UserRole, states_[e].problem);
        item->setIcon(0, style()->standardIcon(states_[e].missing ? QStyle::SP_MessageBoxInformation
                                                                  : QStyle::SP_MessageBoxWarning));
    }
    selectTreeNode();
    browser_ = new LibraryBrowserWidget(model_, this);
    browser_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The tree is taken out of the form's grid and put in a row with the table; that row then
    // takes the grid cell 0, 0.
    gridLayout->removeWidget(templateTree);
    horizontalLayout_top = new QHBoxLayout;
    horizontalLayout_top->setObjectName("horizontalLayout_top");
    horizontalLayout_top->addWidget(templateTree);
    horizontalLayout_top->addWidget(browser_);
    gridLayout->addLayout(horizontalLayout_top, 0, 0, 1, 1);
    restoreSettings();
    connect(templateTree, &QTreeWidget::pressed, this, &TemplateDialog::selectTreeNode);
    connect(Template_Ok, &QPushButton::clicked, this, &TemplateDialog::okClicked);
    connect(Template_Cancel, &QPushButton::clicked, this, &TemplateDialog::cancelClicked);
    connect(browser_->table_view(), &QAbstractItemView::doubleClicked, this, &TemplateDialog::open_template);
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::fillLibraryTree() {
    auto* root = new QTreeWidgetItem(templateTree, QStringList(rootText()));
    for (const QString& entry : libraries_) {
        const QString name = entryName(entry);
        // An entry without a name gets no item but keeps its place in libraries_, so the positions
        // in states_ still match.
        if (name.isEmpty()) continue;
        auto* item = new QTreeWidgetItem(root, QStringList(name));
        item->setToolTip(0, entryFolder(entry));
    }
    templateTree->expandAll();
}

QTreeWidgetItem* TemplateDialog::libraryItem(const QString& name) const {
    for (QTreeWidgetItemIterator it(templateTree); *it; ++it)
        if ((*it)->text(0) == name) return *it;
    return nullptr;
}

void TemplateDialog::selectTreeNode() {
    // Cleared first, so that with the root selected open_template keeps the library of the chosen
    // row.
    selectedTreeLibrary_.clear();
    QString filter = rootText();
    const QList<QTreeWidgetItem*> selected = templateTree->selectedItems();
    if (selected.isEmpty()) return;
    const QString text = selected.first()->text(0);
    if (text != rootText()) {
        for (const QString& entry : libraries_) {
            if (entryName(entry) != text) continue;
            selectedTreeLibrary_ = text;
            // The filter is the folder in the same spelling as the model's Path column, since both
            // come from entryFolder.
            filter = entryFolder(entry);
            break;
        }
    }
    // The constructor calls this once before the browser exists, hence the test.
    if (browser_) browser_->set_library_filter(filter);
}

void TemplateDialog::okClicked() {
    open_template();
}

void TemplateDialog::open_template() {
    ComponentTableView* view = browser_->table_view();
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    // Each selected row overwrites the one before, so the last in the list counts. Cells are read
    // through the view's own indexes, so sorting or filtering cannot mix up the rows.
    for (const QModelIndex& row : rows) {
        auto cell = [&row](int column) { return row.siblingAtColumn(column).data().toString(); };
        selectedTemplateName_ = cell(NameColumnE);
        selectedTemplateDescription_ = cell(DescriptionColumnE);
        selectedTemplateVendor_ = cell(VendorColumnE);
        selectedTemplateLibrary_ = cell(LibraryColumnE);
        selectedTemplateFolder_ = cell(PathColumnE);
        selectedTemplateNote_ = cell(NoteColumnE);
    }
    // A library picked in the tree goes before the row's Library cell, which may name another
    // library than the one holding the template.
    if (!selectedTreeLibrary_.isEmpty()) selectedTemplateLibrary_ = selectedTreeLibrary_;
    const bool chosen = !rows.isEmpty();
    // With no row selected both arguments are empty; otherwise "amp" in "/lib" is sent as
    // "amp.pvt" and "/lib/".
    ScriptLibraryCallC("pvs_set_template_path_name")
        .Arg(chosen ? selectedTemplateName_ + ".pvt" : QString())
        .Arg(chosen ? selectedTemplateFolder_ + "/" : QString())
        .Run();
    saveSettings();
    // Set before close(), because closing a visible dialog calls reject(), which would otherwise
    // report a cancel after the choice.
    answered_ = true;
    close();
}

void TemplateDialog::cancelClicked() {
    ScriptLibraryCallC("pvs_set_template_path_name_cancel").Run();
    answered_ = true;
    close();
}

void TemplateDialog::reject() {
    if (!answered_) {
        answered_ = true;
        ScriptLibraryCallC("pvs_set_template_path_name_cancel").Run();
    }
    QDialog::reject();
}

void TemplateDialog::restoreSettings() {
    QSettings settings;
    settings.beginGroup("Template Browser");
    settings.beginGroup("Browser");
    // Only settings saved as version 1 are read. On a first start the value is 0 and the form's
    // own layout stays.
    if (settings.value("Version", 0).toInt() == 1) {
        restoreGeometry(settings.value("Geometry").toByteArray());
        browser_->restore_column_settings(settings);
        const QString library = settings.value("Library Name").toString();
        if (!library.isEmpty()) {
            for (QTreeWidgetItemIterator it(templateTree); *it; ++it)
                (*it)->setSelected((*it)->text(0) == library);
            // setSelected() does not send the pressed signal, so the filter is brought up to date
            // by hand.
            selectTreeNode();
        }
    }
    settings.endGroup();
    settings.endGroup();
}

// Called only from open_template, so a cancelled dialog leaves the stored layout as it was.
void TemplateDialog::saveSettings() {
    QSettings settings;
    settings.beginGroup("Template Browser");
    settings.beginGroup("Browser");
    settings.setValue("Version", 1);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("Library Name", selectedTemplateLibrary_);
    browser_->save_column_settings(settings);
    settings.endGroup();
    settings.endGroup();
}

} // namespace pvsTemplateBrowser
