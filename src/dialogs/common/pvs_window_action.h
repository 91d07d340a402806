// Actions a dialog hands to the current document window, as if they had come from its menus. The command
// engine lives above the dialogs: it installs the dispatcher at start-up (tests install a recorder).
#pragma once

#include <cstdint>
#include <functional>

class AvalT;
class PVbaseC;

// The action code, the window's "WinID" and "GraphID" values and the action's target object (or null).
using WindowActionDispatcherT =
    std::function<void(int32_t code, const AvalT* window, const AvalT* view, PVbaseC* target)>;

// Answers the dispatcher installed before.
WindowActionDispatcherT pvs_set_window_action_dispatcher(WindowActionDispatcherT dispatcher);
// Runs the action for the root's "CurrentWindow"; false when no dispatcher is installed.
bool pvs_dispatch_window_action(int32_t code, PVbaseC* target);
