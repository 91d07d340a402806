/*
 * Implements the text object of an axis tick label, whose edits act on the axis that owns it.
 * Typing into the first or last label switches autoscale off and sets the axis minimum or maximum,
 * with undo and redo scripts built from snapshots taken before and after. The axis is looked up
 * through the owner on each call, and without one String is handled as in plain text. Updating the
 * text box can also make the plot refit its margins.
 */
#include "plot/PVtickTextC.h"

#include "model/GoTables.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVtriggerListT.h"
#include "model/XactionIDC.h"
#include "model/pvs_text_utils.h"
#include "plot/PVaxisC.h"

namespace {

constexpr int32_t kStackedPlotType = 13;

// Plot kinds whose margins grow to hold an end label: plot, polar, Smith, antenna and slider plots.
bool fitsMargins(int32_t goType) {
    return goType == 9 || goType == 10 || goType == 11 || goType == 35 || goType == 36;
}

} // namespace

PVtickTextC::PVtickTextC(int32_t kind) : kind_(kind) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlags(Flags() | 0xa000);
    SetEndOfEditChars("\n");
    SetOutlineOnOff(0);
    SetFillPattern(-1);
}

PVaxisC* PVtickTextC::OwningAxis() const {
    return dynamic_cast<PVaxisC*>(GetOwner());
}

int PVtickTextC::Copy(PVgocC*& out, CallContextT*) {
    // A nonzero trigger result stops the copy and leaves out untouched; the answer is then 1 only
    // if the trigger handled the request itself.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PVtickTextC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

int PVtickTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "Plot") {
        // The plot of the axis, or the stack that holds that plot.
        PVaxisC* axis = OwningAxis();
        PVbaseC* target = axis && axis->Plot() ? axis->Plot()->PlotObject() : nullptr;
        // The loop does not stop at the first stack, so with nested stacks the outermost one wins.
        for (PVbaseC* o = target ? target->GetOwner() : nullptr; o; o = o->GetOwner())
            if (o->GoTypeId() == kStackedPlotType) target = o;
        auto* holder = target ? dynamic_cast<PVcontainerC*>(target->GetOwner()) : nullptr;
        IterIdC h;
        if (!holder || !holder->GetIterOn(h, StringC("Kid"), target)) return 0;
        out.SetIter(h);
        return 1;
    }
    if (name == "SelfSnapshot") {
        const StringC var = VariableName(arg, "goId");
        const PVaxisC* axis = OwningAxis();
        const bool autoscale = !axis || axis->Autoscale();
        // String is written before AutoscaleOnOff because setting String on an end label turns
        // autoscale off; the second line then restores the recorded state on replay.
        std::string s = "// Tick Label:\n\tset(" + var.str() + ", \"String\", " + quoteZslString(GetString()).str() +
                        ");\n\tset(" + var.str() + ", \"AutoscaleOnOff\", " + (autoscale ? "TRUE" : "FALSE") +
                        ");\n";
        out.SetString(StringC(std::move(s)) + out.AsString());
        return 1;
    }
    return TextC::Get(name, out, arg);
}

int PVtickTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "AutoscaleOnOff") {
        PVaxisC* axis = OwningAxis();
        return axis ? axis->Set(name, value) : 0;
    }
    if (!(name == "String")) return TextC::Set(name, value, arg, aux);
    PVaxisC* axis = OwningAxis();
    if (!axis) return TextC::Set(name, value, arg, aux);
    // Only the end labels stand for an axis limit, so an edit of another label is refused with 0
    // and changes nothing.
    if (kind_ != kFirst && kind_ != kLast) return 0;
    // Must be taken before the text and the axis change, since it becomes the undo script.
    PVvalT before;
    Get("Snapshot", before);
    TextC::Set(name, value, arg, aux);
    // Autoscale goes off first, as an automatic range is chosen from the data and would not keep
    // the typed limit.
    axis->Set("AutoscaleOnOff", PVvalT::InitInt(0));
    const int answer = axis->Set(kind_ == kFirst ? "MinValue" : "MaxValue", value);
    if (arg.Type() == PVxactionE) {
        // Part of a transaction already being recorded: mark it instead of adding a record.
        if (aux) {
            XactionIDC running = arg.GetXaction();
            running.SetFlags(running.Flags() | 1);
            aux->SetXaction(running);
        }
        return answer;
    }
    XactionIDC record;
    IterIdC h;
    if (auto* owner = dynamic_cast<PVcontainerC*>(axis)) owner->GetIterOn(h, StringC("Kid"), this);
    record.Object().Assign(h);
    PVvalT after;
    Get("Snapshot", after);
    record.SetRedoScript(after.AsString());
    // A null snapshot leaves the record without an undo script.
    if (!before.IsNull()) record.SetUndoScript(before.AsString());
    if (aux) aux->SetXaction(record);
    return answer;
}

void PVtickTextC::UpdateTextBox(PVviewC* view) {
    if (HasFlag(FlagInvisibleE)) return;
    // The box has to be current before GetBbox is passed to FitMargins below. Invisible labels
    // skip both steps and so take no margin.
    TextC::UpdateTextBox(view);
    PVaxisC* axis = OwningAxis();
    PVaxisPlotI* plot = axis ? axis->Plot() : nullptr;
    if (plot && plot->PlotObject() && fitsMargins(plot->PlotObject()->GoTypeId())) plot->FitMargins(GetBbox());
}
