// Text: stroke fonts drawn as polylines, outline fonts through QPainter; justification, rotation and
// several lines per text.
#include "plotdev/GFontTable.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/HersheyFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QStringList>
#include <cmath>

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

// The font a text is drawn with: the given table, else the default stroke table, else an outline font.
struct ResolvedFontT {
    const HersheyFont* hershey = nullptr;
    QString family;
};

ResolvedFontT resolve(const GFontTable* font) {
    if (font && font->kind() == 0) return {font->hershey(), {}};
    if (font && font->kind() == 1) return {nullptr, font->family()};
    static GFontTable fallback;
    static const bool loaded = fallback.load_hershey_font_table(gftable_get_ascii_fonttable_name(0)) == 0;
    if (loaded) return {fallback.hershey(), {}};
    return {nullptr, QString::fromLatin1(kFallbackFamily)};
}

// An outline font whose capitals are `capPx` pixels tall.
QFont outlineFont(const QString& family, double capPx) {
    QFont f(family);
    f.setPixelSize(100);
    const double cap = QFontMetricsF(f).capHeight();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(capPx * 100.0 / (cap > 0 ? cap : 70.0)))));
    return f;
}

// Characters a stroke font lacks are drawn with this outline family (fontconfig fills in what it lacks in
// turn), at the stroke font's capital height.
QFont strokeFallbackFont(double capPx) {
    return outlineFont(QString::fromLatin1(kFallbackFamily), capPx);
}

QString oneCharacter(uint code) {
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
}

// The advance of one character of a stroke-font text, in pixels.
double strokeAdvance(const HersheyFont& font, uint code, double scale, const QFontMetricsF& fallback) {
    if (font.has(code)) return font.advance(code) * scale;
    return fallback.horizontalAdvance(oneCharacter(code));
}

// Widths of the lines and the distance between baselines, in pixels.
struct LayoutT {
    QStringList lines;
    QVector<double> widths;
    double advance = 0;
};

LayoutT layout(const ResolvedFontT& rf, const QString& text, double capPx) {
    LayoutT l;
    l.lines = text.split(QLatin1Char('\n'));
    if (rf.hershey) {
        const double scale = capPx / HersheyFont::kCapHeight;
        const QFontMetricsF fallback(strokeFallbackFont(capPx));
        l.advance = HersheyFont::kLineAdvance * scale;
        for (const QString& line : l.lines) {
            double w = 0;
            for (uint code : line.toUcs4())
                w += strokeAdvance(*rf.hershey, code, scale, fallback);
            l.widths.append(w);
        }
        return l;
    }
    const QFontMetricsF fm(outlineFont(rf.family, capPx));
    l.advance = fm.lineSpacing();
    for (const QString& line : l.lines)
        l.widths.append(fm.horizontalAdvance(line));
    return l;
}

// Stroke text on a raster device is smoothed, except under XOR, where a second drawing must restore every
// pixel exactly; vector devices take the strokes as they are.
void drawStrokeText(GPlot* dev, const ResolvedFontT& rf, const LayoutT& l, double capPx, QPointF origin,
                    double rot, double justify) {
    const double scale = capPx / HersheyFont::kCapHeight;
    const double c = std::cos(rot), s = std::sin(rot);
    const bool smooth = !dev->vector && !dev->st.xorOn;
    // Smoothed strokes run through pixel centres, as the pixel lines they replace did.
    auto toDevice = [&](double x, double y) {
        const QPointF p(origin.x() + x * c - y * s, origin.y() + x * s + y * c);
        return smooth ? p + QPointF(0.5, 0.5) : QPointF(std::round(p.x()), std::round(p.y()));
    };
    QFont fallback = strokeFallbackFont(capPx);
    if (!smooth) fallback.setStyleStrategy(QFont::NoAntialias);
    const QFontMetricsF fallbackMetrics(fallback);
    if (smooth) {
        dev->painter.save();
        dev->painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen = dev->painter.pen();
        pen.setWidthF(std::max(1.0, dev->st.lineWidth * dev->lengthScale()));
        pen.setCapStyle(Qt::RoundCap);
        dev->painter.setPen(pen);
    }
    for (int i = 0; i < l.lines.size(); ++i) {
        double x = -justify * l.widths[i];
        const double y = i * l.advance;
        for (uint code : l.lines[i].toUcs4()) {
            if (!rf.hershey->has(code)) {
                dev->painter.save();
                dev->painter.setFont(fallback);
                dev->painter.translate(toDevice(x, y));
                dev->painter.rotate(rot * 180.0 / M_PI);
                dev->painter.drawText(QPointF(0, 0), oneCharacter(code));
                dev->painter.restore();
                x += fallbackMetrics.horizontalAdvance(oneCharacter(code));
                continue;
            }
            const HersheyFont::GlyphT& g = rf.hershey->glyph(code);
            for (const std::vector<QPointF>& stroke : g.strokes) {
                QPolygonF poly(static_cast<int>(stroke.size()));
                for (size_t k = 0; k < stroke.size(); ++k)
                    poly[k] = toDevice(x + (stroke[k].x() - g.left) * scale,
                                       y + (stroke[k].y() - HersheyFont::kBaseline) * scale);
                if (smooth)
                    dev->painter.drawPolyline(poly);
                else
                    dev->strokePolyline(poly.toPolygon());
            }
            x += (g.right - g.left) * scale;
        }
    }
    if (smooth) dev->painter.restore();
}

