#include "plotdev/GThinLines.h"

#include "plotdev/GPixelFill.h"

#include <algorithm>
#include <cstdlib>

bool GThinLinesC::Begin(QImage& image, QRgb colour, const QRect& clip, GDirtyTilesC* ink) {
    if (!gplot_is_32bit_image(image)) {
        bits_ = nullptr;
        return false;
    }
    bits_ = image.bits();
    stride_ = image.bytesPerLine();
    colour_ = 0xff000000u | colour; // opaque: the same word in all three formats
    clip_ = clip & image.rect();
    ink_ = ink;
    return bits_ != nullptr;
}


void GThinLinesC::Line(QPoint a, QPoint b) {
    if (!bits_ || clip_.isEmpty()) return;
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
    if (count == 1) Line(points[0], points[0]);
    for (int i = 1; i < count; ++i)
        Line(points[i - 1], points[i]);
    if (closed && count > 2) Line(points[count - 1], points[0]);
}

void GThinLinesC::Runs(const GPixelRunT* runs, int count) {
    if (!bits_ || clip_.isEmpty()) return;
    const int l = clip_.left(), r = clip_.right(), t = clip_.top(), btm = clip_.bottom();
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
        if (ink_) ink_->MarkRow(run.y, int(x0), int(x1));
    }
}
