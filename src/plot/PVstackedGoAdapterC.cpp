/*
 * Puts an adapter between a stack and one member: lookups and most properties pass through to the
 * member, while the four stacking settings and the status flags are answered from the adapter
 * itself. Attaching records whether the member is a plot, and the plot-only paths for detaching,
 * hit tests and plot set-up depend on that record. The stack drives attach and detach through the
 * property names Init and DeInit, and hears back through Move when a member moves by itself.
 */
#include "plot/PVstackedGoAdapterC.h"

#include "model/CallContextT.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVstackedC.h"

namespace {

constexpr int32_t kMoveWhole = 100000001;

} // namespace

// Answers a pointer into the caller's own storage, so one lookup serves both reading and writing:
// for "StackedLockHeight", Set stores 500 straight into the lockHeight passed in.
int32_t* PVstackingField(const StringC& name, int32_t& lockWidth, int32_t& lockHeight, int32_t& deltaWidth,
                         int32_t& deltaHeight) {
    if (name == "StackedLockWidth") return &lockWidth;
    if (name == "StackedLockHeight") return &lockHeight;
    if (name == "StackedDeltaWidth") return &deltaWidth;
    if (name == "StackedDeltaHeight") return &deltaHeight;
    return nullptr;
}

// Null until AttachMember has found a plot, even if the adapted object is one already.
LcsC* PVstackedGoAdapterC::Plot() const {
    return wrapsPlot_ ? dynamic_cast<LcsC*>(Adapted()) : nullptr;
}

void PVstackedGoAdapterC::AttachMember() {
    PVgocC* member = Adapted();
    if (!member) return;
    SetTypeName(member->TypeName());
    SetGoTypeId(member->GoTypeId());
    // Must come before Plot() below, which answers null while this mark is unset.
    if (member->GoTypeId() == LcsC::kGoType) wrapsPlot_ = 1;
    LcsC* plot = Plot();
    if (!plot) return;
    LcsC::FieldsT& f = plot->Fields();
    f.expandBox = 0;
    f.axisLabelTruncation = 1;
    f.leftMarginLock = f.rightMarginLock = f.topMarginLock = f.bottomMarginLock = 1;
}

// Writes fixed values, not saved ones: the settings the plot had before it was attached are not
// remembered. Does nothing unless a plot was attached.
void PVstackedGoAdapterC::DetachMember() {
    LcsC* plot = Plot();
    if (!plot) return;
    LcsC::FieldsT& f = plot->Fields();
    f.expandBox = 1;
    f.axisLabelTruncation = 0;
    f.leftMarginLock = f.rightMarginLock = f.topMarginLock = f.bottomMarginLock = 0;
    // Switches the labels on for the x and right y axes whatever their state, since a plot inside
    // a stack may have had them hidden.
    SetAxisLabels(LcsC::XaxisE, 1);
    SetAxisLabels(LcsC::RightYaxisE, 1);
    plot->SetDataChanged(0);
}

void PVstackedGoAdapterC::SetAxisLabels(int32_t orientation, int32_t on) {
    // Casts the member directly instead of using Plot(), so this also works before AttachMember
    // has run.
    LcsC* plot = dynamic_cast<LcsC*>(Adapted());
    if (!plot) return;
    for (PVaxisC* axis : plot->Axes())
        if (axis->Orientation() == orientation) axis->Set("LabelsOnOff", PVvalT::InitInt(on));
}

int PVstackedGoAdapterC::GetFirst(const StringC& relation, IterIdC& it) {
    PVgocC* a = Adapted();
    // Without a member the answer is 0 and the iterator stays untouched.
    return a ? a->GetFirst(relation, it) : 0;
}

int PVstackedGoAdapterC::GetNext(IterIdC& it) {
    PVgocC* a = Adapted();
    return a ? a->GetNext(it) : 0;
}

int PVstackedGoAdapterC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    PVgocC* a = Adapted();
    return a ? a->GetNew(kind, it, args, aux) : 0;
}

int PVstackedGoAdapterC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "IsStackedGoAdapter") return out.SetInt(1), 1;
    if (int32_t* field = PVstackingField(name, lockWidth_, lockHeight_, deltaWidth_, deltaHeight_))
        return out.SetInt(*field), 1;
    // The adapter's own flags, not the member's; Set treats the name alike.
    if (name == "Status") return out.SetInt(Flags()), 1;
    return PVadaptableGoC::Get(name, out, arg);
}

int PVstackedGoAdapterC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DeInit") return DetachMember(), 1;
    if (name == "Init") return AttachMember(), 1;
    // Members other than plots count as done here, so the request never reaches them.
    if (name == "InitPlot" && !wrapsPlot_) return 1;
    // Goes past the adaptable base class straight to GraphObjC.
    if (name == "MOVE") return GraphObjC::Set(name, value, arg, aux);
    if (int32_t* field = PVstackingField(name, lockWidth_, lockHeight_, deltaWidth_, deltaHeight_)) {
        // Only whole numbers are settings; anything else leaves the setting as it was.
        if (value.Type() == PVintE) *field = value.AsInt();
        return 1;
    }
    if (name == "Status") return SetFlags(value.AsInt()), 1;
    return PVadaptableGoC::Set(name, value, arg, aux);
}

int32_t PVstackedGoAdapterC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    return wrapsPlot_ ? 0 : PVadaptableGoC::HitTestRect(rect, view, mode);
}

int32_t PVstackedGoAdapterC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    return wrapsPlot_ ? 0 : PVadaptableGoC::HitTestPt(point, view, mode);
}

int PVstackedGoAdapterC::Move(const PVpointT& offset, CallContextT* context) {
    PVadaptableGoC::Move(offset, context);
    // A move without a context has code 0 and so counts as the member's own move. The base move
    // has run by then, so the stack hears of it afterwards.
    const int32_t code = context ? context->hitCode : 0;
    // A member moved on its own (not dragged with its stack) makes the stack lay out again.
    if ((code & kMoveWhole) == 0)
        if (auto* stack = dynamic_cast<PVstackedC*>(GetOwner())) stack->KidMoved(offset, this);
    return 1;
}

int PVstackedGoAdapterC::Copy(PVgocC*& out, CallContextT*) {
    // The stack copies its members itself; an adapter is never copied.
    out = nullptr;
    return 0;
}

int PVstackedGoAdapterC::Highlite(PVviewC* view, const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->PVgocC::Highlite(view, arg) : 0;
}

int PVstackedGoAdapterC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->PVgocC::Highlite(view, arg) : 0;
}
