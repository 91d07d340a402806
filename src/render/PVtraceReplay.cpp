// Replay of drawing records.
#include "render/PVtraceReplay.h"

#include <algorithm>

namespace {

// The short lines and the quads held back until a list's other lines are drawn, kept from one drawing to
// the next: a dense zoom's few hundred thousand of each fill megabytes, and fresh pages cost more to fault
// in (and to clear) on every frame than the points written to them.
struct QuadScratchT {
    std::vector<PVpointT, PVdefaultInitAllocT<PVpointT>> points;
    std::vector<uint32_t, PVdefaultInitAllocT<uint32_t>> sizes;
    std::vector<PVpointT, PVdefaultInitAllocT<PVpointT>> lineEnds; // line k from [2k] to [2k + 1]
};

QuadScratchT& quadScratch() {
    static thread_local QuadScratchT scratch;
    return scratch;
}

} // namespace

PVpixelRunListT pvs_widened_runs(const PVpixelRunListT& runs, int32_t reach) {
    reach = std::max<int32_t>(reach, 0);
    PVpixelRunListT spans;
    spans.reserve(runs.size() * size_t(2 * reach + 1));
    for (const GPixelRunT& r : runs) {
        if (r.length <= 0) continue;
        for (int32_t dy = -reach; dy <= reach; ++dy)
            spans.push_back({r.y + dy, r.x - reach, r.length + 2 * reach});
    }
    std::sort(spans.begin(), spans.end(),
              [](const GPixelRunT& a, const GPixelRunT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    PVpixelRunListT out;
    for (const GPixelRunT& r : spans) {
        // Overlapping or touching the run before on its row: one run.
        if (!out.empty() && out.back().y == r.y &&
            int64_t(r.x) <= int64_t(out.back().x) + out.back().length) {
            out.back().length =
                int32_t(std::max<int64_t>(out.back().length, int64_t(r.x) + r.length - out.back().x));
            continue;
        }
        out.push_back(r);
    }
    return out;
}

void pvs_replay_line_list(PVviewC& view, const PVopcodeListT& list, PVlineReplayStateT& st) {
    QuadScratchT& quads = quadScratch();
    const bool batchShortRuns = st.batchShortRuns && list.size() >= PVlineReplayStateT::kShortRunsFrom;
    // Room for the most the list can hold back, taken once: grown by doubling, every larger block would
    // be written anew. Pages past what is written are never touched.
    if (st.deferQuads && list.size() >= PVlineReplayStateT::kShortRunsFrom)
        quads.points.reserve(list.size());
    if (batchShortRuns) quads.lineEnds.reserve(2 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const PVopcodeRecT& r = list[i];
        const PVpointT p{r.x, r.y};
        switch (r.opcode) {
        case PVopMoveE:
            view.MoveTo(p);
            break;
        case PVopLineE: {
            // Most of a decimated trace is runs of lines: each drawn in one call.
            size_t end = i + 1;
            while (end < list.size() && list[end].opcode == PVopLineE) ++end;
            if (batchShortRuns && end - i <= PVlineReplayStateT::kShortRun) {
                PVpointT from = view.PenPosition();
                for (size_t k = i; k < end; ++k) {
                    const PVpointT to{list[k].x, list[k].y};
                    quads.lineEnds.push_back(from);
                    quads.lineEnds.push_back(to);
                    from = to;
                }
                // The pen where drawing the run as a polyline would have left it.
                view.MoveTo(from);
                i = end - 1;
                break;
            }
            // A slice at a time: the view batches the points and flushes at the same places however the
            // run is handed over, and a noise of millions of points taken whole was a buffer of its own
            // for every draw, written anew (tens of megabytes of fresh pages at each highlight).
            for (size_t from = i; from < end; from += PVlineReplayStateT::kSlice) {
                const size_t to = std::min(end, from + PVlineReplayStateT::kSlice);
                st.line.resize(to - from);
                for (size_t k = from; k < to; ++k)
                    st.line[k - from] = {list[k].x, list[k].y};
                view.DrawPolylineTo(st.line.data(), st.line.size());
            }
            i = end - 1;
            break;
        }
        case PVopPolygonVertexE:
        case PVopThickVertexE:
            st.polygon.push_back(p);
            break;
        case PVopThickCloseE:
            if (st.deferQuads) {
                st.polygon.push_back(p);
                quads.points.insert(quads.points.end(), st.polygon.begin(), st.polygon.end());
                quads.sizes.push_back(uint32_t(st.polygon.size()));
                st.polygon.clear();
                break;
            }
            [[fallthrough]];
        case PVopPolygonCloseE:
            st.polygon.push_back(p);
            st.SetFill(view, st.wantedFill);
            view.DrawPolygon(st.polygon);
            // The envelope's outline, from where the preceding line left the pen.
            if (r.opcode == PVopPolygonCloseE) view.DrawPolylineTo(st.polygon.data(), st.polygon.size());
            st.polygon.clear();
            break;
        case PVopMissingPointE:
            st.SetFill(view, -1);
            view.DrawMarker({r.x, st.baselineY}, 7, st.symbolSize);
            break;
        default:
            break;
        }
    }
    if (quads.sizes.empty() && quads.lineEnds.empty()) return;
    if (!quads.sizes.empty()) st.SetFill(view, st.wantedFill);
    view.DrawLinesAndPolygons(quads.lineEnds.data(), quads.lineEnds.size() / 2, quads.points.data(),
                              quads.points.size(), quads.sizes.data(), quads.sizes.size());
    quads.points.clear();
    quads.sizes.clear();
    quads.lineEnds.clear();
}

void pvs_replay_symbol_list(PVviewC& view, const PVopcodeListT& list, int32_t symbolType, int32_t symbolSize,
                            bool showSymbol) {
    for (const PVopcodeRecT& r : list) {
        const PVpointT p{r.x, r.y};
        if (r.opcode == PVopSymbolE) {
            view.DrawMarker(p, symbolType, symbolSize);
        } else if (r.opcode == PVopSinglePointSymbolE) {
            view.DrawMarker(p, 0, -1);
            if (showSymbol) view.DrawMarker(p, symbolType ? symbolType : 2, symbolSize);
        }
    }
}
