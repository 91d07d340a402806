// Replay of drawing records.
#include "render/PVtraceReplay.h"

void pvs_replay_line_list(PVviewC& view, const PVopcodeListT& list, PVlineReplayStateT& st) {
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
            st.line.resize(end - i);
            for (size_t k = i; k < end; ++k) st.line[k - i] = {list[k].x, list[k].y};
            view.DrawPolylineTo(st.line.data(), st.line.size());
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
                st.quadPoints.insert(st.quadPoints.end(), st.polygon.begin(), st.polygon.end());
                st.quadSizes.push_back(uint32_t(st.polygon.size()));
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
    if (st.quadSizes.empty()) return;
    st.SetFill(view, st.wantedFill);
    view.DrawPolygons(st.quadPoints, st.quadSizes);
    st.quadPoints.clear();
    st.quadSizes.clear();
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
