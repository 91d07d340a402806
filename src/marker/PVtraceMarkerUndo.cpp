// Calls that reach a trace marker through a handle on one of its kids (the indicator, its symbol or the
// readout box: what the user selects): the property changes recorded as one undo step each, and the
// block written for such a handle.
#include "marker/PVtraceMarkerC.h"

#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "trace/PVtraceC.h"
#include "model/IterIdC.h"
#include "model/XactionIDC.h"
#include "plot/LcsC.h"

#include <string>

namespace {

// Operations that replay recorded lines: they make no record of their own.
bool recordingOff(int32_t operation) {
    return operation == 6 || operation == 22 || operation == 23 || operation == 71;
}

constexpr int32_t kGoTypeViewBox = 23;

// The marker's own properties that a handle on a kid changes with an undo record.
const char* const kRecordedNames[] = {
    "AuxFormat",
    "AuxNumDigits",
    "AuxType",
    "AuxZ",
    "AuxComplexNumberFormat",
    "ComplexNumberFormat",
    "DrawApertureOnOff",
    "DataScript",
    "DeltaModeStatus",
    "Format",
    "MkrType",
    "MkrMove",
    "MkrLabelString",
    "MkrLabelFont",
    "MkrLabelFontSize",
    "MkrLabelColor",
    "MkrReadoutFont",
    "MkrReadoutFontSize",
    "MkrReadoutColor",
    "MkrReadoutLeft",
    "MkrReadoutRight",
    "MkrReadoutBottom",
    "MkrReadoutTop",
    "MkrIndicatorColor",
    "MkrIndicatorSize",
    "MkrIndicatorType",
    "MkrOffsetValue",
    "MkrAperturePercentX",
    "MkrAperturePercentY",
    "MkrDontMoveReadoutWithPlot",
    "NumDigits",
    "NameVisualLabel",
    "ReferenceMarkerName",
    "ReadoutChartVisualLabel",
    "ReadoutSweepVisualLabel",
    "ReadoutTypeVisualLabel",
    "ReadoutOutlineVisualLabel",
    "ReadoutIndeVisualLabel",
    "ReadoutDepeVisualLabel",
    "ReadoutNameVisualLabel",
    "ReadoutVisualLabel",
    "SymbolVisualLabel",
};

} // namespace

int PVtraceMarkerC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    PVbaseC* kid = it.GetObject();
    if (name == "Snapshot" && kid &&
        (kid->GoTypeId() == kGoTypeViewBox || kid->GoTypeId() == kGoTypeIndicator)) {
        StringC text;
        GetSubObjectSnapshot(text, StringC("goId"));
        return out.SetString(text), 1;
    }
    return PVmarkerC::GetIter(name, out, it, arg);
}

int PVtraceMarkerC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                            PVvalT* aux) {
    PVmarkerIndicatorC* indicator = Indicator();
    if (indicator && it.GetObject() == indicator && (name == "DragImage" || name == "MOVE"))
        return indicator->SetIter(name, value, it, arg, aux);
    for (const char* recorded : kRecordedNames)
        if (name == recorded) return SetWithUndo(name, value, it, arg, aux);
    if (name == "Delete" || name == "ContainerDelete") {
        // Deleting the marker's readout box, its indicator or the marker through one of them deletes the
        // marker through its owner, as a delete of the marker itself; the box the marker's own deletion
        // removes comes back here and is refused.
        PVbaseC* target = it.GetObject();
        if (target && (target == this || target == readoutViewBox_ || target->GetOwner() == this)) {
            if (deletionGuard_) return 0;
            PVbaseC* owner = GetOwner();
            IterIdC mine;
            if (!owner || !owner->GetIterOn(mine, "Kid", this)) return 0;
            return owner->SetIter("Delete", value, mine, arg, aux);
        }
    }
    if (name == "CopiedViewBox") return 1;
    if (name == "Undelete") return Set(name, value, arg, aux);
    if (name == "String" && value.IsText()) {
        // A value typed into the readout's independent-value text moves the marker to the point its trace
        // finds for it; the readout then shows that point (and says when the value lay past the sweep).
        auto* text = dynamic_cast<PVreadoutTextC*>(it.GetObject());
        PVtraceC* trace = OwnerTrace();
        if (text && trace && text->Role() == "MarkerIndependentVarValue") {
            auto* box = dynamic_cast<GraphObjC*>(readoutViewBox_);
            const PVrectT before = box ? box->GetBbox() : PVrectT();
            PVvalT self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(this)), typed = value;
            trace->Set("MoveMarkerToIndVal", PVvalT::InitList({&self, &typed}));
            const int answer = PVmarkerC::SetIter(name, value, it, arg, aux);
            RefreshMarker();
            // The plot's next draw loads the marker where its trace put it and lays the readout out in the
            // view it draws through; the plot is drawn again now, and where the box stood.
            if (auto* plot = pvs_kind_cast<LcsC>(OwnerPlot())) {
                plot->SetDataChanged(1);
                plot->MarkForRedraw(box ? plot->GetBbox().Union(before) : plot->GetBbox(), 0, MarkEraseFirstE);
                plot->FlushRedraw(0, 0);
            }
            return answer;
        }
    }
    return PVmarkerC::SetIter(name, value, it, arg, aux);
}

int PVtraceMarkerC::SetWithUndo(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                                PVvalT* aux) {
    (void)it;
    if (recordingOff(PVbaseC::GlobalDefault("SysOperation").AsInt())) return Set(name, value, arg, aux);
    const StringC variable = arg.IsText() && !arg.AsString().IsEmpty() ? arg.AsString() : StringC("goId");
    PVvalT named = arg.IsText() ? arg : PVvalT::InitString(variable);
    named.SetContext(arg.GetContext());
    // A type change records only what it changes: the type and where the indicator stood.
    auto record = [&]() {
        if (!(name == "MkrType")) {
            PVvalT text;
            Get("Snapshot", text, named);
            return text.IsText() ? text.AsString() : StringC();
        }
        const std::string v = variable.str();
        std::string text = "\tif (" + v + " != NULL) {\n\t\t set(" + v + ", \"MkrType\", " +
                           std::to_string(GetSearchType()) + ");\n\t}\n";
        if (PVmarkerIndicatorC* indicator = Indicator()) text += indicator->OriginSnapshot(variable).str();
        return StringC(text);
    };
    const StringC before = record();
    PVvalT own;
    const int answer = Set(name, value, arg, &own);
    if (own.XactionPtr() && !own.XactionPtr()->IsEmpty()) {
        if (aux) *aux = own;
        return answer;
    }
    XactionIDC x;
    x.SetUndoScript(before);
    x.SetRedoScript(record());
    // The lines name the marker: they are replayed on the marker, whichever of its kids was selected.
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(x.Object(), "Kid", this);
    if (aux) aux->SetXaction(x);
    return answer;
}
