// Kept layers of screen devices: the painter is pointed at a transparent image while keeping, and the
// opaque pixels drawn there become runs that can be put on the device image again at memory speed.
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPixelFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Points the painter at `target` again with the device's own painter state (drawing calls set pen,
// brush and composition themselves).
bool repoint(GPlot* dev, QImage* target) {
    if (dev->painter.isActive()) dev->painter.end();
    dev->ready = dev->painter.begin(target);
    if (!dev->ready) return false;
    dev->painter.setRenderHint(QPainter::Antialiasing, false);
    if (dev->st.clipOn) gplot_set_clip_world(dev, dev->st.clip[0], dev->st.clip[1], dev->st.clip[2], dev->st.clip[3]);
    return true;
}

// The first pixel at or after x that is not fully transparent; w when none is.
int firstInked(const uint32_t* row, int x, int w) {
    // Eight pixels at a time over the empty stretches, which are most of a trace's layer.
    while (x + 8 <= w) {
        uint64_t q[4];
        std::memcpy(q, row + x, sizeof q);
        if ((q[0] | q[1] | q[2] | q[3]) != 0) break;
        x += 8;
    }
    while (x < w && row[x] == 0) ++x;
    return x;
}

// The pixels of `bounds` as runs of equal colour, the short ones as single pixels; false at the first
// pixel that is only partly covered.
bool takeRuns(const QImage& layer, const QRect& bounds, GPlotLayerT& kept) {
    const uchar* bits = layer.constBits();
    const qsizetype stride = layer.bytesPerLine();
    const int x0 = bounds.left(), x1 = bounds.right() + 1;
    const uint32_t width = uint32_t(layer.width());
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits + y * stride);
        int x = firstInked(row, x0, x1);
        while (x < x1) {
            const uint32_t c = row[x];
            if ((c >> 24) != 0xffu) return false;
            int e = x + 1;
            while (e < x1 && row[e] == c) ++e;
            if (e - x >= GPlotLayerT::kLongRun)
                kept.runs.push_back({y, x, e - x, c});
            else
                for (int k = x; k < e; ++k) kept.pixels.push_back({uint32_t(y) * width + uint32_t(k), c});
            x = firstInked(row, e, x1);
        }
    }
    return true;
}

// The layer's pixels onto `image` (of the layer's size), or cleared to transparent; `ink` told of
// every pixel written.
void putLayer(QImage& image, const GPlotLayerT& layer, bool clear, GDirtyTilesC* ink = nullptr) {
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (clear)
        for (const GPlotLayerT::RunT& r : layer.runs)
            std::fill_n(reinterpret_cast<uint32_t*>(bits + r.y * stride) + r.x, r.length, 0u);
    else
        gplot_fill32_runs(bits, stride, layer.runs.data(), layer.runs.size());
    if (ink)
        for (const GPlotLayerT::RunT& r : layer.runs) ink->MarkRow(r.y, r.x, r.x + r.length - 1);
    auto* pixels = reinterpret_cast<uint32_t*>(bits);
    const GPlotLayerT::PixelT* p = layer.pixels.data();
    const size_t n = layer.pixels.size();
    const uint32_t w = uint32_t(layer.widthPx);
    if (ink)
        for (size_t i = 0; i < n; ++i) ink->MarkRow(int(p[i].index / w), int(p[i].index % w), int(p[i].index % w));
    if (stride == qsizetype(layer.widthPx) * 4) {
        // One store each, nothing to decide per pixel.
        if (clear)
            for (size_t i = 0; i < n; ++i) pixels[p[i].index] = 0;
        else
            for (size_t i = 0; i < n; ++i) pixels[p[i].index] = p[i].argb;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        auto* row = reinterpret_cast<uint32_t*>(bits + qsizetype(p[i].index / w) * stride);
        row[p[i].index % w] = clear ? 0u : p[i].argb;
    }
}

