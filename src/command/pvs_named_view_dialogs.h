// The three named-view dialogs: a name to save the view under, views to show again, the views to delete.
// Batch runs and tests install answerers in place of the dialogs; without a screen every dialog answers
// cancelled.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PVbaseC;

struct NamedViewDialogsT {
    // The name entered, starting from the proposed one; none when cancelled.
    std::function<std::optional<QString>(const QString& proposed)> save;
    // The view chosen among the names; none when cancelled.
    std::function<std::optional<QString>(const QStringList& names)> restore;
    // The views chosen among the names; none when cancelled.
    std::function<std::optional<QStringList>(const QStringList& names)> remove;
};

// Installs answerers (empty members restore the dialogs); answers the ones installed before.
NamedViewDialogsT pvs_set_named_view_dialogs(NamedViewDialogsT dialogs);
std::optional<QString> pvs_ask_named_view_to_save(const QString& proposed);
// The restore dialog applies views itself; an installed answerer instead names the view for the caller.
bool pvs_named_view_restore_answered();
std::optional<QString> pvs_ask_named_view_to_restore(const QStringList& names);
// Runs the restore dialog over the owner's views for the window; true when a view was applied.
bool pvs_show_restore_named_views(PVbaseC* owner, PVbaseC* window);
std::optional<QStringList> pvs_ask_named_views_to_delete(PVbaseC* owner, const QStringList& names);
