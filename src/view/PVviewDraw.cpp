// Drawing through a view: the batch, the primitives, the attributes, clearing, erasing and clipping.
#include "model/PVworkPartsT.h"
#include "view/PVdrawBatch.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include "plotdev/GPlot.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// JoinBatch flushes once a count is above kFull, that is at kLimit entries; DrawPolygon flushes
// one entry earlier, at kFull.
constexpr int kFull = PVdrawBatchT::kLimit - 1;

GPointT g(const PVpointT& p) {
    return {p.x, p.y};
}

// For positive values halves round up: 2.4 gives 2 and 2.5 gives 3. Truncation goes towards zero,
// so -1.6 gives -1. The clamp comes first because casting a double outside the int32 range is
// undefined.
int32_t truncPlusHalf(double v) {
    return static_cast<int32_t>(std::clamp(std::trunc(v + 0.5), -2147483648.0, 2147483647.0));
}

// Marker types of the views and the device markers that draw them: 1-5 and 6-8 outlines, 9-13 filled
// shapes; every other type is a dot.
struct MarkerStyleT {
    int deviceMarker;
    bool filled;
};
// Indexed by marker type; entry 0 serves every dot. Type 6, for example, is device marker 5 in
// outline and type 9 is device marker 0 filled.
constexpr MarkerStyleT kMarkerStyles[14] = {
    {1, true},  {0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
    {6, false}, {7, false}, {0, true},  {1, true},  {2, true},  {3, true},  {4, true},
};
bool isDot(int32_t type) {
    return type < 1 || type > 13;
}

// Sets the device up for one marker type and answers the device size to draw it with.
int32_t prepareMarker(GPlot* dev, int32_t type, int32_t deviceSize, int32_t dotSize) {
    const MarkerStyleT s = isDot(type) ? kMarkerStyles[0] : kMarkerStyles[type];
    gplot_set_fill_pattern(dev, s.filled ? GPLOT_FILL_SOLID : GPLOT_FILL_NONE);
    gplot_set_marker(dev, s.deviceMarker);
    return isDot(type) ? dotSize : deviceSize;
}

} // namespace

// Width 3 at zoom 0.5 is 1.5 and rounds to 2; width 0 still gives 1.
int32_t PVviewC::DeviceLineWidth() const {
    return std::max(1, truncPlusHalf(static_cast<double>(static_cast<float>(lineWidth_) * zoom_)));
}

// Calls nest per view: the current view only counts one level more, and each level needs its own
// EndDrawBatch. Another view's call ends the open batch, however deep it was, and starts again at
// level 1.
void PVviewC::BeginDrawBatch() {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    if (b.current == this) {
        ++b.nesting;
        return;
    }
    // The flush must come before current changes, because it draws with the device and attributes
    // of the current view.
    FlushPrimitiveBatch();
    b.ClearAll(); // left over only when the old view's device went away: never to be drawn elsewhere
    b.current = this;
    b.nesting = 1;
}

// Answers the levels still open. At nesting 2 the call answers 1 and leaves everything waiting;
// the next one flushes and closes the batch. It also closes at once when another view has become
// current, which JoinBatch can bring about.
int PVviewC::EndDrawBatch() {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    if (b.nesting < 2 || b.current != this) {
        FlushPrimitiveBatch();
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
        return 0;
    }
    return --b.nesting;
}

