/*
 * Holds the one progress dialog in a function-local static, which opening fills, each advance
 * moves on and closing empties.
 */
#include "system/pvs_progress_dialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <memory>

namespace {

std::unique_ptr<QProgressDialog>& dialog() {
    static std::unique_ptr<QProgressDialog> d;
    return d;
}

} // namespace

void pvs_open_progress(const QString& label, int maximum, int value) {
    pvs_close_progress();
    auto d = std::make_unique<QProgressDialog>(
        QCoreApplication::translate("PVdssObjC", label.toUtf8().constData()),
        QCoreApplication::translate("PVdssObjC", "Cancel"), 0, maximum);
    d->setValue(value);
    dialog() = std::move(d);
}

bool pvs_advance_progress() {
    QProgressDialog* d = dialog().get();
    // Without a dialog nothing can have been cancelled, so the run goes on.
    if (!d) return true;
    d->setValue(d->value() + 1);
    // The click on Cancel arrives as an event, so events are let through before the question
    // below.
    QCoreApplication::processEvents();
    return !d->wasCanceled();
}

void pvs_close_progress() {
    if (!dialog()) return;
    dialog()->done(1);
    dialog().reset();
    QCoreApplication::processEvents();
}
