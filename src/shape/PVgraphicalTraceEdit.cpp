// Editing shared by the shape traces: which handles may be used, the selection's pop-up menu, the events
// that end a move and add a pasted copy, the drag readout's box, the write-back after a move, and the
// area query and unhighlighting of the kinds drawn through a shape object.
#include "shape/PVgraphicalTraceC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>

bool PVgraphicalTraceC::EditableHandles() const {
    return !(Flags() & kStatusNoResizeE) && HasFlag(kUpdateInternalE);
}

int PVgraphicalTraceC::Select(CallContextT** out, int32_t hitCode) {
    // The trace base's record (not the complex trace's: a shape has no complex point to report).
    const int answer = PVtraceC::Select(out, hitCode);
    if (answer && out && *out)
        if (const PVvalT* menu = TracePopupMenu(StringC("DefaultMaskPU"))) (*out)->SetValue(1, menu);
    return answer;
}

int PVgraphicalTraceC::HandleEvent(CallContextT* context) {
    const int answer = PVcomplexTraceC::HandleEvent(context);
    switch (context ? context->operation : 0) {
    case kEventMovedE:
        delete readoutText_;
        readoutText_ = nullptr;
        break;
    case kEventAddedE:
        SetTraceFlag(kFreshShapeE, false);
        SetTraceFlag(kGeometryDirtyE, true);
        if (HasFlag(kUpdateInternalE)) {
            MarkScreenGeometry();
            WriteShapeExpression();
        }
        // A copy that could not write its geometry (no axes to convert it with, a locked shape) takes the
        // text it was copied with: it must not go on naming the source's equation.
        if (!internalExpression_) SetInternalExpression(savedInternalText_);
        break;
    default:
        break;
    }
    return answer;
}

int PVgraphicalTraceC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    // The highlight figures are drawn in XOR: drawing them again removes them.
    Highlite(view, arg);
    return 1;
}

double PVgraphicalTraceC::GetHitArea(int32_t sequenceNumber) {
    if (!HasShapeKind()) return PVcomplexTraceC::GetHitArea(sequenceNumber);
    GraphObjC* shape = ShapeObject();
    return shape ? shape->GetHitArea(0) : 0.0;
}

void PVgraphicalTraceC::WriteMovedShape() {
    SetTraceFlag(kUpdateFromGraphicsE | kGeometryDirtyE, true);
    MarkScreenGeometry();
    WriteShapeExpression();
}

void PVgraphicalTraceC::WriteSetGeometry() {
    SetTraceFlag(kFreshShapeE, false);
    SetTraceFlag(kGeometryDirtyE, true);
    MarkScreenGeometry();
    WriteShapeExpression();
}

void PVgraphicalTraceC::ReadoutAt(const PVpointT& p, CallContextT* context) {
    if (!context) return;
    UpdateDragReadout(p.x + context->point.x, p.y + context->point.y, context->View());
}

int32_t PVgraphicalTraceC::ReadoutGap(PVviewC* view) {
    return std::clamp(view ? view->GetPixelSize() : 4, 4, 100) * 10;
}

TextC* PVgraphicalTraceC::EnsureReadout(PVviewC* view) {
    if (readoutText_) return readoutText_;
    if (!view) return nullptr;
    auto* text = new TextC();
    // Until the first motion places it beside the pointer: the plot's top-left corner, a little inside.
    const int32_t a = ReadoutGap(view);
    PVrectT box = PVrectT::Init(a, a, 0, 0);
    if (!HasFlag(kComplexPlotE)) {
        box = PlotRegion();
        box.top += a;
        box.left += a;
    }
    text->SetBbox(box);
    text->SetOutlineOnOff(1);
    readoutText_ = text;
    readoutDrawn_ = false;
    return readoutText_;
}
