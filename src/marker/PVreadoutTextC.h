// One line of a marker's readout: a text kid of the marker that knows its role ("MarkerName",
// "MarkerIndependentVarName", "MarkerDependentVar", "MarkerOtherStuff", "Readout",
// "MarkerIndependentVarValue"), by which the trace fills it when the marker's data change and the marker
// lays it out in its readout box.
#pragma once

#include "view/TextC.h"

#include <algorithm>
#include <typeinfo>

class PVreadoutTextC final : public TextC {
public:
    // The roles a marker makes its lines with, in kid order ("Readout" is the live text a drag shows).
    enum RoleE : int8_t {
        MarkerNameE,
        IndependentNameE,
        DependentE,
        OtherStuffE,
        ReadoutE,
        IndependentValueE,
        RoleCountE,
        OtherRoleE = -1
    };
    static const StringC& RoleName(RoleE role) {
        static const StringC names[RoleCountE] = {
            "MarkerName", "MarkerIndependentVarName", "MarkerDependentVar", "MarkerOtherStuff",
            "Readout",    "MarkerIndependentVarValue"};
        return names[role];
    }
    // The marker's own role of that name, or OtherRoleE.
    static RoleE RoleOf(const StringC& role) {
        for (int8_t k = 0; k < RoleCountE; ++k)
            if (RoleName(RoleE(k)) == role) return RoleE(k);
        return OtherRoleE;
    }

    explicit PVreadoutTextC(const StringC& role) { SetRole(role); }
    PVreadoutTextC(const StringC& role, const PVrectT& rect, const StringC& font, int32_t fontSize)
        : TextC(role, rect, font, fontSize) {
        SetRole(role);
    }
    PVreadoutTextC(const StringC& role, const PVrectT& rect, const StringC& font, int32_t fontSize,
                   const SharedDefaultsT& defaults)
        : TextC(role, rect, font, fontSize, defaults) {
        SetRole(role);
    }
    PVreadoutTextC(const PVreadoutTextC& o) = default;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == "PVSinternalReadoutObjName") return out.SetString(Role()), 1;
        return TextC::Get(name, out, arg);
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == "PVSinternalReadoutObjName") return SetRole(value.AsString()), 1;
        return TextC::Set(name, value, arg, aux);
    }
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new PVreadoutTextC(*this);
        return 1;
    }
    const StringC& Role() const { return role_ == OtherRoleE ? otherRole_ : RoleName(role_); }
    // The role as one of the marker's own, or OtherRoleE.
    RoleE RoleId() const { return role_; }

    // The marker's font, size or colour for this line, set as `property` ("Font", "FontSize", "TextColor")
    // would set it. A document's lines mostly repeat what the lines hold: nothing is set again then, unless
    // the value carries a view that fits the box to the text.
    enum class StyleE { Font, Size, Color };
    void SetStyle(StyleE style, const StringC& property, const PVvalT& value, const PVvalT& arg) {
        if (!value.GetContext()) {
            const bool same = style == StyleE::Color  ? GetTextColor() == value.AsInt()
                              : style == StyleE::Size ? GetFontSize() == std::max(0, value.AsInt())
                                                      : value.IsText() && FontName() == value.AsString();
            if (same) return;
        }
        Set(property, value, arg);
    }

    // The readout line `kid` is, or null. The class has no subclasses, so its exact type decides: far
    // cheaper than a cast through the object hierarchy, for the walks over a marker's kids that every
    // font line, fill and layout makes.
    static PVreadoutTextC* Of(PVbaseC* kid) {
        return kid && typeid(*kid) == typeid(PVreadoutTextC) ? static_cast<PVreadoutTextC*>(kid) : nullptr;
    }

    // The size last measured for the same text, font size and view scale: a layout of lines that did not
    // change measures nothing again.
    bool CachedSize(double scale, int32_t& w, int32_t& h) {
        if (!(measured_ == HeldString()) || measuredFont_ != GetFontSize() || measuredScale_ != scale ||
            !hasSize_)
            return false;
        w = width_, h = height_;
        return true;
    }
    void KeepSize(double scale, int32_t w, int32_t h) {
        measured_ = HeldString(), measuredFont_ = GetFontSize(), measuredScale_ = scale;
        width_ = w, height_ = h, hasSize_ = true;
    }

private:
    // A marker's own roles are held by number: four of their names are too long to be copied into each
    // line without an allocation, and every marker makes six lines.
    void SetRole(const StringC& role) {
        role_ = RoleOf(role);
        otherRole_ = role_ == OtherRoleE ? role : StringC();
    }

    RoleE role_ = OtherRoleE;
    StringC otherRole_;
    StringC measured_;
    int32_t measuredFont_ = 0;
    double measuredScale_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool hasSize_ = false;
};
