/*
 * Keeps a plot's title in two forms: the stored text, which for an automatically plotted title
 * starts with a prefix, and the part readers see. Text and font changes go through Set, which
 * stores them in TextC first, then raises recentre_ and has AskInitPlot request a new layout. The
 * flag behind IsAutoPlot, visibleStart_ and emptyMarker_ must agree with the stored text, so Set
 * updates them together with it. Once laid out, UpdateTextBox hands the box to the plot for its
 * margins.
 */
#include "plot/PVplotTextC.h"

#include "model/GoTables.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVtriggerListT.h"
#include "plot/PVaxisPlotI.h"

#include <cstring>

namespace {

constexpr int32_t kStackedPlotType = 13;
constexpr int32_t kMarkerType = 19;
const size_t kPrefixLength = std::strlen(PVplotTextC::kAutoPlotPrefix);

bool hasPrefix(const StringC& s) {
    return s.str().compare(0, kPrefixLength, PVplotTextC::kAutoPlotPrefix) == 0;
}

// Plot kinds whose margins hold their title: plot, polar plot, Smith chart, listing, antenna and slider.
bool holdsTitle(int32_t goType) {
    return (goType >= 9 && goType <= 12) || goType == 35 || goType == 36;
}

} // namespace

PVplotTextC::PVplotTextC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    GraphObjC::SetBbox(PVrectT::Init(-10000, -10000, -10000, -10000));
    SetEndOfEditChars("\n");
    SetOutlineOnOff(0);
    SetFillPattern(-1);
    uint32_t low = 0;
    uint32_t high = 0;
    KidMaskForType(kMarkerType, low, high);
    SetKidMask(low, high);
}

PVplotTextC::PVplotTextC(const PVplotTextC& o) : TextC(o), recentre_(o.recentre_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    if (o.IsAutoPlot()) {
        const StringC stored = o.StoredString();
        TextC::SetString(hasPrefix(stored) ? StringC(stored.str().substr(kPrefixLength)) : stored);
        SetFlagBits(kFlagAutoPlotE, false);
    }
    visibleStart_ = 0;
    // This runs after the prefix is cut, so an auto-plot title holding nothing but "AutoPlot - "
    // yields a copy marked as empty.
    emptyMarker_ = StoredString().IsEmpty() ? kCopiedEmpty : 0;
    uint32_t low = 0;
    uint32_t high = 0;
    KidMaskForType(kMarkerType, low, high);
    SetKidMask(low, high);
}

StringC PVplotTextC::StoredString() const {
    // The qualified call bypasses the override below, which would cut the prefix off. The cast is
    // needed because TextC::GetString is not const.
    return const_cast<PVplotTextC*>(this)->TextC::GetString();
}

StringC PVplotTextC::GetString() {
    const StringC stored = StoredString();
    // The prefix has 11 characters, so "AutoPlot - Gain" shows as "Gain". The size test matters
    // because substr throws for a start past the end; a start equal to the size gives an empty
    // text.
    if (visibleStart_ == 0 || visibleStart_ > stored.str().size()) return stored;
    return StringC(stored.str().substr(visibleStart_));
}

int PVplotTextC::Copy(PVgocC*& out, CallContextT*) {
    // A nonzero trigger answer ends the call with out untouched; the result is 1 only when the
    // trigger handled the copy.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    auto* copy = new PVplotTextC(*this);
    static_cast<GraphObjC&>(*copy) = *this;
    copy->SetFlags(copy->Flags() | 0xa000);
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}

void PVplotTextC::AskInitPlot() {
    PVbaseC* owner = GetOwner();
    PVbaseC* target = owner && owner->GoTypeId() == kStackedPlotType ? owner : FindApplicationOwner();
    if (target) target->Set("InitPlot", PVvalT::InitInt(10));
}

int PVplotTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "String") {
        const int answer = TextC::Get(name, out, arg);
        if (!answer || !IsAutoPlot()) return answer;
        const StringC stored = out.AsString();
        if (hasPrefix(stored)) {
            out.SetString(StringC(stored.str().substr(kPrefixLength)));
        } else {
            // An auto-plot title always stores its prefix.
            Set("String", PVvalT::InitString(stored));
            out.SetString(stored);
        }
        return answer;
    }
    if (name == "Plot") {
        PVbaseC* owner = GetOwner();
        PVbaseC* plot = owner && owner->GoTypeId() == kStackedPlotType ? owner : FindApplicationOwner();
        // The iterator is made on the container that owns the plot, so a plot without such an
        // owner answers 0.
        auto* holder = plot ? dynamic_cast<PVcontainerC*>(plot->GetOwner()) : nullptr;
        if (!owner || !holder) return 0;
        IterIdC h;
        if (!holder->GetIterOn(h, StringC("Kid"), plot)) return 0;
        out.SetIter(h);
        return 1;
    }
    return TextC::Get(name, out, arg);
}

int PVplotTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "Font" || name == "FontSize" || name == "FontSizeLarger" || name == "FontSizeSmaller") {
        const int answer = TextC::Set(name, value, arg, aux);
        // An empty title lays nothing out: its font changes need no new layout.
        if (answer && emptyMarker_ == 0) {
            recentre_ = 1;
            AskInitPlot();
        }
        return answer;
    }
    if (name == "InitPlot") {
        AskInitPlot();
        return 1;
    }
    if (name == "IsAutoPlotObject") {
        // The flag changes first because Get and Set below both consult it: turning it on makes a
        // stored "Gain" into "AutoPlot - Gain".
        SetFlagBits(kFlagAutoPlotE, value.AsInt() != 0);
        PVvalT text;
        Get("String", text);
        Set("String", text);
        return 1;
    }
    if (name == "String") {
        StringC text = value.AsString();
        visibleStart_ = 0;
        if (IsAutoPlot()) {
            if (!hasPrefix(text)) text = StringC(kAutoPlotPrefix) + text;
            visibleStart_ = kPrefixLength;
        }
        const int answer = TextC::Set(name, PVvalT::InitString(text), arg, aux);
        if (!answer) return answer;
        // An auto-plot text holds at least its prefix here, so only ordinary titles reach this
        // branch. Clearing a title that was already empty changes nothing visible and returns
        // before the layout request.
        if (text.IsEmpty()) {
            const bool wasEmpty = emptyMarker_ != 0;
            emptyMarker_ = kClearedEmpty;
            if (wasEmpty) return answer;
        } else {
            emptyMarker_ = 0;
        }
        recentre_ = 1;
        AskInitPlot();
        return answer;
    }
    return TextC::Set(name, value, arg, aux);
}

// The base class measures first, since FitMargins needs the new box. A hidden title returns early
// and so claims no margin space.
void PVplotTextC::UpdateTextBox(PVviewC* view) {
    if (HasFlag(FlagInvisibleE)) return;
    TextC::UpdateTextBox(view);
    auto* plot = dynamic_cast<PVaxisPlotI*>(FindApplicationOwner());
    if (plot && plot->PlotObject() && holdsTitle(plot->PlotObject()->GoTypeId())) plot->FitMargins(GetBbox());
}
