// One-pixel solid lines written straight into a 32-bit raster image. QPainter's stroker for thin pens
// spends about a hundred times the cost of the pixels it sets, which is most of a noisy trace's frame:
// its envelope outline alone sets a quarter of a million pixels.
#pragma once

#include "plotdev/GDirtyTiles.h"
#include "plotdev/GPlot.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

// The minor coordinate of a line at each step along its major one, which increases: the pixels the
// painter's own thin lines take. Falling lines take m0 + dm k / dk rounded down, kept as a quotient and a
// remainder in [0, dk); rising ones take the painter's 16.16 fixed-point walk from half a step in.
struct GThinStepT {
    int64_t q, rem = 0, step, den, fixed = 0;
    bool rising;
    GThinStepT(int64_t m0, int64_t dm, int64_t dk, int64_t k) : step(dm), den(dk), rising(dm > 0) {
        if (rising) {
            step = dm * 65536 / dk;
            fixed = m0 * 65536 + k * step + step / 2;
            q = fixed >> 16;
            return;
        }
        q = m0;
        if (k == 0) return; // an unclipped start: no division
        const int64_t num = dm * k;
        const int64_t d = num / den;
        rem = num - d * den;
        q += d;
        if (rem < 0) rem += den, --q;
    }
    void Next() {
        if (rising) {
            fixed += step;
            q = fixed >> 16;
            return;
        }
        rem += step;
        if (rem < 0) rem += den, --q;
    }
};

class GThinLinesC {
public:
    // Aims at `image` with an opaque colour, limited to `clip` (pixels); false, drawing nothing later,
    // when the image is not a 32-bit one. Every pixel set is marked in `ink` when given.
    bool Begin(QImage& image, QRgb colour, const QRect& clip, GDirtyTilesC* ink = nullptr);
    // The same for lines that flip their pixels with `mask` (XOR) instead of setting them: the painter's
    // raster operation, each line's pixels once, so that the same lines drawn again put the picture
    // back. Only Line draws such lines (a polyline's joints would flip twice).
    bool BeginXor(QImage& image, QRgb mask, const QRect& clip, GDirtyTilesC* ink = nullptr);
    // Draws only within `r` from now on, as well as the clip (a copy drawing one band of rows).
    void Restrict(const QRect& r) { clip_ &= r; }

    // The pixels nearest the line from a to b, both ends included: one per column of a line wider than
    // tall, one per row otherwise.
    void Line(QPoint a, QPoint b);
    // Every line from one point to the next; the last back to the first when `closed`. Of a polyline of
    // kBandFrom points or more, the steep lines over more than kBlockFrom rows are drawn kBlockRows rows
    // at a time, every line crossing those rows taking its pixels there while their cache lines are still
    // in the first level cache: a steep line's every pixel is a cache line of its own, and a noisy
    // curve's lines cross each row hundreds of times.
    // A long polyline whose lines write at least 1 / kCoverShare of the pixels of their box within the clip
    // (noise across the plot) marks the box's ink tiles at once instead of each line's: its lines leave
    // few tiles of it unmarked, and marking took a fifth of their walk. The next clear then writes at most
    // kCoverShare times the pixels drawn, each far cheaper to clear than to draw.
    void Polyline(const QPoint* points, int count, bool closed);
    static constexpr int kBandFrom = 64, kBlockRows = 8, kBlockFrom = 4 * kBlockRows, kCoverShare = 4;
    // The pixels of each run, within the clip.
    void Runs(const GPixelRunT* runs, int count);

private:
    // A line's fixed-point walk within the clip: its major coordinate from a's plus k0 to a's plus k1,
    // the minor one (start + k * step) >> 32 at step k.
    struct LineWalkT {
        QPoint a;
        int64_t start, step, k0, k1;
        bool across;
    };
    enum class PlanE { kNothing, kWalk, kStepwise };
    // Whether the line from a to b has pixels in the clip and the fixed-point walk finds them exactly
    // (kWalk, `w` set), or only the step-by-step path does.
    PlanE Plan(QPoint a, QPoint b, LineWalkT& w) const;
    // A line whose pixels the fixed-point walk finds exactly; false, with nothing drawn, for others.
    bool Walk(QPoint a, QPoint b);
    // Any line, one step at a time.
    void Stepwise(QPoint a, QPoint b);
    // Whether the lines between the points write at least 1 / kCoverShare of the pixels of `box`, the box
    // of the points held to the clip (estimated from a sample of the lines with both ends inside).
    bool CoversBox(const QPoint* points, int count, QRect& box) const;
    // The lines of a long polyline: level and short ones at once, long steep ones a block of rows at a time.
    void ByRowBlocks(const QPoint* points, int count);
    // A steep line from row y0 to y1, its minor coordinate f >> 32 at row y0 (32 fractional bits).
    struct SteepT {
        int64_t f, step;
        int y0, y1;
    };
    // A steep line going on through the blocks: its pixel's place from the image's start (row times the
    // pixels of a row, plus column), the column's 32 fractional bits, what a row adds to each, and its
    // last row.
    struct ActiveT {
        uint64_t at, inc;
        uint32_t frac, fracStep;
        int y1;
    };
    // The steep lines, sorted by the block of their first row, `firstOfBlock` indexing them by block from
    // block0; `active` is room for the lines crossing a block.
    template <bool kInk>
    void SteepBlocks(const std::vector<SteepT>& sorted, const std::vector<int>& firstOfBlock, int block0,
                     std::vector<ActiveT>& active);
    // The kBlockRows rows from row `rowAt` / `rowPixels` (the block's first) of the image at `px` for each
    // of `n` lines going through its last row `last` at least: the lines that end there leave the list
    // (the last line taking their place), the others go on from the next block's first row. The lines
    // left. Kept apart from the rest of the polyline's code, whose walks would take the registers this
    // loop needs.
    template <bool kInk>
    [[gnu::noinline]] static size_t BlockRows(ActiveT* lines, size_t n, uint32_t* px, uint64_t rowPixels,
                                              uint64_t rowAt, uint32_t colour, uint8_t* tileRow, size_t columns,
                                              int last);
    template <bool kAcross, bool kXor>
    void WalkRange(QPoint a, int64_t start, int64_t step, int64_t k0, int64_t k1);

    void Put(int x, int y) {
        uint32_t& px = reinterpret_cast<uint32_t*>(bits_ + qsizetype(y) * stride_)[x];
        px = xor_ ? px ^ colour_ : colour_;
        if (ink_) ink_->MarkPixel(x, y);
    }

    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    uint32_t colour_ = 0;
    bool xor_ = false;
    QRect clip_;
    GDirtyTilesC* ink_ = nullptr;
};
