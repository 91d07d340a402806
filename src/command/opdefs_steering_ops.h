// Operations that only steer the controller by their answer, the stand-in answer of operations not
// built yet, and the operation that runs another operation, script function or script file by name.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_null(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_cancel(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_suspend_push(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_cancel_push(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// An operation whose work is not part of the program yet: it does nothing and answers an error, so no
// caller takes it for done.
PVopResultE opdefs_not_available(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// The action's name: "~f" calls script function f, "!file" runs a script file, anything else is an
// operation run with the same inputs. Answers done, or an error without an action.
PVopResultE opdefs_action_by_name(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context);
