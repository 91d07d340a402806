// One line of a marker's readout: a text kid of the marker that knows its role ("MarkerName",
// "MarkerIndependentVarName", "MarkerDependentVar", "MarkerOtherStuff", "Readout",
// "MarkerIndependentVarValue"), by which the trace fills it when the marker's data change and the marker
// lays it out in its readout box.
#pragma once

#include "view/TextC.h"

class PVreadoutTextC : public TextC {
public:
    explicit PVreadoutTextC(const StringC& role) : role_(role) {}
    PVreadoutTextC(const StringC& role, const PVrectT& rect, const StringC& font, int32_t fontSize)
        : TextC(role, rect, font, fontSize), role_(role) {}
    PVreadoutTextC(const PVreadoutTextC& o) = default;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == "PVSinternalReadoutObjName") return out.SetString(role_), 1;
        return TextC::Get(name, out, arg);
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == "PVSinternalReadoutObjName") return role_ = value.AsString(), 1;
        return TextC::Set(name, value, arg, aux);
    }
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new PVreadoutTextC(*this);
        return 1;
    }
    const StringC& Role() const { return role_; }

private:
    StringC role_;
};
