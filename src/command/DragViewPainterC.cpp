/*
 * Passes each drag-image primitive straight to the matching draw call of its view, which is held
 * by reference and so must outlive the painter.
 */
#include "command/DragViewPainterC.h"

#include "view/PVviewC.h"

void DragViewPainterC::Line(const PVpointT& p0, const PVpointT& p1) {
    view_.DrawLine(p0, p1);
}

void DragViewPainterC::Rect(const PVpointT& p0, const PVpointT& p1) {
    view_.DrawRect(p0, p1);
}

void DragViewPainterC::Arc(const PVpointT& centre, const PVpointT& start, double angle) {
    view_.DrawArc(centre, start, angle);
}

void DragViewPainterC::HighliteArc(const PVpointT& centre, const PVpointT& start, double angle) {
    view_.DrawHighliteArc(centre, start, angle);
}
