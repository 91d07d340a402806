// The replay of a trace's drawing records through a view's primitives: line lists (moves, lines,
// envelope polygons, clipped thick-line quads, missing-point markers) and symbol lists. The records were
// decided by the decimation and the clipping; nothing here decides what to draw.
#pragma once

#include "render/PVtraceRecordsT.h"
#include "view/PVviewC.h"

#include <cstdint>
#include <vector>

// The view's pen during one drawing step: sets colour, line type and width only when they change, and
// puts back what it found (width, then line type, then colour).
class PVtracePenT {
public:
    explicit PVtracePenT(PVviewC& view)
        : view_(view), colour_(view.ForegroundColor()), type_(view.LineType()), width_(view.LineWidth()),
          savedColour_(colour_), savedType_(type_), savedWidth_(width_) {}
    void SetColour(int32_t c) {
        if (c != colour_) view_.SetForegroundColor(colour_ = c);
    }
    void SetLineType(int32_t t) {
        if (t != type_) view_.SetLineType(type_ = t);
    }
    void SetWidth(int32_t w) {
        if (w != width_) view_.SetLineWidth(width_ = w);
    }
    int32_t SavedWidth() const { return savedWidth_; }
    void Restore() {
        SetWidth(savedWidth_);
        SetLineType(savedType_);
        SetColour(savedColour_);
    }

private:
    PVviewC& view_;
    int32_t colour_, type_, width_;
    int32_t savedColour_, savedType_, savedWidth_;
};

// What the line replay keeps across segments: the polygon being built and the fill patterns.
struct PVlineReplayStateT {
    int32_t wantedFill = -2;
    int32_t lastFill = -1;
    int32_t baselineY = 0;
    int32_t symbolSize = 0;
    std::vector<PVpointT> polygon;
    std::vector<PVpointT> line; // a slice of a run of line records, drawn in one call
    // Points of a run handed to the view at a time.
    static constexpr size_t kSlice = size_t(1) << 16;
    // Hairlines in one colour on an image, where what is drawn first does not matter: the quads that end
    // lines at the plot's edges are drawn after the list's lines, together, rather than each between two
    // runs of lines (deferQuads); and the short runs of lines between moves are held back too, as
    // separate lines drawn with the quads, rather than each run being a polyline of its own
    // (batchShortRuns). A noisy trace's lines at the plot's edges come by the hundred thousand: a device
    // call's set-up cost more than their pixels, and together they are drawn side by side.
    bool deferQuads = false;
    bool batchShortRuns = false;
    // Runs of at most kShortRun lines are batched, in lists of kShortRunsFrom records and more (a short
    // list's few calls cost nothing).
    static constexpr size_t kShortRun = 16;
    static constexpr size_t kShortRunsFrom = 4096;

    // Both, where the device draws the pen as hairlines.
    void DeferForHairlines(bool hairlines) { deferQuads = batchShortRuns = hairlines; }

    void SetFill(PVviewC& view, int32_t fill) {
        if (lastFill != fill) view.SetFillPattern(lastFill = fill);
    }
};

// The pixels within `reach` pixels of a run's (across and along), as runs: each pixel once, however many
// runs reach it, by rows and then columns.
PVpixelRunListT pvs_widened_runs(const PVpixelRunListT& runs, int32_t reach);

// Replays opcodes 1-4, 6, 9 and 10 of a line list.
void pvs_replay_line_list(PVviewC& view, const PVopcodeListT& list, PVlineReplayStateT& state);
// Replays opcodes 7 and 8 of a symbol list; single-point symbols also show the symbol when `showSymbol`.
void pvs_replay_symbol_list(PVviewC& view, const PVopcodeListT& list, int32_t symbolType, int32_t symbolSize,
                            bool showSymbol);
