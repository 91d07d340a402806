// The Expression Manager's export: the equations of the chosen rows as one line of measurement equations,
// each after the equations it refers to.
#include "dialogs/equations/EquationExportOrder.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "system/pvs_user_messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QSignalBlocker>

namespace {


ExportFileAskerT& fileAsker() {
    static ExportFileAskerT asker;
    return asker;
}

const char* const kExportTitle = "Export Measurement Equations";

} // namespace

ExportFileAskerT FindEquationDialog::SetExportFileAsker(ExportFileAskerT asker) {
    ExportFileAskerT before = std::move(fileAsker());
    fileAsker() = std::move(asker);
    return before;
}

void FindEquationDialog::exportEquations() {
    ExpressionManagerRunStateT& run = pvs_expression_manager_run_state();
    if (!run.exportNoticeShown) {
        run.exportNoticeShown = true;
        showInformationMessage(tr(kExportTitle),
                               tr("Export will create a text file intended to be used as Measurement Equations "
                                  "in your design.  Add a \"NetlistInclude\" component to your design to import "
                                  "your equation file.  Note:  Traces will be ignored."));
    }
    // The save question opens where the last export went (at first the working directory).
    const QString directory = run.lastExportDirectory.isEmpty() ? QDir::currentPath() : run.lastExportDirectory;
    const QString caption = tr("Export Equations");
    const QString filter = tr("Text Files (*.txt);;All Files (*)");
    const QString name = fileAsker() ? fileAsker()(this, caption, directory, filter)
                                     : QFileDialog::getSaveFileName(this, caption, directory, filter);
    if (name.isEmpty()) return;

    QList<QStandardItem*> chosen;
    if (view_->selectionModel()->hasSelection()) {
        chosen = SelectedExpressionItems();
    } else {
        for (int r = 0; r < filter_->rowCount(); ++r)
            chosen << rows_.item(filter_->mapToSource(filter_->index(r, 0)).row(), 0);
    }
    QList<QStandardItem*> kept;
    for (QStandardItem* item : chosen)
        if (item && item->data(KindRole).toString() != "Trace") kept << item;
    if (kept.isEmpty()) {
        showInformationMessage(tr(kExportTitle), tr("No equations were exported."));
        return;
    }

    std::vector<ExportEquationT> equations;
    equations.reserve(size_t(kept.size()));
    for (QStandardItem* item : kept)
        equations.push_back({item->data(NameRole).toString(), item->text(), item->data(ReferencesRole).toStringList()});
    ExportReferencesT references;
    const std::vector<int> order = pvs_export_order(equations, &references);
    // The closure keeps what the order went by: the names of the exported equations each one refers to.
    // No view shows it, so the rows stay quiet (told of each item, the filter and the view would do work
    // per row).
    {
        const QSignalBlocker quiet(&rows_);
        for (int i = 0; i < kept.size(); ++i) {
            QStringList used;
            for (int k = references.first[size_t(i)]; k < references.first[size_t(i) + 1]; ++k) {
                const QString& name = equations[size_t(references.used[size_t(k)])].name;
                if (!used.contains(name)) used << name;
            }
            kept[i]->setData(used, ClosureRole);
        }
    }
    QStringList texts;
    texts.reserve(int(order.size()));
    for (int i : order) texts << equations[size_t(i)].text;
    if (writeEquationTexts(name, texts)) run.lastExportDirectory = QFileInfo(name).absolutePath();
}

bool FindEquationDialog::writeEquationFile(const QString& name, const QList<QStandardItem*>& items) {
    QStringList texts;
    for (const QStandardItem* item : items) texts << item->text();
    return writeEquationTexts(name, texts);
}

bool FindEquationDialog::writeEquationTexts(const QString& name, const QStringList& texts) {
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(pvs_measurement_equation_line(texts).toLocal8Bit());
        if (file.commit()) return true;
    }
    // The user must not believe the design has its equations when it has not.
    showCriticalMessage(tr(kExportTitle), tr("The equations could not be written to \"%1\": %2.")
                                              .arg(QDir::toNativeSeparators(name), file.errorString()));
    return false;
}
