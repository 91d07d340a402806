// A point given to a property: a point value, or a list of two numbers (x, y) as a script writes one.
#pragma once

#include "model/PVrectT.h"
#include "model/PVvalT.h"

// False for anything else; `out` is left as it was then.
bool pvs_read_point(const PVvalT& value, PVpointT& out);
