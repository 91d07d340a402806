// Clipping of decimated line lists to the plot region.
#include "trace/PVtraceRegionClipperC.h"

#include <cmath>
#include <cstdlib>

namespace {

// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2. The truncated value must fit in 32 bits.
int32_t trunc32(double v) { return static_cast<int32_t>(std::trunc(v)); }

// One clip of a-b: the output start and end, the via point when there is one, and the flags.
struct ClipT {
    int x0, y0, x1, y1, vx = 0, vy = 0;
    bool via = false, startClipped = false, endClipped = false, viaFlag = false, outside = false;
    // ClipSegment rewrites the copied ends in place, and the flags are read straight after it. The
    // clipper carries path state from one clip to the next, so building a ClipT is a step whose
    // order matters, not a plain query.
    ClipT(PVsegmentClipperC& k, const PVpointT& a, const PVpointT& b) : x0(a.x), y0(a.y), x1(b.x), y1(b.y) {
        via = k.ClipSegment(&x0, &y0, &x1, &y1, &vx, &vy);
        k.GetFlags(&startClipped, &endClipped, &viaFlag, &outside);
    }
    PVpointT Start() const { return {x0, y0}; }
    PVpointT End() const { return {x1, y1}; }
    PVpointT Via() const { return {vx, vy}; }
};

} // namespace

// The three rectangles are nested c apart, and d widens them at top and bottom only. For a region
// 0, 0, 100, 80 with c 4 and d 1, inner is 4, 3, 96, 77, middle is 0, -1, 100, 81 and outer is -4,
// -5, 104, 85. A ratio below 2 counts as 1.
PVtraceRegionClipperC::PVtraceRegionClipperC(const PVrectT& r, int32_t c, int32_t d, int32_t ratio)
    : c_(c), ratio_(ratio < 2 ? 1 : ratio),
      inner_{r.left + c, r.top + c - d, r.right - c, r.bottom + d - c},
      middle_{r.left, r.top - d, r.right, r.bottom + d},
      outer_{r.left - c, r.top - c - d, r.right + c, r.bottom + c + d} {}

// Moves b outward along the line by half of w, and a the other way when extendStart is set, so
// that a quad built on them covers square line ends.
void PVtraceRegionClipperC::OffsetByHalfWidth(PVpointT& a, PVpointT& b, int32_t w, bool extendStart) {
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    // Axis-parallel lines stay in whole numbers and never reach the division by dx. A line of no
    // length has both signs at 0 and is not moved.
    if (dx == 0 || dy == 0) {
        const int32_t half = w / 2;
        const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        b.x += sx * half, b.y += sy * half;
        if (extendStart) a.x -= sx * half, a.y -= sy * half;
        return;
    }
    const double g = double(dy) / double(dx);
    // h is the x part of a step of length w / 2 along the slope g. For dx 3, dy 4 and w 10 the
    // root is about 6, so h is 3 and the y part is 4, a step of length 5.
    const double h = std::sqrt(double(w) * w / (g * g + 1)) / 2;
    const double mx = dx > 0 ? h : -h;
    const double my = (dy > 0 ? 1 : -1) * std::fabs(h * g);
    b = {trunc32(b.x + mx), trunc32(b.y + my)};
    if (extendStart) a = {trunc32(a.x - mx), trunc32(a.y - my)};
}

// Turns a line into the outline of a rectangle w / ratio thick, clips its four edges and writes
// them as one closed thick polygon. The ends are copies, so lengthening them does not reach the
// caller.
void PVtraceRegionClipperC::AddThickLineQuad(PVopcodeListT& out, PVpointT a, PVpointT b, int32_t w,
                                             PVsegmentClipperC& clipper, bool extendStart, int32_t ratio) {
    OffsetByHalfWidth(a, b, w, extendStart);
    const int32_t r = ratio < 2 ? 1 : ratio;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    PVpointT am, bm, bp, ap;
    if (dx == 0 || dy == 0) {
        // Half the thickness, rounded to the nearest whole number: w 5 with r 1 gives 3, and w 4
        // with r 2 gives 1.
        const int32_t t = int32_t(double(w) / (2.0 * r) + 0.5);
        const PVpointT n = dx == 0 ? PVpointT{t, 0} : PVpointT{0, t};
        am = {a.x - n.x, a.y - n.y}, bm = {b.x - n.x, b.y - n.y};
        bp = {b.x + n.x, b.y + n.y}, ap = {a.x + n.x, a.y + n.y};
    } else {
        // s is the slope of the perpendicular; dy cannot be 0 in this branch. Stepping h in x and
        // h * s in y moves half the thickness sideways.
        const double s = -double(dx) / double(dy);
        const double wr = double(w) / r;
        const double h = std::sqrt(wr * wr / (s * s + 1)) / 2;
        const double nx = h, ny = h * s;
        am = {trunc32(a.x - nx), trunc32(a.y - ny)}, bm = {trunc32(b.x - nx), trunc32(b.y - ny)};
        bp = {trunc32(b.x + nx), trunc32(b.y + ny)}, ap = {trunc32(a.x + nx), trunc32(a.y + ny)};
    }
    // The first corner is repeated so that the fourth edge closes the outline.
    const PVpointT corners[5] = {am, bm, bp, ap, am};
    // This discards any path the clipper was following, so a clipper shared with a caller has lost
    // its earlier path when the quad is done.
    clipper.NewPath();
    for (int e = 0; e < 4; ++e) {
        const ClipT k(clipper, corners[e], corners[e + 1]);
        // Only the first edge writes its start; later edges add their via point, if any, and their
        // end. The last end carries the close opcode.
        if (e == 0) out.push_back({k.x0, k.y0, PVopThickVertexE});
        if (k.via) out.push_back({k.vx, k.vy, PVopThickVertexE});
        out.push_back({k.x1, k.y1, e == 3 ? PVopThickCloseE : PVopThickVertexE});
    }
}

