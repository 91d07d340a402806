// One modal run of each named-view dialog for an opener that needs only the outcome
// (dialogs/common/pvs_dialog_runner.h: cancelled without a screen unless a hook answers).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PVbaseC;

// The name to save the view under; none when cancelled or refused.
std::optional<QString> pvs_run_store_named_view_dialog(const QString& proposed);
// True when a view of the owner was applied to the window.
bool pvs_run_view_named_views_dialog(PVbaseC* owner, PVbaseC* window);
// The names chosen for deletion; none when cancelled.
std::optional<QStringList> pvs_run_delete_named_views_dialog(PVbaseC* owner);
