// The line marker's bar in motion: a drag step snaps the bar to the nearest independent value the listed
// traces hold and shows the readout of that value at once; the drop then moves the marker there.
#include "marker/PVlineMarkerC.h"

#include "data/PVexpressC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "model/NumberFormatT.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The index of the block's point whose independent value is nearest to v; -1 without finite points.
int64_t nearestIndex(const double* d, int64_t n, bool rising, double v) {
    if (!d || n <= 0) return -1;
    if (rising) {
        const int64_t i = std::lower_bound(d, d + n, v) - d;
        if (i >= n) return n - 1;
        return i > 0 && std::fabs(d[i - 1] - v) <= std::fabs(d[i] - v) ? i - 1 : i;
    }
    int64_t best = -1;
    for (int64_t i = 0; i < n; ++i)
        if (std::isfinite(d[i]) && (best < 0 || std::fabs(d[i] - v) < std::fabs(d[best] - v))) best = i;
    return best;
}

} // namespace

bool PVlineMarkerC::SnapToData(int32_t x, double& value, int32_t& snapped) const {
    double v = 0;
    if (!WorldToValue(x, v)) return false;
    bool found = false;
    for (const int32_t n : {1, -1}) {
        double d = 0;
        if (NextDataValue(v, n, d) && (!found || std::fabs(d - v) < std::fabs(value - v))) value = d, found = true;
    }
    // A value the traces hold exactly is neither before nor after itself.
    double left = 0;
    if (found && NextDataValue(std::nextafter(v, -HUGE_VAL), 1, left) && left == v) value = v;
    return found && ValueToWorld(value, snapped);
}

int PVlineMarkerC::DragStep(int32_t x, PVviewC* view, int32_t& snapped) {
    double value = 0;
    if (!SnapToData(x, value, snapped)) return 0;
    const NumberFormatT format = MainFormat();
    std::string lines;
    for (PVtraceC* t : ListedTraces()) {
        PVexpressC* e = t->Expression();
        const int blocks = e->GetNumBlocks();
        for (int b = 0; b < blocks; ++b) {
            const int64_t i = nearestIndex(e->GetRealData(b, PVexpressC::kIndependent), e->GetNumPoints(b),
                                           e->IsMonotonic(b, PVexpressC::kIndependent) != 0, value);
            if (i < 0) continue;
            if (!lines.empty()) lines += "\n";
            // Appended piece by piece: the one expression of temporaries set off a false overlap warning.
            lines += e->Text().str();
            if (blocks > 1) lines.append("[").append(std::to_string(b)).append("]");
            lines += '=';
            lines += e->GetFormattedValue(b, i, format, PVexpressC::kDependent, StringC()).str();
        }
    }
    if (PVreadoutTextC* kid = FindInternalTextKid(StringC("MarkerIndependentVarValue")))
        kid->Set("String", PVvalT::InitString(formatRealValue(value, format)));
    if (PVreadoutTextC* kid = FindInternalTextKid(StringC("MarkerDependentVar")))
        kid->Set("String", PVvalT::InitString(StringC(lines)));
    // The box stays where it is until the drop lays it out beside the bar; it is drawn again with the
    // page under it, and the marker's load keeps the live lines until then.
    SetLiveReadout();
    auto* box = dynamic_cast<GraphObjC*>(ReadoutViewBox());
    if (box && view && box->MarkForRedraw(box->GetBbox(), 0, MarkEraseFirstE)) box->FlushRedraw(0, 0);
    return 1;
}

void PVlineMarkerC::EndLiveReadout() {
    if (!ShowsLiveReadout()) return;
    auto* box = dynamic_cast<GraphObjC*>(ReadoutViewBox());
    const PVrectT before = box ? box->GetBbox() : PVrectT();
    MarkerData();
    LoadViewboxData(nullptr);
    if (!box) return;
    PlaceReadoutBox(box);
    box->MarkForRedraw(before, 0, MarkEraseFirstE);
    if (box->MarkForRedraw(box->GetBbox(), 0, MarkEraseFirstE)) box->FlushRedraw(0, 0);
}
