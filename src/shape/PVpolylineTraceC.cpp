// The polyline shape trace.
#include "shape/PVpolylineTraceC.h"

#include "data/PVexpressC.h"
#include "view/PVviewC.h"

PVpolylineTraceC::PVpolylineTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ |= kPolylineE;
}

PVpolylineTraceC::PVpolylineTraceC(const PVpolylineTraceC& o) : PVgraphicalTraceC(o), shapePending_(o.shapePending_) {
    if (!o.shape_) return;
    shape_ = std::make_unique<PolylineC>(*o.shape_);
    ApplyShapeStyle(*shape_, false);
}

PVpolylineTraceC::~PVpolylineTraceC() = default;

void PVpolylineTraceC::BuildShape(int32_t block) {
    // A redraw with the same data and axes keeps the shape: a long vertex list is not read again.
    if ((shape_ || shapePending_) && VerticesUnchanged(block, 2)) return;
    if (!ReadShapeVertices(block, 2)) return;
    shape_.reset();
    shapePending_ = true;
    // A long list drawn through the data path makes its shape object only when one is asked for (an edit,
    // a hit test): a copy of every vertex per new data would cost more than the drawing.
    if (!UsesLinearPath()) EnsureShape();
}

PolylineC* PVpolylineTraceC::EnsureShape() const {
    if (!shape_ && shapePending_) {
        shape_ = std::make_unique<PolylineC>(vertexList_);
        ApplyShapeStyle(*shape_, false);
        shapePending_ = false;
    }
    return shape_.get();
}

void PVpolylineTraceC::WriteShapeExpression() {
    if (PolylineC* shape = EnsureShape()) WriteVertexShape(shape->Vertices(), 1);
}

int PVpolylineTraceC::Draw(PVviewC* view, CallContextT* context) {
    RefreshShapeBox();
    if (IsInvisible() || !view) return 0;
    if (!UsesLinearPath()) return DrawShapeObject(view, context);
    // A long vertex list draws as a data trace does: decimated per pixel column and kept in the view
    // cache, not as a shape of separately stroked vertices.
    if (!pointsMade_ || segments_.empty()) CreatePoints();
    PVviewC clipped = ClippedView(*view);
    PVrectTraceC::Draw(&clipped, context);
    clipped.SetExtentClip(false);
    return 1;
}

bool PVpolylineTraceC::UsesLinearPath() const {
    // The data trace draws (independent, dependent) pairs: complex values draw as shapes.
    return dataRead_ && !HasFlag(kComplexPlotE) && vertexList_.size() >= kLinearPathVertices && expression_ &&
           expression_->GetDataType(PVexpressC::kDependent) != 4;
}

void PVpolylineTraceC::SetDataBbox(const PVrectT& box) {
    GraphObjC::SetBbox(box);
    if (shape_) shape_->SetBbox(box);
}

int PVpolylineTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVpolylineTraceC>(out, [this](PVpolylineTraceC& c) { c.TakeCopyFlags(*this, kPolylineE); });
}
