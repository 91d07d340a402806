// The label of a pointer shape trace.
#include "shape/PVpointerTextC.h"

#include "model/PVdefaultsI.h"
#include "shape/PVpointerTraceC.h"

// A label made from nothing follows the Trace default; one made from another text does not read it
// again.
PVpointerTextC::PVpointerTextC() {
    SetEditable(pvs_get_default(PVtraceC::kGoType, "TextEditOnOff").AsInt() != 0);
}

PVpointerTextC::PVpointerTextC(const TextC& o) : TextC(o) {}

void PVpointerTextC::SetEditable(bool on) {
    // The bits state what is forbidden, hence the negation: switching editing on clears both.
    SetFlagBits(kNotEditableE | kNotSelectableE, !on);
    SetLayerId(on ? 0 : kHiddenLayer);
}

int PVpointerTextC::Copy(PVgocC*& out, CallContextT*) {
    // The cast picks the constructor from TextC, not the implicit copy constructor.
    out = new PVpointerTextC(static_cast<const TextC&>(*this));
    return 1;
}

int PVpointerTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "TextEditOnOff") return out.SetInt(Editable() ? 1 : 0), 1;
    return TextC::Get(name, out, arg);
}

int PVpointerTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "TextEditOnOff") {
        const bool text = value.IsText(), integer = value.Type() == PVintE;
        SetEditable((text && value.AsString() == "TRUE") || (integer && value.AsInt() != 0));
        return text || integer ? 1 : 0;
    }
    const bool relayout = name == "String" || name == "Font" || name == "FontSize" || name == "FontSizeLarger" ||
                          name == "FontSizeSmaller";
    // The base stores the change first, so the layout requested below measures the new text. An
    // owner that is no pointer trace gets no request.
    const int answer = TextC::Set(name, value, arg, aux);
    if (relayout)
        if (auto* pointer = dynamic_cast<PVpointerTraceC*>(GetOwner())) pointer->RequestLayout();
    return answer;
}
