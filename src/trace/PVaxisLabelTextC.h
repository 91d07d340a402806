// The label a trace shows at one of its axes (GO type 26): the variable's name and units, made by the
// plot with the trace and filled by the automatic axis labels. It shows the text it was given, or the
// axis's user label.
#pragma once

#include "view/TextC.h"

#include <cstdint>

class PVaxisLabelTextC : public TextC {
public:
    static constexpr int32_t kGoType = 26;
    // Kind 1 the dependent side (at the y axis), 2 the independent side (at the x axis).
    explicit PVaxisLabelTextC(int32_t kind);
    PVaxisLabelTextC(const PVaxisLabelTextC& o) = default;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // "DisplayString" sets the text shown, "ExtraString" its units part and "IsUserLabel" whether it is
    // the axis's own label; the rest goes to the text.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;

    int32_t Kind() const { return kind_; }
    const StringC& Units() const { return units_; }
    bool IsUserLabel() const { return userLabel_ != 0; }

private:
    int32_t kind_;
    StringC units_;
    int32_t userLabel_ = 0;
};
