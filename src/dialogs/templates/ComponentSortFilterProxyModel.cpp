/*
 * Decides which source rows the table shows. A row passes when its library cell names the chosen
 * folder and every column with a search text contains that text. The setters only store what
 * filterAcceptsRow reads later, so a caller has to invalidate the proxy before a change shows.
 */
#include "dialogs/templates/ComponentSortFilterProxyModel.h"

#include "dialogs/templates/LibraryBrowserWidget.h"

namespace pvsTemplateBrowser {

namespace {

// Folders compare as paths: "/lib/" and "/lib" are the same library, "/lib2" is another.
QString folderKey(QString folder) {
    folder.replace('\\', '/');
    // The size test leaves a bare "/" as it is; "C:\lib\" ends up as "C:/lib".
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

} // namespace

ComponentSortFilterProxyModel::ComponentSortFilterProxyModel(LibraryBrowserWidget* parent)
    : QSortFilterProxyModel(parent) {}

void ComponentSortFilterProxyModel::set_column_filter(int column, const QString& text) {
    const size_t count = sourceModel() ? size_t(sourceModel()->columnCount()) : 0;
    // Without a source model the list is emptied and the text dropped.
    if (filters_.size() != count) filters_.resize(count);
    if (column >= 0 && size_t(column) < count) filters_[column] = text;
}

QString ComponentSortFilterProxyModel::column_filter(int column) const {
    return column >= 0 && size_t(column) < filters_.size() ? filters_[column] : QString();
}

void ComponentSortFilterProxyModel::set_library_folder(int column, const QString& folder) {
    libraryColumn_ = column;
    libraryFolder_ = folder.isEmpty() ? QString() : folderKey(folder);
}

bool ComponentSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* model = sourceModel();
    if (!libraryFolder_.isEmpty()) {
        // A column outside the model gives an empty text, which equals no stored folder, so the
        // row is rejected.
        const QString folder = model->index(sourceRow, libraryColumn_, sourceParent).data().toString();
        if (folderKey(folder) != libraryFolder_) return false;
    }
    for (size_t i = 0; i < filters_.size(); ++i) {
        if (filters_[i].isEmpty()) continue;
        const QString text = model->index(sourceRow, int(i), sourceParent).data(Qt::DisplayRole).toString();
        if (!text.contains(filters_[i], Qt::CaseInsensitive)) return false;
    }
    return true;
}

} // namespace pvsTemplateBrowser
