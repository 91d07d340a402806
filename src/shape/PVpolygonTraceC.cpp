// The polygon shape trace.
#include "shape/PVpolygonTraceC.h"

PVpolygonTraceC::PVpolygonTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    // The kind flag marks the trace as a polygon; Copy names the same flag when it carries flags
    // over.
    traceFlags_ |= kPolygonE;
}

PVpolygonTraceC::PVpolygonTraceC(const PVpolygonTraceC& o) : PVgraphicalTraceC(o) {
    if (!o.shape_) return;
    // The copy gets a polygon of its own, so editing one trace leaves the other's vertices alone.
    shape_ = std::make_unique<PolygonC>(*o.shape_);
    ApplyShapeStyle(*shape_, true);
}

PVpolygonTraceC::~PVpolygonTraceC() = default;

void PVpolygonTraceC::BuildShape(int32_t block) {
    // A redraw with the same data and axes keeps the shape: a long vertex list is not read again.
    if (shape_ && VerticesUnchanged(block, 2)) return;
    // A failed read returns before shape_ is touched, so the previous polygon stays.
    if (!ReadShapeVertices(block, 2)) return;
    // The old polygon is destroyed here, so a pointer to it must not be kept across a build; the
    // new one starts without the trace's style and gets it on the next line.
    shape_ = std::make_unique<PolygonC>(vertexList_);
    ApplyShapeStyle(*shape_, true);
}

void PVpolygonTraceC::WriteShapeExpression() {
    if (shape_) WriteVertexShape(shape_->Vertices(), 2);
}

int PVpolygonTraceC::Draw(PVviewC* view, CallContextT* context) {
    return DrawShapeKind(view, context, false);
}

void PVpolygonTraceC::SetDataBbox(const PVrectT& box) {
    GraphObjC::SetBbox(box);
    // The trace and its polygon take the same box, so the two agree on where the shape lies.
    if (shape_) shape_->SetBbox(box);
}

int PVpolygonTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVpolygonTraceC>(out, [this](PVpolygonTraceC& c) { c.TakeCopyFlags(*this, kPolygonE); });
}