// Apart from a marker's colour, attributes are not stored with what is waiting but read from the
// current view here, so setters such as SetLineWidth flush before they change a value. Markers are
// drawn first, then rectangles, then the list that kind names, whatever the order of the calls
// was.
void PVviewC::FlushPrimitiveBatch() {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    if (!b.current || !b.AnythingPending()) return;
    const PVviewC& v = *b.current;
    GPlot* dev = v.Device();
    // Without a live device everything stays in the batch; a view that takes the batch over then
    // discards it with ClearAll.
    if (!dev) return;
    gplot_set_foreground_color(dev, v.foreground_);
    gplot_set_background_color(dev, v.background_);
    gplot_set_line_width(dev, v.DeviceLineWidth());
    gplot_set_line_type(dev, v.lineType_);
    gplot_set_fill_pattern(dev, v.fill_);
    if (b.markerTotal > 0) {
        FlushMarkerBatch(dev);
        gplot_set_fill_pattern(dev, v.fill_); // the markers changed it; rectangles and polygons need it
    }
    if (!b.rects.empty()) {
        gplot_draw_rectangles_world(dev, b.rects.data(), static_cast<int>(b.rects.size()));
        b.rects.clear();
    }
    if (b.PrimitiveCount() >= 1) {
        switch (b.kind) {
        case PVdrawBatchT::SegmentsE:
            gplot_draw_segments_world(dev, b.segments.data(), static_cast<int>(b.segments.size()));
            break;
        case PVdrawBatchT::PolylineE:
            gplot_draw_lines_world(dev, b.polyline.data(), static_cast<int>(b.polyline.size()));
            break;
        case PVdrawBatchT::PolygonsE: {
            // The entries only point into the batch's own point lists, so those are cleared after
            // the device call and not before.
            std::vector<GPolygonT> entries;
            entries.reserve(b.polygons.size());
            for (std::vector<GPointT>& p : b.polygons)
                entries.push_back({p.data(), static_cast<int32_t>(p.size())});
            gplot_draw_polygons_world(dev, entries.data(), static_cast<int>(entries.size()));
            break;
        }
        case PVdrawBatchT::ArcsE:
            gplot_draw_arcs_world(dev, b.arcs.data(), static_cast<int>(b.arcs.size()));
            break;
        default:
            break;
        }
        b.ClearPrimitives();
    }
}

// Each record holds one type, size and colour with all its points and takes one drawing call.
void PVviewC::FlushMarkerBatch(GPlot* device) {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    const PVviewC* v = b.current;
    if (!v || !device) return;
    for (PVdrawBatchT::MarkerRecordT& rec : b.markers) {
        const int32_t size = rec.size < 0 ? v->defaultMarkerSize_ : rec.size;
        const int32_t deviceSize = truncPlusHalf(static_cast<double>(size) * v->zoom_);
        // A dot is as wide as the line but at least twice pixelSize_: line width 2 at zoom 1.5 is
        // 3, and with a pixelSize_ of 4 the dot is 8.
        const int32_t dotSize =
            std::max(truncPlusHalf(static_cast<double>(v->lineWidth_) * v->zoom_), 2 * v->pixelSize_);
        gplot_set_foreground_color(device, rec.color);
        const int32_t drawSize = prepareMarker(device, rec.type, deviceSize, dotSize);
        gplot_draw_markers_world(device, rec.points.data(), static_cast<int>(rec.points.size()), drawSize);
        if (!isDot(rec.type) && kMarkerStyles[rec.type].filled)
            gplot_set_fill_pattern(device, GPLOT_FILL_NONE);
    }
    // The records changed the device's colour, and the rectangles and primitives that
    // FlushPrimitiveBatch draws next need the view's.
    gplot_set_foreground_color(device, v->foreground_);
    b.markers.clear();
    b.markerTotal = 0;
}

// Steps of joining the batch that every batched primitive takes; false when no batch is open (the
// primitive is then drawn at once).
bool PVviewC::JoinBatch(int kind) {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    if (!b.current) return false;
    // These kinds add one entry per call, so their limits can be checked here; DrawTo,
    // DrawPolylineTo and DrawPolygon check their own lists.
    const bool countsFirst = kind == PVdrawBatchT::SegmentsE || kind == PVdrawBatchT::ArcsE ||
                             kind == PVdrawBatchT::MarkersE || kind == PVdrawBatchT::RectsE;
    if (countsFirst &&
        (b.PrimitiveCount() > kFull || static_cast<int>(b.rects.size()) > kFull || b.markerTotal > kFull))
        FlushPrimitiveBatch();
    // Another view's drawing takes the batch over: the old view's primitives are drawn with its
    // own attributes first, then this view becomes current. The nesting count is left alone.
    if (b.current != this) {
        FlushPrimitiveBatch();
        b.ClearAll(); // left over only when the old view's device went away
        b.current = this;
        b.kind = kind;
        return true;
    }
    // Segments, polylines, polygons and arcs wait one kind at a time, so a change of kind draws
    // the waiting ones first. An arc drawn after a line therefore lands on top of it.
    bool flush = false;
    switch (kind) {
    case PVdrawBatchT::SegmentsE:
        flush = b.kind > 1;
        break;
    case PVdrawBatchT::PolylineE:
    case PVdrawBatchT::PolygonsE:
    case PVdrawBatchT::ArcsE:
        flush = b.kind != 0 && b.kind != kind;
        break;
    default:
        break; // markers and rectangles have lists of their own
    }
    if (flush) {
        FlushPrimitiveBatch();
        b.kind = kind;
    }
    return true;
}

