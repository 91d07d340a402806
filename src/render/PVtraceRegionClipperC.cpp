// Clipping of decimated line lists to the plot region.
#include "render/PVtraceRegionClipperC.h"

#include "model/PVworkPartsT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32_t trunc32(double v) { return static_cast<int32_t>(std::trunc(v)); }

// One clip of a-b: the output start and end, the via point when there is one, and the flags.
struct ClipT {
    int x0, y0, x1, y1, vx = 0, vy = 0;
    bool via = false, startClipped = false, endClipped = false, viaFlag = false, outside = false;
    ClipT(PVsegmentClipperC& k, const PVpointT& a, const PVpointT& b) : x0(a.x), y0(a.y), x1(b.x), y1(b.y) {
        via = k.ClipSegment(&x0, &y0, &x1, &y1, &vx, &vy);
        k.GetFlags(&startClipped, &endClipped, &viaFlag, &outside);
    }
    PVpointT Start() const { return {x0, y0}; }
    PVpointT End() const { return {x1, y1}; }
    PVpointT Via() const { return {vx, vy}; }
};

} // namespace

PVtraceRegionClipperC::PVtraceRegionClipperC(const PVrectT& r, int32_t c, int32_t d, int32_t ratio)
    : c_(c), ratio_(ratio < 2 ? 1 : ratio),
      inner_{r.left + c, r.top + c - d, r.right - c, r.bottom + d - c},
      middle_{r.left, r.top - d, r.right, r.bottom + d},
      outer_{r.left - c, r.top - c - d, r.right + c, r.bottom + c + d} {}

void PVtraceRegionClipperC::OffsetByHalfWidth(PVpointT& a, PVpointT& b, int32_t w, bool extendStart) {
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    if (dx == 0 || dy == 0) {
        const int32_t half = w / 2;
        const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        b.x += sx * half, b.y += sy * half;
        if (extendStart) a.x -= sx * half, a.y -= sy * half;
        return;
    }
    const double g = double(dy) / double(dx);
    const double h = std::sqrt(double(w) * w / (g * g + 1)) / 2;
    const double mx = dx > 0 ? h : -h;
    const double my = (dy > 0 ? 1 : -1) * std::fabs(h * g);
    b = {trunc32(b.x + mx), trunc32(b.y + my)};
    if (extendStart) a = {trunc32(a.x - mx), trunc32(a.y - my)};
}

void PVtraceRegionClipperC::AddThickLineQuad(PVopcodeListT& out, PVpointT a, PVpointT b, int32_t w,
                                             PVsegmentClipperC& clipper, bool extendStart, int32_t ratio) {
    OffsetByHalfWidth(a, b, w, extendStart);
    const int32_t r = ratio < 2 ? 1 : ratio;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    PVpointT am, bm, bp, ap;
    if (dx == 0 || dy == 0) {
        const int32_t t = int32_t(double(w) / (2.0 * r) + 0.5);
        const PVpointT n = dx == 0 ? PVpointT{t, 0} : PVpointT{0, t};
        am = {a.x - n.x, a.y - n.y}, bm = {b.x - n.x, b.y - n.y};
        bp = {b.x + n.x, b.y + n.y}, ap = {a.x + n.x, a.y + n.y};
    } else {
        const double s = -double(dx) / double(dy);
        const double wr = double(w) / r;
        const double h = std::sqrt(wr * wr / (s * s + 1)) / 2;
        const double nx = h, ny = h * s;
        am = {trunc32(a.x - nx), trunc32(a.y - ny)}, bm = {trunc32(b.x - nx), trunc32(b.y - ny)};
        bp = {trunc32(b.x + nx), trunc32(b.y + ny)}, ap = {trunc32(a.x + nx), trunc32(a.y + ny)};
    }
    const PVpointT corners[5] = {am, bm, bp, ap, am};
    clipper.NewPath();
    for (int e = 0; e < 4; ++e) {
        const ClipT k(clipper, corners[e], corners[e + 1]);
        if (e == 0) out.push_back({k.x0, k.y0, PVopThickVertexE});
        if (k.via) out.push_back({k.vx, k.vy, PVopThickVertexE});
        out.push_back({k.x1, k.y1, e == 3 ? PVopThickCloseE : PVopThickVertexE});
    }
}

