// The label of a pointer shape trace: a text whose on-screen editing, selection and layer follow the
// Trace default "TextEditOnOff"; changing its string, font or size asks its pointer for a new layout.
#pragma once

#include "view/TextC.h"

class PVpointerTextC : public TextC {
public:
    static constexpr int32_t kNotEditableE = 0x100000;
    static constexpr int32_t kNotSelectableE = 0x20000;
    static constexpr int32_t kHiddenLayer = 999;

    PVpointerTextC();
    explicit PVpointerTextC(const TextC& o);

    int Copy(PVgocC*& out, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    bool Editable() const { return !(Flags() & kNotEditableE); }
    // On: editable and selectable, layer 0; off: neither, layer 999.
    void SetEditable(bool on);
};
