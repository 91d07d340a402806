// Draws drag images on a view with the view's own line and arc primitives.
#pragma once
#include "model/DragImageC.h"

class PVviewC;

class DragViewPainterC : public DragPainterI {
public:
    explicit DragViewPainterC(PVviewC& view) : view_(view) {}
    void Line(const PVpointT& p0, const PVpointT& p1) override;
    void Rect(const PVpointT& p0, const PVpointT& p1) override;
    void Arc(const PVpointT& centre, const PVpointT& start, double angle) override;
    void HighliteArc(const PVpointT& centre, const PVpointT& start, double angle) override;

private:
    PVviewC& view_;
};
