#include "command/opdefs_close_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_safe_save.h"
#include "command/opdefs_save_ops.h"
#include "model/pvs_expression_manager_hook.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_script_call.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"

#include <memory>
#include <vector>

namespace {

// Action codes of the closes; a save made by one of them is written in that snapshot mode.
constexpr int32_t kMenuWindowClose = 7;
constexpr int32_t kMenuFileSave = 8;
constexpr int32_t kDestroyWindow = 21;
constexpr int32_t kMenuFileClose = 210;

// True only while WINDOWCLOSE closes a window, so that the framework's report of that destruction is
// refused rather than asked about a second time.
bool windowClosing = false;

void abortOnscreenEdit(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                       OpContextT** context) {
    LookupOp("ONSCREENTEXTEDITABORT", nullptr)(document, mouse, action, key, context);
}

int windowCount(const PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    int count = 0;
    if (root)
        for (const auto& window : root->Windows())
            if (window->Document() == document) ++count;
    return count;
}

bool isModified(PVobjC* document) {
    PVvalT state;
    return document->Get("PVOstate", state) && (state.AsInt() & PVobjC::ModifiedE);
}

// A design session's window holding plots is the only copy of what the parent plotted: its close asks
// as unsaved changes do.
bool needsSaveQuestion(PVobjC* document) {
    return isModified(document) || (opdefs_document_is_unwritten_session(document) && !opdefs_document_is_blank(document));
}

bool failed(PVopResultE result) {
    return result == PVopCancelE || result == PVopErrorE;
}

// The save chain a close runs before it lets the document go; true when the document was saved. An
// action input is supplied when none came, so that the save knows its kind.
bool saveBeforeClose(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                     int32_t closeCode, PVwinBaseC* window) {
    std::unique_ptr<OpContextT> own;
    if (!context || !*context) own = std::make_unique<OpContextT>();
    OpContextT* slot = own ? own.get() : *context;
    ActionInC substitute(closeCode, ZslWinInstC(), ZslWinInstC());
    substitute.owner = window;
    ActionInC* event = action ? action : &substitute;
    if (opdefs_document_has_file_name(document) && !opdefs_document_is_unwritten_session(document)) {
        opdefs_set_context_file(*slot, opdefs_document_name(document), opdefs_document_directory(document),
                                true);
    } else if (failed(opdefs_file_save_dialog(document, mouse, event, key, &slot))) {
        return false;
    }
    for (OpHandlerT step : {opdefs_check_save_name_and_path, opdefs_backup_file, opdefs_pvobject_write})
        if (failed(step(document, mouse, event, key, &slot))) return false;
    return true;
}

// Asks whether the document is to be saved and saves it on yes; false when the close must stop.
bool answeredToClose(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                     int32_t closeCode, PVwinBaseC* window) {
    const int answer = askSaveChanges(opdefs_q(opdefs_document_name(document)));
    if (answer < 0) return false;
    return answer == 0 || saveBeforeClose(document, mouse, action, key, context, closeCode, window);
}

void refuseDestruction() {
    pvs_call_script("PVS_ZSL", "pvs_set_destroy_cancel_hack", {});
}

} // namespace

bool opdefs_ask_to_save_all(MouseInC* mouse, ActionInC*, KeyInC* key, OpContextT** context) {
    PVsysC* root = PVsysC::Root();
    if (!root) return true;
    std::vector<PVobjC*> documents;
    for (const auto& document : root->Documents())
        documents.push_back(document.get());
    for (PVobjC* document : documents) {
        if (!needsSaveQuestion(document)) continue;
        PVwinBaseC* window = nullptr;
        for (const auto& w : root->Windows())
            if (w->Document() == document) window = w.get();
        if (window) window->Set("BringToFront", PVvalT::InitInt(1));
        opdefs_set_sys_operation(kMenuFileSave);
        // The save runs as the document's close would: the exit's own action is no save code.
        if (!answeredToClose(document, mouse, nullptr, key, context, kMenuFileClose, window)) return false;
    }
    return true;
}

PVopResultE opdefs_new_window_new_object(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    opdefs_new_window();
    opdefs_auto_display_dataset(false);
    return PVopNullE;
}

PVopResultE opdefs_file_close(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context) {
    abortOnscreenEdit(document, mouse, action, key, context);
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    PVsysC* root = PVsysC::Root();
    PVobjC* closing = window ? window->Document() : nullptr;
    if (!closing || !root) return PVopNullE;
    const bool modified = needsSaveQuestion(closing);
    opdefs_set_sys_operation(kMenuFileSave);
    if (windowCount(closing) > 0 && modified) {
        window->Set("BringToFront", PVvalT::InitInt(1));
        if (!answeredToClose(closing, mouse, action, key, context, kMenuFileClose, window))
            return PVopCancelE;
    }
    root->CloseObject(closing);
    return PVopNullE;
}

PVopResultE opdefs_window_close(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                OpContextT** context) {
    abortOnscreenEdit(document, mouse, action, key, context);
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    PVsysC* root = PVsysC::Root();
    if (!window || !root) return PVopNullE;
    PVobjC* shown = window->Document();
    if (shown && windowCount(shown) <= 1 && needsSaveQuestion(shown) &&
        !answeredToClose(shown, mouse, action, key, context, kMenuWindowClose, window))
        return PVopCancelE;
    windowClosing = true;
    root->CloseWindow(window, 0);
    windowClosing = false;
    return PVopNullE;
}

PVopResultE opdefs_window_destroy(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    abortOnscreenEdit(document, mouse, action, key, context);
    if (windowClosing) return PVopCancelE;
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    PVsysC* root = PVsysC::Root();
    if (!window || !root) return PVopNullE;
    PVobjC* shown = window->Document();
    if (shown && windowCount(shown) <= 1 && needsSaveQuestion(shown)) {
        window->Set("BringToFront", PVvalT::InitInt(1));
        if (!answeredToClose(shown, mouse, action, key, context, kDestroyWindow, window)) {
            refuseDestruction();
            return PVopCancelE;
        }
    }
    pvs_close_equation_hierarchy();
    root->CloseWindow(window, 1);
    return PVopNullE;
}
