// What the drag, move and insertion operations share: the root's current context, the hand-off of a
// mouse event to the drag controller with that context, drawing the drag's images in its views, the
// release of a drag and the script library's insertion snap.
#pragma once
#include "model/PVvalT.h"
#include "model/XactionIDC.h"
#include "system/PVctxStackT.h"

#include <cstdint>

class DragC;
class MouseInC;
class ActionInC;
class KeyInC;
class PVbaseC;
class PVgocC;
class PVobjC;
class PVwinBaseC;

// The root's current context; null without a root or a context.
PVcontextT* opdefs_drag_context();
// A context-list value of the context.
PVvalT opdefs_drag_context_value(const PVcontextT& context);
// One step of the drag for the mouse event: 0 without an event, 1 handled, 2 ignored, 4 ended or no
// current context.
int32_t opdefs_drag_hand_off(DragC& drag, const MouseInC* mouse);
// Draws the drag's images in every view of the current context with the highlight attributes; nothing
// without a context or while the images are hidden.
void opdefs_drag_draw_images(DragC& drag);
// Deletes the drag; one that froze the context stack releases its flags.
void opdefs_drag_delete(DragC* drag);
// The script library's snap for insertions, for the window of the first given event or the window given.
void opdefs_install_insert_snap(const MouseInC* mouse, const ActionInC* action, const KeyInC* key);
void opdefs_install_insert_snap(PVwinBaseC* window);
// Adds the object to the container, else to the container's application owner; the undo record of the
// addition, empty when neither took it.
XactionIDC opdefs_drag_add_kid(PVbaseC* container, PVgocC* object);
// "UpdateWindowPageSizes" on the root for the document's windows.
void opdefs_drag_update_page_sizes(PVobjC* document);
// Switches the document's snap grid off for a drag; true when it was on.
bool opdefs_drag_snap_off(PVobjC* document);
// True when the user interface edits text on the window's drawing area.
int opdefs_is_on_screen_edit_mode(PVwinBaseC* window);
