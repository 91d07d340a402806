// The rectangle mask: its box from five vertices, the rectangle write-back, the drawing with fill and gate
// indicator, the copy, and the properties of its own ("DataPointsList", "GateIndicator").
#include "shape/PVboxTraceC.h"

#include "model/PVdefaultsI.h"
#include "plot/PVxformLogPhysC.h"
#include "view/PVviewC.h"

#include <algorithm>

// Keeps a rectangle's box and its equation in step. Draw first has RefreshBox take the box from
// the data, then paints fill, outline and gate triangles from that one box. WriteShapeExpression
// goes the other way, turning the box's edges into axis values and storing them as the internal
// expression.
PVboxTraceC::PVboxTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression)
    : PVgraphicalTraceC(plot, xAxisName, yAxisName, expression) {
    traceFlags_ |= kBoxE;
    // Any default other than 1 or 2 adds neither flag, and without them DrawGateIndicator draws
    // nothing.
    const int32_t gate = pvs_get_default(kGoType, "GateIndicator").AsInt();
    if (gate == 1) traceFlags_ |= kGateIndicatorLowE;
    if (gate == 2) traceFlags_ |= kGateIndicatorHighE;
}

PVrectT PVboxTraceC::GetDataBbox(int32_t block) {
    if (!ReadShapeVertices(block, 5) || vertexList_.size() < 3) return GetBbox();
    const PVpointT& p1 = vertexList_[0];
    const PVpointT& p3 = vertexList_[2];
    // The corners may come in either order: (300,50) and (100,200) give top 50, left 100, bottom
    // 200, right 300.
    return PVrectT::Init(std::min(p1.y, p3.y), std::min(p1.x, p3.x), std::max(p1.y, p3.y), std::max(p1.x, p3.x));
}


bool PVboxTraceC::VertexTextsFor(const StringC& text, VertexTextsT& out) const {
    VertexItemsT x, y;
    getBoxCornerTexts(text, x, y);
    // One corner that is not a plain number discards all the text's corners, so the two sources
    // never mix. On a failed parse, out stays untouched.
    if (!AllPlainNumbers({x, y})) getBoxCornerTexts(StringC(), x, y);
    PlotVsParseT box(expandBoxCorners(x, y));
    if (!box.parsePlotVs(5)) return false;
    out = {box.x, box.y};
    return true;
}

void PVboxTraceC::WriteShapeExpression() {
    PVxformLogPhysC *X = nullptr, *Y = nullptr;
    if (!GetAxisTransforms(X, Y)) return;
    const PVrectT b = GetBbox();
    // Edges that did not move keep their values exactly: a drag of one corner moves no other edge.
    const StringC current = VertexText();
    VertexItemsT cx, cy;
    getBoxCornerTexts(current, cx, cy);
    // GetDataBbox sorts the corners, so either corner text may belong to the left edge; both are
    // offered for each edge of an axis.
    const double x1 = UnmovedValue(*X, 0, b.left, {&cx[0], &cx[1]});
    const double y1 = UnmovedValue(*Y, 2, b.top, {&cy[0], &cy[1]});
    const double x2 = UnmovedValue(*X, 0, b.right, {&cx[0], &cx[1]});
    const double y2 = UnmovedValue(*Y, 2, b.bottom, {&cy[0], &cy[1]});
    SetInternalExpression(buildBoxExpression(x1, y1, x2, y2, current));
    traceFlags_ ^= kGeometryDirtyE;
}

PVrectT PVboxTraceC::RefreshBox() {
    // The flag that TakeBoxCopyFlags sets on a copy is cleared here. The box is read again at the
    // end, so the caller draws what stands after RefreshFromData.
    SetTraceFlag(kFreshShapeE, false);
    SetDataBbox(GetDataBbox(0));
    RefreshFromData();
    return GetBbox();
}

void PVboxTraceC::DrawGateIndicator(PVviewC& view, const PVrectT& r) {
    const bool low = HasFlag(kGateIndicatorLowE), high = HasFlag(kGateIndicatorHighE);
    if (!low && !high) return;
    // With top 100, bottom 300 and size 40, the base runs from 180 to 220 and the apex sits at
    // 200, 40 units from the edge. Low wins if both flags are set.
    const int32_t m = (r.top + r.bottom) / 2, s = indicatorSize_, h = s / 2;
    if (HasFlag(kIndicatorFilledE)) view.SetFillPattern(kSolidFillE);
    // Low points into the box, high out of it.
    const int32_t leftApex = low ? r.left + s : r.left - s;
    const int32_t rightApex = low ? r.right - s : r.right + s;
    for (const auto& [edge, apex] : {std::pair{r.left, leftApex}, std::pair{r.right, rightApex}})
        view.DrawPolygon({{edge, m - h}, {edge, m + h}, {apex, m}, {edge, m - h}});
}

int PVboxTraceC::Draw(PVviewC* view, CallContextT* context) {
    // Runs before the visibility test, so a hidden mask still gets its box from the data.
    const PVrectT r = RefreshBox();
    if (IsInvisible() || !view) return 0;
    // Any non-zero trigger result ends the draw; the return is 1 only for HandledE.
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    PVviewC v = ClippedView(*view);
    v.SetForegroundColor(Color());
    v.SetLineType(traceLineType_);
    if (HasFlag(kMaskFilledE) && fillPattern_ != kOutlineOnlyE) {
        v.SetFillPattern(fillPattern_);
        v.SetLineWidth(0);
        v.DrawRect(r);
    }
    // Without this reset the second DrawRect would fill again; the triangles also stay outlines
    // unless the indicator is flagged as filled.
    v.SetFillPattern(kOutlineOnlyE);
    v.SetLineWidth(lineThickness_);
    v.DrawRect(r);
    DrawGateIndicator(v, r);
    GraphObjC::Draw(view, context);
    PostTrigger(GoDrawE);
    v.SetExtentClip(false);
    colourLocked_ = 1;
    return 1;
}

void PVboxTraceC::TakeBoxCopyFlags(const PVboxTraceC& o, uint32_t kindBits) {
    const uint32_t kept = kMaskFilledE | kIndicatorFilledE | kGateIndicatorHighE | kGateIndicatorLowE;
    // Kind and kept bits are replaced, not merged, so a bit that is clear in the source is cleared
    // in the copy; the copy's other flags survive.
    traceFlags_ = (traceFlags_ & ~(kKindMaskE | kept)) | (o.traceFlags_ & kept) | kindBits | kFreshShapeE |
                  kGeometryDirtyE;
}

int PVboxTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVboxTraceC>(out, [this](PVboxTraceC& c) { c.TakeBoxCopyFlags(*this, kBoxE); });
}
