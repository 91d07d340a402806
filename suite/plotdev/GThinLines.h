// One-pixel solid lines written straight into a 32-bit raster image. QPainter's stroker for thin pens
// spends about a hundred times the cost of the pixels it sets, which is most of a noisy trace's frame:
// its envelope outline alone sets a quarter of a million pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

class GThinLinesC {
public:
    // Aims at `image` with an opaque colour, limited to `clip` (pixels); false, drawing nothing later,
    // when the image is not a 32-bit one.
    bool Begin(QImage& image, QRgb colour, const QRect& clip);

    // The pixels nearest the line from a to b, both ends included: one per column of a line wider than
    // tall, one per row otherwise.
    void Line(QPoint a, QPoint b);
    // Every line from one point to the next; the last back to the first when `closed`.
    void Polyline(const QPoint* points, int count, bool closed);

private:
    void Put(int x, int y) { reinterpret_cast<uint32_t*>(bits_ + qsizetype(y) * stride_)[x] = colour_; }

    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    uint32_t colour_ = 0;
    QRect clip_;
};