// Lines are clipped to the inner rectangle, and the parts beyond it are redrawn as quads trimmed
// to the middle one. Polygon edges are clipped to the middle rectangle alone. out is emptied
// first, so it must not be the same list as in.
void PVtraceRegionClipperC::ClipList(const PVopcodeListT& in, PVopcodeListT& out) {
    out.clear();
    out.reserve(in.size() + in.size() / 4 + 16);
    PVsegmentClipperC inner(&inner_[0], &inner_[1], &inner_[2], &inner_[3]);
    PVsegmentClipperC middle(&middle_[0], &middle_[1], &middle_[2], &middle_[3]);
    PVsegmentClipperC outer(&outer_[0], &outer_[1], &outer_[2], &outer_[3]);
    PVpointT a{};
    // afterMove means the next visible line must write a move first. pending means the next
    // polygon vertex begins a new polygon. polygonOpen means that first vertex is held in a but
    // not yet written.
    bool afterMove = true, pending = true, polygonOpen = false;
    for (const PVopcodeRecT& rec : in) {
        const PVpointT b{rec.x, rec.y};
        switch (rec.opcode) {
        case PVopMoveE:
            a = b;
            inner.NewPath();
            middle.NewPath();
            afterMove = true;
            break;
        case PVopLineE: {
            const ClipT k(inner, a, b);
            if (k.outside) {
                // A line outside the inner rectangle can still show in the border strip, so it is
                // tried against the middle one before it is dropped.
                const ClipT m(middle, a, b);
                if (m.outside) {
                    inner.NewPath();
                    afterMove = true;
                } else {
                    AddThickLineQuad(out, a, b, c_, middle, true, ratio_);
                    if (m.endClipped) {
                        inner.NewPath();
                        middle.NewPath();
                        afterMove = true;
                    }
                }
            } else {
                bool viaLeft = k.via;
                if (afterMove) {
                    // When the first visible piece has a via point, the path starts there, and
                    // clearing viaLeft stops the same point being written again as a line.
                    if (viaLeft) {
                        pvs_append_record(out, k.Via(), PVopMoveE);
                        viaLeft = false;
                    } else {
                        pvs_append_record(out, k.Start(), PVopMoveE);
                    }
                    afterMove = false;
                }
                // The path starts at the inner border, so a quad fills the stretch from there out
                // to where the line enters the outer rectangle. Only its outer end is lengthened,
                // as the inner end meets the path.
                if (k.startClipped) {
                    outer.NewPath();
                    const ClipT o(outer, a, b);
                    AddThickLineQuad(out, k.Start(), o.Start(), c_, middle, false, ratio_);
                }
                if (viaLeft) pvs_append_record(out, k.Via(), PVopLineE);
                pvs_append_record(out, k.End(), PVopLineE);
                if (k.endClipped) {
                    outer.NewPath();
                    const ClipT o(outer, a, b);
                    AddThickLineQuad(out, k.End(), o.End(), c_, middle, false, ratio_);
                    // The line has left the inner rectangle, so the output path ends here and the
                    // next visible line starts with a move.
                    inner.NewPath();
                    middle.NewPath();
                    afterMove = true;
                }
            }
            // The unclipped end is kept, even when nothing was drawn, so that the next line is
            // clipped from its real start.
            a = b;
            break;
        }
        case PVopPolygonVertexE:
            // A polygon that does not follow a move only stores its first vertex. It is written
            // with the second one, because its clipped position depends on the edge between them.
            if (pending && !afterMove) {
                a = b;
                polygonOpen = true;
                middle.NewPath();
                pending = false;
                break;
            } else {
                const ClipT m(middle, a, b);
                // After a move, a is the move point and serves as the polygon's first vertex, so
                // both the move and that vertex are written before the edge to b.
                if (afterMove) {
                    pvs_append_record(out, m.Start(), PVopMoveE);
                    pvs_append_record(out, m.Start(), PVopPolygonVertexE);
                    afterMove = pending = polygonOpen = false;
                } else if (polygonOpen) {
                    pvs_append_record(out, m.Start(), PVopPolygonVertexE);
                    polygonOpen = false;
                }
                if (m.via) pvs_append_record(out, m.Via(), PVopPolygonVertexE);
                pvs_append_record(out, m.End(), PVopPolygonVertexE);
                a = b;
            }
            break;
        case PVopPolygonCloseE: {
            const ClipT m(middle, a, b);
            if (m.via) pvs_append_record(out, m.Via(), PVopPolygonVertexE);
            pvs_append_record(out, m.End(), PVopPolygonCloseE);
            pending = true;
            break;
        }
        default:
            // Other records are copied unclipped and leave the current point as it was.
            out.push_back(rec);
            break;
        }
    }
}
