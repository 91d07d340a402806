#include "plotdev/GPlotDevice.h"

#include "plotdev/EmfPaintDevice.h"
#include "plotdev/GPlotStyles.h"

#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <emmintrin.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Far-away points are pulled in to keep QPainter's integer geometry from overflowing.
constexpr double kPixelLimit = 1 << 24;

// Floor of a value within the pixel limit, without a library call per point drawn.
int floorInt(double v) {
    const int t = static_cast<int>(v);
    return v < t ? t - 1 : t;
}
constexpr double kScreenPixelsPerInch = 96.0;
// Wider raster lines are filled as polygons: strands cost one line each, a polygon one fill.
constexpr int kMaxStrands = 16;

// Whether a line's minor axis is y (a line of no length counts as flat).
bool isFlat(QPoint a, QPoint b) { return std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y()); }

// Strand k of the `width` one-pixel lines a wide line is drawn as, side by side across its minor axis.
QLine strand(const QLine& l, int width, int k) {
    const int offset = k - (width - 1) / 2;
    return isFlat(l.p1(), l.p2()) ? l.translated(0, offset) : l.translated(offset, 0);
}
} // namespace

// Pixels in a mapping of their own, left out of the copy a fork makes: the program forks to probe a
// dataset file, and a child that shared a window's pixels would cost a copied page table entry at the
// fork and a write fault on every page of them at the parent's next draw. The child never draws.
struct GPlot::PixelsT {
    uchar* bits = nullptr;
    size_t bytes = 0;
    uchar* base = nullptr;
    size_t mapped = 0;
    bool Allocate(size_t need) {
        // A window's pixels (8 MB at 1920 x 1080) are all written when the image is first filled: in
        // 4 KB pages that is two thousand faults, tens of milliseconds of a window's first picture on
        // a virtual machine; on huge pages, a handful.
        constexpr size_t kHuge = size_t(2) << 20;
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const bool huge = need >= 2 * kHuge;
        const size_t size = huge ? (need + kHuge - 1) / kHuge * kHuge : (need + page - 1) / page * page;
        const size_t reserve = huge ? size + kHuge : size;
        void* p = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        base = static_cast<uchar*>(p);
        mapped = reserve;
        bits = base;
        if (huge) {
            bits = reinterpret_cast<uchar*>((uintptr_t(base) + kHuge - 1) / kHuge * kHuge);
            madvise(bits, size, MADV_HUGEPAGE);
        }
        madvise(bits, size, MADV_DONTFORK);
        bytes = need;
        return true;
    }
    ~PixelsT() {
        if (base) munmap(base, mapped);
    }
};

namespace {

// An image's share of its pixels, given up when the last copy of the image goes.
void releasePixels(void* share) {
    delete static_cast<std::shared_ptr<GPlot::PixelsT>*>(share);
}

} // namespace

GPlot::GPlot(int kind, bool vector) : kind(kind), vector(vector) {}

bool GPlot::makeImage(int w, int h) {
    if (w < 1 || h < 1) return false;
    const qsizetype stride = qsizetype(w) * 4;
    const size_t need = size_t(h) * size_t(stride);
    // Only pixels nobody else sees are taken over: a copy of the image keeps the picture it copied.
    const bool reuse = pixels_ && image && image->isDetached() && image->constBits() == pixels_->bits &&
                       pixels_.use_count() == 2 && pixels_->bytes >= need;
    image.reset();
    if (reuse) {
        // The pages past the new image go back to the system: they are faulted in again, cleared, only
        // when the image grows over them.
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t from = (uintptr_t(pixels_->bits) + need + page - 1) / page * page;
        const uintptr_t end = (uintptr_t(pixels_->bits) + pixels_->bytes) / page * page;
        if (from < end) madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
    } else {
        auto fresh = std::make_shared<PixelsT>();
        if (!fresh->Allocate(need)) {
            pixels_.reset();
            return false;
        }
        pixels_ = std::move(fresh);
    }
    image = std::make_unique<QImage>(pixels_->bits, w, h, stride, QImage::Format_RGB32, releasePixels,
                                     new std::shared_ptr<PixelsT>(pixels_));
    ink.Reset(w, h);
    pendingInk = QRect();
    return !image->isNull();
}

