/*
 * Finds the modal dialogs that are open among the application's top-level widgets. One scan serves
 * all the functions: the count, the titles, and the guard a command calls before it runs. The
 * guard either lets the command go on or brings the last dialog found to the front and fills in an
 * error reply that asks the user to close it and retry.
 */
#include "app/pvs_modal_dialogs.h"

#include "system/pvs_archive_wait_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include <string>

namespace {

// Only a visible, titled, modal dialog window stops a command. The archive wait box is not one: the
// parent's FILE_ARCHIVE_DONE closes it, and that command cannot arrive while another one waits for it.
bool isOpenModalDialog(const QWidget* widget) {
    return !widget->isHidden() && widget->isWindow() && widget->windowType() == Qt::Dialog &&
           widget->windowModality() != Qt::NonModal && !widget->windowTitle().isEmpty() &&
           widget != pvs_archive_wait_box();
}

} // namespace

// Each output may be null and is reset first, so a scan that finds nothing leaves no old values
// behind.
int pvs_find_open_modal_dialog(QStringList* titles, QWidget** last, bool* fileDialog) {
    if (titles) titles->clear();
    if (last) *last = nullptr;
    if (fileDialog) *fileDialog = false;
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!isOpenModalDialog(widget)) continue;
        if (titles) titles->append(widget->windowTitle());
        // Overwritten on each match, so the last dialog in the list remains.
        if (last) *last = widget;
        if (fileDialog && qobject_cast<QFileDialog*>(widget)) *fileDialog = true;
        ++count;
    }
    return count;
}

int pvs_count_open_modal_dialogs() {
    return pvs_find_open_modal_dialog(nullptr, nullptr, nullptr);
}

// With no dialog open, reply is left untouched; otherwise it must not be null, as it is written
// through.
bool pvs_report_open_dialog(std::unique_ptr<GemxReplyT>* reply) {
    QWidget* dialog = nullptr;
    if (pvs_find_open_modal_dialog(nullptr, &dialog, nullptr) == 0) return true;
    dialog->show();
    dialog->activateWindow();
    dialog->raise();
    const QString title = dialog->windowTitle();
    const QString who = title.isEmpty() ? QString("A Plotview dialog ")
                                        : QString("The Plotview dialog named \"%1\" ").arg(title);
    const QString text = "\n\nERROR: " + who + "must be closed before the current command " +
                         "can be completed. Please close the dialog and retry the command.\n\n";
    *reply = GemxReplyT::WithText(text.toUtf8().constData());
    (*reply)->category = GemxReplyT::kError;
    return false;
}

// Only counts, without raising a dialog; none open gives "0".
std::unique_ptr<GemxReplyT> pvs_gemx_open_modal_dialog_count(PVsysC*, const GemxInC&, int) {
    return GemxReplyT::WithText(std::to_string(pvs_count_open_modal_dialogs()).c_str());
}