bool PVtraceRegionClipperC::OnBorder(const PVpointT& p, const PVpointT& q) const {
    return (p.x == q.x && (p.x == middle_[0] || p.x == middle_[2])) ||
           (p.y == q.y && (p.y == middle_[1] || p.y == middle_[3]));
}

bool PVtraceRegionClipperC::Inside(const PVpointT& p) const {
    return p.x >= middle_[0] && p.x <= middle_[2] && p.y >= middle_[1] && p.y <= middle_[3];
}

int PVtraceRegionClipperC::Beyond(const PVpointT& p) const {
    return (p.x < middle_[0] ? 1 : 0) | (p.x > middle_[2] ? 2 : 0) | (p.y < middle_[1] ? 4 : 0) |
           (p.y > middle_[3] ? 8 : 0);
}

std::vector<std::vector<PVpointT>> PVtraceRegionClipperC::EnvelopePieces(const std::vector<PVpointT>& v) const {
    // An envelope is its run's first point, the columns' high points left to right and their low points
    // back: 2n + 1 vertices for n columns. The stretch between two columns lying beyond the same side
    // holds nothing to fill, so the envelope splits there; else cut to the border it would leave a
    // flat sliver along the frame.
    if (v.size() < 5 || v.size() % 2 == 0) return {v};
    const size_t n = (v.size() - 1) / 2;
    auto high = [&](size_t i) { return v[1 + i]; };
    auto low = [&](size_t i) { return v[2 * n - i]; };
    auto empty = [&](size_t i) {
        return (Beyond(high(i)) & Beyond(low(i)) & Beyond(high(i + 1)) & Beyond(low(i + 1))) != 0;
    };
    std::vector<std::vector<PVpointT>> pieces;
    for (size_t first = 0; first + 1 < n;) {
        if (empty(first)) {
            ++first;
            continue;
        }
        size_t last = first + 1;
        while (last + 1 < n && !empty(last)) ++last;
        std::vector<PVpointT> piece;
        for (size_t i = first; i <= last; ++i) piece.push_back(high(i));
        for (size_t i = last + 1; i-- > first;) piece.push_back(low(i));
        pieces.push_back(std::move(piece));
        first = last;
    }
    return pieces;
}

bool PVtraceRegionClipperC::EmitPolygon(PVopcodeListT& out, PVsegmentClipperC& middle) const {
    if (polygon_.empty()) return false;
    if (std::all_of(polygon_.begin(), polygon_.end(), [&](const PVpointT& p) { return Inside(p); })) {
        // The outline is drawn on from the pen, which the line before has left here.
        pvs_append_record(out, polygon_.front(), PVopMoveE);
        for (const PVpointT& p : polygon_)
            pvs_append_record(out, p, PVopPolygonVertexE);
        pvs_append_record(out, polygon_.front(), PVopPolygonCloseE);
        return false;
    }
    // A cut envelope fills up to the border but is outlined only where the data run: its stretches along
    // the border are where the data left the plot, and drawn they would put the trace on the frame.
    for (const std::vector<PVpointT>& piece : EnvelopePieces(polygon_)) {
        std::vector<PVpointT> cut;
        middle.NewPath();
        for (size_t i = 0; i < piece.size(); ++i) {
            const ClipT m(middle, piece[i], piece[(i + 1) % piece.size()]);
            if (i == 0) cut.push_back(m.Start());
            if (m.via) cut.push_back(m.Via());
            cut.push_back(m.End());
        }
        int64_t twiceArea = 0;
        for (size_t i = 0; i + 1 < cut.size(); ++i)
            twiceArea += int64_t(cut[i].x) * cut[i + 1].y - int64_t(cut[i + 1].x) * cut[i].y;
        // Flattened wholly onto the border, a piece has nothing to show.
        if (twiceArea != 0) {
            for (size_t i = 0; i + 1 < cut.size(); ++i)
                out.push_back({cut[i].x, cut[i].y, PVopThickVertexE});
            out.push_back({cut.back().x, cut.back().y, PVopThickCloseE});
        }
        bool penDown = false;
        for (size_t i = 0; i + 1 < cut.size(); ++i) {
            const PVpointT& p = cut[i];
            const PVpointT& q = cut[i + 1];
            if (OnBorder(p, q) || (p.x == q.x && p.y == q.y)) {
                penDown = false;
                continue;
            }
            if (!penDown) out.push_back({p.x, p.y, PVopMoveE});
            out.push_back({q.x, q.y, PVopLineE});
            penDown = true;
        }
    }
    return true;
}

