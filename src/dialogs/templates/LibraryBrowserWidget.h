// The template table as the Insert Template dialog embeds it: a row of search boxes kept in step with
// the table's columns (order, widths, sideways scrolling), a header menu that shows and hides columns,
// the library filter, and the column layout saved in and restored from the dialog's settings.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QFrame;
class QHeaderView;
class QSettings;
class QStandardItemModel;
class QTableWidget;
class SearchLineEdit;

namespace pvsTemplateBrowser {

class ComponentSortFilterProxyModel;
class ComponentTableView;

class LibraryBrowserWidget : public QWidget {
    Q_OBJECT
public:
    LibraryBrowserWidget(QStandardItemModel* model, QWidget* parent);

    ComponentTableView* table_view() const { return table_; }
    ComponentSortFilterProxyModel* proxy() const { return proxy_; }
    QTableWidget* search_row() const { return searchRow_; }
    SearchLineEdit* search_box(int column) const;
    const QList<QAction*>& header_actions() const { return headerActions_; }

    // A library folder, or the library tree's root text for all libraries.
    void set_library_filter(const QString& library);
    void restore_column_settings(QSettings& settings);
    void save_column_settings(QSettings& settings);
    void create_table();
    void create_search_row();
    void create_column_actions(QHeaderView* header);
    void set_column_search_visible(int column, bool visible);

public slots:
    void filter_text_changed(int column);
    void toggle_column_visibility(bool checked = false);
    void scroll_horizontal(int value);
    void section_resized(int logical, int oldSize, int newSize);
    void section_moved(int logical, int oldVisual, int newVisual);

private:
    QStandardItemModel* model_;
    ComponentSortFilterProxyModel* proxy_ = nullptr;
    ComponentTableView* table_ = nullptr;
    QFrame* frame_ = nullptr;
    QTableWidget* searchRow_ = nullptr;
    QList<QAction*> headerActions_;
};

} // namespace pvsTemplateBrowser
