// Which parts of a screen image may differ from the colour it was last cleared to, in tiles of 16 x 4
// pixels, so that clearing the page again writes only where something was drawn since. A frame of one
// thin trace inks a few percent of the picture; filling the whole 8 MB image cost as much as drawing it.
#pragma once

#include "plotdev/GPixelFill.h"
#include "plotdev/GTileRun.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

// Whether the image holds one 32-bit word per pixel, the layout the direct writers work on.
inline bool gplot_is_32bit_image(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

class GDirtyTilesC {
public:
    static constexpr int kTileShiftX = 4, kTileShiftY = 2; // 16 x 4 pixels: one cache line per row

    // A new image of that size: nothing known about its pixels. With `unmarked`, a table for collecting
    // marks only (Table()), every tile unmarked.
    void Reset(int widthPx, int heightPx, bool unmarked = false);
    // Everything may have changed (drawing through a painter handed out to others).
    void MarkAll() { known_ = false; }
    // The tiles meeting `r` may have changed.
    void Mark(const QRect& r);
    // The pixel may have changed; it lies on the image.
    void MarkPixel(int x, int y) { tiles_[size_t(y >> kTileShiftY) * size_t(cols_) + size_t(x >> kTileShiftX)] = 1; }
    // The pixels of one row from x0 to x1 (both on the image, x0 <= x1).
    void MarkRow(int y, int x0, int x1);
    // The table itself, one byte per tile, row by row, Columns() to a row: for writers marking many
    // pixels, which through MarkPixel would read its place again after each of their stores.
    uint8_t* Table() { return tiles_.data(); }
    int Columns() const { return cols_; }

    // The marked tiles as runs, and the size of the table (one byte per tile, row by row) they index.
    // Marking a thin curve's runs touches a few hundred bytes where adding its whole table touched
    // every tile.
    std::vector<GTileRunT> MarkedRuns() const;
    size_t TableSize() const { return tiles_.size(); }
    // The runs' tiles marked; runs from a table of another size mark everything.
    void MarkRuns(const std::vector<GTileRunT>& runs, size_t tableSize);

    // Clears `r` (within the image) of `image` to the opaque `colour`, writing only the tiles that may
    // differ from it when the image was last cleared whole to that colour. False, with nothing written,
    // when `image` is not a 32-bit image of this size.
    bool Clear(QImage& image, const QRect& r, uint32_t colour);

    // The share of tiles that are marked (for tests and figures).
    double MarkedShare() const;

private:
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    // While known, unmarked tiles hold `colour_` in every pixel.
    bool known_ = false;
    uint32_t colour_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<GFillRunT> runs_; // the runs of one tile row being cleared, kept between clears
};
