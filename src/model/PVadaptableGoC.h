// A graphic object that stands in for another one, the adapted object: attached to a kid slot, it hands
// the property protocol and the graphic operations on to the object it adapts, and keeps its own name,
// relations, kids, box and redraw marks. It never owns the adapted object.
#pragma once

#include "model/GraphObjC.h"

class PVadaptableGoC : public GraphObjC {
public:
    PVadaptableGoC() = default;
    ~PVadaptableGoC() override = default;

    // The adapted object (set when the adapter is attached to a slot), or null.
    PVgocC* Adapted() const;

    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    double GetHitArea(int32_t sequenceNumber) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    int Unselect(HitRecordT* record) override;
    int Init() override;
    int PreHandleEvent(CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    bool IsInside(const PVpointT& point, IterIdC& out, int32_t flags) override;
    int UpdateExpression(const PVvalT& arg) override;
    void SetBbox(const PVrectT& box) override;
    PVrectT GetExtendedBbox() override;
    PVrectT GetBbox() override;
};
