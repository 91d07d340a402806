/*
 * Turns the small integers a caller uses for colours, line types, fills and markers into Qt values
 * by table lookup. The dash, hatch and marker tables are fixed once built, while the palette is
 * one process-wide table that can be rewritten, so a changed entry shows in later lookups but not
 * in colours already handed out. Out-of-range numbers are mostly folded back into the table
 * instead of being refused.
 */
#include "plotdev/GPlotStyles.h"

#include <array>
#include <cmath>

namespace {

// The index grids and dimmed lines are drawn in by default: a light grey that stays behind the lines in
// front of it.
constexpr int kLightGrey = 104;

struct PaletteT {
    std::array<QRgb, 256> rgb;
    PaletteT() {
        // The first sixteen are the named colours; the rest a colour wheel in four brightness steps.
        const QRgb named[16] = {0x000000, 0xff0000, 0x00a000, 0x0000ff, 0xffff00, 0xff00ff,
                                0x00ffff, 0x808080, 0xffffff, 0x800000, 0x006000, 0x000080,
                                0xff8000, 0x800080, 0x008080, 0xc0c0c0};
        for (int i = 0; i < 16; ++i)
            rgb[i] = 0xff000000u | named[i];
        for (int i = 16; i < 256; ++i) {
            const int step = i - 16;
            // 37 shares no factor with 360, so the 240 steps all get different hues. Index 26 is
            // step 10: hue 370 % 360 = 10, value 255 - 80 = 175.
            rgb[i] = QColor::fromHsv((step * 37) % 360, 255, 255 - 40 * (step % 4)).rgb();
        }
        // Has to follow the wheel loop, which also fills this index and would overwrite the grey.
        rgb[kLightGrey] = 0xff000000u | 0xd3d3d3u;
    }
};

PaletteT& palette() {
    static PaletteT p;
    return p;
}

} // namespace

QColor gplot_palette_color(int index) {
    return QColor::fromRgb(palette().rgb[static_cast<unsigned>(index) & 255u]);
}

// Unlike the lookup, a write does not wrap, so a bad index cannot change another entry. The top
// byte of rgb is dropped and the entry stays opaque.
int gplot_set_palette_color(int index, unsigned int rgb) {
    if (index < 0 || index > 255) return -1;
    palette().rgb[index] = 0xff000000u | (rgb & 0xffffffu);
    return 0;
}

const QVector<qreal>& gplot_dash_pattern(int lineType) {
    static const QVector<qreal> patterns[7] = {
        {}, {6, 4}, {1, 3}, {8, 3, 1, 3}, {8, 3, 1, 3, 1, 3}, {14, 6}, {3, 3},
    };
    // C++ remainders keep the sign, hence the second step: -1 gives -1, then 6, the last pattern.
    const int n = ((lineType % 7) + 7) % 7;
    return patterns[n];
}

Qt::BrushStyle gplot_brush_style(int pattern) {
    static const Qt::BrushStyle hatches[] = {Qt::SolidPattern, Qt::Dense4Pattern,    Qt::HorPattern,
                                             Qt::VerPattern,   Qt::CrossPattern,     Qt::BDiagPattern,
                                             Qt::FDiagPattern, Qt::DiagCrossPattern, Qt::Dense6Pattern};
    constexpr int n = sizeof(hatches) / sizeof(hatches[0]);
    // Must come before the test for negatives, which would turn -2 into no brush.
    if (pattern == -2) return Qt::SolidPattern;
    if (pattern < 0) return Qt::NoBrush;
    // Beyond the table the hatches repeat (patterns 2 and up), so no number is left undrawn.
    return pattern < n ? hatches[pattern] : hatches[2 + (pattern - 2) % (n - 2)];
}

const GMarkerShapeT& gplot_marker_shape(int marker) {
    static const std::array<GMarkerShapeT, 8> shapes = [] {
        std::array<GMarkerShapeT, 8> s;
        s[0] = {QPolygonF({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}), true};
        QPolygonF circle;
        for (int i = 0; i < 16; ++i)
            circle << QPointF(0.5 * std::cos(i * M_PI / 8), 0.5 * std::sin(i * M_PI / 8));
        s[1] = {circle, true};
        s[2] = {QPolygonF({{0, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}), true};
        s[3] = {QPolygonF({{0, -0.5}, {0.5, 0}, {0, 0.5}, {-0.5, 0}}), true};
        // In the open shapes each pair of points is one separate stroke, so their order matters.
        s[4] = {QPolygonF({{-0.5, -0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, 0.5}}), false};
        s[5] = {QPolygonF({{-0.5, 0}, {0.5, 0}, {0, -0.5}, {0, 0.5}}), false};
        s[6] = {QPolygonF({{0, 0.5}, {0.5, -0.5}, {-0.5, -0.5}}), true};
        s[7] = {QPolygonF({{-0.5, 0},
                           {0.5, 0},
                           {0, -0.5},
                           {0, 0.5},
                           {-0.35, -0.35},
                           {0.35, 0.35},
                           {0.35, -0.35},
                           {-0.35, 0.35}}),
                false};
        return s;
    }();
    // The unsigned cast keeps negatives in range: -1 gives shape 7, and 8 gives 0.
    return shapes[static_cast<unsigned>(marker) % shapes.size()];
}
