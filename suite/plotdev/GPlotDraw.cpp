// The drawing primitives: lines, polylines, polygons, rectangles, arcs and markers in world coordinates.
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPlotStyles.h"
#include "plotdev/GSpanFill.h"
#include "plotdev/GThinBands.h"
#include "plotdev/GThinLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QPolygon mapPoints(const GPlot* dev, const GPointT* points, int count) {
    QPolygon poly(count);
    dev->mapMany(points, poly.data(), count);
    return poly;
}

// On a raster image with a solid fill, a long x-monotone outline (a trace's envelope) is filled as
// rectangles of pixel rows; false when the general fill has to do it.
bool fillMonotone(GPlot* dev, const QPolygon& poly) {
    if (poly.size() < GSpanFillC::kMinVertices || dev->vector || !dev->image || dev->st.xorOn) return false;
    QPainter& p = dev->painter;
    QRect bounds;
    if (!dev->rasterBounds(bounds) || p.brush().style() != Qt::SolidPattern ||
        !p.combinedTransform().isIdentity())
        return false;
    if (!dev->spanFill.Decompose(poly, bounds, dev->spanRects)) return false;
    if (!dev->spanRects.isEmpty()) {
        const QPen pen = p.pen();
        p.setPen(Qt::NoPen);
        p.drawRects(dev->spanRects.constData(), dev->spanRects.size());
        p.setPen(pen);
        if (!dev->layerOn)
            for (const QRect& r : dev->spanRects) dev->ink.Mark(r);
    }
    return true;
}

// Fills with the fill pattern (when there is one), then strokes the closed outline.
void drawClosed(GPlot* dev, const QPolygon& poly) {
    if (poly.size() < 2) return;
    const bool filled = dev->st.fill != GPLOT_FILL_NONE;
    if (filled && fillMonotone(dev, poly)) {
        if (dev->penWidthPx() <= 1) {
            GThinLinesC thin;
            if (dev->thinLines(thin)) {
                thin.Polyline(poly.constData(), poly.size(), true);
                return;
            }
            dev->markInk(poly.boundingRect());
            const QBrush brush = dev->painter.brush();
            dev->painter.setBrush(Qt::NoBrush);
            dev->painter.drawPolygon(poly);
            dev->painter.setBrush(brush);
            return;
        }
        QPolygon closed = poly;
        closed << poly.first();
        dev->strokePolyline(closed);
        return;
    }
    // The painter's fill and outline stay within the polygon's box widened by the pen.
    dev->markInk(poly.boundingRect());
    if (dev->penWidthPx() <= 1 || dev->vector) {
        if (!filled) dev->painter.setBrush(Qt::NoBrush);
        dev->painter.drawPolygon(poly);
        return;
    }
    if (filled) {
        const QPen pen = dev->painter.pen();
        dev->painter.setPen(Qt::NoPen);
        dev->painter.drawPolygon(poly);
        dev->painter.setPen(pen);
    }
    QPolygon closed = poly;
    closed << poly.first();
    dev->strokePolyline(closed);
}

void drawRect(GPlot* dev, const QRect& r) {
    if (dev->penWidthPx() <= 1 || dev->vector) {
        if (dev->st.fill == GPLOT_FILL_NONE) dev->painter.setBrush(Qt::NoBrush);
        dev->painter.drawRect(r);
        return;
    }
    drawClosed(dev, QPolygon(r, false));
}

// The arc as a pixel polyline, sampled finely enough for its pixel radius. Angles are taken on the
// device, so an arc turns the same way on the page whatever the direction of the world's y axis.
QPolygon arcPolyline(const GPlot* dev, const GArcT& a) {
    const QPointF c = dev->mapF(a.centre);
    const QPointF s = dev->mapF(a.start);
    const double r = std::hypot(s.x() - c.x(), s.y() - c.y());
    const double a0 = std::atan2(s.y() - c.y(), s.x() - c.x());
    const double sweep = a.sweep / 1000.0 * M_PI / 180.0;
    const int steps =
        std::clamp(static_cast<int>(std::abs(sweep) * std::sqrt(std::max(r, 1.0)) * 2), 4, 4096);
    QPolygon poly(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = a0 + sweep * i / steps;
        poly[i] = QPoint(static_cast<int>(std::lround(c.x() + r * std::cos(t))),
                         static_cast<int>(std::lround(c.y() + r * std::sin(t))));
    }
    return poly;
}

void drawArc(GPlot* dev, const GArcT& a) {
    QPolygon poly = arcPolyline(dev, a);
    if (dev->st.fill != GPLOT_FILL_NONE) {
        QPolygon area = poly;
        if (std::abs(a.sweep) < 360000) area << dev->map(a.centre); // a pie
        const QPen pen = dev->painter.pen();
        dev->painter.setPen(Qt::NoPen);
        dev->painter.drawPolygon(area);
        dev->painter.setPen(pen);
    }
    dev->strokePolyline(poly);
}

