#include "plotdev/GThinLines.h"

#include "plotdev/GPixelFill.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace {

constexpr int64_t kOne = int64_t(1) << 32;
// Ends and clip within kReach of the origin keep the walk's sums within 64 bits; lines shorter than
// kExactBelow steps keep its rounding exact (k * dk < 2^32).
constexpr int64_t kReach = int64_t(1) << 24, kExactBelow = int64_t(1) << 16;

// Division rounded down and up, by a positive divisor.
int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

// GThinStepT's pixels as one sum with 32 fractional bits: step k's minor coordinate is
// (start + k * step) >> 32, so a loop carries no branch and the step where the clip begins is found at
// once. Rising lines take the painter's 16.16 walk widened, falling ones the step rounded up.
struct WalkT {
    int64_t start, step;
    WalkT(int64_t m0, int64_t dm, int64_t dk) {
        if (dm > 0) {
            const int64_t s = dm * 65536 / dk;
            start = (m0 * 65536 + s / 2) * 65536;
            step = s * 65536;
        } else {
            start = m0 * kOne;
            step = -(-dm * kOne / dk);
        }
    }
};

// A steep line's walk with its place in the image as one index, pixels from the image's start (its row
// times the pixels of a row, plus its column), and the column's 32 fractional bits apart: a row is an add
// and an add with carry, where the one 64-bit sum cost a copy, a shift and the row's address a pixel.
// The halves add up exactly as the sum does.
struct SteepWalkT {
    uint64_t rowPixels, at, inc;
    uint32_t frac, fracStep;
    // Row y, its column f >> 32 (32 fractional bits), stepping `step` a row.
    SteepWalkT(uint64_t rowPixels, int64_t y, int64_t f, int64_t step)
        : rowPixels(rowPixels), at(uint64_t(y) * rowPixels + uint64_t(f >> 32)),
          inc(rowPixels + uint64_t(step >> 32)), frac(uint32_t(f)), fracStep(uint32_t(step)) {}
    void Next() {
        const uint32_t next = frac + fracStep;
        at += inc + (next < frac);
        frac = next;
    }
};

} // namespace

bool GThinLinesC::Begin(QImage& image, QRgb colour, const QRect& clip, GDirtyTilesC* ink) {
    if (!gplot_is_32bit_image(image)) {
        bits_ = nullptr;
        return false;
    }
    bits_ = image.bits();
    stride_ = image.bytesPerLine();
    // The block walk indexes pixels from the image's start: its rows must hold whole pixels (a 32-bit
    // image's always do).
    if (stride_ % 4 != 0) {
        bits_ = nullptr;
        return false;
    }
    colour_ = 0xff000000u | colour; // opaque: the same word in all three formats
    xor_ = false;
    clip_ = clip & image.rect();
    ink_ = ink;
    return bits_ != nullptr;
}

bool GThinLinesC::BeginXor(QImage& image, QRgb mask, const QRect& clip, GDirtyTilesC* ink) {
    if (!Begin(image, mask, clip, ink)) return false;
    // The alpha stays as it is, as the painter's raster operation leaves it on these formats.
    colour_ = mask & 0xffffffu;
    xor_ = true;
    return true;
}

