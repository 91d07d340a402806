// The default behaviour of the object under the mouse: after a pick, the click, double click, drag or
// key runs what the selected object's hit record or its type's defaults record names for that event, an
// operation or a script function, as one undoable "Default Action".
#pragma once
#include "command/PVopResultE.h"
#include "model/PVvalT.h"

PVopResultE opdefs_hit_default_left_click(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
PVopResultE opdefs_hit_default_double_click(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
PVopResultE opdefs_hit_default_drag_start(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
PVopResultE opdefs_hit_default_drag_stop(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_hit_default_key(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
// Runs the selected object's "EditItemProperties"; 0 whatever it answered, -1 without a selection.
PVopResultE opdefs_edit_item(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                             OpContextT** context);

// Runs specific, else generic (null or integer 0 count as none): "~name" calls that script function with
// the op-list arguments, "!..." does nothing, any other text is the name of an operation. With a
// selection the change of the first selected object's script is recorded as "Default Action".
PVopResultE opdefs_default_action(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context, const PVvalT& specific, const PVvalT& generic);
