// The row menu's work: deleting templates from their libraries and editing their properties. Rows are
// held as item-model rows while the work runs, so a re-sort of the table cannot move a write elsewhere.
#include "dialogs/templates/ComponentTableView.h"

#include "dialogs/templates/DeleteConfirm.h"
#include "dialogs/templates/TemplateModelBuilder.h"
#include "dialogs/templates/TemplateProperty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace pvsTemplateBrowser {

namespace {

struct DeleteGroupT {
    QString indexPath;
    QString folder;
    QStringList names;
    QList<QPersistentModelIndex> rows;
};

void showProblem(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setWindowIcon(QIcon(":/icons/pvsicon32"));
    box.exec();
}

// The item model's row behind a row of the view.
QPersistentModelIndex sourceRow(const QModelIndex& row) {
    auto* proxy = qobject_cast<const QSortFilterProxyModel*>(row.model());
    return QPersistentModelIndex(proxy ? proxy->mapToSource(row) : row);
}

void removeSourceRows(QList<QPersistentModelIndex> rows) {
    std::sort(rows.begin(), rows.end(), [](const QPersistentModelIndex& a, const QPersistentModelIndex& b) {
        return a.row() > b.row();
    });
    for (const QPersistentModelIndex& row : rows)
        if (row.isValid()) const_cast<QAbstractItemModel*>(row.model())->removeRow(row.row(), row.parent());
}

} // namespace

