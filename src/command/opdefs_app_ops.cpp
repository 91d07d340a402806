/*
 * Carries out commands that mostly hand one request on and return PVopNullE whatever became of it.
 * Help requests go to a Qt help topic, to a named script function or to a URL; the about boxes are
 * either shown here or asked for from the parent through the root. Leaving the program is a
 * sequence whose order matters: the questions about unsaved documents, then the end of the help,
 * then the exit request. The remaining handlers run a script, update a page owner's expressions
 * and replace a trigger on a selected object.
 */
#include "command/opdefs_app_ops.h"

#include "command/opdefs_close_ops.h"
#include "command/pvs_help_topics.h"
#include "dialogs/XolAboutDialog.h"
#include "dialogs/misc/Hello_World_Dialog.h"
#include "gemx/gemx.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QString>

#include <cstdlib>

namespace {

constexpr int32_t kParentCommandCategory = 7;

// The dialog is a local object that dies on return, so the helper must be done with it by then.
void showAbout(const char* suiteName) {
    XolAboutDialog about(suiteName, "Plotview", nullptr, Qt::WindowFlags());
    pvs_run_about_dialog(about);
}

// The about box of the suite when the program runs on its own; otherwise the parent shows its own.
void parentAbout() {
    // Without a root nothing is sent, and the callers still report PVopNullE.
    if (PVsysC* root = PVsysC::Root()) root->SendToNoltParent(kParentCommandCategory, "ABOUT_NOLT");
}

// The page must start with a slash because nothing is put between the two parts: /opt/x and
// /doc/noltmanuals.html give /opt/x/doc/noltmanuals.html. An unset variable counts as empty text,
// since a std::string must not be built from a null pointer.
void openInstalledPage(const char* page) {
    const char* dir = std::getenv("QYVAXIM_DIR");
    gemx_help_open_url((std::string(dir ? dir : "") + page).c_str());
}

// The native trigger that takes a move as done, so that it does not happen.
int moveIsHandled(const IterIdC&, int32_t) {
    return 1;
}

// One input with an owner is enough; null inputs are passed over.
bool anyWindow(MouseInC* mouse, ActionInC* action, KeyInC* key) {
    return (mouse && mouse->owner) || (action && action->owner) || (key && key->owner);
}

} // namespace

PVopResultE opdefs_help_topics(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_show_qt_help_topic("Help Topics");
    return PVopNullE;
}

PVopResultE opdefs_help_index(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_show_qt_help_topic("Topics and Index");
    return PVopNullE;
}

PVopResultE opdefs_help_contents(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_show_qt_help_topic("Plotview");
    return PVopNullE;
}

PVopResultE opdefs_help_this(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_call_script("PVS_ZSL", "pvHelpContext", {});
    return PVopNullE;
}

PVopResultE opdefs_help_quick_start(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_call_script("PVS_ZSL", "pvHelpQuickStart", {});
    return PVopNullE;
}

PVopResultE opdefs_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    showAbout("Xolvane");
    return PVopNullE;
}

PVopResultE opdefs_launch_hello_world_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    Hello_World_Dialog dialog(nullptr);
    dialog.exec();
    return PVopNullE;
}

PVopResultE opdefs_suite_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Exactly 1 selects the box shown here; every other value leaves it to the parent.
    if (pvs_get_default(-1, "IsStandAlone").AsInt() == 1)
        showAbout("Tamsurell Tools");
    else
        parentAbout();
    return PVopNullE;
}

PVopResultE opdefs_parent_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    parentAbout();
    return PVopNullE;
}

PVopResultE opdefs_parent_help_docs(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    openInstalledPage("/doc/noltmanuals.html");
    return PVopNullE;
}

PVopResultE opdefs_parent_help_contents(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    openInstalledPage("/doc/noltdata/helpindex.htm");
    return PVopNullE;
}

PVopResultE opdefs_help_web(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // The converted bytes are a temporary that lives until the end of this statement, so the
    // pointer holds for the call itself and no longer.
    gemx_help_open_url(pvs_support_address().toLocal8Bit().constData());
    return PVopNullE;
}

PVopResultE opdefs_exit_app(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    // The parent ends the program without further questions, so unsaved work is asked about first.
    if (!opdefs_ask_to_save_all(mouse, action, key, context)) return PVopCancelE;
    // Stopped only after the questions, so a cancelled exit leaves the help running.
    gemx_help_kill();
    pvs_call_script("PVS_ZSL", "api_application_exit", {});
    return PVopCancelE;
}

PVopResultE opdefs_process_ui_functions(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    // A window is required but not passed on: the script gets no arguments.
    if (!anyWindow(mouse, action, key)) return PVopErrorE;
    pvs_call_script("PVS_ZSL", "api_call_ui_functions", {});
    return PVopNullE;
}

PVopResultE opdefs_manual_expressions_update(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (document && document->PageOwner()) document->PageOwner()->UpdateAllExpressions(0);
    return PVopNullE;
}

PVopResultE opdefs_debug_test(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    PVsysC* root = PVsysC::Root();
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    IterIdC selected;
    if (!document || !document->GetFirst("Selected", selected)) return PVopCancelE;
    PVbaseC* object = selected.GetObject();
    IterIdC method;
    if (!object || !object->GetFirst("Method", method)) return PVopCancelE;
    // GetFirst has already placed the iterator on a method, so the body runs before the first
    // GetNext.
    do {
        PVvalT name;
        object->GetIter("Name", name, method, PVvalT());
        if (name.IsText() && QString(name.AsChars()) == "MOVE") {
            // The function travels as a void pointer, so the compiler cannot check its signature
            // against what the trigger's caller expects; change the two together. Only the first
            // method named MOVE is altered, as the loop ends here.
            object->SetIter("TriggerPre", PVvalT::InitTriggerCb(reinterpret_cast<void*>(&moveIsHandled)), method,
                            PVvalT(), nullptr);
            break;
        }
    } while (object->GetNext(method));
    return PVopCancelE;
}
