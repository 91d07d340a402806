#include "plot/PVaxisLabelTextC.h"

#include "model/GoTables.h"

PVaxisLabelTextC::PVaxisLabelTextC(int32_t kind) : kind_(kind) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetOutlineOnOff(0);
    SetFillPattern(-1);
}

int PVaxisLabelTextC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PVaxisLabelTextC(*this);
    // The text's copy makes a plain text; a copied trace keeps its labels as labels.
    out->SetGoTypeId(kGoType);
    out->SetTypeName(GoTypeName(kGoType));
    PostTrigger(GoCopyE);
    return 1;
}

int PVaxisLabelTextC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "DisplayString") {
        // The label's text is what it shows: no embedded expressions to evaluate.
        SetString(value.AsString());
        TextC::Set("String", value, arg, aux);
        return 1;
    }
    if (name == "ExtraString") return units_ = value.AsString(), 1;
    if (name == "IsUserLabel") return userLabel_ = value.AsInt(), 1;
    return TextC::Set(name, value, arg, aux);
}

int PVaxisLabelTextC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "ExtraString") return out.SetString(units_), 1;
    if (name == "IsUserLabel") return out.SetInt(userLabel_), 1;
    return TextC::Get(name, out, arg);
}