void ComponentTableView::delete_row() {
    // The question lists what will go; the installed templates of the selection stay and are named apart.
    QString list;
    QStringList kept;
    for (const QModelIndex& row : selectedRowsInOrder()) {
        if (isInstalledLibrary(home_library(row)))
            kept << row.data().toString();
        else
            list += row.data().toString() + "\n";
    }
    if (list.isEmpty()) {
        if (!kept.isEmpty())
            showProblem(tr("Delete Templates"),
                        tr("Installed templates cannot be deleted:") + "\n\n" + kept.join("\n"));
        return;
    }
    auto* dialog = new DeleteConfirm(this);
    deleteDialog_ = dialog;
    connect(dialog->buttonBox, &QDialogButtonBox::accepted, this, &ComponentTableView::delete_confirm);
    connect(dialog->buttonBox, &QDialogButtonBox::rejected, dialog, &DeleteConfirm::delete_cancel);
    if (!kept.isEmpty())
        dialog->label->setText(dialog->label->text() + "\n" + tr("(installed templates stay: %1)").arg(kept.join(", ")));
    dialog->set_template_list(list);
    dialog->setModal(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
    delete dialog;
}

void ComponentTableView::delete_confirm() {
    // Groups go by index file: two libraries of one name in two folders are two groups. Installed
    // libraries' templates stay, whatever else the selection holds.
    std::map<QString, DeleteGroupT> groups;
    std::vector<QString> order;
    for (const QModelIndex& row : selectedRowsInOrder()) {
        // The index file is the one of the library that holds the template, whatever its line says.
        const QString library = home_library(row);
        if (isInstalledLibrary(library)) continue;
        const QString folder = cell_text(row, "Path");
        const QString indexPath = folder + "/" + library + ".rec";
        auto [at, made] = groups.try_emplace(indexPath);
        if (made) {
            at->second.indexPath = indexPath;
            at->second.folder = folder;
            order.push_back(indexPath);
        }
        at->second.names << cell_text(row, "Name");
        at->second.rows << sourceRow(row);
    }
    QStringList problems;
    QList<QPersistentModelIndex> gone;
    for (const QString& key : order) {
        DeleteGroupT& group = groups[key];
        QStringList groupProblems;
        remove_templates(group.indexPath, group.folder, group.names, &groupProblems);
        // A row stays while its template file is still there (an index that could not be rewritten
        // leaves every file of its library in place).
        for (int i = 0; i < group.names.size(); ++i)
            if (!QFileInfo::exists(group.folder + "/" + group.names[i] + ".pvt")) gone << group.rows[i];
        problems << groupProblems;
    }
    removeSourceRows(gone);
    if (deleteDialog_) deleteDialog_->close();
    if (!problems.isEmpty())
        showProblem(tr("Delete Templates Failed"),
                    tr("These templates could not be deleted; their rows stay in the table:") + "\n\n" +
                        problems.join("\n"));
}

bool ComponentTableView::remove_templates(const QString& indexPath, const QString& folder,
                                          const QStringList& names, QStringList* problems) {
    QStringList lines;
    const bool read = TemplateBaseC::readRecLines(indexPath, lines);
    if (!read && QFileInfo::exists(indexPath)) {
        // Without its index rewritten a template would stay listed: nothing of this library is deleted.
        if (problems) *problems << indexPath + ": " + tr("the index file cannot be read.");
        return false;
    }
    if (read) {
        QString content;
        for (const QString& line : lines) {
            // The name is read up to the first "|", as every reader of the index reads it.
            if (names.contains(TemplateBaseC::withoutPvt(TemplateBaseC::recField(line, 0)))) continue;
            content += line + "\n";
        }
        QFile file(indexPath);
        if (!TemplateBaseC::mayWrite(indexPath) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (problems) *problems << indexPath + ": " + tr("the index file cannot be written.");
            return false;
        }
        QTextStream(&file) << content;
    }
    bool removed = true;
    for (const QString& name : names) {
        const QString path = folder + "/" + name + ".pvt";
        if (!QFileInfo::exists(path)) continue;
        if (!TemplateBaseC::mayWrite(path) || !QFile::remove(path)) {
            removed = false;
            if (problems) *problems << path + ": " + tr("the template file cannot be deleted.");
        }
    }
    return removed;
}

void ComponentTableView::prop_dialog() {
    const QModelIndexList rows = selectedRowsInOrder();
    if (rows.isEmpty()) return;
    auto* dialog = new TemplateProperty(this);
    propertyDialog_ = dialog;
    connect(dialog->Ok_Button, &QPushButton::clicked, this, &ComponentTableView::property_confirm);
    connect(dialog->Cancel_Button, &QPushButton::clicked, dialog, &TemplateProperty::property_cancel);
    const QModelIndex reference = rows.last();
    const QString name = cell_text(reference, "Name");
    const QString description = cell_text(reference, "Description");
    const QString vendor = cell_text(reference, "Vendor");
    const QString library = cell_text(reference, "Library");
    const QString note = cell_text(reference, "Note");
    const QString folder = reference.siblingAtColumn(PathColumnE).data().toString();
    // The line is rewritten in the index file of the library that holds the template.
    const QString indexPath = folder + "/" + home_library(reference) + ".rec";
    editedRows_.clear();
    for (const QModelIndex& row : rows)
        editedRows_ << sourceRow(row);
    if (rows.size() == 1) {
        dialog->set_template(name, description, vendor, library, note, indexPath);
    } else {
        // Templates edited together share one index file: one library in one folder.
        auto indexOf = [this](const QModelIndex& row) {
            return row.siblingAtColumn(PathColumnE).data().toString() + "/" + home_library(row);
        };
        const QString first = indexOf(rows.first());
        QStringList names;
        for (const QModelIndex& row : rows) {
            if (indexOf(row) != first) {
                QMessageBox box(QMessageBox::Critical, tr("Update Properties Failed"),
                                tr("Unable to update template properties from different libraries."),
                                QMessageBox::Ok);
                box.setWindowIcon(QIcon(":/icons/pvsicon32"));
                box.exec();
                delete dialog;
                editedRows_.clear();
                return;
            }
            names << cell_text(row, "Name");
        }
        dialog->set_templates(names, description, vendor, library, note, indexPath);
    }
    dialog->setModal(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
    delete dialog;
    editedRows_.clear();
}

void ComponentTableView::property_confirm() {
    TemplateProperty* dialog = propertyDialog_;
    if (!dialog) return;
    bool replaced = false;
    if (!dialog->write_properties(replaced)) return;
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
    auto shown = [proxy](const QPersistentModelIndex& row) {
        return proxy ? proxy->mapFromSource(row) : QModelIndex(row);
    };
    const QString name = TemplateBaseC::typedName(dialog->Name_Box->text());
    const QString description = dialog->Descrip_Box->text();
    const QString vendor = dialog->Vendor_Box->text();
    const QString note = dialog->Note_Box->text();
    // Each cell is written through the row's own item-model index: a write that re-sorts the table
    // cannot send the next one into another row.
    auto write = [&](const QPersistentModelIndex& row, const char* header, const QString& text) {
        const QModelIndex at = shown(row);
        if (at.isValid()) set_cell_text(at, header, text);
    };
    if (!dialog->several()) {
        if (editedRows_.isEmpty()) return;
        const QPersistentModelIndex row = editedRows_.last();
        const QString folder = row.model()->index(row.row(), PathColumnE, row.parent()).data().toString();
        if (replaced) {
            // The template that the rename replaced goes from its own library only.
            QAbstractItemModel* items = const_cast<QAbstractItemModel*>(row.model());
            for (int r = 0; r < items->rowCount(); ++r) {
                if (r == row.row()) continue;
                if (items->index(r, NameColumnE).data().toString() == name &&
                    items->index(r, PathColumnE).data().toString() == folder) {
                    items->removeRow(r);
                    break;
                }
            }
        }
        write(row, "Name", name);
        write(row, "Description", description);
        write(row, "Vendor", vendor);
        write(row, "Note", note);
    } else {
        for (const QPersistentModelIndex& row : editedRows_) {
            if (dialog->descriptionChanged()) write(row, "Description", description);
            if (dialog->vendorChanged()) write(row, "Vendor", vendor);
            if (dialog->noteChanged()) write(row, "Note", note);
        }
    }
    if (!dialog->renameProblem().isEmpty())
        showProblem(tr("Rename Template Failed"), dialog->renameProblem());
}

} // namespace pvsTemplateBrowser
