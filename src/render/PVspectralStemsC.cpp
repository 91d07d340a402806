// Stems and arrowheads of a spectral trace.
#include "render/PVspectralStemsC.h"

// A line thinner than a pixel gets fixed sizes: with pixelSize 10, thickness 9 gives 30 and 50,
// but thickness 10 gives 20 and 40.
PVarrowheadT PVarrowheadT::For(int32_t lineThick, int32_t pixelSize) {
    PVarrowheadT a;
    a.halfBase = 2 * lineThick < 2 * pixelSize ? 3 * pixelSize : 2 * lineThick;
    a.depth = 4 * lineThick < 4 * pixelSize ? 5 * pixelSize : 4 * lineThick;
    return a;
}

std::array<PVpointT, 4> PVarrowheadT::At(const PVpointT& p, int32_t penWidth) const {
    const PVpointT apex{p.x, p.y - penWidth};
    // The apex comes again last to close the outline.
    return {apex, PVpointT{p.x - halfBase, p.y + depth}, PVpointT{p.x + halfBase, p.y + depth}, apex};
}

void PVspectralStemsC::Clear() {
    stems_.clear();
    markers_.clear();
    // Keys left here would make a thinned Collect drop the next segment's points as taken.
    stemSet_.clear();
    markerSet_.clear();
}

void PVspectralStemsC::Collect(const PVpointT* p, int64_t first, int64_t end,
                               const PVsegmentPresentF& present, bool thin) {
    for (int64_t k = first; k < end; ++k) {
        const PVpointT& q = p[k];
        if (q.x < region_.left || q.x > region_.right) continue;
        // Smaller y is higher, so a point exactly on the baseline becomes a marker.
        const bool stem = pvs_point_present(present, k) && q.y < baseline_;
        if (thin) {
            // With separate sets, a marker cannot suppress a stem of equal key.
            PVscreenPointSetT& set = stem ? stemSet_ : markerSet_;
            const PVscreenPointKeyT key = pvs_screen_point_key(q.x, q.y, tolerance_);
            if (!set.insert(key).second) continue;
        }
        (stem ? stems_ : markers_).push_back(q);
    }
}
