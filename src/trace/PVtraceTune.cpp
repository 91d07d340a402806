// A trace's side of memory and tune traces: becoming a memory trace of a source, making the dimmed copy
// that tuning changes, handing the trace markers over when the copy is folded back, and the point a line
// marker of the plot sits on.
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

void PVtraceC::BecomeMemoryTraceOf(GraphObjC& source, const StringC& stateName, const StringC& comment) {
    if (auto* trace = dynamic_cast<PVtraceC*>(&source)) BecomeMemoryTraceOf(*trace, stateName, comment);
}

GraphObjC* PVtraceC::MakeTuneTrace(const StringC& name) {
    PVdssObjC* dss = DatasetObject();
    if (!dss) return nullptr;
    PVtraceC* copy = nullptr;
    if (!CopyWithMarkers(copy) || !copy) return nullptr;
    if (!copy->CreateTuneTrace(this, dss, name)) {
        // The markers the copy took over come back before it goes.
        copy->MoveTraceMarkersTo(*this);
        delete copy;
        return nullptr;
    }
    return copy;
}

void PVtraceC::MoveTraceMarkersTo(GraphObjC& target) {
    auto* trace = dynamic_cast<PVtraceC*>(&target);
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker)) {
        MoveKid(kid, &target);
        kid->Set("MarkerPlaced", PVvalT::InitInt(0));
        // On a trace that has its points the marker finds its place now, else when they are made.
        if (auto* marker = dynamic_cast<PVtraceMarkerC*>(kid); marker && trace) trace->ReplaceMarker(*marker);
    }
}

bool PVtraceC::IndexAtPosition(const StringC& positionText, int32_t& sweep, int32_t& index) {
    if (!expression_) return false;
    const std::string text = positionText.str();
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str()) return false;
    const int blocks = expression_->GetNumBlocks();
    if (blocks <= 0) return false;
    sweep = std::clamp(nearestSweep_, 0, blocks - 1);
    const int n = expression_->GetNumPoints(sweep);
    const double* values = expression_->GetRealData(sweep, PVexpressC::kIndependent);
    if (!values || n <= 0) return false;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(values[i] - x) < std::fabs(values[best] - x)) best = i;
    nearestSweep_ = sweep;
    nearestIndex_ = best;
    index = best;
    return true;
}