void PVtraceRegionClipperC::ClipList(const PVopcodeListT& in, PVopcodeListT& out) {
    out.clear();
    out.reserve(in.size() + in.size() / 4 + 16);
    ClipRecords(in.data(), in.size(), out);
}

bool PVtraceRegionClipperC::ClipListInParts(const PVopcodeListT& in, PVopcodeListT& out, int parts) {
    const size_t n = in.size();
    if (parts <= 1 || n < 2 * size_t(parts)) {
        ClipList(in, out);
        return false;
    }
    // Each run starts at a move, where the clipping starts afresh.
    const std::vector<size_t> starts = pvs_runs_from_moves(in.data(), n, parts);
    std::vector<PVopcodeListT> clipped(static_cast<size_t>(parts));
    std::vector<char> envelope(size_t(parts), 0);
    PVworkPartsT::Run(parts, [&](int k) {
        const PVopcodeRecT* first = in.data() + starts[size_t(k)];
        const size_t count = starts[size_t(k) + 1] - starts[size_t(k)];
        // An envelope may run on over a move: such a list is clipped whole.
        for (size_t i = 0; i < count; ++i)
            if (first[i].opcode == PVopPolygonVertexE || first[i].opcode == PVopPolygonCloseE) {
                envelope[size_t(k)] = 1;
                return;
            }
        PVtraceRegionClipperC own(*this);
        PVopcodeListT& part = clipped[size_t(k)];
        part.reserve(count + count / 4 + 16);
        own.ClipRecords(first, count, part);
    });
    if (std::find(envelope.begin(), envelope.end(), 1) != envelope.end()) {
        ClipList(in, out);
        return false;
    }
    // Where each run goes in the list, side by side too: the list is tens of megabytes.
    std::vector<size_t> at(size_t(parts) + 1, 0), skip(size_t(parts), 0);
    const PVopcodeRecT* last = nullptr;
    for (int k = 0; k < parts; ++k) {
        const PVopcodeListT& part = clipped[size_t(k)];
        // The lists' rule at the seam, as one pass would have kept it: a run's first move to where the
        // run before left the pen is dropped.
        if (!part.empty() && last && part.front().opcode == PVopMoveE &&
            (last->opcode == PVopMoveE || last->opcode == PVopLineE) && last->x == part.front().x &&
            last->y == part.front().y)
            skip[size_t(k)] = 1;
        at[size_t(k) + 1] = at[size_t(k)] + part.size() - skip[size_t(k)];
        if (part.size() > skip[size_t(k)]) last = &part.back();
    }
    // The list's records are left unset by the resize (its allocator): each is written once, by its
    // run's copy.
    out.clear();
    out.resize(at.back());
    PVworkPartsT::Run(parts, [&](int k) {
        const PVopcodeListT& part = clipped[size_t(k)];
        std::copy(part.begin() + ptrdiff_t(skip[size_t(k)]), part.end(), out.begin() + ptrdiff_t(at[size_t(k)]));
    });
    return true;
}

