// The current context's contexts and the undo history of its document, for objects that record their own
// undo steps outside a command.
#pragma once
#include "model/PVvalT.h"

class TransactionC;

// False without a current context; history stays null when no context entry holds one.
bool pvs_current_history(PVvalT& contexts, TransactionC*& history);
