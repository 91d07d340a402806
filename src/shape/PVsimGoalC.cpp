// The limit line: built as a box with its own kind bit, colour and band patterns; drawn as its lines and
// the hatched band on the forbidden side.
#include "shape/PVsimGoalC.h"

#include "model/PVdefaultsI.h"
#include "view/PVviewC.h"

#include <algorithm>

namespace {

// Indexed by LimitLineTypeE, so the names must stay in the order of the enumerators: EqualE is 4
// and finds "Equal".
constexpr const char* kTypeNames[] = {"Inside", "Outside", "GreaterThan", "LessThan", "Equal"};

int32_t traceDefaultInt(const char* name) {
    return pvs_get_default(PVtraceC::kGoType, name).AsInt();
}

} // namespace

PVsimGoalC::PVsimGoalC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression)
    : PVboxTraceC(plot, xAxisName, yAxisName, expression) {
    // The box's kind bit is cleared before the limit line's own is set, so type tests by flag see
    // a limit line; the other flags from the base constructor stay.
    traceFlags_ = (traceFlags_ & ~kBoxE) | kSimGoalE;
    SetColor(traceDefaultInt("LimitLineColor"));
    greaterThanFillPattern_ = traceDefaultInt("LimitLineGreaterThanFillPattern");
    lessThanFillPattern_ = traceDefaultInt("LimitLineLessThanFillPattern");
}

const char* PVsimGoalC::LimitLineTypeName(int32_t type) {
    // Negative numbers and those from 5 up fall back to "Inside", so the table is never read out
    // of range.
    return type >= 0 && type < int32_t(std::size(kTypeNames)) ? kTypeNames[type] : kTypeNames[InsideE];
}

int32_t PVsimGoalC::BandHeight(const PVviewC& view) {
    // At a pixel size of 4 the product is 40 and the floor gives 60; at 20 the band is 200.
    return std::max(10 * view.GetPixelSize(), 60);
}

int PVsimGoalC::Draw(PVviewC* view, CallContextT* context) {
    // Done before the visibility test, so the box is refreshed even when nothing is drawn.
    const PVrectT r = RefreshBox();
    if (IsInvisible() || !view) return 0;
    // Any nonzero trigger result ends the draw before the post trigger; only HandledE is reported
    // as 1.
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    PVviewC v = ClippedView(*view);
    v.SetForegroundColor(Color());
    v.SetLineType(traceLineType_);
    v.SetLineWidth(lineThickness_);
    v.SetFillPattern(kOutlineOnlyE);
    // GreaterThanE has only the lower line and LessThanE only the upper; other types, unknown
    // numbers included, get both.
    if (limitLineType_ != GreaterThanE) {
        v.MoveTo({r.left, r.top});
        v.DrawTo({r.right, r.top});
    }
    if (limitLineType_ != LessThanE) {
        v.MoveTo({r.left, r.bottom});
        v.DrawTo({r.right, r.bottom});
    }
    v.SetLineWidth(0);
    const int32_t h = BandHeight(*view);
    // Init takes top, left, bottom, right. With r.top at 500 and h at 60 this band runs from 440
    // to 500, touching the line.
    const PVrectT above = PVrectT::Init(r.top - h, r.left, r.top, r.right);
    const PVrectT below = PVrectT::Init(r.bottom, r.left, r.bottom + h, r.right);
    switch (limitLineType_) {
    // The forbidden side is the box itself here, so no outer band is drawn.
    case OutsideE:
        v.SetFillPattern(lessThanFillPattern_);
        v.DrawRect(r);
        break;
    case GreaterThanE:
        v.SetFillPattern(greaterThanFillPattern_);
        v.DrawRect(below);
        break;
    case LessThanE:
        v.SetFillPattern(lessThanFillPattern_);
        v.DrawRect(above);
        break;
    // InsideE, EqualE and unknown numbers hatch both outer bands, each with its own pattern.
    default:
        v.SetFillPattern(lessThanFillPattern_);
        v.DrawRect(above);
        v.SetFillPattern(greaterThanFillPattern_);
        v.DrawRect(below);
        break;
    }
    // The base draws into the caller's view, not into the clipped copy with its changed pen and
    // pattern.
    GraphObjC::Draw(view, context);
    PostTrigger(GoDrawE);
    v.SetExtentClip(false);
    colourLocked_ = 1;
    return 1;
}

int PVsimGoalC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVsimGoalC>(out, [this](PVsimGoalC& c) { c.TakeBoxCopyFlags(*this, kSimGoalE); });
}
