// The title of a stacked plot: a plot title that is itself a member of the stack (no adapter), carries
// its own stacking settings and centres itself over the stack's frame.
#pragma once

#include "plot/PVplotTextC.h"

class PVstackedPlotTextC : public PVplotTextC {
public:
    PVstackedPlotTextC() = default;
    PVstackedPlotTextC(const PVstackedPlotTextC& o) = default;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // The title is never hit by a rectangle.
    int32_t HitTestRect(const PVrectT&, PVviewC*, int32_t) override { return 0; }
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;

    int32_t LockHeight() const { return lockHeight_; }

private:
    int32_t lockWidth_ = -1;
    int32_t lockHeight_ = 0;
    int32_t deltaWidth_ = 0;
    int32_t deltaHeight_ = 0;
};
