// Taking the user to an equation or a trace named by its id text: the page that holds it is shown, the
// object (for a trace its plot) selected as a shift-click would and the view zoomed onto it; and opening
// the equation manager.
#pragma once
#include "command/PVopResultE.h"
#include "model/IterIdC.h"
#include "model/PVvalT.h"

class PVpageOwnerC;

PVopResultE opdefs_find_expression(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context);
PVopResultE opdefs_find_trace(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context);
PVopResultE opdefs_find_equation_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT** context);

// The select owner of the current context lets go of its selection and the document's windows redraw.
void opdefs_clear_selection_and_redraw();
// The object's box widened by 1000 page units on every side becomes the view's port; the active page is
// then erased and drawn again in every view.
void opdefs_show_object(PVobjC* document, IterIdC& object);
