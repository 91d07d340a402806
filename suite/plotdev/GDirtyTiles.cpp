/*
 * Keeps one byte per tile and uses it to rewrite only the drawn-over tiles when an image is
 * cleared again to the same colour. The first whole Clear fills everything and makes the table
 * meaningful; from then on writers mark what they touch, and the next Clear fills the marked tiles
 * and unmarks those it covered. Marks collected in a separate table travel as runs from MarkedRuns
 * to MarkRuns.
 */
#include "plotdev/GDirtyTiles.h"

#include "plotdev/GPixelFill.h"

#include <algorithm>
#include <cstring>

void GDirtyTilesC::Reset(int widthPx, int heightPx, bool unmarked) {
    width_ = std::max(widthPx, 0);
    height_ = std::max(heightPx, 0);
    // Rounded up so that a partial tile at the edge counts: a width of 1000 gives 63 columns, the
    // last one 8 pixels wide.
    cols_ = (width_ + (1 << kTileShiftX) - 1) >> kTileShiftX;
    rows_ = (height_ + (1 << kTileShiftY) - 1) >> kTileShiftY;
    tiles_.assign(size_t(cols_) * size_t(rows_), unmarked ? 0 : 1);
    known_ = false;
}

// The table is read as one flat array, so a run can go on from the end of one tile row into the
// next. Bytes 0 1 1 0 1 give the runs (1, 2) and (4, 1).
std::vector<GTileRunT> GDirtyTilesC::MarkedRuns() const {
    std::vector<GTileRunT> runs;
    const size_t n = tiles_.size();
    for (size_t i = 0; i < n;) {
        if (!tiles_[i]) {
            ++i;
            continue;
        }
        size_t e = i + 1;
        while (e < n && tiles_[e]) ++e;
        runs.push_back({uint32_t(i), uint32_t(e - i)});
        i = e;
    }
    return runs;
}

void GDirtyTilesC::MarkRuns(const std::vector<GTileRunT>& runs, size_t tableSize) {
    // Indexes from a table of another size would point at other tiles, so everything counts as
    // changed.
    if (tableSize != tiles_.size()) {
        MarkAll();
        return;
    }
    // A thin curve's runs are mostly one or two tiles: stored in place, as a call each would cost more.
    uint8_t* const tiles = tiles_.data();
    for (const GTileRunT& r : runs) {
        uint8_t* t = tiles + r.first;
        if (r.count == 0) continue;
        if (r.count <= 2) {
            // For a count of 1 both stores hit the same byte, which saves a branch.
            t[0] = 1;
            t[r.count - 1] = 1;
        } else {
            std::memset(t, 1, r.count);
        }
    }
}

void GDirtyTilesC::Mark(const QRect& rect) {
    // Cut to the image first, as the tile indexes below are not checked.
    const QRect r = rect & QRect(0, 0, width_, height_);
    if (r.isEmpty()) return;
    const int c0 = r.left() >> kTileShiftX, c1 = r.right() >> kTileShiftX;
    for (int row = r.top() >> kTileShiftY; row <= r.bottom() >> kTileShiftY; ++row)
        std::memset(tiles_.data() + size_t(row) * size_t(cols_) + size_t(c0), 1, size_t(c1 - c0 + 1));
}

void GDirtyTilesC::MarkRow(int y, int x0, int x1) {
    const int c0 = x0 >> kTileShiftX, c1 = x1 >> kTileShiftX;
    std::memset(tiles_.data() + size_t(y >> kTileShiftY) * size_t(cols_) + size_t(c0), 1, size_t(c1 - c0 + 1));
}

bool GDirtyTilesC::Clear(QImage& image, const QRect& rect, uint32_t colour) {
    if (!gplot_is_32bit_image(image)) return false;
    if (image.width() != width_ || image.height() != height_) return false;
    const QRect r = rect & image.rect();
    const bool whole = r == image.rect();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // The marks only tell differences from colour_, so they are no help here and the rectangle is
    // filled outright.
    if (!known_ || colour != colour_) {
        if (!r.isEmpty()) gplot_fill32_rect(bits, stride, r.left(), r.top(), r.right(), r.bottom(), colour);
        // Only a whole clear makes the table known; after a partial one the pixels outside are
        // still unknown.
        if (whole) {
            known_ = true;
            colour_ = colour;
            std::fill(tiles_.begin(), tiles_.end(), uint8_t(0));
        } else if (known_) {
            // These pixels now hold another colour than colour_, so the next clear to colour_ must
            // write them.
            Mark(r);
        }
        return true;
    }
    if (r.isEmpty()) return true;
    constexpr int tw = 1 << kTileShiftX, th = 1 << kTileShiftY;
    const int c0 = r.left() >> kTileShiftX, c1 = r.right() >> kTileShiftX;
    for (int row = r.top() >> kTileShiftY; row <= r.bottom() >> kTileShiftY; ++row) {
        uint8_t* t = tiles_.data() + size_t(row) * size_t(cols_);
        const int y0 = std::max(row * th, r.top()), y1 = std::min(row * th + th - 1, r.bottom());
        // A tile wholly inside the cleared rectangle is clean afterwards; one it only meets is not.
        const bool rowsInside = y0 == row * th && (y1 == row * th + th - 1 || y1 == height_ - 1);
        for (int c = c0; c <= c1;) {
            if (!t[c]) {
                // Eight clean tiles at a time: most of a row is clean.
                uint64_t w = 0;
                while (c + 8 <= c1 + 1 && (std::memcpy(&w, t + c, 8), w == 0)) c += 8;
                while (c <= c1 && !t[c]) ++c;
                continue;
            }
            int e = c + 1;
            while (e <= c1 && t[e]) ++e;
            // Cut to the rectangle: tiles 2 and 3 cover columns 32 to 63, and a left edge at 40
            // gives 40 to 63.
            const int x0 = std::max(c * tw, r.left()), x1 = std::min(e * tw - 1, r.right());
            for (int y = y0; y <= y1; ++y) runs_.push_back({y, x0, x1 - x0 + 1, colour});
            if (rowsInside)
                for (int k = c; k < e; ++k) {
                    // A last tile reaching past the image counts as covered when the rectangle
                    // goes to the image's edge: at width 1000 it spans 992 to 1007, and a right
                    // edge of 999 is enough.
                    const bool colsInside = k * tw >= r.left() && (k * tw + tw - 1 <= r.right() || r.right() == width_ - 1);
                    if (colsInside) t[k] = 0;
                }
            c = e;
        }
        // A tile row's runs in one call: a thin trace leaves thousands of short ones.
        gplot_fill32_runs(bits, stride, runs_.data(), runs_.size());
        runs_.clear();
    }
    return true;
}

double GDirtyTilesC::MarkedShare() const {
    if (tiles_.empty()) return 0;
    // While nothing is known the next clear writes the whole rectangle, so the share is 1 whatever
    // the bytes say.
    if (!known_) return 1;
    return double(std::count(tiles_.begin(), tiles_.end(), uint8_t(1))) / double(tiles_.size());
}
