// The ink map's lines that reach the plot's border: the bound on the pixels their clipped pieces can set,
// and the replay of the pieces of a line kept, as the image device draws them.
#include "render/PVinkCoverageT.h"

#include "plotdev/GSpanFill.h"
#include "render/PVmonotoneRunsT.h"
#include "render/PVtraceRegionClipperC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A world rectangle in doubles, sides ordered.
struct BoxT {
    double left, top, right, bottom;

    static BoxT Of(const PVrectT& r, double grow) {
        return {std::min<double>(r.left, r.right) - grow, std::min<double>(r.top, r.bottom) - grow,
                std::max<double>(r.left, r.right) + grow, std::max<double>(r.top, r.bottom) + grow};
    }
};

// The stretch [t0, t1] of a + t (b - a), t in [0, 1], inside the box; false when none is.
[[gnu::always_inline]] inline bool clipParams(const PVpointT& a, const PVpointT& b, const BoxT& box, double& t0, double& t1) {
    t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    auto side = [&](double p, double q) {
        // p t <= q
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return side(-dx, a.x - box.left) && side(dx, box.right - a.x) && side(-dy, a.y - box.top) &&
           side(dy, box.bottom - a.y);
}

// std::llround's value (halves away from zero) without its library call: the bound rounds once per
// pixel along a line.
[[gnu::always_inline]] inline int64_t roundHalfAway(double v) {
    const int64_t i = int64_t(v);   // towards zero
    const double f = v - double(i); // exact
    return i + int64_t(f >= 0.5) - int64_t(f <= -0.5);
}

[[gnu::always_inline]] inline PVpointT along(const PVpointT& a, const PVpointT& b, double t) {
    return {int32_t(roundHalfAway(a.x + t * (double(b.x) - a.x))),
            int32_t(roundHalfAway(a.y + t * (double(b.y) - a.y)))};
}

// Bits lo .. hi of a word (0 <= lo <= hi <= 63).
uint64_t bitsFromTo(int64_t lo, int64_t hi) {
    return (hi == 63 ? ~uint64_t(0) : ((uint64_t(1) << (hi + 1)) - 1)) & (~uint64_t(0) << lo);
}

// A box of pixels larger than this each way is not looked through: the line is kept.
constexpr int64_t kMaxBoxPixels = 96;

} // namespace

struct PVinkCoverageT::EdgesT {
    explicit EdgesT(const PVtraceRegionClipperC& c) : clipper(c), path(clipper), trial(clipper) {}
    PVtraceRegionClipperC clipper;
    PVtraceRegionClipperC::PathT path, trial; // the list's clipping so far, and with one more line
    BoxT middle{};                            // where the pieces lie (world)
    BoxT outerWide{}, innerNarrow{};          // past the clipper's outer and inside its inner rectangle
    // World distance of a quadrilateral's corners from its stretch of the line; from a pen pressed onto
    // the inner rectangle.
    double reach = 0, pressedReach = 0;
    int32_t mx0 = 0, my0 = 0, mx1 = -1, my1 = -1; // the middle rectangle's pixels
    BoxT inner{};                                 // where the thin pieces lie (world), and its pixels:
    int32_t ix0 = 0, iy0 = 0, ix1 = -1, iy1 = -1;
    PVpointT pen{};                               // where the device's pen is after the records kept so far
    PVopcodeRecT last{};                          // the last record kept, when `kept`
    bool kept = false;
    PVopcodeListT records; // one line's records, after the last one kept
    GSpanFillC fill;
    QPolygon polygon;
    // The device pixel of each world x and y from (wx0, wy0) over the middle rectangle and a margin: the
    // lines at the border map their ends and pieces many times over.
    std::vector<int32_t> devX, devY;
    int32_t wx0 = 0, wy0 = 0;
    // The map as the lines at the border start from, each pixel set when it and the two each side of it
    // down its column (`tall`) or along its row (`wide`) are inked, rows and columns outside the inner
    // rectangle taken as inked: a step of TubeInked in one lookup. Shared by the parts (ink only grows,
    // so a set pixel stays true for them); a pixel not set is looked at in the map itself.
    struct ErodedT {
        std::vector<uint64_t> tall, wide;
    };
    std::shared_ptr<const ErodedT> eroded;
};

