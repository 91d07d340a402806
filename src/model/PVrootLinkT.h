// What graphic objects ask of the root system object, which lives in a layer above the object model:
// the root itself (its "State", "SetGECdirty" and "CurrentObject"), the view of the current context and
// dropping the contexts of a window. The layer that makes the root installs these.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

class PVbaseC;
struct PVeventListT;
class PVvalT;
class PVviewC;

struct PVrootLinkT {
    // Root "State" value 64: a script file is being read and nothing is marked for redraw.
    static constexpr int32_t kStateReadingScript = 64;

    PVbaseC* (*root)() = nullptr;
    PVviewC* (*currentView)() = nullptr;
    void (*removeWindowContext)(int32_t windowId) = nullptr;
    // Calls the function with the view of every live entry of a context list value, in order.
    void (*forEachContextView)(const PVvalT& contexts, void (*fn)(PVviewC*, void*), void* data) = nullptr;
    // The current document snaps a page point in the view to its grid; false without a document.
    bool (*snapToGrid)(PVviewC* view, const PVpointT& point, PVpointT& snapped) = nullptr;
    // The root's object events, under which objects raise and subscribe to one another's events.
    PVeventListT* (*events)() = nullptr;

    static void Install(const PVrootLinkT& link);
    static const PVrootLinkT& Get();
    // The root, or null without one.
    static PVbaseC* Root();
    // The current context's view, or null.
    static PVviewC* CurrentView();
    // The root's object events; null without a root.
    static PVeventListT* Events();
    // The root's "State" word; 0 without a root.
    static int32_t RootState();
};
