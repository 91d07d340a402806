// The table of templates: whole-row selection and the row menu with "Delete" and "Properties...", whose
// work (deleting templates from their libraries, editing their index lines) is done here too.
#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

class QAction;

namespace pvsTemplateBrowser {

class DeleteConfirm;
class TemplateProperty;

class ComponentTableView : public QTableView {
    Q_OBJECT
public:
    explicit ComponentTableView(QWidget* parent);

    QAction* delete_action() const { return deleteAction_; }
    QAction* properties_action() const { return propertiesAction_; }
    // The dialogs while they are open (tests act on them).
    DeleteConfirm* delete_dialog() const;
    TemplateProperty* property_dialog() const;

    // Sets the entries' state for the current selection, as the menu shows them.
    void update_menu_actions();
    QString cell_text(const QModelIndex& row, const QString& header) const;
    // The library whose folder and index file hold the row's template (the Library cell shows what the
    // index line says, which may name another library or none).
    QString home_library(const QModelIndex& row) const;
    void set_cell_text(const QModelIndex& row, const QString& header, const QString& text);
    // Removes the named templates' lines from the index file and their files from the folder; false
    // (with what failed in problems) when the index could not be rewritten or a file not deleted.
    bool remove_templates(const QString& indexPath, const QString& folder, const QStringList& names,
                          QStringList* problems = nullptr);
    // Installed libraries ("Product", "Em_Product" ...) are never changed from the table.
    static bool isInstalledLibrary(const QString& library);

public slots:
    void show_component_context_menu(const QPoint& pos);
    void delete_row();
    void prop_dialog();
    void delete_confirm();
    void property_confirm();

private:
    int columnOf(const QString& header) const;
    QModelIndexList selectedRowsInOrder() const;

    QPointer<TemplateProperty> propertyDialog_;
    QPointer<DeleteConfirm> deleteDialog_;
    QAction* deleteAction_;
    QAction* propertiesAction_;
    // The rows a property dialog edits, held as source rows so that a re-sort cannot move the writes.
    QList<QPersistentModelIndex> editedRows_;
};

} // namespace pvsTemplateBrowser
