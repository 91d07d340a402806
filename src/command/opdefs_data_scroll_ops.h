// Data-scroll operations: the shown x range of the selected plots one step, one page or to the end, to
// the left or to the right, each scroll of all selected plots one undo step.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_scroll_left_end(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_scroll_left_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_scroll_left(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_scroll_right_end(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_scroll_right_page(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_scroll_right(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
