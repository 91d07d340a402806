// Deleting the selection as one undoable step: which object really goes when a part of something larger
// is picked (a marker's readout takes its marker with it), the deletion itself, and the delete operations
// of the menu, the delete tool and cut.
#pragma once
#include "command/PVopResultE.h"
#include "model/IterIdC.h"
#include "model/PVvalT.h"

class TransactionC;

// A handle on the object that is deleted in place of the handle's object, as a kid of its container; the
// handle itself when the object is its own target.
IterIdC opdefs_delete_target(const IterIdC& object);
// The two passes of deleting one target inside a "Delete" transaction: its area erased and "PreOp" told
// (every target first), then its area drawn, "Delete" with its undo record taken into the history and
// "PostOp" told.
void opdefs_announce_delete(IterIdC& target);
void opdefs_delete_announced(IterIdC& target, const PVvalT& contexts, TransactionC* history);
// Deletes the selected objects of the current context in one "Delete" transaction and leaves nothing
// selected: 5 after deleting, 0 when nothing was selected.
PVopResultE opdefs_delete_selection(PVobjC* document);

PVopResultE opdefs_delete(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**);
PVopResultE opdefs_delete_special(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT**);
PVopResultE opdefs_delete_axis_label(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT**);
