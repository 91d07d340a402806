/*
 * Runs modal dialogs and lets one installed hook act on them from inside their event loop.
 */
#include "dialogs/common/pvs_dialog_runner.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

DialogOpenHookT& hook() {
    static DialogOpenHookT installed;
    return installed;
}

} // namespace

DialogOpenHookT pvs_set_dialog_open_hook(DialogOpenHookT installed) {
    return std::exchange(hook(), std::move(installed));
}

bool pvs_dialogs_can_show() {
    const QString platform = QGuiApplication::platformName();
    return hook() || (platform != "offscreen" && platform != "minimal");
}

int pvs_run_modal_dialog(QDialog& dialog) {
    if (hook()) {
        QPointer<QDialog> open(&dialog);
        // Queued before exec(), so it fires in the dialog's own loop. Dialog and hook are checked
        // again because either may be gone by then.
        QTimer::singleShot(0, &dialog, [open] {
            if (open && hook()) hook()(open.data());
        });
    }
    return dialog.exec();
}