PVinkCoverageT::EdgesHolderT::EdgesHolderT(const EdgesHolderT& other)
    : p(other.p ? new EdgesT(*other.p) : nullptr) {}

PVinkCoverageT::EdgesHolderT& PVinkCoverageT::EdgesHolderT::operator=(const EdgesHolderT& other) {
    if (this != &other) {
        delete p;
        p = other.p ? new EdgesT(*other.p) : nullptr;
    }
    return *this;
}

PVinkCoverageT::EdgesHolderT::~EdgesHolderT() {
    delete p;
}

void PVinkCoverageT::FilterEdgesClippedBy(const PVtraceRegionClipperC& clipper) {
    if (!usable_ || shift_ != 0 || !bits_.empty()) return;
    const PVrectT middle = clipper.Middle();
    const PVpointT a = map_.Device({middle.left, middle.top}), b = map_.Device({middle.right, middle.bottom});
    const int32_t mx0 = std::min(a.x, b.x), mx1 = std::max(a.x, b.x), my0 = std::min(a.y, b.y),
                  my1 = std::max(a.y, b.y);
    const int32_t x0 = std::min(x0_, mx0), y0 = std::min(y0_, my0);
    const int64_t x1 = std::max<int64_t>(int64_t(x0_) + pw_ - 1, mx1),
                  y1 = std::max<int64_t>(int64_t(y0_) + ph_ - 1, my1);
    const int32_t ox = x0_, oy = y0_, ow = pw_, oh = ph_;
    if (!SetPixels(x0, y0, x1 - x0 + 1, y1 - y0 + 1)) {
        SetPixels(ox, oy, ow, oh);
        return;
    }
    edges_.p = new EdgesT(clipper);
    EdgesT& e = *edges_;
    const double c = std::abs(double(clipper.LineWidth()));
    const PVrectT outer = clipper.Outer(), inner = clipper.Inner();
    e.middle = BoxT::Of(middle, 0);
    // A quadrilateral runs from where the line leaves the inner rectangle to where it leaves the outer
    // one, lengthened by half a pen and a pen wide, its corners cut to whole units. After a piece along
    // the border, its start is the pen's last place pressed onto the inner rectangle: within the
    // rectangles' distance of the line's start.
    const double apart = std::max(
        {std::abs(double(outer.left) - inner.left), std::abs(double(outer.top) - inner.top),
         std::abs(double(outer.right) - inner.right), std::abs(double(outer.bottom) - inner.bottom)});
    e.reach = c + 4;
    e.pressedReach = apart + c + 4;
    e.outerWide = BoxT::Of(outer, c + 2);
    const BoxT in = BoxT::Of(inner, 0);
    e.innerNarrow = {in.left + 2, in.top + 2, in.right - 2, in.bottom - 2};
    e.mx0 = mx0, e.my0 = my0, e.mx1 = mx1, e.my1 = my1;
    e.inner = in;
    const PVpointT ia = map_.Device({inner.left, inner.top}), ib = map_.Device({inner.right, inner.bottom});
    e.ix0 = std::min(ia.x, ib.x), e.ix1 = std::max(ia.x, ib.x), e.iy0 = std::min(ia.y, ib.y),
    e.iy1 = std::max(ia.y, ib.y);
    const double margin = e.pressedReach + c + 8;
    const int64_t spanX = int64_t(e.middle.right - e.middle.left + 2 * margin) + 1,
                  spanY = int64_t(e.middle.bottom - e.middle.top + 2 * margin) + 1;
    if (spanX <= (int64_t(1) << 22) && spanY <= (int64_t(1) << 22)) {
        e.wx0 = int32_t(e.middle.left - margin), e.wy0 = int32_t(e.middle.top - margin);
        pvs_monotone_table(e.devX, spanX, [&](int64_t i) { return map_.DeviceX(e.wx0 + i); });
        pvs_monotone_table(e.devY, spanY, [&](int64_t i) { return map_.DeviceY(e.wy0 + i); });
    }
}

PVpointT PVinkCoverageT::EdgeDevice(const PVpointT& p) const {
    const EdgesT& e = *edges_;
    const uint64_t ix = uint64_t(int64_t(p.x) - e.wx0), iy = uint64_t(int64_t(p.y) - e.wy0);
    if (ix < e.devX.size() && iy < e.devY.size()) return {e.devX[ix], e.devY[iy]};
    return map_.Device(p);
}

