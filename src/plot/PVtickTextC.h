// An editable end tick label (GO type 28): the text over the first (kind 1) or last (kind 2) tick of an
// axis. Typing a number into it sets the axis minimum or maximum, as one undo step.
#pragma once

#include "view/TextC.h"

class PVaxisC;

class PVtickTextC : public TextC {
public:
    static constexpr int32_t kGoType = 28;
    static constexpr int32_t kFirst = 1;
    static constexpr int32_t kLast = 2;

    explicit PVtickTextC(int32_t kind);
    PVtickTextC(const PVtickTextC& o) = default;

    int32_t Kind() const { return kind_; }
    int Copy(PVgocC*& out, CallContextT* context) override;
    // "SelfSnapshot": the label's text and the axis's autoscale switch; other names go to the text.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "AutoscaleOnOff" goes to the axis; "String" sets the axis end it stands over.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void UpdateTextBox(PVviewC* view) override;

    PVaxisC* OwningAxis() const;

private:
    int32_t kind_;
};
