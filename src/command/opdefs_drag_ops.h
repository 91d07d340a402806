// The drag operations: creating and releasing the op context's drag, filling it with images of the
// selection or the clipboard, and driving it while the drag command runs.
#pragma once
#include "command/PVopResultE.h"

// The operations declared here all take the same five arguments in the same order: document,
// mouse, action, key and op context. One function pointer type therefore fits them all, and a
// change to one signature breaks that. The op context comes as a pointer to a pointer, so an
// operation can put another context into the caller's variable as well as change the one already
// there.
PVopResultE opdefs_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_drag_selected_image_setup(PVobjC* document, MouseInC*, ActionInC*, KeyInC*,
                                             OpContextT** context);
PVopResultE opdefs_drag_selected_or_area_select_setup(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                                      KeyInC* key, OpContextT** context);
PVopResultE opdefs_drag_clipboard(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
PVopResultE opdefs_drag_handle_action(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT** context);
PVopResultE opdefs_drag_cleanup(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context);
PVopResultE opdefs_drag_initial_entry(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT** context);
PVopResultE opdefs_drag_hand_off_op(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context);
// None of the arguments is named here, but their types and order must still match those of the
// other operations.
PVopResultE opdefs_drag_done(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_freeze_drag_context_on_drag_start(PVobjC*, MouseInC*, ActionInC*, KeyInC*,
                                                     OpContextT** context);
PVopResultE opdefs_arrow_key_command_action(PVobjC*, MouseInC*, ActionInC*, KeyInC* key, OpContextT**);
