// Lining the selected objects up with the first of them (left, right, top, bottom and the two centre
// lines; plots by their plot areas), and moving the first selected object in its container's display
// order. Each run that changes something is one undo step.
#pragma once
#include "command/PVopResultE.h"
#include "model/PVrectT.h"

#include <cstdint>

PVopResultE opdefs_align_left_sides(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_align_right_sides(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_align_tops(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_align_bottoms(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_align_center_vertical(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_align_center_horizontal(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

PVopResultE opdefs_arrange_move_to_front(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_arrange_move_to_back(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_arrange_move_forward(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_arrange_move_back(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// The kinds of alignment, in the order of the table of their rules.
enum class AlignE { LeftE, RightE, TopE, BottomE, CenterVerticalE, CenterHorizontalE };

// The margins of a plot, page units.
struct AlignMarginsT {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// The reference value of the first object: its edge or centre; with margins (a plot) that of its plot area.
int32_t opdefs_align_reference(AlignE kind, const PVrectT& box, const AlignMarginsT* margins);
// How far an object with that box moves to line up with the reference value; margins when both the
// object and the reference are plots.
int32_t opdefs_align_offset(AlignE kind, int32_t reference, const PVrectT& box, const AlignMarginsT* margins);
