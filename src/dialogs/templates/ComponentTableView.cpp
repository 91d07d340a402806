/*
 * Sets up the row menu and the cell lookups its actions work through. A request for the menu first
 * brings both entries in line with the selection, then opens it; the entries lead to the delete
 * and property slots. Whether a row may be deleted rests on its home library, which can differ
 * from the text in its Library cell. cell_text and set_cell_text find their column by header text:
 * if the model lacks it, the first returns an empty string and the second does nothing.
 */
#include "dialogs/templates/ComponentTableView.h"

#include "dialogs/templates/DeleteConfirm.h"
#include "dialogs/templates/TemplateModelBuilder.h"
#include "dialogs/templates/TemplateProperty.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

namespace pvsTemplateBrowser {

namespace {

constexpr int kLibraryColumn = 3;

} // namespace

ComponentTableView::ComponentTableView(QWidget* parent) : QTableView(parent) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &ComponentTableView::show_component_context_menu);
    deleteAction_ = new QAction(tr("Delete"), this);
    connect(deleteAction_, &QAction::triggered, this, &ComponentTableView::delete_row);
    propertiesAction_ = new QAction(tr("Properties..."), this);
    connect(propertiesAction_, &QAction::triggered, this, &ComponentTableView::prop_dialog);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

DeleteConfirm* ComponentTableView::delete_dialog() const {
    // Null again once the dialog is deleted, because the member is a QPointer.
    return deleteDialog_;
}

TemplateProperty* ComponentTableView::property_dialog() const {
    return propertyDialog_;
}

bool ComponentTableView::isInstalledLibrary(const QString& library) {
    // Case counts and only the end is tested: "Em_Product" matches, "product" and "Product2" do
    // not.
    return library.endsWith(QLatin1String("Product"));
}

QModelIndexList ComponentTableView::selectedRowsInOrder() const {
    return selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
}

void ComponentTableView::update_menu_actions() {
    // The actions outlive each menu, so the last selection's state and text are cleared before an
    // empty selection returns.
    deleteAction_->setEnabled(false);
    propertiesAction_->setEnabled(false);
    deleteAction_->setText(tr("Delete"));
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty()) return;
    propertiesAction_->setEnabled(true);
    // One row outside the installed libraries is enough to enable Delete: with 3 rows, 2 of them
    // installed, the entry is enabled and its text says that some are kept.
    int installed = 0;
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (isInstalledLibrary(home_library(rows[i])))
            ++installed;
        else
            deleteAction_->setEnabled(true);
    }
    // The installed libraries' templates are never deleted; the entry says so instead of staying silent.
    if (installed == rows.size())
        deleteAction_->setText(tr("Delete (installed templates cannot be deleted)"));
    else if (installed > 0)
        deleteAction_->setText(tr("Delete (installed templates are kept)"));
}

void ComponentTableView::show_component_context_menu(const QPoint& pos) {
    update_menu_actions();
    QMenu::exec({deleteAction_, propertiesAction_}, mapToGlobal(pos), nullptr, this);
}

int ComponentTableView::columnOf(const QString& header) const {
    if (!model()) return -1;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == header) return c;
    return -1;
}

QString ComponentTableView::cell_text(const QModelIndex& row, const QString& header) const {
    const int column = columnOf(header);
    return column < 0 ? QString() : row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
}

QString ComponentTableView::home_library(const QModelIndex& row) const {
    const QModelIndex cell = row.siblingAtColumn(kLibraryColumn);
    // A value stored under the role wins even when it is an empty string; the visible text counts
    // only when the role holds nothing.
    const QVariant home = cell.data(HomeLibraryRole);
    return home.isValid() ? home.toString() : cell.data().toString();
}

void ComponentTableView::set_cell_text(const QModelIndex& row, const QString& header, const QString& text) {
    const int column = columnOf(header);
    if (column < 0) return;
    const QModelIndex cell = row.siblingAtColumn(column);
    // Behind a sorting proxy this write can move the row, so take a fresh index before writing the
    // next cell.
    if (cell.isValid()) model()->setData(cell, text, Qt::EditRole);
}

} // namespace pvsTemplateBrowser
