// Reads a data-manager variable whole into an equation value: every sweep level and dependent column in
// its memory form, one read per node. A single real sweep with the same values as one a live value holds
// is that value's sweep, not a copy.
#pragma once

#include "expr/ExprData.h"

#include <string>

class QYvar;

// Null with the reason in error when the variable cannot be read (a type equations do not handle, a
// failed read).
ExprValueP ExprReadVariable(QYvar* var, std::string& error);