// Inlined: a short line costs little more than this and its walk.
[[gnu::always_inline]] inline GThinLinesC::PlanE GThinLinesC::Plan(QPoint a, QPoint b, LineWalkT& lw) const {
    auto near = [](int64_t v) { return v > -kReach && v < kReach; };
    if (!near(a.x()) || !near(a.y()) || !near(b.x()) || !near(b.y()) || !near(clip_.right()) ||
        !near(clip_.bottom()))
        return PlanE::kStepwise;
    int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    const bool across = std::llabs(dx) >= std::llabs(dy);
    if (across ? dx < 0 : dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
    const int64_t dk = across ? dx : dy, dm = across ? dy : dx;
    if (dk >= kExactBelow) return PlanE::kStepwise;
    const int64_t major = across ? a.x() : a.y();
    const int64_t minorLo = across ? clip_.top() : clip_.left(), minorHi = across ? clip_.bottom() : clip_.right();
    const WalkT w(across ? a.y() : a.x(), dm, std::max<int64_t>(dk, 1));
    int64_t k0 = std::max<int64_t>(0, (across ? clip_.left() : clip_.top()) - major);
    int64_t k1 = std::min<int64_t>(dk, (across ? clip_.right() : clip_.bottom()) - major);
    // The steps whose minor coordinate lies within the clip: it moves one way only.
    if (w.step > 0) {
        k0 = std::max(k0, ceilDiv(minorLo * kOne - w.start, w.step));
        k1 = std::min(k1, floorDiv((minorHi + 1) * kOne - 1 - w.start, w.step));
    } else if (w.step < 0) {
        k0 = std::max(k0, floorDiv(w.start - (minorHi + 1) * kOne, -w.step) + 1);
        k1 = std::min(k1, floorDiv(w.start - minorLo * kOne, -w.step));
    } else if ((w.start >> 32) < minorLo || (w.start >> 32) > minorHi) {
        return PlanE::kNothing;
    }
    if (k0 > k1) return PlanE::kNothing;
    lw = LineWalkT{a, w.start, w.step, k0, k1, across};
    return PlanE::kWalk;
}

bool GThinLinesC::Walk(QPoint a, QPoint b) {
    LineWalkT w;
    switch (Plan(a, b, w)) {
    case PlanE::kStepwise:
        return false;
    case PlanE::kNothing:
        return true;
    case PlanE::kWalk:
        break;
    }
    if (xor_) {
        if (w.across)
            WalkRange<true, true>(w.a, w.start, w.step, w.k0, w.k1);
        else
            WalkRange<false, true>(w.a, w.start, w.step, w.k0, w.k1);
    } else if (w.across) {
        WalkRange<true, false>(w.a, w.start, w.step, w.k0, w.k1);
    } else {
        WalkRange<false, false>(w.a, w.start, w.step, w.k0, w.k1);
    }
    return true;
}

template <bool kAcross, bool kXor>
[[gnu::always_inline]] inline void GThinLinesC::WalkRange(QPoint a, int64_t start, int64_t step, int64_t k0,
                                                          int64_t k1) {
    // A pixel set, or flipped.
    auto put = [](uint32_t& px, uint32_t colour) { px = kXor ? px ^ colour : colour; };
    // Held in locals: the image's stores might alias the members, which would then be read again for
    // every pixel.
    uchar* const bits = bits_;
    const qsizetype stride = stride_;
    const uint32_t colour = colour_;
    const int64_t first = (kAcross ? a.x() : a.y()) + k0, end = first + (k1 - k0);
    int64_t f = start + k0 * step;
    uchar* row = kAcross ? nullptr : bits + qsizetype(first) * stride; // down: the next pixel's row
    if (!ink_) {
        if (kAcross) {
            // The column's address moves with the pixel: the store takes only the row's offset.
            uchar* at = bits + 4 * first;
#pragma GCC unroll 8
            for (qsizetype x = first; x <= end; ++x, f += step, at += 4)
                put(*reinterpret_cast<uint32_t*>(at + qsizetype(f >> 32) * stride), colour);
        } else {
            uint32_t* const px = reinterpret_cast<uint32_t*>(bits);
            SteepWalkT w(uint64_t(stride) / 4, first, f, step);
#pragma GCC unroll 4
            for (int64_t y = first; y <= end; ++y, w.Next())
                put(px[w.at], colour);
        }
        return;
    }
    // A tile's span of the major axis at a time, marking the tiles of a few of its pixels only: the first,
    // the last and, across, every tile height's worth of steps. As the minor coordinate moves at most one
    // per step, monotonically, the tiles between theirs are the ones the pixels between them lie in.
    constexpr int kShiftX = GDirtyTilesC::kTileShiftX, kShiftY = GDirtyTilesC::kTileShiftY;
    constexpr int64_t kSpan = int64_t(1) << (kAcross ? kShiftX : kShiftY), kEvery = int64_t(1) << kShiftY;
    uint8_t* const tiles = ink_->Table();
    const size_t columns = size_t(ink_->Columns());
    // The `count` pixels from major coordinate m: a whole span's count is a constant, its loop unrolled.
    auto span = [&](int64_t m, auto count) {
        size_t q = 0;
        if (kAcross) {
            uint8_t* const column = tiles + (size_t(m) >> kShiftX);
            uchar* const at = bits + 4 * m;
            for (int64_t j = 0; j < int64_t(count); ++j, f += step) {
                q = size_t(f >> 32);
                put(reinterpret_cast<uint32_t*>(at + qsizetype(q) * stride)[j], colour);
                if (j % kEvery == 0) column[(q >> kShiftY) * columns] = 1;
            }
            column[(q >> kShiftY) * columns] = 1;
        } else {
            uint8_t* const tileRow = tiles + (size_t(m) >> kShiftY) * columns;
            tileRow[size_t(f >> 32) >> kShiftX] = 1;
            for (int64_t j = 0; j < int64_t(count); ++j, f += step, row += stride) {
                q = size_t(f >> 32);
                put(reinterpret_cast<uint32_t*>(row)[q], colour);
            }
            tileRow[q >> kShiftX] = 1;
        }
    };
    int64_t m = first;
    if (const int64_t last = std::min(end, m | (kSpan - 1)); last - m < kSpan - 1) {
        span(m, last - m + 1);
        m = last + 1;
    }
    for (; m + kSpan - 1 <= end; m += kSpan) span(m, std::integral_constant<int64_t, kSpan>());
    if (m <= end) span(m, end - m + 1);
}

void GThinLinesC::Line(QPoint a, QPoint b) {
    if (!bits_ || clip_.isEmpty()) return;
    // Lines too long or too far out for the walk's exact sums take the step-by-step path.
    if (!Walk(a, b)) Stepwise(a, b);
}

void GThinLinesC::Stepwise(QPoint a, QPoint b) {
    const int l = clip_.left(), r = clip_.right(), t = clip_.top(), btm = clip_.bottom();
    int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    const bool inside = std::min(a.x(), b.x()) >= l && std::max(a.x(), b.x()) <= r &&
                        std::min(a.y(), b.y()) >= t && std::max(a.y(), b.y()) <= btm;
    if (std::llabs(dx) >= std::llabs(dy)) {
        if (dx < 0) std::swap(a, b), dx = -dx, dy = -dy;
        if (dx == 0) {
            if (inside) Put(a.x(), a.y());
            return;
        }
        const int x0 = std::max(a.x(), l), x1 = std::min(b.x(), r);
        if (x0 > x1) return;
        GThinStepT y(a.y(), dy, dx, int64_t(x0) - a.x());
        for (int x = x0; x <= x1; ++x, y.Next())
            if (inside || (y.q >= t && y.q <= btm)) Put(x, int(y.q));
    } else {
        if (dy < 0) std::swap(a, b), dx = -dx, dy = -dy;
        const int y0 = std::max(a.y(), t), y1 = std::min(b.y(), btm);
        if (y0 > y1) return;
        GThinStepT x(a.x(), dx, dy, int64_t(y0) - a.y());
        for (int y = y0; y <= y1; ++y, x.Next())
            if (inside || (x.q >= l && x.q <= r)) Put(int(x.q), y);
    }
}

void GThinLinesC::Polyline(const QPoint* points, int count, bool closed) {
    if (xor_) return; // see BeginXor
    if (count == 1) Line(points[0], points[0]);
    if (count < kBandFrom || !bits_ || clip_.isEmpty()) {
        for (int i = 1; i < count; ++i) Line(points[i - 1], points[i]);
    } else {
        QRect box;
        GDirtyTilesC* const ink = ink_;
        if (ink && CoversBox(points, count, box)) ink_ = nullptr;
        ByRowBlocks(points, count);
        if (ink_ != ink) {
            ink_ = ink;
            ink->Mark(box);
        }
    }
    if (closed && count > 2) Line(points[count - 1], points[0]);
}

bool GThinLinesC::CoversBox(const QPoint* points, int count, QRect& box) const {
    const int l = clip_.left(), r = clip_.right(), t = clip_.top(), b = clip_.bottom();
    int x0 = r, x1 = l, y0 = b, y1 = t;
    for (int i = 0; i < count; ++i) {
        const int x = std::clamp(points[i].x(), l, r), y = std::clamp(points[i].y(), t, b);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    box = QRect(QPoint(x0, y0), QPoint(x1, y1));
    // The pixels of every kSampleEvery-th line with both ends inside, a pixel per step along its longer
    // side: an estimate is enough to choose, the box holds every pixel either way.
    constexpr int kSampleEvery = 8;
    int64_t pixels = 0;
    for (int i = 1; i < count; i += kSampleEvery) {
        const QPoint p = points[i - 1], q = points[i];
        if (clip_.contains(p) && clip_.contains(q))
            pixels += std::max(std::abs(q.x() - p.x()), std::abs(q.y() - p.y())) + 1;
    }
    return pixels * kSampleEvery * kCoverShare >= int64_t(box.width()) * box.height();
}

void GThinLinesC::ByRowBlocks(const QPoint* points, int count) {
    // Every pixel is the same colour and ink marks only add up, so the lines may be drawn in any order
    // and in pieces. Level lines go at once, their pixels sharing cache lines along a row, and so do
    // short lines, in their order along the curve: their neighbours are nearby.
    static thread_local std::vector<SteepT> steep, sorted;
    static thread_local std::vector<ActiveT> active;
    static thread_local std::vector<int> firstOfBlock, at;
    steep.clear();
    int top = clip_.bottom() + 1, bottom = clip_.top() - 1;
    for (int i = 1; i < count; ++i) {
        LineWalkT w;
        switch (Plan(points[i - 1], points[i], w)) {
        case PlanE::kNothing:
            break;
        case PlanE::kStepwise:
            Stepwise(points[i - 1], points[i]);
            break;
        case PlanE::kWalk:
            if (w.across || w.k1 - w.k0 < kBlockFrom) {
                if (w.across)
                    WalkRange<true, false>(w.a, w.start, w.step, w.k0, w.k1);
                else
                    WalkRange<false, false>(w.a, w.start, w.step, w.k0, w.k1);
            } else {
                const int y0 = int(w.a.y() + w.k0), y1 = int(w.a.y() + w.k1);
                steep.push_back(SteepT{w.start + w.k0 * w.step, w.step, y0, y1});
                top = std::min(top, y0), bottom = std::max(bottom, y1);
            }
            break;
        }
    }
    if (steep.empty()) return;
    // The steep lines by the block of their first row: a counting sort (the rows lie in the clip, on the
    // image).
    const int block0 = top / kBlockRows, blocks = bottom / kBlockRows - block0 + 1;
    firstOfBlock.assign(size_t(blocks) + 1, 0);
    for (const SteepT& l : steep) ++firstOfBlock[size_t(l.y0 / kBlockRows - block0) + 1];
    for (int b = 0; b < blocks; ++b) firstOfBlock[size_t(b) + 1] += firstOfBlock[size_t(b)];
    at.assign(firstOfBlock.begin(), firstOfBlock.end() - 1);
    sorted.resize(steep.size());
    for (const SteepT& l : steep) sorted[size_t(at[size_t(l.y0 / kBlockRows - block0)]++)] = l;
    if (ink_)
        SteepBlocks<true>(sorted, firstOfBlock, block0, active);
    else
        SteepBlocks<false>(sorted, firstOfBlock, block0, active);
}

template <bool kInk>
size_t GThinLinesC::BlockRows(ActiveT* lines, size_t n, uint32_t* px, uint64_t rowPixels, uint64_t rowAt,
                              uint32_t colour, uint8_t* tileRow, size_t columns, int last) {
    static_assert(kBlockRows == 8 && GDirtyTilesC::kTileShiftY == 2);
    for (size_t i = 0; i < n;) {
        ActiveT& l = lines[i];
        uint64_t at = l.at;
        uint32_t frac = l.frac;
        const uint32_t fracStep = l.fracStep;
        const uint64_t inc = l.inc;
        // The minor coordinate moves at most one a row, one way: a tile row's first and last pixels (0 and
        // 3, 4 and 7) have the tiles of those between. A pixel's column is its place less its row's start.
        auto put = [&](int j) {
            px[at] = colour;
            if (kInk && (j == 0 || j == 3 || j == 4 || j == 7)) {
                const uint64_t x = at - rowAt - uint64_t(j) * rowPixels;
                tileRow[(j < 4 ? 0 : columns) + (x >> GDirtyTilesC::kTileShiftX)] = 1;
            }
            const uint32_t next = frac + fracStep;
            at += inc + (next < frac);
            frac = next;
        };
#pragma GCC unroll 8
        for (int j = 0; j < kBlockRows; ++j) put(j);
        if (l.y1 == last) {
            l = lines[--n];
            continue;
        }
        l.at = at;
        l.frac = frac;
        ++i;
    }
    return n;
}

template <bool kInk>
void GThinLinesC::SteepBlocks(const std::vector<SteepT>& sorted, const std::vector<int>& firstOfBlock, int block0,
                              std::vector<ActiveT>& active) {
    constexpr int kShiftY = GDirtyTilesC::kTileShiftY;
    uchar* const bits = bits_;
    const qsizetype stride = stride_;
    const uint64_t rowPixels = uint64_t(stride) / 4;
    uint32_t* const px = reinterpret_cast<uint32_t*>(bits);
    const uint32_t colour = colour_;
    uint8_t* const tiles = kInk ? ink_->Table() : nullptr;
    const size_t columns = kInk ? size_t(ink_->Columns()) : 0;
    active.clear();
    const int blocks = int(firstOfBlock.size()) - 1;
    for (int b = 0; b < blocks; ++b) {
        const int r0 = (block0 + b) * kBlockRows, r1 = r0 + kBlockRows - 1;
        const uint64_t rowAt = uint64_t(r0) * rowPixels;
        // The lines ending inside the block by the walk, each taking the last line's place (their order
        // does not matter), then the others' eight rows.
        size_t n = active.size();
        for (size_t i = 0; i < n;) {
            if (const ActiveT& l = active[i]; l.y1 < r1) {
                const int64_t f = int64_t((l.at - rowAt) << 32) | int64_t(l.frac);
                const int64_t step = int64_t((l.inc - rowPixels) << 32) | int64_t(l.fracStep);
                WalkRange<false, false>(QPoint(0, r0), f, step, 0, l.y1 - r0);
                active[i] = active[--n];
            } else {
                ++i;
            }
        }
        uint8_t* const tileRow = kInk ? tiles + (size_t(r0) >> kShiftY) * columns : nullptr;
        active.resize(BlockRows<kInk>(active.data(), n, px, rowPixels, rowAt, colour, tileRow, columns, r1));
        // The lines starting in this block: their rows here by the walk, the rest in the next blocks.
        for (int j = firstOfBlock[size_t(b)]; j < firstOfBlock[size_t(b) + 1]; ++j) {
            const SteepT& l = sorted[size_t(j)];
            WalkRange<false, false>(QPoint(0, l.y0), l.f, l.step, 0, std::min(l.y1, r1) - l.y0);
            if (l.y1 > r1) {
                const SteepWalkT w(rowPixels, r1 + 1, l.f + (r1 + 1 - l.y0) * l.step, l.step);
                active.push_back(ActiveT{w.at, w.inc, w.frac, w.fracStep, l.y1});
            }
        }
    }
}

void GThinLinesC::Runs(const GPixelRunT* runs, int count) {
    if (!bits_ || clip_.isEmpty() || xor_) return;
    const int l = clip_.left(), r = clip_.right(), t = clip_.top(), btm = clip_.bottom();
    // Runs often come in stacks (a map in tiles hands each run over for both of its pixel rows): a
    // run within the one before, in the same row of dirty tiles, has its tiles marked already.
    int markedRow = -1;
    int64_t markedX0 = 0, markedX1 = -1;
    for (int i = 0; i < count; ++i) {
        const GPixelRunT& run = runs[i];
        if (run.y < t || run.y > btm || run.length <= 0) continue;
        const int64_t x0 = std::max<int64_t>(run.x, l), x1 = std::min<int64_t>(int64_t(run.x) + run.length - 1, r);
        if (x0 > x1) continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(bits_ + qsizetype(run.y) * stride_);
        // Short runs in place: a call per run would cost more than their few stores.
        if (x1 - x0 < 8)
            for (int64_t x = x0; x <= x1; ++x) row[x] = colour_;
        else
            gplot_fill32(row + x0, size_t(x1 - x0 + 1), colour_);
        if (!ink_) continue;
        const int tileRow = run.y >> GDirtyTilesC::kTileShiftY;
        if (tileRow == markedRow && x0 >= markedX0 && x1 <= markedX1) continue;
        ink_->MarkRow(run.y, int(x0), int(x1));
        markedRow = tileRow, markedX0 = x0, markedX1 = x1;
    }
}
