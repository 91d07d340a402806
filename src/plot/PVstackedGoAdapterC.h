// The stand-in that a stacked container puts in front of each member that is not a text: it forwards
// every operation to the member, carries the member's stacking settings, prepares a plot member for the
// stack when attached (fixed margins, no growing box, truncated axis labels) and restores it when
// detached. A plot in a stack is never hit by itself; the stack is.
#pragma once

#include "model/PVadaptableGoC.h"

#include <cstdint>

class LcsC;

class PVstackedGoAdapterC : public PVadaptableGoC {
public:
    PVstackedGoAdapterC() = default;

    // Takes the member's type; a plot member is prepared for the stack.
    virtual void AttachMember();
    // Gives a plot member back its own margins, box growth and axis labels.
    virtual void DetachMember();
    // Labels of every axis of that orientation (1 x, 4 right y) of the member, on or off.
    void SetAxisLabels(int32_t orientation, int32_t on);

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVadaptableGoC::GetNew;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;

    bool WrapsPlot() const { return wrapsPlot_ != 0; }
    LcsC* Plot() const;
    int32_t LockWidth() const { return lockWidth_; }
    int32_t LockHeight() const { return lockHeight_; }
    int32_t DeltaWidth() const { return deltaWidth_; }
    int32_t DeltaHeight() const { return deltaHeight_; }
    void SetLockHeight(int32_t h) { lockHeight_ = h; }
    void SetDeltaHeight(int32_t h) { deltaHeight_ = h; }

private:
    int32_t lockWidth_ = -1;
    int32_t lockHeight_ = -1;
    int32_t deltaWidth_ = 0;
    int32_t deltaHeight_ = 0;
    int32_t wrapsPlot_ = 0;
};

// The stacking settings shared by adapters and stacked texts, by property name; null for other names.
int32_t* PVstackingField(const StringC& name, int32_t& lockWidth, int32_t& lockHeight, int32_t& deltaWidth,
                         int32_t& deltaHeight);
