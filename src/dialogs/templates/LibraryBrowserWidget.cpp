/*
 * Joins the template table with a row of search boxes above it and keeps the two in step. Rows of
 * the source model reach the table through a sort-filter proxy; typed texts and the chosen library
 * are stored in that proxy, which is then invalidated. Scrolling, widths and column moves are
 * copied one way, from the table to the search row. The checkable header actions hold which
 * columns are shown, and toggle_column_visibility applies them to table, search row and filters.
 * The search row must be created before the table, whose frame takes it in, and both before the
 * signals are connected.
 */
#include "dialogs/templates/LibraryBrowserWidget.h"

#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/templates/ComponentSortFilterProxyModel.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/TemplateModelBuilder.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QSignalMapper>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pvsTemplateBrowser {

namespace {

const char* const kRootText = "PVS Template Libraries";
const char* const kHiddenColumn = "InternalPath";

// Stored lists are read back only when all four are there and of one length.
bool readList(QSettings& settings, const char* key, QVariantList& list) {
    const QVariant value = settings.value(key);
    if (!value.isValid() || !value.canConvert<QVariantList>()) return false;
    list = value.toList();
    return true;
}

} // namespace

LibraryBrowserWidget::LibraryBrowserWidget(QStandardItemModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    create_search_row();
    create_table();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &LibraryBrowserWidget::scroll_horizontal);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            &LibraryBrowserWidget::section_resized);
    connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &LibraryBrowserWidget::section_moved);
    // Applies the first set of checks: the InternalPath action starts unchecked, so its column is
    // hidden here in both the table and the search row.
    toggle_column_visibility();
}

SearchLineEdit* LibraryBrowserWidget::search_box(int column) const {
    // The column is the model's, not the place on screen: a cell widget stays with its logical
    // column when sections are moved.
    return qobject_cast<SearchLineEdit*>(searchRow_->cellWidget(0, column));
}

void LibraryBrowserWidget::create_search_row() {
    const int columns = model_->columnCount();
    // Created without a parent; the frame's layout takes ownership in create_table.
    searchRow_ = new QTableWidget(1, columns);
    auto* mapper = new QSignalMapper(this);
    for (int i = 0; i < columns; ++i) {
        auto* box = new SearchLineEdit(searchRow_, tr("Search"));
        searchRow_->setCellWidget(0, i, box);
        // textChanged does not say which box sent it, so the mapper turns the sender into its
        // column: typing in box 2 ends in filter_text_changed(2).
        connect(box, &QLineEdit::textChanged, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(box, i);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &LibraryBrowserWidget::filter_text_changed);
    searchRow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    searchRow_->horizontalHeader()->hide();
    searchRow_->verticalHeader()->hide();
    searchRow_->setFixedHeight(25);
    searchRow_->verticalHeader()->setDefaultSectionSize(25);
    searchRow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps room for a vertical scroll bar it never shows, so its boxes line up with the table's
    // columns, whose scroll bar is always there.
    searchRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    searchRow_->verticalScrollBar()->hide();
    searchRow_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    searchRow_->setFrameStyle(0);
}

void LibraryBrowserWidget::create_table() {
    proxy_ = new ComponentSortFilterProxyModel(this);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSourceModel(model_);
    table_ = new ComponentTableView(this);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 3);
    table_->horizontalHeader()->setDragDropMode(QAbstractItemView::DragDrop);
    table_->horizontalHeader()->setSectionsMovable(true);
    table_->setModel(proxy_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setColumnWidth(0, 200);
    table_->setColumnWidth(1, 300);
    // Enabling sorting sorts at once by the header's current indicator, so the column and
    // direction are set first.
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->setAlternatingRowColors(true);
    table_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setFrameStyle(0);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Has to follow setModel: the header has no sections to make actions from until then.
    create_column_actions(table_->horizontalHeader());
    frame_ = new QFrame(this);
    frame_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchRow_);
    layout->addWidget(table_);
    // sectionResized is connected only after this, so the starting widths, such as 200 for column
    // 0, are copied by hand.
    for (int i = 0; i < model_->columnCount(); ++i)
        searchRow_->setColumnWidth(i, table_->columnWidth(i));
}

void LibraryBrowserWidget::create_column_actions(QHeaderView* header) {
    for (int i = 0; i < header->count(); ++i) {
        const QString text = model_->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        auto* action = new QAction(text, header);
        action->setCheckable(true);
        action->setData(i);
        if (text == QLatin1String(kHiddenColumn)) {
            // Left out of the menu and not connected, this action cannot be ticked by the user.
            // restore_column_settings knows it by its being invisible.
            action->setVisible(false);
            action->setChecked(false);
        } else {
            // The check is set before the connect, so toggle_column_visibility does not run on a
            // half-built list.
            action->setChecked(!table_->isColumnHidden(i));
            connect(action, &QAction::toggled, this, &LibraryBrowserWidget::toggle_column_visibility);
        }
        header->addAction(action);
        // Appended in column order: headerActions_[i] must stay the action of column i, as the
        // code that applies and restores the checks uses one index for both.
        headerActions_ << action;
    }
}

