// Modal runs of the program's own dialogs that nobody may be there to answer. Without a screen (the
// offscreen or minimal platform) a dialog is not shown and counts as cancelled; a test installs a hook
// that acts on each dialog once it is open, and the dialogs then run without a screen too.
#pragma once

#include <functional>

class QDialog;

using DialogOpenHookT = std::function<void(QDialog* dialog)>;
// Answers the hook installed before; an empty one restores the plain behaviour.
DialogOpenHookT pvs_set_dialog_open_hook(DialogOpenHookT hook);
// True when a dialog can be answered: there is a screen or a hook.
bool pvs_dialogs_can_show();
// exec() of the dialog; the hook, if any, gets it from the event loop once it is open.
int pvs_run_modal_dialog(QDialog& dialog);