// A transparent image over zeroed memory as the system hands it out: only the pages of the rows drawn on
// are ever touched (a fill would fault in and clear every page of a screen-sized image once more). The
// device's layer memory is taken again when the image fits in it: it is all zero between keepings.
std::unique_ptr<QImage> transparentImage(GPlot* dev, const QSize& size) {
    if (size.isEmpty()) return nullptr;
    const qsizetype stride = qsizetype(size.width()) * 4;
    const size_t need = size_t(size.height()) * size_t(stride);
    dev->layer.reset();
    if (!dev->layerBits || dev->layerBytes < need) {
        dev->layerBits.reset();
        dev->layerBytes = 0;
        dev->layerBits.reset(static_cast<uchar*>(std::calloc(size_t(size.height()), size_t(stride))));
        if (!dev->layerBits) return nullptr;
        dev->layerBytes = need;
    }
    auto image = std::make_unique<QImage>(dev->layerBits.get(), size.width(), size.height(), stride,
                                          QImage::Format_ARGB32_Premultiplied);
    if (image->isNull()) return nullptr;
    return image;
}

} // namespace

void GPlot::dropLayer() {
    if (!layerOn) return;
    layerOn = false;
    // Partly covered pixels blend onto the image as they would have been drawn there.
    if (!repoint(this, image.get())) return;
    if (!layerBounds.isEmpty()) {
        painter.save();
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(layerBounds.topLeft(), *layer, layerBounds);
        painter.restore();
        commitInk();
        ink.Mark(layerBounds);
        QPainter clear(layer.get());
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(layerBounds, Qt::transparent);
    }
    layerBounds = QRect();
}

bool gplot_begin_layer(GPlot* dev) {
    if (!dev || dev->kind != GPLOT_SCREEN || dev->vector || !dev->image || dev->recording || dev->layerOn ||
        !dev->ready || !dev->painter.isActive())
        return false;
    if (!dev->layer || dev->layer->size() != dev->image->size()) {
        dev->layer = transparentImage(dev, dev->image->size());
        if (!dev->layer) return false;
    }
    dev->layerBounds = QRect();
    dev->layerOn = true;
    if (!repoint(dev, dev->layer.get())) {
        dev->layerOn = false;
        repoint(dev, dev->image.get());
        return false;
    }
    return true;
}

std::shared_ptr<const GPlotLayerT> gplot_end_layer(GPlot* dev) {
    if (!dev || !dev->layerOn) return nullptr;
    dev->layerOn = false;
    auto kept = std::make_shared<GPlotLayerT>();
    kept->widthPx = dev->image->width();
    kept->heightPx = dev->image->height();
    const QRect bounds = dev->layerBounds & dev->layer->rect();
    if (!bounds.isEmpty() && !takeRuns(*dev->layer, bounds, *kept)) {
        // What can only be blended goes on the image as it is, and is not kept.
        dev->layerOn = true;
        dev->layerBounds = bounds;
        dev->dropLayer();
        return nullptr;
    }
    dev->layerBounds = QRect();
    if (!repoint(dev, dev->image.get())) return nullptr;
    putLayer(*dev->layer, *kept, true);
    GDirtyTilesC covered;
    covered.Reset(kept->widthPx, kept->heightPx, true);
    putLayer(*dev->image, *kept, false, &covered);
    kept->tiles = covered.MarkedRuns();
    kept->tileTableSize = covered.TableSize();
    dev->commitInk();
    dev->ink.MarkRuns(kept->tiles, kept->tileTableSize);
    return kept;
}

bool gplot_draw_layer(GPlot* dev, const GPlotLayerT& layer) {
    if (!dev || dev->kind != GPLOT_SCREEN || !dev->image || dev->recording || dev->layerOn || !dev->ready ||
        dev->image->width() != layer.widthPx || dev->image->height() != layer.heightPx)
        return false;
    putLayer(*dev->image, layer, false);
    dev->commitInk();
    dev->ink.MarkRuns(layer.tiles, layer.tileTableSize);
    return true;
}