GPlot::~GPlot() {
    if (painter.isActive()) painter.end();
}

bool GPlot::start(QPaintDevice* target, int w, int h, double px, double py) {
    widthPx = w;
    heightPx = h;
    ppiX = px;
    ppiY = py;
    if (!painter.begin(target)) return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    ready = true;
    return true;
}

bool GPlot::resize(int w, int h) {
    if (!image || w < 1 || h < 1) return false;
    dropLayer();
    painter.end();
    if (!makeImage(w, h)) return false;
    image->fill(gplot_palette_color(st.background));
    widthPx = w;
    heightPx = h;
    ready = painter.begin(image.get());
    updateMapping();
    if (st.clipOn) gplot_set_clip_world(this, st.clip[0], st.clip[1], st.clip[2], st.clip[3]);
    return ready;
}

namespace {
inline QPoint mapWith(double ox, double sx, double oy, double sy, GPointT p) {
    const double x = std::clamp(ox + sx * p.x, -kPixelLimit, kPixelLimit);
    const double y = std::clamp(oy + sy * p.y, -kPixelLimit, kPixelLimit);
    return {floorInt(x + 0.5), floorInt(y + 0.5)};
}
} // namespace

QPoint GPlot::map(GPointT p) const {
    return mapWith(ox_, sx_, oy_, sy_, p);
}

void GPlot::mapMany(const GPointT* points, QPoint* out, int count) const {
    // mapWith on x and y side by side in the vector unit: the same products, sums and limits, and the
    // floor as a truncation taken one lower where it went up.
    const __m128d origin = _mm_set_pd(oy_, ox_), scale = _mm_set_pd(sy_, sx_);
    const __m128d low = _mm_set1_pd(-kPixelLimit), high = _mm_set1_pd(kPixelLimit), half = _mm_set1_pd(0.5);
    for (int i = 0; i < count; ++i) {
        const __m128d p = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i)));
        const __m128d v = _mm_add_pd(_mm_min_pd(_mm_max_pd(_mm_add_pd(origin, _mm_mul_pd(scale, p)), low), high), half);
        const __m128i t = _mm_cvttpd_epi32(v);
        const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(v, _mm_cvtepi32_pd(t))), _MM_SHUFFLE(3, 3, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(t, up));
    }
}

double GPlot::lengthScale() const {
    return std::sqrt(std::abs(sx_ * sy_));
}

void GPlot::updateMapping() {
    sx_ = widthPx / static_cast<double>(static_cast<int64_t>(world[2]) - world[0]);
    ox_ = -static_cast<double>(world[0]) * sx_; // world[0] may be INT_MIN
    sy_ = -heightPx / static_cast<double>(static_cast<int64_t>(world[3]) - world[1]);
    oy_ = -static_cast<double>(world[3]) * sy_;
}

int GPlot::penWidthPxFor(double lineWidth) const {
    // The thinnest line is as wide as a screen pixel (1/96 inch) on every device, so that fine print and
    // pictures drawn at high resolution keep their hairlines visible.
    const int thinnest =
        std::max(1, static_cast<int>(std::lround(std::min(ppiX, ppiY) / kScreenPixelsPerInch)));
    // No line is wider than the device: a width beyond the page is clamped before it becomes pixels.
    const double extent = std::max({widthPx, heightPx, 1});
    const double wanted = std::clamp(lineWidth * lengthScale(), 0.0, extent);
    return std::max(thinnest, static_cast<int>(std::lround(wanted)));
}

QColor GPlot::drawColor() const {
    const QColor fg = gplot_palette_color(st.foreground);
    if (!st.xorOn) return fg;
    const QRgb x = (fg.rgb() ^ gplot_palette_color(st.background).rgb()) & 0xffffffu;
    return QColor::fromRgb(x ? x : 0xffffffu);
}

