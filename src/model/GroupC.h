// A group: a graphic object whose only content is its kids, selected, moved, copied and highlited
// together; its box is always the union of its kids' boxes.
#pragma once

#include "model/GraphObjC.h"

class GroupC : public GraphObjC {
public:
    GroupC();

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    int Unselect(HitRecordT* record) override;
    // The kids highlite themselves; the group draws nothing of its own.
    int Highlite(PVviewC* view, const PVvalT& arg) override { return PVgocC::Highlite(view, arg); }
    int Unhighlite(PVviewC* view, const PVvalT& arg) override { return PVgocC::Highlite(view, arg); }
    // Searches over kids do not descend into a group.
    int HitTestRectAll(const PVrectT&, PVviewC*, std::vector<HitRecordT>&, int32_t) override { return 0; }
    int32_t HitTestPtRecord(const PVpointT&, PVviewC*, HitRecordT&, int32_t) override { return 0; }
    PVrectT GetBbox() override;

private:
    struct PlainT {};
    // A group with the graphic-object defaults, not the type-3 line defaults.
    explicit GroupC(PlainT);
    void BecomeGroup();
};
