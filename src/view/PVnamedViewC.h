// A named rectangle of a page area that the user can return to: a box that is never drawn, hit or
// selected, keeps its name unique among the named views of its page owner and writes itself into the
// document script.
#pragma once

#include "view/BoxC.h"

class PVnamedViewC : public BoxC {
public:
    static constexpr int32_t kGoType = 37;

    PVnamedViewC();
    ~PVnamedViewC() override = default;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // Renaming to the name of another named view of the page owner deletes that other one.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    double GetHitArea(int32_t) override { return -1e20; }
    int Draw(PVviewC*, CallContextT*) override { return 1; }
    int Erase(PVviewC*, const PVvalT&) override { return 1; }
    // A fresh named view: neither the box nor the name is copied.
    int Copy(PVgocC*& out, CallContextT* context) override;
    bool IsInside(const PVpointT&, IterIdC&, int32_t) override { return false; }

private:
    void DeleteNamesake(const StringC& name);
};