void writeText(GPlot* dev, const GFontTable* font, GPointT pos, int size, double angle, const char* text) {
    if (!text || !dev->prepare(false)) return;
    const ResolvedFontT rf = resolve(font);
    const double capPx = size * dev->lengthScale();
    if (capPx <= 0) return;
    const LayoutT l = layout(rf, QString::fromUtf8(text), capPx);
    // The angle turns the text counterclockwise as the picture is seen, from the world's x direction,
    // whichever way the world's y runs: a text at +90 degrees reads upward on a page whose y grows down
    // as well as on one whose y grows up.
    const QPointF origin = dev->mapF(pos);
    const QPointF ahead = dev->mapF({pos.x + 1000, pos.y});
    const double rot = std::atan2(ahead.y() - origin.y(), ahead.x() - origin.x()) - angle;
    const double justify = (dev->st.justification - 1) * 0.5; // 0 left, 0.5 centre, 1 right
    if (rf.hershey) {
        drawStrokeText(dev, rf, l, capPx, origin, rot, justify);
        return;
    }
    QFont f = outlineFont(rf.family, capPx);
    if (dev->st.xorOn) f.setStyleStrategy(QFont::NoAntialias); // smoothed edges would not XOR back exactly
    dev->painter.save();
    dev->painter.setFont(f);
    dev->painter.translate(origin);
    dev->painter.rotate(rot * 180.0 / M_PI);
    for (int i = 0; i < l.lines.size(); ++i)
        dev->painter.drawText(QPointF(-justify * l.widths[i], i * l.advance), l.lines[i]);
    dev->painter.restore();
}

} // namespace

void gplot_write_ascii_text_world(GPlot* dev, const GFontTable* font, GPointT pos, int size,
                                  const char* text) {
    if (!dev) return;
    dev->recordLine("write_ascii_text_world", {pos.x, pos.y, size}, text ? text : "");
    writeText(dev, font, pos, size, 0.0, text);
}

void gplot_write_rotated_ascii_text_world(GPlot* dev, const GFontTable* font, GPointT pos, int size,
                                          double angle, const char* text) {
    if (!dev) return;
    dev->recordLine("write_rotated_ascii_text_world",
                    {pos.x, pos.y, size, static_cast<long long>(std::lround(angle * 1000))},
                    text ? text : "");
    writeText(dev, font, pos, size, angle, text);
}

void gplot_get_ascii_text_bound_box(GPlot* dev, const GFontTable* font, double size, const char* text,
                                    int* height, int* width) {
    *height = 0;
    *width = 0;
    if (!text || !(size > 0)) return;
    const double scale = dev ? dev->lengthScale() : 1.0;
    const double capPx = size * scale;
    const LayoutT l = layout(resolve(font), QString::fromUtf8(text), capPx);
    double w = 0;
    for (double lw : l.widths)
        w = std::max(w, lw);
    *width = static_cast<int>(std::lround(w / scale));
    *height = static_cast<int>(std::lround((capPx + (l.lines.size() - 1) * l.advance) / scale));
}
