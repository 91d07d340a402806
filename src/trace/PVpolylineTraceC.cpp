// The polyline shape trace.
#include "trace/PVpolylineTraceC.h"

// Keeps a PolylineC in step with the trace's data: BuildShape turns the vertices read into
// vertexList_ into a new shape and styles it, and WriteShapeExpression goes the other way, from
// shape to expression. Drawing and copying go through helpers shared with other trace kinds.
PVpolylineTraceC::PVpolylineTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ |= kPolylineE;
}

// The copy gets a PolylineC of its own; a source without one leaves shape_ null.
PVpolylineTraceC::PVpolylineTraceC(const PVpolylineTraceC& o) : PVgraphicalTraceC(o) {
    if (!o.shape_) return;
    shape_ = std::make_unique<PolylineC>(*o.shape_);
    ApplyShapeStyle(*shape_, false);
}

PVpolylineTraceC::~PVpolylineTraceC() = default;

void PVpolylineTraceC::BuildShape(int32_t block) {
    // When the read fails, the previous shape stays in place.
    if (!ReadShapeVertices(block, 2)) return;
    shape_ = std::make_unique<PolylineC>(vertexList_);
    ApplyShapeStyle(*shape_, false);
}

void PVpolylineTraceC::WriteShapeExpression() {
    if (shape_) WriteVertexShape(shape_->Vertices(), 1);
}

int PVpolylineTraceC::Draw(PVviewC* view, CallContextT* context) {
    return DrawShapeKind(view, context, false);
}

void PVpolylineTraceC::SetDataBbox(const PVrectT& box) {
    GraphObjC::SetBbox(box);
    if (shape_) shape_->SetBbox(box);
}

int PVpolylineTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVpolylineTraceC>(out, [this](PVpolylineTraceC& c) { c.TakeCopyFlags(*this, kPolylineE); });
}