void PVinkCoverageT::SeedRuns(PVpixelRunListT& runs) {
    // The runs are painted whatever the list draws: their pixels count as inked, and those inside the
    // map come back with the map's own runs.
    std::erase_if(runs, [&](const GPixelRunT& r) {
        if (r.length <= 0 || r.y < y0_ || r.y >= y0_ + ph_ || r.x < x0_ ||
            int64_t(r.x) + r.length > int64_t(x0_) + pw_)
            return false;
        uint64_t* row = bits_.data() + size_t(r.y - y0_) * stride_;
        for (int64_t x = r.x - x0_, end = x + r.length; x < end;) {
            const int64_t bit = x & 63, n = std::min<int64_t>(64 - bit, end - x);
            row[size_t(x >> 6)] |= bitsFromTo(bit, bit + n - 1);
            x += n;
        }
        return true;
    });
    FindSolidRect();
    Erode();
}

void PVinkCoverageT::Erode() {
    EdgesT& e = *edges_;
    auto eroded = std::make_shared<EdgesT::ErodedT>();
    const size_t rows = size_t(ph_), words = stride_;
    eroded->tall.assign(rows * words, 0);
    eroded->wide.assign(rows * words, 0);
    // Rows and columns outside the inner rectangle count as inked; those outside the map as not.
    const int64_t r0 = int64_t(e.iy0) - y0_, r1 = int64_t(e.iy1) - y0_;
    const int64_t c0 = int64_t(e.ix0) - x0_, c1 = int64_t(e.ix1) - x0_;
    auto row = [&](int64_t r, size_t w) -> uint64_t {
        if (r < 0 || r >= int64_t(rows)) return 0;
        if (r < r0 || r > r1) return ~uint64_t(0);
        return bits_[size_t(r) * words + w];
    };
    // The columns outside the inner rectangle in word w.
    auto outside = [&](size_t w) -> uint64_t {
        const int64_t lo = int64_t(w) * 64, hi = lo + 63;
        uint64_t m = 0;
        if (c0 > lo) m |= c0 > hi ? ~uint64_t(0) : bitsFromTo(0, c0 - 1 - lo);
        if (c1 < hi) m |= c1 < lo ? ~uint64_t(0) : bitsFromTo(c1 + 1 - lo, 63);
        return m;
    };
    std::vector<uint64_t> out(words);
    for (size_t w = 0; w < words; ++w)
        out[w] = outside(w);
    for (int64_t r = 0; r < int64_t(rows); ++r) {
        uint64_t* tall = eroded->tall.data() + size_t(r) * words;
        uint64_t* wide = eroded->wide.data() + size_t(r) * words;
        for (size_t w = 0; w < words; ++w)
            tall[w] = row(r - 2, w) & row(r - 1, w) & row(r, w) & row(r + 1, w) & row(r + 2, w);
        auto p = [&](int64_t w) -> uint64_t {
            return w < 0 || w >= int64_t(words) ? 0 : row(r, size_t(w)) | out[size_t(w)];
        };
        for (int64_t w = 0; w < int64_t(words); ++w) {
            const uint64_t here = p(w), before = p(w - 1), after = p(w + 1);
            // Column x + s of the word's bits at bit x - lo, and x - s.
            const uint64_t right1 = (here >> 1) | (after << 63), right2 = (here >> 2) | (after << 62);
            const uint64_t left1 = (here << 1) | (before >> 63), left2 = (here << 2) | (before >> 62);
            wide[w] = here & right1 & right2 & left1 & left2;
        }
    }
    e.eroded = std::move(eroded);
}

