// The current context's contexts and the undo history of its document, for objects that record their own
// undo steps outside a command.
#pragma once
#include "model/PVvalT.h"

class TransactionC;
class XactionIDC;

// False without a current context; history stays null when no context entry holds one.
bool pvs_current_history(PVvalT& contexts, TransactionC*& history);

// Records `record`, with `also` appended when given, as one undo step called `name` in the current
// context's history; false without a current context.
bool pvs_record_step(const char* name, XactionIDC& record, const XactionIDC* also);
