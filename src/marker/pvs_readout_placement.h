// Where a marker's readout box goes on its plot: beside the marker (its symbol and name label), on the
// side where it fits, and always inside the plot's data area. Page rectangles, top <= bottom.
#pragma once

#include "model/PVrectT.h"

#include <span>

// The box of the given size (the extent's width and height) beside the marker: right of it with a gap of
// half the marker's height, its top at the marker's top; left of it when it does not fit on the right;
// below it (above it where the area ends first), from its left edge, when it fits on neither side.
PVrectT pvs_place_readout_beside(const PVrectT& extent, const PVrectT& marker, const PVrectT& area);

// The box moved down below every other box it overlaps, in the order of their tops (equal tops in the
// order given), as long as it stays inside the area. The others may come in two runs, a list with the
// box's own entries cut out.
PVrectT pvs_place_readout_clear_of(const PVrectT& extent, std::span<const PVrectT> others, const PVrectT& area,
                                   std::span<const PVrectT> moreOthers = {});

// The box moved (not resized) so that it lies inside the area; a box larger than the area keeps its
// top-left corner on the area's.
PVrectT pvs_keep_readout_inside(const PVrectT& extent, const PVrectT& area);

// A box of w by h beside a point being dragged: right of and below it by the gap, on the other side
// where it would leave the area, and then kept inside the area. An empty area sets no bounds.
PVrectT pvs_place_readout_at_point(const PVpointT& point, int32_t w, int32_t h, int32_t gap, const PVrectT& area);