void drawMarkers(GPlot* dev, const GPointT* points, int count, int size) {
    const GMarkerShapeT& shape = gplot_marker_shape(dev->st.marker);
    const double s = std::max(1.0, size * dev->lengthScale());
    QPolygon outline(shape.outline.size());
    for (int i = 0; i < outline.size(); ++i)
        outline[i] = QPoint(static_cast<int>(std::lround(shape.outline[i].x() * s)),
                            static_cast<int>(std::lround(shape.outline[i].y() * s)));
    if (!shape.closed) {
        QVector<QLine> lines;
        lines.reserve(count * outline.size() / 2);
        for (int i = 0; i < count; ++i) {
            const QPoint c = dev->map(points[i]);
            for (int k = 0; k + 1 < outline.size(); k += 2)
                lines.append(QLine(outline[k] + c, outline[k + 1] + c));
        }
        dev->strokeLines(lines.constData(), lines.size());
        return;
    }
    for (int i = 0; i < count; ++i)
        drawClosed(dev, outline.translated(dev->map(points[i])));
}

} // namespace

void gplot_draw_line_world(GPlot* dev, GPointT p1, GPointT p2) {
    if (!dev) return;
    dev->record("draw_line_world", p1.x, p1.y, p2.x, p2.y);
    if (!dev->prepare(false)) return;
    const QLine line(dev->map(p1), dev->map(p2));
    dev->strokeLines(&line, 1);
    dev->thinInkOnly();
    dev->st.pen = p2;
}

void gplot_draw_segments_world(GPlot* dev, const GSegmentT* segments, int count) {
    if (!dev || count < 1) return;
    dev->recordPoints("draw_segments_world", count, &segments->a, 2 * count, nullptr);
    if (!dev->prepare(false)) return;
    constexpr int kChunk = 16384;
    QVector<QLine> lines(std::min(count, kChunk));
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
        QLine* out = lines.data();
        for (int i = 0; i < n; ++i)
            out[i] = QLine(dev->map(segments[start + i].a), dev->map(segments[start + i].b));
        dev->strokeLines(out, n);
    }
    dev->thinInkOnly();
}

void gplot_move_to_world(GPlot* dev, GPointT p) {
    if (!dev) return;
    dev->record("move_to_world", p.x, p.y);
    dev->st.pen = p;
}

void gplot_draw_to_world(GPlot* dev, GPointT p) {
    if (!dev) return;
    dev->record("draw_to_world", p.x, p.y);
    const GPointT from = dev->st.pen;
    dev->st.pen = p;
    if (!dev->prepare(false)) return;
    const QLine line(dev->map(from), dev->map(p));
    dev->strokeLines(&line, 1);
    dev->thinInkOnly();
}

void gplot_draw_lines_world(GPlot* dev, const GPointT* points, int count) {
    if (!dev || count < 1) return;
    dev->recordPoints("draw_lines_world", count, points, count, nullptr);
    dev->st.pen = points[count - 1];
    if (count < 2 || !dev->prepare(false)) return;
    // A trace's polyline of thousands of points, mapped into the same memory every frame.
    QPolygon& poly = dev->polylineScratch;
    poly.resize(count);
    dev->mapMany(points, poly.data(), count);
    dev->strokePolyline(poly);
    dev->thinInkOnly();
}

void gplot_draw_polygon_world(GPlot* dev, const GPointT* points, int count) {
    if (!dev || count < 1) return;
    dev->recordPoints("draw_polygon_world", count, points, count, nullptr);
    if (!dev->prepare(true)) return;
    drawClosed(dev, mapPoints(dev, points, count));
    dev->thinInkOnly();
}

