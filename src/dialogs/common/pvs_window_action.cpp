/*
 * Reads the ids of the current window from the object properties and passes them, with the action
 * code and target, to the one installed dispatcher.
 */
#include "dialogs/common/pvs_window_action.h"

#include "model/IterIdC.h"
#include "model/PVvalT.h"
#include "model/pvs_object_access.h"
#include "zsl/Aval.h"

namespace {

WindowActionDispatcherT& installed() {
    static WindowActionDispatcherT dispatcher;
    return dispatcher;
}

PVvalT property(IterIdC& it, const char* name) {
    PVvalT out;
    return pvs_get_property(out, it, StringC(name), PVvalT::Null());
}

} // namespace

WindowActionDispatcherT pvs_set_window_action_dispatcher(WindowActionDispatcherT dispatcher) {
    WindowActionDispatcherT before = std::move(installed());
    installed() = std::move(dispatcher);
    return before;
}

bool pvs_dispatch_window_action(int32_t code, PVbaseC* target) {
    if (!installed()) return false;
    IterIdC root;
    pvs_get_root_iter(root);
    PVvalT current = property(root, "CurrentWindow");
    IterIdC window;
    // Without a current window the handle stays as constructed, and the dispatcher is still
    // called.
    if (current.IterPtr()) window.Assign(*current.IterPtr());
    AvalT* winId = property(window, "WinID").ToZsl();
    AvalT* graphId = property(window, "GraphID").ToZsl();
    installed()(code, winId, graphId, target);
    // The two values belong to this function, so a dispatcher that needs them after its return has
    // to copy them.
    aval_free_value(graphId);
    aval_free_value(winId);
    return true;
}
