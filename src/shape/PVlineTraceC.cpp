// The line shape trace.
#include "shape/PVlineTraceC.h"

// No line exists yet after construction: shape_ stays empty until BuildShape has read two
// vertices, so the methods here test it before use.
PVlineTraceC::PVlineTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ |= kLineE;
}

PVlineTraceC::PVlineTraceC(const PVlineTraceC& o) : PVgraphicalTraceC(o) {
    if (!o.shape_) return;
    // The copy gets a LineC of its own, since each trace owns its shape alone. A source without a
    // line leaves the copy without one.
    shape_ = std::make_unique<LineC>(*o.shape_);
    ApplyShapeStyle(*shape_, false);
}

PVlineTraceC::~PVlineTraceC() = default;

void PVlineTraceC::BuildShape(int32_t block) {
    if (!ReadShapeVertices(block, 2) || vertexList_.size() < 2) return;
    shape_ = std::make_unique<LineC>(vertexList_[0], vertexList_[1]);
    ApplyShapeStyle(*shape_, false);
}

void PVlineTraceC::WriteShapeExpression() {
    if (shape_) WriteVertexShape({shape_->Start(), shape_->End()}, 1);
}

void PVlineTraceC::SetDataBbox(const PVrectT& box) {
    // Trace and line get the same box, so the two do not drift apart.
    GraphObjC::SetBbox(box);
    if (shape_) shape_->SetBbox(box);
}

bool PVlineTraceC::VertexTextsFor(const StringC& text, VertexTextsT& out) const {
    getLineVertexTexts(text, out.x, out.y);
    // One entry that is no plain number discards all texts read.
    if (!AllPlainNumbers(out)) getLineVertexTexts(StringC(), out.x, out.y);
    return true;
}

int PVlineTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVlineTraceC>(out, [this](PVlineTraceC& c) { c.TakeCopyFlags(*this, kLineE); });
}
