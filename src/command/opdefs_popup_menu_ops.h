// The context menu of the object under the mouse: the menu its hit record carries, else the one its
// type's defaults record names, else the page menu or the fall-back menu, popped up by the framework.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_hit_default_menu(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