bool GPlot::prepare(bool fill) {
    if (!ready || !painter.isActive() || (st.xorOn && vector)) return false;
    if (layerOn) {
        // XOR needs the pixels below: a kept layer has none.
        if (st.xorOn) dropLayer();
        else layerBounds |= st.clipOn ? QRect(map({st.clip[0], st.clip[1]}), map({st.clip[2], st.clip[3]})).normalized() & layer->rect()
                                      : layer->rect();
    }
    commitInk();
    painterUsed = false;
    if (!layerOn && image && painter.device() == image.get())
        pendingInk = st.clipOn ? QRect(map({st.clip[0], st.clip[1]}), map({st.clip[2], st.clip[3]})).normalized() & image->rect()
                               : image->rect();
    const QColor c = drawColor();
    if (!vector)
        painter.setCompositionMode(st.xorOn ? QPainter::RasterOp_SourceXorDestination
                                            : QPainter::CompositionMode_SourceOver);
    // Raster strokes use a one-pixel pen; strokeLines widens them.
    QPen pen(c, vector ? penWidthPx() : 0);
    pen.setCapStyle(vector ? Qt::RoundCap : Qt::SquareCap); // thin raster lines then include their end pixel
    pen.setJoinStyle(Qt::RoundJoin);
    const QVector<qreal>& dashes = gplot_dash_pattern(st.lineType);
    if (!dashes.isEmpty()) pen.setDashPattern(dashes);
    painter.setPen(pen);
    painter.setBrush(fill ? QBrush(c, gplot_brush_style(st.fill)) : QBrush());
    return true;
}

bool GPlot::thinLines(GThinLinesC& out) {
    if (vector || !image || st.xorOn || !painter.isActive()) return false;
    QRect bounds;
    if (!rasterBounds(bounds)) return false;
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::Antialiasing) || !painter.combinedTransform().isIdentity())
        return false;
    return out.Begin(*target(), pen.color().rgb(), bounds, layerOn ? nullptr : &ink);
}

bool GPlot::thinXorLines(GThinLinesC& out) {
    if (vector || !image || !st.xorOn || !painter.isActive() ||
        painter.compositionMode() != QPainter::RasterOp_SourceXorDestination)
        return false;
    QRect bounds;
    if (!rasterBounds(bounds)) return false;
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        painter.testRenderHint(QPainter::Antialiasing) || !painter.combinedTransform().isIdentity())
        return false;
    return out.BeginXor(*target(), pen.color().rgb(), bounds, layerOn ? nullptr : &ink);
}

void GPlot::clearRect(const QRect& r) {
    commitInk();
    const QColor c = gplot_palette_color(st.background);
    QRect bounds;
    // Straight into the image when the painter would only have written the colour over r there.
    if (!vector && !layerOn && image && c.alpha() == 255 && rasterBounds(bounds) && (r & bounds) == r &&
        painter.combinedTransform().isIdentity() && ink.Clear(*image, r, 0xff000000u | c.rgb()))
        return;
    if (!vector) painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(r, c);
    if (image && painter.device() == image.get()) ink.Mark(r);
}

bool GPlot::rasterBounds(QRect& bounds) const {
    const QImage* t = target();
    if (!t || painter.device() != t) return false;
    bounds = t->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1) return false;
        bounds &= clip.boundingRect();
    }
    return true;
}

void GPlot::strokeLines(const QLine* lines, int count) {
    const int w = penWidthPx();
    if (!vector && w > kMaxStrands) {
        fillWideLines(lines, count, w);
        return;
    }
    GThinLinesC thin;
    // XOR lines flip their pixels as the painter's raster operation would, a line at a time; a noisy
    // trace's highlight is millions of them, which the painter takes seconds over.
    if (!vector && (thinLines(thin) || thinXorLines(thin))) {
        const int strands = std::max(w, 1);
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < strands; ++k) {
                const QLine s = strand(lines[i], strands, k);
                thin.Line(s.p1(), s.p2());
            }
        return;
    }
    painterUsed = true;
    if (vector || w <= 1) {
        painter.drawLines(lines, count);
        return;
    }
    strokeOffsetLines(lines, count, w);
}

