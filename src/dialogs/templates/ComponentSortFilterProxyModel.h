// The template table's filter: one plain substring per column, all of which a row must hold (case
// ignored), and the library a row must belong to.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

namespace pvsTemplateBrowser {

class LibraryBrowserWidget;

class ComponentSortFilterProxyModel : public QSortFilterProxyModel {
public:
    explicit ComponentSortFilterProxyModel(LibraryBrowserWidget* parent);

    // An empty text takes the column's filter away; a column outside the model is ignored.
    void set_column_filter(int column, const QString& text);
    QString column_filter(int column) const;
    // The library folder whose rows alone are shown (the folder as a whole, not a part of it); empty for
    // all libraries. Kept apart from the search boxes, so showing or hiding columns keeps it.
    void set_library_folder(int column, const QString& folder);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::vector<QString> filters_;
    int libraryColumn_ = -1;
    QString libraryFolder_;
};

} // namespace pvsTemplateBrowser