namespace {

// From this many outlines in one call, small ones are written as pixels (drawSmallFilled).
constexpr int kSmallFilledFrom = 16;

// Many small outlines filled in their pen's colour on an image with a hairline pen (a noisy trace's
// line ends cut at the plot's edges come by the hundred thousand): each fill's rows of pixels and its
// outline are written straight into the image, as a long envelope's are, without the painter's set-up
// for every one. The pixels are the painter's: those whose centres lie inside, then the outline. False
// when the painter has to draw them.
bool drawSmallFilled(GPlot* dev, const GPolygonT* polygons, int count) {
    if (count < kSmallFilledFrom || dev->penWidthPx() > 1 || dev->st.fill == GPLOT_FILL_NONE ||
        dev->painter.brush().style() != Qt::SolidPattern || dev->painter.brush().color() != dev->painter.pen().color())
        return false;
    QRect bounds;
    GThinLinesC thin;
    if (!dev->rasterBounds(bounds) || !dev->thinLines(thin)) return false;
    std::vector<GPixelRunT> runs;
    QPolygon poly;
    for (int i = 0; i < count; ++i) {
        const int n = polygons[i].count;
        if (!polygons[i].points || n <= 0) continue;
        poly.resize(n);
        dev->mapMany(polygons[i].points, poly.data(), n);
        // All of it on one point: the painter draws nothing there.
        if (std::all_of(poly.cbegin(), poly.cend(), [&](const QPoint& q) { return q == poly.first(); })) continue;
        runs.clear();
        const bool monotone = n < GSpanFillC::kMinVertices && dev->spanFill.ForEachColumn(poly, bounds, [&](int x, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                runs.push_back({y, x, 1});
        });
        if (!monotone) {
            drawClosed(dev, poly);
            continue;
        }
        thin.Runs(runs.data(), int(runs.size()));
        thin.Polyline(poly.constData(), poly.size(), true);
    }
    return true;
}

} // namespace

void gplot_draw_polygons_world(GPlot* dev, const GPolygonT* polygons, int count) {
    if (!dev || count < 1) return;
    dev->record("draw_polygons_world", count);
    for (int i = 0; i < count; ++i)
        dev->recordPoints("  polygon", polygons[i].count, polygons[i].points, polygons[i].count, nullptr);
    if (!dev->prepare(true)) return;
    if (drawSmallFilled(dev, polygons, count)) {
        dev->thinInkOnly();
        return;
    }
    for (int i = 0; i < count; ++i)
        if (polygons[i].points && polygons[i].count > 0)
            drawClosed(dev, mapPoints(dev, polygons[i].points, polygons[i].count));
    dev->thinInkOnly();
}

void gplot_draw_thin_set_world(GPlot* dev, const GSegmentT* segments, int segmentCount, const GPolygonT* polygons,
                               int polygonCount, GPartsRunT run, int processors) {
    if (!dev) return;
    segmentCount = std::max(segmentCount, 0), polygonCount = std::max(polygonCount, 0);
    // What the bands cannot take is drawn, and recorded, as the two calls it stands for.
    auto apart = [&] {
        if (segmentCount > 0) gplot_draw_segments_world(dev, segments, segmentCount);
        if (polygonCount > 0) gplot_draw_polygons_world(dev, polygons, polygonCount);
    };
    const bool fill = polygonCount > 0;
    if (dev->recording || segmentCount + polygonCount == 0 || !dev->prepare(fill)) return apart();
    QRect bounds;
    GThinLinesC thin;
    const QPainter& p = dev->painter;
    if (fill && (dev->st.fill == GPLOT_FILL_NONE || p.brush().style() != Qt::SolidPattern ||
                 p.brush().color() != p.pen().color()))
        return apart();
    if (dev->penWidthPx() > 1 || !dev->rasterBounds(bounds) || !dev->thinLines(thin)) return apart();
    // Into memory kept from call to call: a dense zoom brings a few hundred thousand figures a frame.
    static thread_local std::vector<QPoint> segmentPixels, pointPixels;
    static thread_local std::vector<int32_t> sizes;
    static thread_local std::vector<int> painterPolygons;
    static thread_local std::vector<size_t> offsets;
    segmentPixels.resize(size_t(segmentCount) * 2);
    sizes.resize(size_t(polygonCount));
    offsets.resize(size_t(polygonCount) + 1);
    offsets[0] = 0;
    for (int i = 0; i < polygonCount; ++i) {
        sizes[size_t(i)] = polygons[i].points ? std::max(polygons[i].count, 0) : 0;
        offsets[size_t(i) + 1] = offsets[size_t(i)] + size_t(sizes[size_t(i)]);
    }
    pointPixels.resize(offsets.back());
    // Mapped in parts side by side too: a dense zoom's millions of points.
    constexpr int kMapPart = 1 << 16;
    const int parts = run ? std::clamp((segmentCount + polygonCount) / kMapPart, 1, std::max(processors, 1)) : 1;
    // The parts read this thread's memory through pointers: by name, each part's thread would find its own.
    QPoint* const segmentsOut = segmentPixels.data();
    QPoint* const pointsOut = pointPixels.data();
    const int32_t* const pointCounts = sizes.data();
    const size_t* const firstPoints = offsets.data();
    auto map = [=](int k) {
        const int64_t s0 = int64_t(segmentCount) * k / parts, s1 = int64_t(segmentCount) * (k + 1) / parts;
        if (s1 > s0) dev->mapMany(&segments[s0].a, segmentsOut + 2 * s0, int(2 * (s1 - s0)));
        const int64_t p0 = int64_t(polygonCount) * k / parts, p1 = int64_t(polygonCount) * (k + 1) / parts;
        for (int64_t i = p0; i < p1; ++i)
            if (pointCounts[i] > 0) dev->mapMany(polygons[i].points, pointsOut + firstPoints[i], pointCounts[i]);
    };
    if (parts > 1)
        run(parts, map);
    else
        map(0);
    GThinBandsC::FiguresT figures;
    figures.segments = segmentPixels.data(), figures.segmentCount = segmentCount;
    figures.points = pointPixels.data(), figures.sizes = sizes.data(), figures.polygonCount = polygonCount;
    GThinBandsC::Draw(thin, bounds & dev->target()->rect(), figures, run, processors, painterPolygons);
    for (int i : painterPolygons)
        drawClosed(dev, mapPoints(dev, polygons[i].points, polygons[i].count));
    dev->thinInkOnly();
}