// Points are mapped when they are stored, so a later change of Port, Extent or Zoom does not move
// lines already waiting.
void PVviewC::StoreLine(const PVpointT& p1, const PVpointT& p2) {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    b.kind = PVdrawBatchT::SegmentsE;
    b.segments.push_back({g(PortToExtent(p1)), g(PortToExtent(p2))});
}

void PVviewC::StoreRect(const PVrectT& r) {
    const PVpointT a = PortToExtent({r.left, r.top});
    const PVpointT c = PortToExtent({r.right, r.bottom});
    // The mapping may turn the rectangle over, so the corners are sorted: (10, 80) and (50, 20)
    // are stored as 10, 20, 50, 80.
    PVdrawBatchT::Instance().rects.push_back(
        {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
}

void PVviewC::StoreArc(const PVpointT& centre, const PVpointT& start, double angle) {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    b.kind = PVdrawBatchT::ArcsE;
    // The factor is 1000 * 180 / pi, so the sweep is stored in thousandths of a degree, cut
    // towards zero: 1 radian gives 57295. The record has the start before the centre, the other
    // way round from the parameters.
    b.arcs.push_back({g(PortToExtent(start)), g(PortToExtent(centre)),
                      static_cast<int32_t>(std::trunc(angle * 57295.77951308232))});
}

// Callers must have checked Device(), which is not tested here. The device keeps the attributes of
// whatever was drawn last, perhaps for another view, so they are set before each drawing.
void PVviewC::DrawLineNow(const PVpointT& p1, const PVpointT& p2) {
    GPlot* dev = Device();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    gplot_draw_line_world(dev, g(PortToExtent(p1)), g(PortToExtent(p2)));
}

void PVviewC::DrawPixelRuns(const GPixelRunT* runs, int count) {
    GPlot* dev = Device();
    if (!dev || count < 1) return;
    FlushPrimitiveBatch();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    gplot_draw_pixel_runs(dev, runs, count);
}

void PVviewC::DrawRectNow(const PVrectT& r) {
    GPlot* dev = Device();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    gplot_draw_rectangle2_world(dev, g(PortToExtent({r.left, r.top})), g(PortToExtent({r.right, r.bottom})));
}

void PVviewC::DrawArcNow(const PVpointT& centre, const PVpointT& start, double angle) {
    GPlot* dev = Device();
    GPlotSaveDrawingStateHelper keep(dev);
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    gplot_draw_arc_world(dev, g(PortToExtent(start)), g(PortToExtent(centre)),
                         static_cast<int32_t>(std::trunc(angle * 57295.77951308232)));
}

void PVviewC::DrawPolygonNow(const std::vector<PVpointT>& points) {
    GPlot* dev = Device();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    // Sized to the polygon: a fixed buffer would overflow on long ones.
    std::vector<GPointT> mapped(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        mapped[i] = g(PortToExtent(points[i]));
    gplot_draw_polygon_world(dev, mapped.data(), static_cast<int>(mapped.size()));
}

// The sizes must be worked out as in FlushMarkerBatch, or a marker would change size when a batch
// is open. The line type is 0 whatever the view's own is.
void PVviewC::DrawMarkerNow(const PVpointT& p, int32_t type, int32_t size) {
    GPlot* dev = Device();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, 0);
    const int32_t pageSize = size < 0 ? defaultMarkerSize_ : size;
    const int32_t deviceSize = truncPlusHalf(static_cast<double>(pageSize) * zoom_);
    const int32_t dotSize = std::max(truncPlusHalf(static_cast<double>(lineWidth_) * zoom_), 2 * pixelSize_);
    const int32_t drawSize = prepareMarker(dev, type, deviceSize, dotSize);
    gplot_draw_marker_world(dev, g(PortToExtent(p)), drawSize);
    if (!isDot(type) && kMarkerStyles[type].filled) gplot_set_fill_pattern(dev, GPLOT_FILL_NONE);
}

void PVviewC::DrawLine(const PVpointT& p1, const PVpointT& p2) {
    if (!Device()) return;
    if (!JoinBatch(PVdrawBatchT::SegmentsE)) {
        DrawLineNow(p1, p2);
        return;
    }
    StoreLine(p1, p2);
}

// A waiting polyline ends here, since its next point would otherwise be joined to the old
// position. Moving to where the pen already is keeps the polyline going, so chained lines can
// share one device call.
void PVviewC::MoveTo(const PVpointT& p) {
    if (p == pen_) return;
    if (PVdrawBatchT::Instance().kind == PVdrawBatchT::PolylineE) FlushPrimitiveBatch();
    pen_ = p;
}

void PVviewC::DrawTo(const PVpointT& p) {
    GPlot* dev = Device();
    if (!dev) return;
    if (!JoinBatch(PVdrawBatchT::PolylineE)) {
        gplot_set_foreground_color(dev, foreground_);
        gplot_set_line_width(dev, DeviceLineWidth());
        gplot_set_line_type(dev, lineType_);
        gplot_move_to_world(dev, g(PortToExtent(pen_)));
        gplot_draw_to_world(dev, g(PortToExtent(p)));
        pen_ = p;
        return;
    }
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    // A full polyline is flushed and a new one begins at pen_, the last point drawn to, so the
    // line has no gap. The same happens after a flush for a changed colour or width.
    if (static_cast<int>(b.polyline.size()) > PVdrawBatchT::kLimit - 2) FlushPrimitiveBatch();
    b.kind = PVdrawBatchT::PolylineE;
    if (b.polyline.empty()) b.polyline.push_back(g(PortToExtent(pen_)));
    b.polyline.push_back(g(PortToExtent(p)));
    pen_ = p;
}

void PVviewC::DrawPolylineTo(const PVpointT* points, size_t count) {
    if (count == 0 || !Device()) return;
    if (!JoinBatch(PVdrawBatchT::PolylineE)) {
        for (size_t i = 0; i < count; ++i) DrawTo(points[i]);
        return;
    }
    // The batch fills and flushes at the same points as DrawTo one point at a time would.
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    for (size_t i = 0; i < count;) {
        if (static_cast<int>(b.polyline.size()) > PVdrawBatchT::kLimit - 2) FlushPrimitiveBatch();
        b.kind = PVdrawBatchT::PolylineE;
        if (b.polyline.empty()) b.polyline.push_back(g(PortToExtent(pen_)));
        const size_t at = b.polyline.size();
        // The test above leaves at no larger than kLimit - 2, so take is at least 1 and the loop
        // advances. Were kLimit 1000, 2500 points from an empty list would go as the pen position
        // plus 998, again 998, then 504.
        const size_t take = std::min(count - i, size_t(PVdrawBatchT::kLimit - 1) - at);
        b.polyline.resize(at + take);
        PortToExtentMany(points + i, b.polyline.data() + at, take);
        i += take;
        pen_ = points[i - 1];
    }
}

// True means drawn or stored, not necessarily on the device yet. Counts beyond int32 are refused
// because the device takes them as an int.
bool PVviewC::DrawPolygon(const std::vector<PVpointT>& points) {
    if (!Device()) return false;
    if (points.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    if (!JoinBatch(PVdrawBatchT::PolygonsE)) {
        DrawPolygonNow(points);
        return true;
    }
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    if (static_cast<int>(b.polygons.size()) >= kFull) FlushPrimitiveBatch();
    b.kind = PVdrawBatchT::PolygonsE;
    std::vector<GPointT> mapped(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        mapped[i] = g(PortToExtent(points[i]));
    b.polygons.push_back(std::move(mapped));
    return true;
}

// Part k ends where part k + 1 begins, so the parts write different elements of out and may run in
// any order. There must be room for count points.
void PVviewC::PortToExtentInParts(const PVpointT* points, GPointT* out, size_t count) const {
    constexpr int64_t kPartPoints = int64_t(1) << 16;
    const int parts = PVworkPartsT::Count(int64_t(count), kPartPoints);
    PVworkPartsT::Run(parts, [&](int k) {
        const int64_t a = PVworkPartsT::First(int64_t(count), parts, k, 1);
        const int64_t b = PVworkPartsT::First(int64_t(count), parts, k + 1, 1);
        PortToExtentMany(points + a, out + a, size_t(b - a));
    });
}

// Bypasses the batch: the points go straight to the device whether or not a batch is open, lines
// before polygons.
void PVviewC::DrawLinesAndPolygons(const PVpointT* ends, size_t lineCount, const PVpointT* points,
                                   size_t pointCount, const uint32_t* sizes, size_t count) {
    GPlot* dev = Device();
    if (!dev || (lineCount == 0 && count == 0)) return;
    FlushPrimitiveBatch();
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_background_color(dev, background_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    // Mapped and drawn up to a million points at a time into the same memory: mapping them all at once
    // filled tens of megabytes of fresh pages at every frame of a dense zoom, and each call starts the
    // threads that draw it.
    constexpr size_t kChunkPoints = size_t(1) << 20;
    static thread_local std::vector<GSegmentT> segments;
    static thread_local std::vector<GPointT> mapped;
    static thread_local std::vector<GPolygonT> entries;
    auto device = [&](const GSegmentT* s, size_t n, const GPolygonT* p, size_t m) {
        gplot_draw_thin_set_world(dev, s, static_cast<int>(n), p, static_cast<int>(m), &PVworkPartsT::Run,
                                  PVworkPartsT::Processors());
    };
    for (size_t from = 0; from < lineCount;) {
        // A line has two points, so a call takes at most 524288 lines: 1200000 lines go as 524288,
        // 524288 and 151424.
        const size_t n = std::min(lineCount - from, kChunkPoints / 2);
        segments.resize(n);
        // Fills the segments as if they were one array of 2n points, which holds only while
        // GSegmentT is exactly its two end points in order.
        PortToExtentInParts(ends + 2 * from, &segments.data()->a, 2 * n);
        device(segments.data(), n, nullptr, 0);
        from += n;
    }
    size_t from = 0, at = 0; // the points of the polygons gathered, [from, at)
    auto draw = [&] {
        if (entries.empty()) return;
        mapped.resize(at - from);
        PortToExtentInParts(points + from, mapped.data(), at - from);
        // The entries get their pointers only now because resizing mapped can move its memory.
        GPointT* next = mapped.data();
        for (GPolygonT& e : entries) {
            e.points = next;
            next += e.count;
        }
        device(nullptr, 0, entries.data(), entries.size());
        entries.clear();
        from = at;
    };
    entries.clear();
    // Polygons whose sizes run past the points are left out.
    for (size_t k = 0; k < count && sizes[k] <= pointCount - at; ++k) {
        entries.push_back({nullptr, static_cast<int32_t>(sizes[k])});
        at += sizes[k];
        // A polygon is never split, so a call can go past the limit: 1000000 points gathered plus
        // a polygon of 100000 are drawn together.
        if (at - from >= kChunkPoints) draw();
    }
    draw();
}

void PVviewC::DrawRect(const PVrectT& r) {
    if (!Device()) return;
    if (!JoinBatch(PVdrawBatchT::RectsE)) {
        DrawRectNow(r);
        return;
    }
    StoreRect(r);
}

void PVviewC::DrawArc(const PVpointT& centre, const PVpointT& start, double angle) {
    if (!Device()) return;
    if (!JoinBatch(PVdrawBatchT::ArcsE)) {
        DrawArcNow(centre, start, angle);
        return;
    }
    StoreArc(centre, start, angle);
}

void PVviewC::DrawMarker(const PVpointT& p, int32_t type, int32_t size) {
    if (!Device()) return;
    if (!JoinBatch(PVdrawBatchT::MarkersE)) {
        DrawMarkerNow(p, type, size);
        return;
    }
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    // Markers of one type, size and colour share a record, even when others were drawn in between.
    // Records are drawn in the order in which they were first needed.
    auto rec = std::find_if(b.markers.begin(), b.markers.end(), [&](const PVdrawBatchT::MarkerRecordT& m) {
        return m.type == type && m.size == size && m.color == foreground_;
    });
    if (rec == b.markers.end()) {
        b.markers.push_back({type, size, foreground_, {}});
        rec = b.markers.end() - 1;
        rec->points.reserve(64);
    }
    rec->points.push_back(g(PortToExtent(p)));
    ++b.markerTotal;
}

void PVviewC::DrawPixmap(const PVpointT& topLeft, const QPixmap& pixmap) {
    GPlot* dev = Device();
    if (!dev) return;
    QPainter* painter = gwinqt_getPainter(dev);
    if (!painter) return;
    const GPointT d = gplot_world_to_device(dev, g(PortToExtent(topLeft)));
    const QRect window = painter->window();
    const bool viewTransform = painter->viewTransformEnabled();
    const QTransform transform = painter->transform();
    // The point is already in device pixels, so the painter's own transformations are switched off
    // while drawing and put back afterwards. The pixmap keeps its pixel size whatever the zoom.
    painter->setViewTransformEnabled(false);
    painter->setTransform(QTransform());
    painter->drawPixmap(d.x, d.y, pixmap.width(), pixmap.height(), pixmap);
    painter->setTransform(transform);
    painter->setViewTransformEnabled(viewTransform);
    // setWindow switches the view transformation on, so it is called only where that was on
    // before.
    if (viewTransform) painter->setWindow(window);
}

bool PVviewC::BeginLayer() {
    GPlot* dev = Device();
    if (!dev) return false;
    // What was drawn before belongs to the device, not to the layer.
    FlushPrimitiveBatch();
    return gplot_begin_layer(dev);
}

std::shared_ptr<const GPlotLayerT> PVviewC::EndLayer() {
    GPlot* dev = Device();
    if (!dev) return nullptr;
    FlushPrimitiveBatch();
    return gplot_end_layer(dev);
}

bool PVviewC::DrawLayer(const GPlotLayerT& layer) {
    GPlot* dev = Device();
    if (!dev) return false;
    FlushPrimitiveBatch();
    return gplot_draw_layer(dev, layer);
}

void PVviewC::SetForegroundColor(int32_t color) {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    // Markers keep the colour they were drawn with, so only other pending primitives need the flush.
    if (color != foreground_ && b.current == this && (b.PrimitivesPending() || !b.rects.empty()))
        FlushPrimitiveBatch();
    foreground_ = color;
}

void PVviewC::SetForegroundToWindowColor() {
    SetForegroundColor(pvs_view_global_default("WinFGColor", 0));
}

namespace {
// Stores an attribute, drawing what is pending first when the value changes on the current view.
void setFlushing(PVviewC* view, int32_t& field, int32_t value) {
    // An unchanged value needs no flush, so the batch can go on growing.
    if (value != field && PVdrawBatchT::Instance().current == view) PVviewC::FlushPrimitiveBatch();
    field = value;
}
} // namespace

void PVviewC::SetBackgroundColor(int32_t color) {
    setFlushing(this, background_, color);
}

void PVviewC::ResetBackgroundColor() {
    setFlushing(this, background_, storedBackground_);
}

void PVviewC::SetLineWidth(int32_t width) {
    setFlushing(this, lineWidth_, width);
}

void PVviewC::SetLineType(int32_t type) {
    setFlushing(this, lineType_, type);
}

void PVviewC::SetFillPattern(int32_t pattern) {
    setFlushing(this, fill_, pattern);
}

void PVviewC::SetFont(const StringC& name) {
    font_.name = name;
    // The record is looked up once, here; a finder installed later does not change this font until
    // it is set again.
    font_.table = pvs_view_find_font(name.c_str());
}

void PVviewC::SetDrawMode(int32_t mode) {
    if (mode != drawMode_) {
        // Mode 1 means XOR and any other value turns it off. The foreground colour handed over is
        // the one at this moment.
        if (GPlot* dev = Device()) gplot_set_xor_drawing_mode(dev, mode == 1 ? 1 : 0, foreground_);
    }
    drawMode_ = mode;
}

void PVviewC::ClearClipArea() {
    GPlot* dev = Device();
    if (!dev) return;
    // Drawing asked for before the clear must reach the device first, or a later flush would put
    // it on the cleared area.
    if (PVdrawBatchT::Instance().current) FlushPrimitiveBatch();
    gplot_set_xor_drawing_mode(dev, 0, background_);
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_set_background_color(dev, background_);
    gplot_clear_clip_world(dev);
}

void PVviewC::ClearRect(const PVrectT& r) {
    GPlot* dev = Device();
    if (!dev || (r.left == r.right && r.top == r.bottom)) return;
    if (PVdrawBatchT::Instance().current) FlushPrimitiveBatch();
    int32_t c[4];
    // The clip is read before clearing and put back at the end, or removed if there was none, so
    // the caller finds it as it was.
    const bool clipped = gplot_get_clip_world(dev, &c[0], &c[1], &c[2], &c[3]) == 1;
    const PVpointT a = PortToExtent({r.left, r.top});
    const PVpointT b = PortToExtent({r.right, r.bottom});
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_set_background_color(dev, background_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_xor_drawing_mode(dev, 0, background_);
    gplot_clear_rectangle2_world(dev, g(a), g(b));
    if (clipped)
        gplot_set_clip_world(dev, c[0], c[1], c[2], c[3]);
    else
        gplot_unset_clip_world(dev);
}

void PVviewC::EraseLine(const PVpointT& p1, const PVpointT& p2) {
    GPlot* dev = Device();
    if (!dev) return;
    // The line may still be waiting in this view's batch; erasing first would let it reappear at
    // the next flush.
    if (PVdrawBatchT::Instance().current == this) FlushPrimitiveBatch();
    gplot_set_foreground_color(dev, background_);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_fill_pattern(dev, fill_);
    const int32_t mode = drawMode_;
    // XOR would mix the background colour with the line instead of covering it. Going through
    // SetDrawMode keeps drawMode_ and the device in step.
    if (mode != 0) SetDrawMode(0);
    gplot_draw_line_world(dev, g(PortToExtent(p1)), g(PortToExtent(p2)));
    if (mode != 0) SetDrawMode(mode);
}

void PVviewC::EraseArc(const PVpointT& centre, const PVpointT& start, double angle) {
    GPlot* dev = Device();
    if (!dev) return;
    if (PVdrawBatchT::Instance().current == this) FlushPrimitiveBatch();
    GPlotSaveDrawingStateHelper keep(dev);
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    gplot_set_xor_drawing_mode(dev, 0, background_);
    gplot_set_foreground_color(dev, background_); // erasing draws in the page colour
    gplot_set_fill_pattern(dev, fill_);
    gplot_draw_arc_world(dev, g(PortToExtent(start)), g(PortToExtent(centre)),
                         static_cast<int32_t>(std::trunc(angle * 57295.77951308232)));
}

bool PVviewC::ErasePolygon(const std::vector<PVpointT>& points) {
    GPlot* dev = Device();
    if (!dev) return false;
    if (PVdrawBatchT::Instance().current == this) FlushPrimitiveBatch();
    gplot_set_line_width(dev, DeviceLineWidth());
    gplot_set_line_type(dev, lineType_);
    // Solid whatever the view's pattern is, so the inside is erased along with the outline.
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_set_background_color(dev, background_);
    gplot_set_foreground_color(dev, background_); // erasing draws in the page colour
    gplot_set_xor_drawing_mode(dev, 0, background_);
    std::vector<GPointT> mapped(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        mapped[i] = g(PortToExtent(points[i]));
    gplot_draw_polygon_world(dev, mapped.data(), static_cast<int>(mapped.size()));
    return true;
}

void PVviewC::SetClipRect(const PVrectT& r) {
    GPlot* dev = Device();
    if (!dev) return;
    if (PVdrawBatchT::Instance().current) FlushPrimitiveBatch();
    // Clipping to the Extent keeps a page rectangle that reaches outside the view from letting
    // drawing through beyond it.
    const PVrectT c = ClipToExtent(PortRectToExtent(r));
    gplot_set_clip_world(dev, c.left, c.bottom - 1, c.right, c.top);
}

void PVviewC::SetExtentClip(bool on) {
    GPlot* dev = Device();
    if (!dev) return;
    if (PVdrawBatchT::Instance().current) FlushPrimitiveBatch();
    if (on)
        gplot_set_clip_world(dev, extent_.left, extent_.bottom, extent_.right, extent_.top);
    else
        gplot_unset_clip_world(dev);
}