void LibraryBrowserWidget::toggle_column_visibility(bool) {
    bool anyChecked = false;
    for (QAction* action : headerActions_)
        anyChecked = anyChecked || action->isChecked();
    // Unticking the last shown column leaves nothing checked, so column 0 is ticked in its place
    // and the table is not left without columns.
    if (!anyChecked && !headerActions_.isEmpty()) {
        // The checked action comes back here through its signal; the blocker keeps that to this one call.
        const QSignalBlocker blocker(headerActions_[0]);
        headerActions_[0]->setChecked(true);
    }
    for (int i = 0; i < headerActions_.size(); ++i) {
        const bool shown = headerActions_[i]->isChecked();
        table_->setColumnHidden(i, !shown);
        set_column_search_visible(i, shown);
    }
    // Storing a filter text does not test the rows again; one call after the loop does it for all
    // columns.
    proxy_->invalidate();
}

void LibraryBrowserWidget::set_column_search_visible(int column, bool visible) {
    searchRow_->setColumnHidden(column, !visible);
    SearchLineEdit* box = search_box(column);
    // A hidden column's box keeps its text but stops filtering, so no row is missing because of a
    // search the user cannot see. Showing the column again brings the filter back.
    proxy_->set_column_filter(column, visible && box ? box->text() : QString());
}

void LibraryBrowserWidget::filter_text_changed(int column) {
    SearchLineEdit* box = search_box(column);
    proxy_->set_column_filter(column, box ? box->text() : QString());
    proxy_->invalidate();
}

void LibraryBrowserWidget::set_library_filter(const QString& library) {
    // The argument is compared as a folder path. The root entry's text becomes an empty folder,
    // which lifts the library test while the search texts still apply.
    proxy_->set_library_folder(InternalPathColumnE,
                               library == QLatin1String(kRootText) ? QString() : library);
    proxy_->invalidate();
}

void LibraryBrowserWidget::scroll_horizontal(int) {
    // The header's offset is in pixels, the unit of the search row's bar in its per-pixel scroll
    // mode.
    searchRow_->horizontalScrollBar()->setValue(table_->horizontalHeader()->offset());
}

void LibraryBrowserWidget::section_resized(int logical, int, int newSize) {
    searchRow_->setColumnWidth(logical, newSize);
}

void LibraryBrowserWidget::section_moved(int, int oldVisual, int newVisual) {
    // Both headers start in the same order and go through the same moves, including those made
    // while restoring, so a visual position means the same column in both.
    searchRow_->horizontalHeader()->moveSection(oldVisual, newVisual);
}

void LibraryBrowserWidget::save_column_settings(QSettings& settings) {
    QHeaderView* header = table_->horizontalHeader();
    QVariantList names, sizes, hidden, visual;
    for (int i = 0; i < model_->columnCount(); ++i) {
        names << model_->headerData(i, Qt::Horizontal).toString();
        // A hidden section reports size 0, which restore_column_settings takes as no stored width.
        // Entry i of all four lists belongs to column i.
        sizes << header->sectionSize(i);
        hidden << header->isSectionHidden(i);
        visual << header->visualIndex(i);
    }
    settings.beginGroup("ver1");
    settings.setValue("columnNames", names);
    settings.setValue("columnSizes", sizes);
    settings.setValue("columnsHidden", hidden);
    settings.setValue("columnVisualIndexes", visual);
    settings.endGroup();
}

void LibraryBrowserWidget::restore_column_settings(QSettings& settings) {
    settings.beginGroup("ver1");
    QVariantList names, sizes, hidden, visual;
    const bool read = readList(settings, "columnNames", names) && readList(settings, "columnSizes", sizes) &&
                      readList(settings, "columnsHidden", hidden) &&
                      readList(settings, "columnVisualIndexes", visual);
    settings.endGroup();
    if (!read || names.size() != sizes.size() || names.size() != hidden.size() ||
        names.size() != visual.size())
        return;
    QHeaderView* header = table_->horizontalHeader();
    auto columnOf = [this](const QString& name) {
        for (int i = 0; i < model_->columnCount(); ++i)
            if (model_->headerData(i, Qt::Horizontal).toString() == name) return i;
        return -1;
    };
    for (int j = 0; j < names.size(); ++j) {
        // Matched by header text, so settings saved with other columns still fit: unknown names
        // are skipped, and columns without an entry keep their width and check.
        const int column = columnOf(names[j].toString());
        if (column < 0) continue;
        if (sizes[j].toInt() > 0) header->resizeSection(column, sizes[j].toInt());
        // The library column stays hidden whatever the settings say: it only carries the library filter.
        if (column < headerActions_.size() && headerActions_[column]->isVisible()) {
            // Without the blocker each change would run toggle_column_visibility on half-restored
            // checks, which could tick column 0 against the settings.
            const QSignalBlocker blocker(headerActions_[column]);
            headerActions_[column]->setChecked(!hidden[j].toBool());
        }
    }
    // Places are filled from the left. With A B C on screen and stored positions A=2, B=0, C=1,
    // p=0 gives B A C and p=1 gives B C A; at p=2 nothing has to move. A position that no entry
    // holds is passed over.
    for (int p = 0; p < model_->columnCount(); ++p) {
        QString name;
        for (int j = 0; j < visual.size(); ++j)
            if (visual[j].toInt() == p) {
                name = names[j].toString();
                break;
            }
        const int column = columnOf(name);
        if (column < 0) continue;
        const int q = header->visualIndex(column);
        if (q != p) header->moveSection(q, p);
    }
    // The checks were set with signals blocked, so this call is what shows or hides the columns,
    // brings the search filters in line and filters the rows again.
    toggle_column_visibility();
}

} // namespace pvsTemplateBrowser
