/*
 * Answers save and delete questions through an installed answerer, or through the real dialog
 * where that member is empty, choosing anew at each call. The members are tested one by one, so a
 * set with just save filled leaves the delete dialog in place.
 */
#include "command/pvs_named_view_dialogs.h"

#include "dialogs/misc/pvs_named_view_dialog_runs.h"

#include <utility>

namespace {

NamedViewDialogsT& installed() {
    static NamedViewDialogsT dialogs;
    return dialogs;
}

} // namespace

NamedViewDialogsT pvs_set_named_view_dialogs(NamedViewDialogsT dialogs) {
    return std::exchange(installed(), std::move(dialogs));
}

std::optional<QString> pvs_ask_named_view_to_save(const QString& proposed) {
    if (installed().save) return installed().save(proposed);
    return pvs_run_store_named_view_dialog(proposed);
}

bool pvs_named_view_restore_answered() {
    return bool(installed().restore);
}

// No dialog stands behind this one: without an answerer it answers as a cancel does, so ask
// pvs_named_view_restore_answered first.
std::optional<QString> pvs_ask_named_view_to_restore(const QStringList& names) {
    if (installed().restore) return installed().restore(names);
    return std::nullopt;
}

bool pvs_show_restore_named_views(PVbaseC* owner, PVbaseC* window) {
    return pvs_run_view_named_views_dialog(owner, window);
}

std::optional<QStringList> pvs_ask_named_views_to_delete(PVbaseC* owner, const QStringList& names) {
    if (installed().remove) return installed().remove(names);
    return pvs_run_delete_named_views_dialog(owner);
}
