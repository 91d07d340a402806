// The circle shape trace.
#include "shape/PVcircleTraceC.h"

#include "data/PVexpressC.h"
#include "plot/PVxformLogPhysC.h"

#include <cmath>

// Translates between a two-vertex expression and a circle object. BuildShape makes the circle from
// the vertices' box, and GetDataBbox relies on it for the bounds. WriteShapeExpression reads the
// circle's geometry back into axis values and writes them as a circle expression.
PVcircleTraceC::PVcircleTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                               PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ |= kCircleE;
}

PVcircleTraceC::PVcircleTraceC(const PVcircleTraceC& o)
    : PVgraphicalTraceC(o), radiusStale_(o.radiusStale_), radius_(o.radius_) {
    if (!o.shape_) return;
    // The copy owns its own circle, so changing or destroying one trace leaves the other's shape
    // alone.
    shape_ = std::make_unique<CircleC>(*o.shape_);
    ApplyShapeStyle(*shape_, true);
}

PVcircleTraceC::~PVcircleTraceC() = default;

void PVcircleTraceC::BuildShape(int32_t block) {
    PVrectT box;
    if (shape_ && VerticesUnchanged(block, 2)) return;
    if (!ReadShapeVertices(block, 2) || !VertexBox(box)) return;
    // Only the width sets the rim's distance: left 100, right 300, top 50, bottom 150 give centre
    // (200,100) and rim point (100,100), 100 apart.
    const PVpointT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    shape_ = std::make_unique<CircleC>(centre, PVpointT{box.left, centre.y});
    ApplyShapeStyle(*shape_, true);
}

PVrectT PVcircleTraceC::GetDataBbox(int32_t block) {
    BuildShape(block);
    return shape_ ? shape_->GetBbox() : GetBbox();
}

int32_t PVcircleTraceC::SegmentCount(int64_t points) {
    // One point is taken off the count, small results fall back to 22, and odd ones go up by one:
    // 24 points give 23, then 24; 0 points give 22.
    int64_t n = points - 1;
    if (n < 3) n = 22;
    if (n % 2) ++n;
    return int32_t(n);
}

void PVcircleTraceC::WriteShapeExpression() {
    PVxformLogPhysC *X = nullptr, *Y = nullptr;
    if (!GetAxisTransforms(X, Y) || !shape_) return;
    const ArcC::GeometryT& g = shape_->Geometry();
    const double cx = LogicalX(*X, g.centerX), cy = LogicalY(*Y, g.centerY);
    // The radius is measured in axis values only when stale; otherwise the held one is written
    // again, free of another conversion from world units.
    if (radiusStale_) {
        radius_ = std::hypot(LogicalX(*X, g.startX) - cx, LogicalY(*Y, g.startY) - cy);
        radiusStale_ = false;
    }
    const int64_t points = expression_ && expression_->ValidateHandle() ? expression_->GetNumPoints(0) : 0;
    const NumberFormatT f = NumberFormatT::Init(pvsFormatScientific, 6, 1);
    // Built as a growing string: no fixed buffer.
    const std::string text = "expand(circle(" + formatVertexValue(cx, f).str() + " +j* " + formatVertexValue(cy, f).str() +
                             ", " + formatVertexValue(radius_, f).str() + ", " + std::to_string(SegmentCount(points)) +
                             "))";
    SetInternalExpression(StringC(text));
    traceFlags_ ^= kGeometryDirtyE;
}

int PVcircleTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVcircleTraceC>(out, [this](PVcircleTraceC& c) { c.TakeCopyFlags(*this, kCircleE); });
}
