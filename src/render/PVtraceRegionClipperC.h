// Clipping of a decimated line list to the plot: thin parts stay lines, the last stretch of a line at the
// border becomes a filled quadrilateral cut exactly at the border (so thick lines end flush with the
// axes), and envelope polygons are clipped edge by edge. Three nested rectangles around the plot region:
// inner (region shrunk by the line width), middle (the region widened by the axis width) and outer.
#pragma once

#include "model/PVrectT.h"
#include "render/PVsegmentClipperC.h"
#include "render/PVtraceRecordsT.h"

#include <cstdint>
#include <vector>

class PVtraceRegionClipperC {
public:
    // `lineThick` is the trace's width c, `axisThick` the widest axis line d, `pixelRatio` the desktop's
    // device pixel ratio (below 2 counts as 1).
    PVtraceRegionClipperC(const PVrectT& region, int32_t lineThick, int32_t axisThick, int32_t pixelRatio);

    // Rewrites one line list into `out` (emptied first).
    void ClipList(const PVopcodeListT& in, PVopcodeListT& out);
    // The same list, for a long one, cut at moves into `parts` runs clipped side by side (PVworkPartsT):
    // clipping starts afresh at every move, so the runs joined are the list ClipList makes. A list with
    // envelopes is clipped whole. Whether it was cut.
    bool ClipListInParts(const PVopcodeListT& in, PVopcodeListT& out, int parts);

    // The clipped outline of the quadrilateral that a line of width w from a to b covers.
    static void AddThickLineQuad(PVopcodeListT& out, PVpointT a, PVpointT b, int32_t w, PVsegmentClipperC& clipper,
                                 bool extendStart, int32_t pixelRatio);
    // Moves b away from a by w / 2, and a away from b when `extendStart`.
    static void OffsetByHalfWidth(PVpointT& a, PVpointT& b, int32_t w, bool extendStart);

    // The clipping along one path of lines, a line at a time: what a list's moves and lines come out as,
    // each line's records given as it comes (the list's own clipping gives the same records).
    class PathT {
    public:
        explicit PathT(const PVtraceRegionClipperC& clipper);
        void MoveTo(const PVpointT& b);
        // Appends the records of the line from the pen to b.
        void LineTo(const PVpointT& b, PVopcodeListT& out);
        // Whether the next line's drawing may start from the pen pressed onto the inner rectangle (after
        // a line along the border) rather than on the line itself.
        bool StartMayBePressed() const { return afterMove && !inner.NewPathPending(); }

    private:
        friend class PVtraceRegionClipperC;
        const PVtraceRegionClipperC* clipper_;
        PVsegmentClipperC inner, middle, outer;
        PVpointT pen{};
        bool afterMove = true;
    };

    // The rectangles (world; left, top, right, bottom as given) and the trace's width.
    PVrectT Inner() const { return PVrectT::Init(inner_[1], inner_[0], inner_[3], inner_[2]); }
    PVrectT Middle() const { return PVrectT::Init(middle_[1], middle_[0], middle_[3], middle_[2]); }
    PVrectT Outer() const { return PVrectT::Init(outer_[1], outer_[0], outer_[3], outer_[2]); }
    int32_t LineWidth() const { return c_; }

private:
    void ClipRecords(const PVopcodeRecT* in, size_t n, PVopcodeListT& out);
    // Whether p-q runs along a side of the middle rectangle.
    bool OnBorder(const PVpointT& p, const PVpointT& q) const;
    bool Inside(const PVpointT& p) const;
    // The sides of the middle rectangle p lies beyond, as bits (left 1, right 2, top 4, bottom 8).
    int Beyond(const PVpointT& p) const;
    // An envelope split where it lies wholly beyond one side, as polygons still to be clipped.
    std::vector<std::vector<PVpointT>> EnvelopePieces(const std::vector<PVpointT>& v) const;
    // Emits the envelope in `polygon_`, cut to the middle rectangle; true when it was cut (the pen is
    // then not at its start).
    bool EmitPolygon(PVopcodeListT& out, PVsegmentClipperC& middle) const;

    int32_t c_;
    int32_t ratio_;
    int inner_[4], middle_[4], outer_[4];
    // The envelope being read: its vertices so far (the closing one repeats the first).
    std::vector<PVpointT> polygon_;
    bool polygonOpen_ = false;
};

// Appends with the lists' rule: a move or line repeating the last move or line point is dropped.
inline void pvs_append_record(PVopcodeListT& list, const PVpointT& p, int32_t opcode) {
    if ((opcode == 1 || opcode == 2) && !list.empty()) {
        const PVopcodeRecT& b = list.back();
        if ((b.opcode == 1 || b.opcode == 2) && b.x == p.x && b.y == p.y) return;
    }
    list.push_back({p.x, p.y, opcode});
}
