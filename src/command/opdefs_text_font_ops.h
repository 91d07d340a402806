// The font and size commands of the Text menu: every selected object of the document takes the font or
// size in one undo step; with nothing selected the default of new texts changes instead.
#pragma once
#include "command/PVopResultE.h"

#include <cstdint>

class PVobjC;
class MouseInC;
class ActionInC;
class KeyInC;
struct OpContextT;

PVopResultE opdefs_text_font(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_text_size(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// Page units of n points: floor(n x "DbusPerPoint" + 0.5).
int32_t opdefs_points_to_units(double points);
