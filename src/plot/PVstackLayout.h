// The arithmetic of a vertical stack, apart from any object: where each member goes in a box given its
// height lock and extra height, the stack's gap and margin, and where a text sits in its slot. The
// stacked container feeds it its members' settings and applies the answer.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

struct PVstackMemberT {
    // 0 takes no place, > 0 a fixed height, < 0 an equal share of the free height.
    int32_t lockHeight = -1;
    // Extra height added to the slot when positive (counted in the needed space whatever its sign).
    int32_t deltaHeight = 0;
};

struct PVstackSlotT {
    bool placed = false;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct PVstackPlanT {
    // The box bottom the stack needs: the given one, or a larger one when the members do not fit.
    int32_t bottom = 0;
    bool grew = false;
    int32_t share = 0;
    std::vector<PVstackSlotT> places;
};

// Plans the members top to bottom inside (top, bottom). A stack never shrinks its box.
PVstackPlanT PVplanStack(int32_t top, int32_t bottom, int32_t margin, int32_t gap,
                         const std::vector<PVstackMemberT>& members);

// A text of the given size centred in its slot: horizontally always (overflowing evenly on both sides
// when wider than the slot), vertically when the slot is taller than the text.
PVrectT PVcentreTextInSlot(const PVrectT& slot, int32_t textWidth, int32_t textHeight);

// The left and right margins of the plots of a stack become the largest of each, so that their data
// areas line up; false when they were equal already.
struct PVsideMarginsT {
    int32_t left = 0;
    int32_t right = 0;
};
bool PValignMargins(std::vector<PVsideMarginsT>& margins);