bool PVinkCoverageT::BoxInked(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    const EdgesT& e = *edges_;
    x0 = std::max<int64_t>(x0, e.mx0), x1 = std::min<int64_t>(x1, e.mx1);
    y0 = std::max<int64_t>(y0, e.my0), y1 = std::min<int64_t>(y1, e.my1);
    if (x0 > x1 || y0 > y1) return true;
    if (x0 >= sx0_ && x1 <= sx1_ && y0 >= sy0_ && y1 <= sy1_) return true;
    if (x1 - x0 >= kMaxBoxPixels || y1 - y0 >= kMaxBoxPixels) return false;
    const int64_t c0 = x0 - x0_, c1 = x1 - x0_;
    for (int64_t y = y0; y <= y1; ++y) {
        const uint64_t* row = bits_.data() + size_t(y - y0_) * stride_;
        for (int64_t w = c0 >> 6; w <= c1 >> 6; ++w) {
            const int64_t lo = std::max<int64_t>(c0, w * 64) - w * 64,
                          hi = std::min<int64_t>(c1, w * 64 + 63) - w * 64;
            const uint64_t need = bitsFromTo(lo, hi);
            if ((row[size_t(w)] & need) != need) return false;
        }
    }
    return true;
}

bool PVinkCoverageT::TubeInked(PVpointT p, PVpointT q) const {
    // The pixels within two of the line from p to q, a step past each end, in the inner rectangle: the
    // clipped thin piece lies on the line within a unit at its cut ends, its pixels within half a pixel
    // of itself and between its ends' pixels.
    const EdgesT& e = *edges_;
    constexpr int kSide = 2;
    const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    const bool flat = std::llabs(dx) >= std::llabs(dy);
    if ((flat ? dx : dy) < 0) std::swap(p, q);
    const int64_t major0 = flat ? p.x : p.y, major1 = flat ? q.x : q.y;
    const double m0 = flat ? p.y : p.x, m1 = flat ? q.y : q.x;
    const double slope = major1 == major0 ? 0.0 : (m1 - m0) / double(major1 - major0);
    const int64_t lo = std::max<int64_t>(major0 - 1, flat ? e.ix0 : e.iy0);
    const int64_t hi = std::min<int64_t>(major1 + 1, flat ? e.ix1 : e.iy1);
    const int64_t minorLo = flat ? e.iy0 : e.ix0, minorHi = flat ? e.iy1 : e.ix1;
    const std::vector<uint64_t>* eroded = e.eroded ? (flat ? &e.eroded->tall : &e.eroded->wide) : nullptr;
    for (int64_t k = lo; k <= hi; ++k) {
        const double m = m0 + slope * double(std::clamp(k, major0, major1) - major0);
        const int64_t c = roundHalfAway(m);
        if (eroded) {
            const uint64_t col = uint64_t((flat ? k : c) - x0_), row = uint64_t((flat ? c : k) - y0_);
            if (col < uint64_t(pw_) && row < uint64_t(ph_) &&
                (((*eroded)[size_t(row) * stride_ + size_t(col >> 6)] >> (col & 63)) & 1))
                continue;
        }
        const int64_t a = std::max(c - kSide, minorLo), b = std::min(c + kSide, minorHi);
        if (a > b) continue;
        if (flat) {
            if (k >= sx0_ && k <= sx1_ && a >= sy0_ && b <= sy1_) continue;
            for (int64_t y = a; y <= b; ++y)
                if (!PixelInked(k, y)) return false;
        } else {
            if (k >= sy0_ && k <= sy1_ && a >= sx0_ && b <= sx1_) continue;
            if (!BoxInked(a, k, b, k)) return false;
        }
    }
    return true;
}

bool PVinkCoverageT::EdgeCovered(const PVpointT& a, const PVpointT& b, bool moved) const {
    const EdgesT& e = *edges_;
    const double reach = !moved && e.path.StartMayBePressed() ? e.pressedReach : e.reach;
    double t0 = 0, t1 = 0;
    // Nothing of a line that never comes near the plot is drawn.
    if (!clipParams(a, b, e.outerWide, t0, t1)) return true;
    double s0 = 0, s1 = 0;
    if (clipParams(a, b, e.inner, s0, s1) &&
        !TubeInked(EdgeDevice(along(a, b, s0)), EdgeDevice(along(a, b, s1))))
        return false;
    // The quadrilaterals: each within reach of its stretch, and inside the middle rectangle.
    auto stretchInked = [&](double from, double to) {
        const PVpointT p = along(a, b, from), q = along(a, b, to);
        const double left = std::max(std::min<double>(p.x, q.x) - reach, e.middle.left);
        const double right = std::min(std::max<double>(p.x, q.x) + reach, e.middle.right);
        const double top = std::max(std::min<double>(p.y, q.y) - reach, e.middle.top);
        const double bottom = std::min(std::max<double>(p.y, q.y) + reach, e.middle.bottom);
        if (left > right || top > bottom) return true;
        const PVpointT u = EdgeDevice({int32_t(std::floor(left)), int32_t(std::floor(top))});
        const PVpointT v = EdgeDevice({int32_t(std::ceil(right)), int32_t(std::ceil(bottom))});
        return BoxInked(std::min(u.x, v.x), std::min(u.y, v.y), std::max(u.x, v.x), std::max(u.y, v.y));
    };
    double i0 = 0, i1 = 0;
    // A line that stays out of the inner rectangle is one quadrilateral along all of it.
    if (!clipParams(a, b, e.innerNarrow, i0, i1)) return stretchInked(0, 1);
    return (i0 <= 0 || stretchInked(t0, i0)) && (i1 >= 1 || stretchInked(i1, t1));
}

