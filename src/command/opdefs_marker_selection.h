// The markers a selection stands for, as the marker menu's commands collect them and as its items show
// whether those commands can act on them.
#pragma once
#include "model/IterIdC.h"
#include "model/PVvalT.h"

#include <cstddef>
#include <vector>

class PVbaseC;

struct SelectedMarkerT {
    PVbaseC* marker = nullptr;
    IterIdC handle;  // designates the marker in its owner
    PVvalT contexts; // the selection item's context list
    IterIdC item;    // the selection item
};

// Each marker once, in selection order. A click selects a marker's indicator: the marker that answers
// for the item's handle stands for it, as does the marker whose readout box is selected. Line markers
// count only with lineMarkers; with partsCount so does any other part whose application owner is a marker.
std::vector<SelectedMarkerT> opdefs_selected_markers(bool lineMarkers, bool partsCount);

// Those of the markers that lie on the first one's trace and sub-trace.
std::vector<SelectedMarkerT> opdefs_markers_on_first_trace(const std::vector<SelectedMarkerT>& markers);

// What the delta and offset commands would find among the selection now.
struct MarkerModeChoiceT {
    size_t markers = 0;        // markers delta on compares
    size_t onOneTrace = 0;     // of them, on the first one's trace and sub-trace (offset on)
    bool anyMeasuring = false; // one of them is in delta or offset mode (delta off)
};
MarkerModeChoiceT opdefs_marker_mode_choice();
