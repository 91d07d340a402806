// The legend menu: a legend into each selected plot as one undo step, the plot that owns a selected legend
// selected in its place, and the selected legends switched between normal and indented layout.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_insert_legend(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_select_legend_owner(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_set_legend_mode(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