PVtraceRegionClipperC::PathT::PathT(const PVtraceRegionClipperC& clipper)
    : clipper_(&clipper),
      inner(&clipper.inner_[0], &clipper.inner_[1], &clipper.inner_[2], &clipper.inner_[3]),
      middle(&clipper.middle_[0], &clipper.middle_[1], &clipper.middle_[2], &clipper.middle_[3]),
      outer(&clipper.outer_[0], &clipper.outer_[1], &clipper.outer_[2], &clipper.outer_[3]) {}

void PVtraceRegionClipperC::PathT::MoveTo(const PVpointT& b) {
    pen = b;
    inner.NewPath();
    middle.NewPath();
    afterMove = true;
}

void PVtraceRegionClipperC::PathT::LineTo(const PVpointT& b, PVopcodeListT& out) {
    const int32_t c = clipper_->c_, ratio = clipper_->ratio_;
    const PVpointT a = pen;
    const ClipT k(inner, a, b);
    if (k.outside) {
        const ClipT m(middle, a, b);
        if (m.outside) {
            inner.NewPath();
            afterMove = true;
        } else {
            AddThickLineQuad(out, a, b, c, middle, true, ratio);
            if (m.endClipped) {
                inner.NewPath();
                middle.NewPath();
                afterMove = true;
            }
        }
    } else {
        bool viaLeft = k.via;
        if (afterMove) {
            if (viaLeft) {
                pvs_append_record(out, k.Via(), PVopMoveE);
                viaLeft = false;
            } else {
                pvs_append_record(out, k.Start(), PVopMoveE);
            }
            afterMove = false;
        }
        if (k.startClipped) {
            outer.NewPath();
            const ClipT o(outer, a, b);
            AddThickLineQuad(out, k.Start(), o.Start(), c, middle, false, ratio);
        }
        if (viaLeft) pvs_append_record(out, k.Via(), PVopLineE);
        pvs_append_record(out, k.End(), PVopLineE);
        if (k.endClipped) {
            outer.NewPath();
            const ClipT o(outer, a, b);
            AddThickLineQuad(out, k.End(), o.End(), c, middle, false, ratio);
            inner.NewPath();
            middle.NewPath();
            afterMove = true;
        }
    }
    pen = b;
}

void PVtraceRegionClipperC::ClipRecords(const PVopcodeRecT* in, size_t n, PVopcodeListT& out) {
    PathT path(*this);
    PVsegmentClipperC& inner = path.inner;
    PVpointT& a = path.pen;
    polygonOpen_ = false;
    for (size_t i = 0; i < n; ++i) {
        const PVopcodeRecT& rec = in[i];
        const PVpointT b{rec.x, rec.y};
        switch (rec.opcode) {
        case PVopMoveE:
            path.MoveTo(b);
            break;
        case PVopLineE: {
            // Most lines of a trace lie well inside the plot and go on from the last one: a stretch of them
            // is kept as it is, the pen moved once.
            if (!path.afterMove && inner.PenAt(a.x, a.y) && inner.Holds(a.x, a.y) && inner.Holds(b.x, b.y)) {
                pvs_append_record(out, b, PVopLineE);
                a = b;
                // After a line at a, the lists' rule drops a line to a.
                for (; i + 1 < n && in[i + 1].opcode == PVopLineE && inner.Holds(in[i + 1].x, in[i + 1].y); ++i) {
                    const PVpointT c{in[i + 1].x, in[i + 1].y};
                    if (c != a) out.push_back({c.x, c.y, PVopLineE});
                    a = c;
                }
                inner.PassTo(a.x, a.y);
                break;
            }
            path.LineTo(b, out);
            break;
        }
        case PVopPolygonVertexE:
            if (!polygonOpen_) {
                polygonOpen_ = true;
                polygon_.clear();
            }
            polygon_.push_back(b);
            a = b;
            break;
        case PVopPolygonCloseE:
            if (polygonOpen_) {
                // After a cut envelope the pen is wherever its outline stopped.
                path.afterMove = EmitPolygon(out, path.middle);
                polygonOpen_ = false;
                path.middle.NewPath();
            }
            a = b;
            break;
        default:
            out.push_back(rec);
            break;
        }
    }
}