void gplot_draw_rectangle2_world(GPlot* dev, GPointT c1, GPointT c2) {
    if (!dev) return;
    dev->record("draw_rectangle2_world", c1.x, c1.y, c2.x, c2.y);
    if (!dev->prepare(true)) return;
    drawRect(dev, QRect(dev->map(c1), dev->map(c2)).normalized().adjusted(0, 0, -1, -1));
}

void gplot_draw_rectangles_world(GPlot* dev, const GRectT* rects, int count) {
    if (!dev || count < 1) return;
    dev->recordPoints("draw_rectangles_world", count, reinterpret_cast<const GPointT*>(rects), 2 * count,
                      nullptr);
    if (!dev->prepare(true)) return;
    if (dev->penWidthPx() <= 1 || dev->vector) {
        QVector<QRect> out(count);
        for (int i = 0; i < count; ++i)
            out[i] = QRect(dev->map({rects[i].xmin, rects[i].ymin}), dev->map({rects[i].xmax, rects[i].ymax}))
                         .normalized()
                         .adjusted(0, 0, -1, -1);
        if (dev->st.fill == GPLOT_FILL_NONE) dev->painter.setBrush(Qt::NoBrush);
        dev->painter.drawRects(out.constData(), count);
        return;
    }
    for (int i = 0; i < count; ++i)
        drawRect(dev,
                 QRect(dev->map({rects[i].xmin, rects[i].ymin}), dev->map({rects[i].xmax, rects[i].ymax}))
                     .normalized()
                     .adjusted(0, 0, -1, -1));
}

void gplot_draw_arc_world(GPlot* dev, GPointT start, GPointT centre, int32_t sweep) {
    if (!dev) return;
    dev->record("draw_arc_world", start.x, start.y, centre.x, centre.y, sweep);
    if (!dev->prepare(true)) return;
    drawArc(dev, GArcT{start, centre, sweep});
}

void gplot_draw_arcs_world(GPlot* dev, const GArcT* arcs, int count) {
    if (!dev || count < 1) return;
    dev->record("draw_arcs_world", count);
    for (int i = 0; i < count; ++i)
        dev->record("  arc", arcs[i].start.x, arcs[i].start.y, arcs[i].centre.x, arcs[i].centre.y,
                    arcs[i].sweep);
    if (!dev->prepare(true)) return;
    for (int i = 0; i < count; ++i)
        drawArc(dev, arcs[i]);
}

void gplot_draw_marker_world(GPlot* dev, GPointT p, int size) {
    if (!dev) return;
    dev->record("draw_marker_world", p.x, p.y, size);
    if (!dev->prepare(true)) return;
    drawMarkers(dev, &p, 1, size);
}

void gplot_draw_markers_world(GPlot* dev, const GPointT* points, int count, int size) {
    if (!dev || count < 1) return;
    const long long logged = size;
    dev->recordPoints("draw_markers_world", count, points, count, &logged);
    if (!dev->prepare(true)) return;
    drawMarkers(dev, points, count, size);
}

void gplot_draw_pixel_runs(GPlot* dev, const GPixelRunT* runs, int count) {
    if (!dev || count < 1) return;
    dev->record("draw_pixel_runs", count);
    if (!dev->prepare(false)) return;
    GThinLinesC thin;
    if (dev->thinLines(thin)) {
        thin.Runs(runs, count);
        dev->thinInkOnly();
        return;
    }
    // Elsewhere (XOR, a translucent pen, a painter that is not the image's own) each run is a rectangle
    // one pixel high in the pen's colour, through the painter's state.
    const QPen pen = dev->painter.pen();
    const QBrush brush = dev->painter.brush();
    dev->painter.setPen(Qt::NoPen);
    dev->painter.setBrush(pen.color());
    for (int i = 0; i < count; ++i)
        if (runs[i].length > 0) dev->painter.drawRect(QRect(runs[i].x, runs[i].y, runs[i].length, 1));
    dev->painter.setBrush(brush);
    dev->painter.setPen(pen);
}
