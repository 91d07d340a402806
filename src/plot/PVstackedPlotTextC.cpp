/*
 * A title that sits in the stack without an adapter, so it answers the stacking properties itself
 * and passes other names to the plot title. Centring is deferred: it happens on the next Draw
 * after a recentre request, when the stack's frame is read.
 */
#include "plot/PVstackedPlotTextC.h"

#include "model/PVtriggerListT.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVstackedGoAdapterC.h"

int PVstackedPlotTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // Both the value and the answer are 0, so a caller testing either one sees no adapter.
    if (name == "IsStackedGoAdapter") return out.SetInt(0), 0;
    if (int32_t* field = PVstackingField(name, lockWidth_, lockHeight_, deltaWidth_, deltaHeight_))
        return out.SetInt(*field), 1;
    return PVplotTextC::Get(name, out, arg);
}

int PVstackedPlotTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "Delete") {
        const int answer = PVplotTextC::Set("Delete", value, arg, aux);
        // Cleared only after the base class has handled the delete with the text still in place.
        SetString(StringC());
        return answer;
    }
    // A stack being deleted keeps its title's text: undoing that delete brings the same title back.
    if (name == "ContainerDelete") return PVplotTextC::Set("Delete", value, arg, aux);
    if (int32_t* field = PVstackingField(name, lockWidth_, lockHeight_, deltaWidth_, deltaHeight_)) {
        if (value.Type() == PVintE) *field = value.AsInt();
        return 1;
    }
    return PVplotTextC::Set(name, value, arg, aux);
}

int PVstackedPlotTextC::Draw(PVviewC* view, CallContextT* context) {
    if (Recentre()) {
        if (auto* stack = dynamic_cast<PVplotCtrC*>(GetOwner())) {
            const PVrectT frame = stack->FrameRect();
            PVrectT box = GetBbox();
            const int32_t width = box.right - box.left;
            // Keeps the width: a frame from 100 to 1100 and a box 300 wide give left 100 + (1000 -
            // 300) / 2 = 450 and right 750. A wider box overhangs both sides equally.
            box.left = frame.left + ((frame.right - frame.left) - width) / 2;
            box.right = box.left + width;
            Set("Bbox", PVvalT::InitRect(box));
        }
        // Cleared even when the owner is no plot container, so the request is not retried.
        SetRecentre(0);
    }
    if (IsAutoPlot() && GetString().IsEmpty()) return 1;
    return TextC::Draw(view, context);
}

int PVstackedPlotTextC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    auto* copy = new PVstackedPlotTextC(*this);
    copy->SetFlags(copy->Flags() | 0xB000);
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}
