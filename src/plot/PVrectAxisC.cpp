/*
 * Places an axis line along one side of the plot box and serves layout, scrolling and drawing from
 * it. SetGeometry fixes the line, the transform's physical range and the plot depth that
 * LayoutTicks hands to the tick, so it has to run first. The scroll methods each work out a
 * distance and leave the move and the notification to Scroll. Draw paints the tick, then the
 * labels and titles where they were last laid out.
 */
#include "plot/PVrectAxisC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/PVaxisKids.h"
#include "plot/PVplotUnits.h"
#include "plot/PVtickC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>

namespace {

constexpr int32_t kFixedFlags = 0xa000;
constexpr int32_t kTickLabelType = 28;

} // namespace

PVrectAxisC::PVrectAxisC() {
    SetFlags(Flags() | kFixedFlags);
    SetTick(std::make_unique<PVtickC>());
}

PVrectAxisC::PVrectAxisC(const PVrectAxisC& o)
    : PVaxisC(o), labelWidth_(o.labelWidth_), plotDepth_(o.plotDepth_), axisOffset_(o.axisOffset_),
      labelExtent_(o.labelExtent_) {
    SetPrefix(o.PrefixLetter(), o.PrefixScale());
    // A source without a tick still gives the copy a default one.
    SetTick(o.Tick() ? std::make_unique<PVtickC>(*o.Tick()) : std::make_unique<PVtickC>());
}

PVrectAxisC::~PVrectAxisC() = default;

int PVrectAxisC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVrectAxisC>(out);
}

void PVrectAxisC::EnsureTick() {
    if (!Tick()) SetTick(std::make_unique<PVtickC>());
}

// The sums are made in 64 bits and then saturated, so extreme boxes or margins cannot wrap round.
// For an X axis with box.left 100, box.right 1100 and side margins of 50, the line runs from 150
// to 1050 and the physical range starts at 150 with length 900.
int PVrectAxisC::SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top) {
    leftMargin_ = left;
    bottomMargin_ = bottom;
    rightMargin_ = right;
    topMargin_ = top;
    const int32_t x0 = pvs_saturate_world(int64_t(box.left) + left);
    const int32_t x1 = pvs_saturate_world(int64_t(box.right) - right);
    const int32_t y0 = pvs_saturate_world(int64_t(box.top) + top);
    const int32_t y1 = pvs_saturate_world(int64_t(box.bottom) - bottom);
    switch (Orientation()) {
    case kXAxis:
        plotDepth_ = pvs_saturate_world(int64_t(y1) - top - box.top);
        Transform().SetPhysicalRange(x0, double(x1) - x0);
        // The bounding box has no thickness: top and bottom are both the line's y.
        SetBbox(PVrectT::Init(y1, x0, y1, x1));
        break;
    case kLeftYAxis:
        plotDepth_ = pvs_saturate_world(int64_t(box.right) - right - x0);
        Transform().SetPhysicalRange(y0, double(y1) - y0);
        SetBbox(PVrectT::Init(y0, x0, y1, x0));
        break;
    case kRightYAxis:
        plotDepth_ = pvs_saturate_world(int64_t(x1) - left - box.left);
        Transform().SetPhysicalRange(y0, double(y1) - y0);
        SetBbox(PVrectT::Init(y0, x1, y1, x1));
        break;
    default:
        break;
    }
    // The editable end labels stay off the page until the labels are laid out.
    for (GraphObjC* kid : pvs_live_kids<GraphObjC>(*this)) {
        if (kid->GoTypeId() != kTickLabelType) continue;
        kid->SetFlags(kid->Flags() | kFixedFlags);
        kid->SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
    }
    return 1;
}

int PVrectAxisC::LayoutTicks() {
    if (!Tick()) return 0;
    return Tick()->Layout(this, StartPoint(), EndPoint(), Orientation(), plotDepth_);
}

// The middle along the axis, paired with the outer edge of the tick labels as the other
// coordinate. That edge is set by LayoutTickLabels, so LayoutAxisLabels, which starts from this
// point, has to come after it.
PVpointT PVrectAxisC::GetMidPoint(PVviewC* view) {
    const PVpointT& s = StartPoint();
    const PVpointT& e = EndPoint();
    if (Orientation() == kXAxis) return {pvs_saturate_world((int64_t(s.x) + e.x) / 2), labelExtent_};
    if (IsYAxis()) return {labelExtent_, pvs_saturate_world((int64_t(s.y) + e.y) / 2)};
    return PVaxisC::GetMidPoint(view);
}

