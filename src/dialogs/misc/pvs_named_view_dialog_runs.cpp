/*
 * Runs one of three named-view dialogs modally over the active window and hands back only its
 * outcome. Each function first asks whether dialogs can show and, if not, answers as it would for
 * a cancelled one without building the dialog.
 */
#include "dialogs/misc/pvs_named_view_dialog_runs.h"

#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/PVdeleteNamedViewsC.h"
#include "dialogs/misc/PVstoreNamedViewsC.h"
#include "dialogs/misc/PVviewNamedViewsC.h"

#include <QApplication>

std::optional<QString> pvs_run_store_named_view_dialog(const QString& proposed) {
    if (!pvs_dialogs_can_show()) return std::nullopt;
    PVstoreNamedViewsC dialog(QApplication::activeWindow(), StringC(proposed.toLocal8Bit().constData()));
    pvs_run_modal_dialog(dialog);
    if (!dialog.Accepted()) return std::nullopt;
    return QString::fromLocal8Bit(dialog.ViewName().c_str());
}

bool pvs_run_view_named_views_dialog(PVbaseC* owner, PVbaseC* window) {
    if (!pvs_dialogs_can_show()) return false;
    PVviewNamedViewsC dialog(QApplication::activeWindow(), owner, window);
    pvs_run_modal_dialog(dialog);
    return dialog.Applied();
}

std::optional<QStringList> pvs_run_delete_named_views_dialog(PVbaseC* owner) {
    if (!pvs_dialogs_can_show()) return std::nullopt;
    PVdeleteNamedViewsC dialog(QApplication::activeWindow(), owner);
    pvs_run_modal_dialog(dialog);
    // The empty optional stands for a dialog that was not applied, so a caller can tell it from a
    // list without names.
    if (!dialog.Applied()) return std::nullopt;
    return dialog.SelectedNames();
}
