// The markers among the selection: what the marker menu's commands change and what its items offer.
#include "command/opdefs_marker_selection.h"

#include "command/opdefs_plot_tool_support.h"
#include "command/opdefs_selection_support.h"
#include "model/pvs_object_access.h"
#include "marker/PVtraceMarkerC.h"

#include <algorithm>

namespace {

// Values of GoTypeId. The view box is a part of a marker that leads to its owner even when other
// parts do not count.
constexpr int32_t kMarkerType = 19;
constexpr int32_t kTraceMarkerType = 20;
constexpr int32_t kViewBoxType = 23;
constexpr int32_t kLineMarkerType = 34;

// A null object gets type 0, which matches none of the marker types.
bool isMarker(const PVbaseC* o, bool lineMarkers) {
    const int32_t t = o ? o->GoTypeId() : 0;
    return t == kMarkerType || t == kTraceMarkerType || (lineMarkers && t == kLineMarkerType);
}

// Finds the marker's handle among its owner's kids; without an owner the handle stays as
// constructed.
IterIdC kidHandle(PVbaseC* object) {
    IterIdC out;
    if (PVbaseC* owner = object ? object->GetOwner() : nullptr) owner->GetIterOn(out, "Kid", object);
    return out;
}

// Asks the selection item, not the marker, for its contexts.
PVvalT contextsOf(IterIdC& item) {
    PVvalT contexts;
    pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
    return contexts;
}

} // namespace

// Tries each selected object as a marker itself, then its handle's owner, then its application
// owner, and lists the marker found.
std::vector<SelectedMarkerT> opdefs_selected_markers(bool lineMarkers, bool partsCount) {
    std::vector<SelectedMarkerT> out;
    // A marker selected together with its label is listed once, with the item and contexts met
    // first.
    auto add = [&](PVbaseC* marker, IterIdC handle, IterIdC& item) {
        for (const SelectedMarkerT& m : out)
            if (m.marker == marker) return;
        out.push_back({marker, handle.IsNull() ? kidHandle(marker) : handle, contextsOf(item), item});
    };
    opdefs_for_each_selected([&](IterIdC& item) {
        PVvalT value;
        pvs_get_property(value, item, "Iterator", PVvalT::Null());
        const IterIdC* handle = value.IterPtr();
        PVbaseC* object = handle ? handle->GetObject() : nullptr;
        if (!object) return true;
        if (isMarker(object, lineMarkers)) {
            add(object, *handle, item);
            return true;
        }
        // The indicator, label or a readout line: the marker holds it, and answers for its handle.
        if (PVbaseC* holder = handle->GetOwner(); isMarker(holder, lineMarkers)) {
            add(holder, IterIdC(), item);
            return true;
        }
        // Without partsCount, only a view box goes on to the application owner.
        if (!partsCount && object->GoTypeId() != kViewBoxType) return true;
        if (PVbaseC* owner = object->FindApplicationOwner(); isMarker(owner, lineMarkers))
            add(owner, IterIdC(), item);
        return true;
    });
    return out;
}

// Keeps the markers that share owner and sub-index with the first, in their order. If the first is
// not a trace marker, the result is empty.
std::vector<SelectedMarkerT> opdefs_markers_on_first_trace(const std::vector<SelectedMarkerT>& markers) {
    std::vector<SelectedMarkerT> out;
    auto* first = markers.empty() ? nullptr : dynamic_cast<PVtraceMarkerC*>(markers.front().marker);
    for (const SelectedMarkerT& m : markers) {
        auto* t = dynamic_cast<PVtraceMarkerC*>(m.marker);
        if (first && t && t->GetOwner() == first->GetOwner() && t->SubIndex() == first->SubIndex())
            out.push_back(m);
    }
    return out;
}

// Gathers with the same arguments as the mode commands, so the counts match what those would work
// on. Two markers on one trace and a third on another give 3 and, if the first is of the pair, 2.
MarkerModeChoiceT opdefs_marker_mode_choice() {
    const std::vector<SelectedMarkerT> markers = opdefs_selected_markers(false, true);
    MarkerModeChoiceT choice;
    choice.markers = markers.size();
    choice.onOneTrace = opdefs_markers_on_first_trace(markers).size();
    choice.anyMeasuring = std::any_of(markers.begin(), markers.end(), [](const SelectedMarkerT& m) {
        auto* t = dynamic_cast<PVtraceMarkerC*>(m.marker);
        return t && t->Mode() != PVtraceMarkerC::kModeNormal;
    });
    return choice;
}