bool PVrectAxisC::CanScrollDown() {
    return !Autoscale() && Minimum() > DataMinimum();
}

bool PVrectAxisC::CanScrollUp() {
    return !Autoscale() && DataMaximum() > Maximum();
}

int PVrectAxisC::Scroll(double d) {
    SetRange(Minimum() + d, Maximum() + d);
    return NotifyAxisChanged(), 1;
}

// Moves by one step, or by what is left before the data minimum if that is less: with a minimum of
// 5, a data minimum of 4 and a step of 2 it moves by -1. The clamp at 0 keeps a range that already
// starts below the data from moving the wrong way.
int PVrectAxisC::ScrollStepDown() {
    return Scroll(-std::max(0.0, std::min(Step(), Minimum() - DataMinimum())));
}

int PVrectAxisC::ScrollPageDown() {
    return Scroll(-std::max(0.0, std::min(Maximum() - Minimum(), Minimum() - DataMinimum())));
}

// Not clamped: the range moves either way until its lower end meets the data minimum, and keeps
// its width.
int PVrectAxisC::ScrollToStart() {
    return Scroll(DataMinimum() - Minimum());
}

int PVrectAxisC::ScrollStepUp() {
    return Scroll(std::max(0.0, std::min(Step(), DataMaximum() - Maximum())));
}

int PVrectAxisC::ScrollPageUp() {
    return Scroll(std::max(0.0, std::min(Maximum() - Minimum(), DataMaximum() - Maximum())));
}

int PVrectAxisC::ScrollToEnd() {
    return Scroll(DataMaximum() - Maximum());
}

// Texts count as the same when their strings are equal, whatever their font or place. Each copy
// joins the list at once, so a string found twice in the other axis is added only once.
void PVrectAxisC::MergeKidTexts(PVaxisC& other) {
    std::vector<TextC*> mine = pvs_live_kids<TextC>(*this);
    for (TextC* text : pvs_live_kids<TextC>(other)) {
        const StringC s = text->GetString();
        const bool known = std::any_of(mine.begin(), mine.end(), [&](TextC* t) { return t->GetString() == s; });
        if (known) continue;
        PVgocC* copy = nullptr;
        if (text->Copy(copy, nullptr) && copy) {
            AddKid(copy);
            mine.push_back(static_cast<TextC*>(copy));
        }
    }
}

int PVrectAxisC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    view->SetLineWidth(LineThickness());
    view->SetLineType(AxisLineType());
    view->SetForegroundColor(Color());
    // While tuning, an axis other than the right one shows no tick marks, tick labels or titles.
    const bool tuning = pvs_tune_state() != 0 && Orientation() != kRightYAxis;
    if (PVtickC* tick = Tick()) {
        // Bus traces show levels, not numbers: their y axes get no tick marks.
        const bool noMarks = (IsYAxis() && (!Plot() || Plot()->OnlyBusTraces())) || tuning;
        const int32_t ticksOn = TicksOn();
        // Switched off just for this one draw; the user's setting is put back right after it.
        if (noMarks) SetTicksOn(0);
        tick->Draw(view, context);
        SetTicksOn(ticksOn);
    }
    if (LabelsOn()) {
        if (!tuning) {
            DrawTickLabels(view);
            DrawTitle(view);
        }
    } else if (Tick()) {
        // With labels off, only the tick marks take up width beside the line.
        labelWidth_ = Tick()->TickLength();
    }
    return 1;
}

void PVrectAxisC::DrawTitle(PVviewC* view) {
    // The end labels are skipped here because DrawTickLabels draws them.
    for (GraphObjC* kid : pvs_live_kids<GraphObjC>(*this))
        if (kid->GoTypeId() != kTickLabelType) kid->Draw(view, nullptr);
}

int PVrectAxisC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "KidSnapshot") {
        // Documents never hold the axis's kids; only an on-screen text edit snapshots them.
        const CallContextT* ctx = arg.GetContext() ? arg.GetContext() : out.GetContext();
        // Without a context the command counts as 0: nothing is written to out, yet the answer is
        // still 1.
        const int32_t command = ctx ? ctx->operation : 0;
        if (command >= 151 && command <= 154) return PVaxisC::Get(name, out, arg);
        return 1;
    }
    return PVaxisC::Get(name, out, arg);
}

int PVrectAxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const int answer = PVaxisC::Set(name, value, arg, aux);
    if (name == "LabelColor") {
        // Ticks come first, since the labels are planned from them.
        LayoutTicks();
        BuildLabels();
    }
    return answer;
}
