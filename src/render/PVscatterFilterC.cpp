// Filter of scatter and density traces.
#include "render/PVscatterFilterC.h"

#include <algorithm>
#include <cstdlib>

// Both sizes are raised to at least 1: cell_ is a divisor in Filter, and tolerant keys with
// tolerance 0 never compare equal.
PVscatterFilterC::PVscatterFilterC(const PVrectT& region, int32_t tolerance, int32_t cell, ToDeviceF toDevice)
    : region_(region), tolerance_(std::max(1, tolerance)), cell_(std::max(1, cell)),
      toDevice_(std::move(toDevice)) {}

int32_t PVscatterFilterC::CoarseCell(const PVrectT& region, const ToDeviceF& toDevice) {
    // Held in 64 bits so that the difference cannot overflow. A height of 800 gives cells of 20; a
    // height of 30 divides to 0 and is raised to 1.
    const int64_t bottom = toDevice({0, region.bottom}).y, top = toDevice({0, region.top}).y;
    // A device whose y runs upward gives a negative height: the cells are as large either way.
    return int32_t(std::max<int64_t>(1, std::llabs(bottom - top) / 40));
}

void PVscatterFilterC::Filter(PVtraceSegmentC& segment, const PVsegmentPresentF& present) {
    segment.ResetOutputLists();
    const PVpointVectorT& p = segment.ConstPoints();
    const int64_t end = int64_t(p.size()) - segment.leadOut;
    // Starts left of the region, so the first point inside is not taken for a repeat.
    PVpointT previous{region_.left - 10, -10};
    for (int64_t k = segment.leadIn; k < end; ++k) {
        const PVpointT q = p[size_t(k)];
        if (!pvs_point_present(present, k)) continue;
        if (!region_.ContainsPoint(q) || q == previous) continue;
        previous = q;
        // A point refused here never reaches the coarse set, so each alternate symbol is also a
        // fine one.
        if (!fine_.insert(pvs_screen_point_key(q.x, q.y, tolerance_)).second) continue;
        segment.AppendSymbol(q, PVopSymbolE);
        const PVpointT d = toDevice_ ? toDevice_(q) : q;
        PVscreenPointKeyT cell;
        cell.exact = 1;
        // With cell_ 20, device x 47 and 59 both give 2.
        cell.exactX = d.x / cell_;
        cell.exactY = d.y / cell_;
        if (coarse_.insert(cell).second) segment.AppendAlternateSymbol(q, PVopSymbolE);
    }
}