void GPlot::strokePolyline(const QPolygon& poly) {
    const int w = penWidthPx();
    GThinLinesC thin;
    if (!vector && w <= kMaxStrands && thinLines(thin)) {
        // Strands cross a line's minor axis: a line of no length (the minor axis is y) spreads down from
        // the strand offset of the first strand.
        const int strands = std::max(w, 1), from = -(strands - 1) / 2;
        const QPoint* cut = columnRuns_.Cut(poly.constData(), poly.size(), from, from + strands - 1);
        const int n = columnRuns_.Count();
        if (strands == 1) {
            thin.Polyline(cut, n, false);
            return;
        }
        // The strands of a stretch of lines that share their minor axis are the stretch moved across it,
        // each one polyline: a zigzag's long steep lines are then drawn a block of rows at a time, as a
        // thin pen's are, where line by line every row of theirs was a cache line of its own.
        for (int s = 0; s + 1 < n;) {
            const bool flat = isFlat(cut[s], cut[s + 1]);
            int e = s + 1;
            while (e + 1 < n && isFlat(cut[e], cut[e + 1]) == flat) ++e;
            const int len = e - s + 1;
            strandScratch_.resize(len);
            for (int k = 0; k < strands; ++k) {
                const QPoint across = flat ? QPoint(0, from + k) : QPoint(from + k, 0);
                for (int i = 0; i < len; ++i) strandScratch_[i] = cut[s + i] + across;
                thin.Polyline(strandScratch_.constData(), len, false);
            }
            s = e;
        }
        return;
    }
    if (vector || w <= 1) {
        painterUsed = true;
        painter.drawPolyline(poly);
        return;
    }
    QVector<QLine> lines;
    lines.reserve(poly.size());
    for (int i = 1; i < poly.size(); ++i)
        lines.append(QLine(poly[i - 1], poly[i]));
    strokeLines(lines.constData(), lines.size());
}

void GPlot::fillWideLines(const QLine* lines, int count, int width) {
    // The area the strands would cover: the line moved across its minor axis by the strands' offsets.
    const int lo = -(width - 1) / 2, hi = lo + width;
    const QColor c = painter.pen().color();
    painterUsed = true;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c);
    for (int i = 0; i < count; ++i) {
        QLine l = lines[i];
        const bool flat = std::abs(l.dx()) >= std::abs(l.dy());
        if (flat ? l.x1() > l.x2() : l.y1() > l.y2()) l = QLine(l.p2(), l.p1());
        // The strands hold their end pixels: the far end reaches one pixel further.
        const QPoint across = flat ? QPoint(0, 1) : QPoint(1, 0);
        const QPoint along = flat ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint poly[] = {l.p1() + across * lo, l.p2() + along + across * lo, l.p2() + along + across * hi,
                               l.p1() + across * hi};
        painter.drawPolygon(poly, 4);
    }
    painter.restore();
}

void GPlot::strokeOffsetLines(const QLine* lines, int count, int width) {
    constexpr int kChunk = 8192;
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
        scratch_.resize(n * width);
        QLine* out = scratch_.data();
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < width; ++k)
                *out++ = strand(lines[start + i], width, k);
        painter.drawLines(scratch_.constData(), n * width);
    }
}

namespace {

// Room for " " and a long long.
constexpr size_t kRecordNumberRoom = 21;

void appendRecordNumber(std::string& line, long long n) {
    char digits[kRecordNumberRoom];
    line += ' ';
    line.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

} // namespace

// A record is one string made at its full size: built from a piece per number, it was grown and copied
// several times per drawing call.
void GPlot::recordLine(const char* name, std::initializer_list<long long> args, const char* text) {
    std::string line;
    line.reserve(std::strlen(name) + kRecordNumberRoom * args.size() + (text ? std::strlen(text) + 3 : 0));
    line += name;
    for (long long a : args)
        appendRecordNumber(line, a);
    if (text) {
        line += " \"";
        line += text;
        line += '"';
    }
    log.push_back(std::move(line));
}

void GPlot::recordPoints(const char* name, long long count, const GPointT* points, int pointCount,
                         const long long* extra) {
    if (!recording) return;
    std::string line;
    line.reserve(std::strlen(name) + kRecordNumberRoom * (2 + 2 * size_t(std::max(pointCount, 0))));
    line += name;
    appendRecordNumber(line, count);
    for (int i = 0; i < pointCount; ++i) {
        appendRecordNumber(line, points[i].x);
        appendRecordNumber(line, points[i].y);
    }
    if (extra) appendRecordNumber(line, *extra);
    log.push_back(std::move(line));
}
