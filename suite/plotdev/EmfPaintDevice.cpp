/*
 * Turns painter calls into the bytes of an enhanced metafile held in memory. The engine notes pen,
 * brush and transform as they change, maps geometry to device pixels itself and appends records to
 * a body, selecting pen and brush just before a shape needs them. The header holds the total size
 * and record count, so end() makes it last and puts it in front. The device tells Qt its size and
 * resolution and hands out or saves the bytes that end() has put together.
 */
#include "plotdev/EmfPaintDevice.h"

#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// Record types of the format.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_STRETCHDIBITS = 81,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYGON16 = 91,
};
// The top bit marks a stock object: it needs no create record and cannot collide with the table
// indexes 1 and 2.
constexpr uint32_t kNullBrush = 0x80000005;
constexpr uint32_t kNullPen = 0x80000008;

// One record being put together: type, size, then the fields in little-endian order, chained in
// the order the format lays them out. finish() comes last, because the size is known only then;
// until that call the field holds 0.
class RecordT {
public:
    explicit RecordT(uint32_t type) { u32(type).u32(0); }
    RecordT& u32(uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    RecordT& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    RecordT& i16(int16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    // Pads to a multiple of four and writes the size field.
    QByteArray finish() {
        while (bytes.size() % 4)
            bytes.append('\0');
        qToLittleEndian(static_cast<uint32_t>(bytes.size()), bytes.data() + 4);
        return bytes;
    }
    QByteArray bytes;
};

// Red goes into the lowest byte and alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
uint32_t colorRef(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

// Rounds to the nearest integer and stops at the 16-bit limits, so 40000 becomes 32767 instead of
// wrapping round to a negative coordinate.
int16_t clamp16(double v) {
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

class EmfPaintEngine : public QPaintEngine {
public:
    // Declaring both transform features leaves the mapping to this engine: points and rectangles
    // arrive in logical coordinates, and each draw method applies xf_ itself.
    EmfPaintEngine(int w, int h, double dpi)
        : QPaintEngine(QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform), w_(w), h_(h),
          dpi_(dpi) {}

    // Starts a new body but leaves file_ alone, so data() still answers the previous picture until
    // end() replaces it.
    bool begin(QPaintDevice*) override {
        body_.clear();
        records_ = 0;
        penMade_ = brushMade_ = penSelected_ = brushSelected_ = false;
        clipSaved_ = false;
        add(RecordT(EMR_SETBKMODE).u32(1).finish()); // transparent
        return true;
    }

    bool end() override {
        if (clipSaved_) add(RecordT(EMR_RESTOREDC).i32(-1).finish());
        releaseAll();
        // The last field repeats the record's own size, 8 bytes of type and size plus three fields
        // of 4, which makes 20.
        add(RecordT(EMR_EOF).u32(0).u32(16).u32(20).finish());
        // header() reads the body's length and the record count, so it has to run after the end
        // record was added.
        file_ = header() + body_;
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush) brush_ = state.brush();
        // Taken over before the clip is handled, since updateClip maps the clip region with xf_.
        if (state.state() & QPaintEngine::DirtyTransform) xf_ = state.transform();
        if (state.state() &
            (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipEnabled))
            updateClip(state);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count < 2) return;
        QPolygonF poly(count);
        for (int i = 0; i < count; ++i)
            poly[i] = xf_.map(points[i]);
        if (mode == PolylineMode) {
            selectPen();
            selectBrush(false);
            add(points16(EMR_POLYLINE16, poly));
            return;
        }
        selectPen();
        selectBrush(true);
        // 2 fills by winding, 1 by alternation. ConvexMode goes with 1: a convex outline has no
        // crossing edges, so both rules fill the same area.
        add(RecordT(EMR_SETPOLYFILLMODE).u32(mode == WindingMode ? 2 : 1).finish());
        add(points16(EMR_POLYGON16, poly));
    }

    void drawPath(const QPainterPath& path) override {
        // Mapped first and flattened afterwards, so that curves are split finely enough for their
        // size in device pixels.
        const QList<QPolygonF> polys = xf_.map(path).toSubpathPolygons();
        if (polys.isEmpty()) return;
        // The subpaths are filled together in one record, as the fill rule has to see them all:
        // the hole of a ring would be filled if its two outlines were drawn separately. The null
        // pen keeps this step from stroking the edges that close open subpaths.
        if (brush_.style() != Qt::NoBrush) {
            selectPen(false);
            selectBrush(true);
            add(RecordT(EMR_SETPOLYFILLMODE).u32(path.fillRule() == Qt::WindingFill ? 2 : 1).finish());
            add(polyPolygon(polys));
        }
        if (pen_.style() != Qt::NoPen) {
            selectPen();
            selectBrush(false);
            // Strokes go out as polylines, so an open subpath stays open.
            for (const QPolygonF& p : polys)
                add(points16(EMR_POLYLINE16, p));
        }
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        // RGB32 has 4 bytes per pixel, so scan lines carry no padding and can be copied as they
        // are.
        const QImage img = pm.copy(sr.toRect()).toImage().convertToFormat(QImage::Format_RGB32);
        // Rounded outwards to whole pixels: a span from 0.5 to 10.2 becomes 0 to 11, a width of
        // 11.
        const QRect dest = xf_.mapRect(r).toAlignedRect();
        RecordT rec(EMR_STRETCHDIBITS);
        rec.i32(dest.left()).i32(dest.top()).i32(dest.right()).i32(dest.bottom());
        rec.i32(dest.left()).i32(dest.top()).i32(0).i32(0).i32(img.width()).i32(img.height());
        // 80 bytes precede the bitmap header: 8 of type and size, 16 of bounds and 14 fields of 4.
        // The pixels follow the 40-byte header at offset 120.
        const uint32_t headerOffset = 80, headerSize = 40;
        const uint32_t bitsSize = img.width() * img.height() * 4;
        rec.u32(headerOffset).u32(headerSize).u32(headerOffset + headerSize).u32(bitsSize);
        rec.u32(0).u32(0x00CC0020).i32(dest.width()).i32(dest.height()); // DIB_RGB_COLORS, SRCCOPY
        // The negative height declares the rows top-down, matching the order in which the loop
        // below appends them.
        rec.u32(40)
            .i32(img.width())
            .i32(-img.height())
            .i16(1)
            .i16(32)
            .u32(0)
            .u32(bitsSize)
            .i32(0)
            .i32(0)
            .u32(0)
            .u32(0);
        for (int y = 0; y < img.height(); ++y)
            rec.bytes.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4);
        add(rec.finish());
    }

    const QByteArray& file() const { return file_; }
    // Adds the header, which is built outside add() and so is not in records_.
    int records() const { return records_ + 1; }

private:
    // The body grows only here, which keeps records_ in step with it for the header.
    void add(const QByteArray& rec) {
        body_ += rec;
        ++records_;
    }

    // The pen is object 1 and the brush object 2; an object is replaced only after the stock object took
    // its place in the device context, so no selected object is ever deleted.
    void selectPen(bool visible = true) {
        if (!visible || pen_.style() == Qt::NoPen) {
            selectStock(kNullPen, penSelected_);
            return;
        }
        // Indexed by the Qt style: 0 (no pen) gives 5, 1 (solid) gives 0, 2 (dash) gives 1. A
        // custom dash, 6, is drawn solid, and the min below keeps the index within the table.
        static const uint32_t styles[] = {5, 0, 1, 2, 3, 4, 0}; // Qt pen style to PS_*
        const uint32_t style = styles[std::min<int>(pen_.style(), 6)];
        // The square root of the determinant is the mean scale of the transform: scaled by 2
        // across and 8 down, a pen of 1.5 becomes 1.5 * 4 = 6.
        const int width = std::max(
            0, static_cast<int>(std::lround(pen_.widthF() * std::sqrt(std::abs(xf_.determinant())))));
        const uint32_t color = colorRef(pen_.color());
        if (penMade_ && penSelected_ && style == penKey_[0] && uint32_t(width) == penKey_[1] &&
            color == penKey_[2])
            return;
        selectStock(kNullPen, penSelected_);
        if (penMade_) add(RecordT(EMR_DELETEOBJECT).u32(1).finish());
        add(RecordT(EMR_CREATEPEN).u32(1).u32(style).i32(width).i32(0).u32(color).finish());
        add(RecordT(EMR_SELECTOBJECT).u32(1).finish());
        penMade_ = penSelected_ = true;
        penKey_[0] = style, penKey_[1] = width, penKey_[2] = color;
    }

    // Works like selectPen, with style, hatch and colour as the key that decides whether a new
    // brush is created.
    void selectBrush(bool visible) {
        if (!visible || brush_.style() == Qt::NoBrush) {
            selectStock(kNullBrush, brushSelected_);
            return;
        }
        // BS_SOLID 0 or BS_HATCHED 2 with a HS_* hatch.
        uint32_t style = 0, hatch = 0;
        switch (brush_.style()) {
        case Qt::HorPattern:
            style = 2, hatch = 0;
            break;
        case Qt::VerPattern:
            style = 2, hatch = 1;
            break;
        case Qt::FDiagPattern:
            style = 2, hatch = 2;
            break;
        case Qt::BDiagPattern:
            style = 2, hatch = 3;
            break;
        case Qt::CrossPattern:
            style = 2, hatch = 4;
            break;
        case Qt::DiagCrossPattern:
            style = 2, hatch = 5;
            break;
        // Patterns without a hatch of their own, gradients and textures among them, are filled
        // solid in the brush's colour.
        default:
            break;
        }
        const uint32_t color = colorRef(brush_.color());
        if (brushMade_ && brushSelected_ && style == brushKey_[0] && hatch == brushKey_[1] &&
            color == brushKey_[2])
            return;
        selectStock(kNullBrush, brushSelected_);
        if (brushMade_) add(RecordT(EMR_DELETEOBJECT).u32(2).finish());
        add(RecordT(EMR_CREATEBRUSHINDIRECT).u32(2).u32(style).u32(color).u32(hatch).finish());
        add(RecordT(EMR_SELECTOBJECT).u32(2).finish());
        brushMade_ = brushSelected_ = true;
        brushKey_[0] = style, brushKey_[1] = hatch, brushKey_[2] = color;
    }

    // Clearing the caller's flag makes the next selectPen or selectBrush with a visible style
    // create its object anew, even when the key is unchanged.
    void selectStock(uint32_t stock, bool& selected) {
        add(RecordT(EMR_SELECTOBJECT).u32(stock).finish());
        selected = false;
    }

    void releaseAll() {
        selectStock(kNullPen, penSelected_);
        selectStock(kNullBrush, brushSelected_);
        if (penMade_) add(RecordT(EMR_DELETEOBJECT).u32(1).finish());
        if (brushMade_) add(RecordT(EMR_DELETEOBJECT).u32(2).finish());
        penMade_ = brushMade_ = false;
    }

    // Keeps at most one saved context. The old clip is undone first, because the clip record can
    // only narrow what is in force: a larger new rectangle would otherwise stay cut to the old
    // one.
    void updateClip(const QPaintEngineState& state) {
        if (clipSaved_) {
            add(RecordT(EMR_RESTOREDC).i32(-1).finish());
            clipSaved_ = false;
        }
        if (!state.isClipEnabled() || state.clipOperation() == Qt::NoClip) return;
        // The region is reduced to its bounding rectangle within the page. One that misses the
        // page gives an empty rectangle, written as 0, 0, 0, 0, and nothing is drawn through it.
        const QRect r = xf_.mapRect(state.clipRegion().boundingRect()).intersected(QRect(0, 0, w_, h_));
        // Only stock objects are selected in the saved context, so restoring it never revives a deleted one.
        selectStock(kNullPen, penSelected_);
        selectStock(kNullBrush, brushSelected_);
        add(RecordT(EMR_SAVEDC).finish());
        // QRect's right and bottom are the last pixels inside, while the record wants the edge
        // after them: columns 0 to 99 are written as 0 and 100.
        add(RecordT(EMR_INTERSECTCLIPRECT)
                .i32(r.left())
                .i32(r.top())
                .i32(r.right() + 1)
                .i32(r.bottom() + 1)
                .finish());
        clipSaved_ = true;
    }

    static void bounds(RecordT& rec, const QRectF& b) {
        rec.i32(std::floor(b.left()))
            .i32(std::floor(b.top()))
            .i32(std::ceil(b.right()))
            .i32(std::ceil(b.bottom()));
    }

    static QByteArray points16(uint32_t type, const QPolygonF& poly) {
        RecordT rec(type);
        bounds(rec, poly.boundingRect());
        rec.u32(poly.size());
        for (const QPointF& p : poly)
            rec.i16(clamp16(p.x())).i16(clamp16(p.y()));
        return rec.finish();
    }

    // The format wants all point counts ahead of all points, hence the separate passes: outlines
    // of 5 and 4 points give 2, 9, then 5, 4, then the nine points.
    static QByteArray polyPolygon(const QList<QPolygonF>& polys) {
        RecordT rec(EMR_POLYPOLYGON16);
        QRectF b;
        uint32_t total = 0;
        for (const QPolygonF& p : polys) {
            b = b.united(p.boundingRect());
            total += p.size();
        }
        bounds(rec, b);
        rec.u32(polys.size()).u32(total);
        for (const QPolygonF& p : polys)
            rec.u32(p.size());
        for (const QPolygonF& p : polys)
            for (const QPointF& q : p)
                rec.i16(clamp16(q.x())).i16(clamp16(q.y()));
        return rec.finish();
    }

    QByteArray header() const {
        const QString desc = QStringLiteral("Plotview Server\0Page\0\0");
        RecordT rec(EMR_HEADER);
        rec.i32(0).i32(0).i32(w_ - 1).i32(h_ - 1); // bounds, device units
        // At 96 dpi, 960 pixels are 254 mm: 25400 in the frame's hundredths of a millimetre, 254
        // in the size field and 254000 in micrometres.
        const double mmPerPx = 25.4 / dpi_;
        rec.i32(0).i32(0).i32(std::lround(w_ * mmPerPx * 100)).i32(std::lround(h_ * mmPerPx * 100)); // frame
        // The fixed fields written below add up to 108 bytes, so a field added or removed there
        // has to change this number too.
        const uint32_t descOffset = 108;
        // Rounded up to four just as finish() pads, so headerSize agrees with the real record. The
        // text's 22 characters, inner nulls included, take 44 bytes and make the header 152.
        const uint32_t descBytes = (desc.size() * 2 + 3) / 4 * 4;
        const uint32_t headerSize = descOffset + descBytes;
        rec.u32(0x464D4520).u32(0x10000);
        // Three handles: the reserved entry 0, the pen and the brush.
        rec.u32(headerSize + body_.size()).u32(records_ + 1).i16(3).i16(0); // bytes, records, handles
        rec.u32(desc.size()).u32(descOffset).u32(0);
        rec.i32(w_).i32(h_).i32(std::lround(w_ * mmPerPx)).i32(std::lround(h_ * mmPerPx));
        rec.u32(0).u32(0).u32(0); // no pixel format, no OpenGL
        rec.i32(std::lround(w_ * mmPerPx * 1000)).i32(std::lround(h_ * mmPerPx * 1000)); // micrometres
        for (QChar c : desc)
            rec.i16(static_cast<int16_t>(c.unicode()));
        return rec.finish();
    }

    int w_, h_;
    double dpi_;
    QByteArray body_, file_;
    int records_ = 0;
    bool penMade_ = false, brushMade_ = false, penSelected_ = false, brushSelected_ = false;
    // What the last created pen (style, width, colour) and brush (style, hatch, colour) were made
    // from.
    uint32_t penKey_[3] = {0, 0, 0}, brushKey_[3] = {0, 0, 0};
    bool clipSaved_ = false;
    QPen pen_;
    QBrush brush_;
    QTransform xf_;
};

// The resolution is a divisor in header() and metric(), so it must not be zero.
EmfPaintDevice::EmfPaintDevice(int widthPx, int heightPx, double dpi)
    : width_(widthPx), height_(heightPx), dpi_(dpi),
      engine_(std::make_unique<EmfPaintEngine>(widthPx, heightPx, dpi)) {}

// Defined here because the unique_ptr needs the complete engine class to delete it.
EmfPaintDevice::~EmfPaintDevice() = default;

QPaintEngine* EmfPaintDevice::paintEngine() const {
    return engine_.get();
}

const QByteArray& EmfPaintDevice::data() const {
    return engine_->file();
}

int EmfPaintDevice::recordCount() const {
    return engine_->records();
}

// Replaces an existing file. The flush brings out write errors that buffering would hide, so true
// means every byte was handed to the system.
bool EmfPaintDevice::save(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data()) == data().size() && f.flush();
}

int EmfPaintDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        return static_cast<int>(std::lround(width_ * 25.4 / dpi_));
    case PdmHeightMM:
        return static_cast<int>(std::lround(height_ * 25.4 / dpi_));
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // Cut to a whole number, 95.9 to 95, whereas the millimetre sizes use the exact value.
        return static_cast<int>(dpi_);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
