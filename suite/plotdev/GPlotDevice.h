// The device record behind a GPlot pointer: its output, world mapping, drawing state and call log.
#pragma once

#include "plotdev/GColumnRuns.h"
#include "plotdev/GDirtyTiles.h"
#include "plotdev/GPlot.h"
#include "plotdev/GSpanFill.h"
#include "plotdev/GThinLines.h"

#include <QBuffer>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPolygon>
#include <QString>
#include <QVector>
#include <cstdlib>
#include <memory>

class EmfPaintDevice;
class QPrinter;
class QSvgGenerator;
class QWidget;

class GPlot {
public:
    GPlot(int kind, bool vector);
    ~GPlot();

    // Starts painting on `target` with the world equal to the pixel rectangle.
    bool start(QPaintDevice* target, int widthPx, int heightPx, double ppiX, double ppiY);
    // A screen device takes a new backing image of that size; the world keeps its corners.
    bool resize(int widthPx, int heightPx);
    // Makes `image` an RGB32 image of that size (left unset) over the device's pixel buffer, which it
    // reuses when the image held it alone and it is large enough: a window's drawing area is made at the
    // size asked for and sized again when shown, and faulting in fresh pages for it costs more than
    // drawing the picture.
    bool makeImage(int widthPx, int heightPx);

    QPointF mapF(GPointT p) const { return {ox_ + sx_ * p.x, oy_ + sy_ * p.y}; }
    QPoint map(GPointT p) const;
    // map of `count` points, in one call for a polyline's thousands.
    void mapMany(const GPointT* points, QPoint* out, int count) const;
    double lengthScale() const; // pixels per world unit, for widths and sizes
    void updateMapping();

    // Sets pen, brush and composition from the state; false when nothing may be drawn now (not ready,
    // or XOR on a vector device).
    bool prepare(bool fill);
    int penWidthPx() const { return penWidthPxFor(st.lineWidth); }
    int penWidthPxFor(double lineWidth) const;
    QColor drawColor() const;

    // Strokes with the current line width: wide lines on raster devices become runs of thin lines,
    // since QPainter's wide-line stroker costs far more than the pixels it draws.
    void strokeLines(const QLine* lines, int count);
    void strokePolyline(const QPolygon& poly);
    // Sets `out` up to draw the pen's one-pixel lines itself; false when the painter has to (vector
    // output, the painter not on the raster target, XOR, dashes, a transform or a clip other than one
    // rectangle).
    bool thinLines(GThinLinesC& out);
    // The same for one-pixel lines drawn in XOR (thinLines refuses them): each line's pixels flipped.
    bool thinXorLines(GThinLinesC& out);
    // The pixels of the raster target the painter may set, for drawing straight into it: the target's
    // rectangle within the painter's clip; false when the painter is not on the target or its clip is
    // more than one rectangle.
    bool rasterBounds(QRect& bounds) const;

    template <typename... A> void record(const char* name, A... args) {
        if (recording) recordLine(name, {static_cast<long long>(args)...});
    }
    void recordLine(const char* name, std::initializer_list<long long> args, const char* text = nullptr);
    // Logs the call's count (entries, not points), then every point, then `extra` when given.
    void recordPoints(const char* name, long long count, const GPointT* points, int pointCount,
                      const long long* extra);

    int kind;
    bool vector;
    bool ready = false;
    QString path;
    std::unique_ptr<QImage> image;
    std::unique_ptr<QSvgGenerator> svg;
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter* printer = nullptr;
    std::unique_ptr<EmfPaintDevice> emf;
    std::unique_ptr<QPicture> picture;
    QPointer<QWidget> widget;
    QPainter painter;
    int widthPx = 0;
    int heightPx = 0;
    double ppiX = 96;
    double ppiY = 96;
    int32_t world[4] = {0, 0, 1, 1};
    GPlotStateT st;
    bool recording = false;
    std::vector<std::string> log;
    // Screen devices: frames being drawn now (nested), and whether the image was cleared for a frame
    // not drawn yet. While either holds, the image is not a finished picture (see gplot_begin_frame).
    // A repaint asked for while a frame is drawn is held back until it ends (repaintHeld).
    int frameDepth = 0;
    bool framePending = false;
    bool repaintHeld = false;
    // Layer keeping (GPlotLayer.cpp): while on, the painter draws on `layer`, a transparent image of the
    // device's size that is transparent again whenever keeping is off; `layerBounds` covers every pixel
    // drawn on it. `layerBits` (`layerBytes` long) is the zeroed memory under it, kept when the size
    // changes: all zero while keeping is off, it serves a layer of any size that fits in it, whose pages
    // are then not faulted in and cleared once more.
    std::unique_ptr<uchar, void (*)(void*)> layerBits{nullptr, std::free};
    size_t layerBytes = 0;
    std::unique_ptr<QImage> layer;
    bool layerOn = false;
    QRect layerBounds;
    // The raster image the painter draws on now.
    QImage* target() const { return layerOn ? layer.get() : image.get(); }
    // Ends keeping: the layer so far goes on the image, where drawing goes on.
    void dropLayer();

    // What may differ on `image` from its last whole clear (screen devices), for clears that write only
    // there. A drawing call marks the painter's clip at prepare() as pending; a call whose pixels were all
    // set by the thin-line writer or the monotone fill, which mark their own, drops that with
    // thinInkOnly(); every other way through the painter sets painterUsed.
    GDirtyTilesC ink;
    QRect pendingInk;
    bool painterUsed = false;
    void commitInk() {
        if (!pendingInk.isEmpty()) ink.Mark(pendingInk);
        pendingInk = QRect();
    }
    void thinInkOnly() {
        if (!painterUsed) pendingInk = QRect();
    }
    // What the painter draws next on the image stays within `r` widened by the pen.
    void markInk(const QRect& r) {
        const int pad = penWidthPx() + 1;
        if (!layerOn && image && painter.device() == image.get()) ink.Mark(r.adjusted(-pad, -pad, pad, pad));
    }
    // Clears `r` (pixels) to the background: on a screen image only where drawing happened since.
    void clearRect(const QRect& r);

    // Scratch of the monotone polygon fill, kept between calls.
    GSpanFillC spanFill;
    QVector<QRect> spanRects;
    // Scratch of a polyline mapped to pixels, kept between calls.
    QPolygon polylineScratch;

    struct PixelsT;

private:
    void strokeOffsetLines(const QLine* lines, int count, int width);
    void fillWideLines(const QLine* lines, int count, int width);

    double sx_ = 1, sy_ = -1, ox_ = 0, oy_ = 0;
    QVector<QLine> scratch_;
    QPolygon strandScratch_; // one strand of a wide polyline's stretch
    GColumnRunsC columnRuns_;
    // The pixels under `image` (each image over them holds a share, so that copies of it stay valid).
    std::shared_ptr<PixelsT> pixels_;
};
