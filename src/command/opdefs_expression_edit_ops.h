// What the equation manager does to the document: new texts for equations and traces named by their id
// texts, and copying, cutting and deleting the equations it lists, each as one undoable step.
#pragma once
#include "command/PVopResultE.h"

struct PVeqItemListT;

PVopResultE opdefs_modify_expression(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                     OpContextT** context);
PVopResultE opdefs_equation_manager_copy(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context);
PVopResultE opdefs_equation_manager_cut(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context);
PVopResultE opdefs_equation_manager_delete(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT** context);

// Deletes the listed equations that exist and may be deleted this way in one "Delete" transaction: 5, or
// 0 for an empty list.
PVopResultE opdefs_delete_equations(PVobjC* document, PVeqItemListT& items);
