// What the user calls an expression the program made for one of the document's objects: a trace's own
// expression is the trace, a marker's search, difference and impedance expressions are the marker. Lists
// of equations (the Find menu, the equation hierarchy) show these names instead of the generated ones.
#pragma once

#include "sys/StringC.h"

struct ExpressionUserNameT {
    StringC label;  // "gain (trace)", "m1 (marker)"
    StringC findId; // the id the Find commands go to: the trace's expression name
};

// False for a name no trace or marker of the current document made.
bool pvs_expression_user_name(const StringC& name, ExpressionUserNameT& out);
