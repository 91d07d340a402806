// The device's tables: colour indices, line types, fill patterns and marker shapes.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QVector>

// Colour of a palette index; indices outside 0..255 wrap around.
QColor gplot_palette_color(int index);
// Changes one palette entry for every device (0 on success, -1 for an index outside 0..255).
int gplot_set_palette_color(int index, unsigned int rgb);

// Dash pattern of a line type in pen widths; empty for solid lines. Types wrap around modulo 7.
const QVector<qreal>& gplot_dash_pattern(int lineType);
// Qt brush style of a fill pattern: Qt::NoBrush for -1, solid for -2, hatches for 0 and up.
Qt::BrushStyle gplot_brush_style(int pattern);

// Outline of a device marker (0..7) of size 1 centred on (0, 0), and whether it is a closed shape that
// a fill pattern fills; the cross and the plus are open.
struct GMarkerShapeT {
    QPolygonF outline;
    bool closed;
};
const GMarkerShapeT& gplot_marker_shape(int marker);