bool PVinkCoverageT::InkEdge(const PVpointT& a, const PVpointT& b, bool moved) {
    EdgesT& e = *edges_;
    // The line's records as the clipped list would hold them after those kept: a record repeating the
    // last one kept is left out there.
    e.trial = e.path;
    if (moved) e.trial.MoveTo(a);
    e.records.clear();
    if (e.kept) e.records.push_back(e.last);
    const size_t from = e.records.size();
    e.trial.LineTo(b, e.records);
    // The records as the replay hands them to the device: lines from the pen; quadrilaterals filled
    // (pixel centres inside, x-monotone outlines) and outlined. Pixels the device would set another way
    // are not inked here, which only keeps more lines. Inking pixels already inked changes nothing, so a
    // line found to ink none new is dropped as it is.
    PVpointT pen = e.pen;
    bool fresh = false;
    auto line = [&](const PVpointT& from, const PVpointT& to) {
        const PVpointT p = EdgeDevice(from), q = EdgeDevice(to);
        if (!InMap({p.x, p.y}) || !InMap({q.x, q.y})) {
            fresh = true;
            return;
        }
        fresh |= Ink({p.x, p.y}, {q.x, q.y});
    };
    const QRect mapRect(x0_, y0_, pw_, ph_);
    for (size_t i = from; i < e.records.size(); ++i) {
        const PVopcodeRecT& r = e.records[i];
        const PVpointT p{r.x, r.y};
        switch (r.opcode) {
        case PVopMoveE:
            pen = p;
            break;
        case PVopLineE:
            line(pen, p);
            pen = p;
            break;
        case PVopThickVertexE:
        case PVopThickCloseE: {
            const PVpointT d = EdgeDevice(p);
            e.polygon.append(QPoint(d.x, d.y));
            if (r.opcode == PVopThickVertexE) break;
            const int n = int(e.polygon.size());
            const bool onePoint = std::all_of(e.polygon.begin(), e.polygon.end(),
                                              [&](const QPoint& v) { return v == e.polygon.front(); });
            // An outline of many corners goes to the painter, whose pixels are not known here.
            if (!onePoint && n >= GSpanFillC::kMinVertices) fresh = true;
            if (!onePoint && n < GSpanFillC::kMinVertices) {
                const bool inMap = std::all_of(e.polygon.begin(), e.polygon.end(), [&](const QPoint& v) {
                    return InMap({v.x(), v.y()});
                });
                const bool monotone =
                    inMap && e.fill.ForEachColumn(e.polygon, mapRect, [&](int x, int r0, int r1) {
                        for (int y = r0; y < r1; ++y)
                            fresh |= Mark(x, y) != 0;
                    });
                // What the device draws of it otherwise is not known here: the line stays.
                if (!monotone) fresh = true;
                // The outline, closed when it has more than two corners.
                for (int k = 1; monotone && k <= n; ++k) {
                    if (k == n && n <= 2) break;
                    const QPoint& u = e.polygon[k - 1];
                    const QPoint& v = e.polygon[k % n];
                    fresh |= Ink({u.x(), u.y()}, {v.x(), v.y()});
                }
            }
            e.polygon.clear();
            break;
        }
        default:
            break;
        }
    }
    if (!fresh) return false;
    e.path = e.trial;
    e.pen = pen;
    if (e.records.size() > from) e.last = e.records.back(), e.kept = true;
    return true;
}
