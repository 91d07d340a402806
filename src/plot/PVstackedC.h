// A box that stacks its members one below the other inside its own box, all sharing its width. Members
// that are not texts stand behind a PVstackedGoAdapterC that carries their stacking settings. The stack
// lays out again whenever membership, size or a member's settings changed, and writes its members'
// stacking settings into the script of a dragged move or copy.
#pragma once

#include "view/BoxC.h"

#include <cstdint>
#include <vector>

class LcsC;
class PVstackedGoAdapterC;
struct PVstackMemberT;

class PVstackedC : public BoxC {
public:
    // State bit of stacks: hits on direct kids belong to the stack.
    static constexpr uint32_t kStackStateE = 0x80000;
    static constexpr int32_t kHitRecordStackedE = 1;

    PVstackedC();
    PVstackedC(const PVstackedC& o);
    ~PVstackedC() override;

    // Adds a text member (or any kid that carries its own stacking settings).
    XactionIDC AddKid(PVbaseC* object) override;
    // Adds a member behind a new adapter.
    virtual XactionIDC AddAdaptedKid(PVbaseC* object);
    // A member leaving for another container is detached first: it takes none of the stack's settings
    // (fixed margins, truncated labels, no box growth) and no adapter along.
    XactionIDC MoveKid(PVbaseC* object, PVcontainerC* destination) override;
    using BoxC::MoveKid;
    XactionIDC DeleteKid(PVbaseC* object) override;
    using BoxC::DeleteKid;
    // An adapter's member moved on its own.
    virtual void KidMoved(const PVpointT& delta, PVbaseC* object);
    // Places the members; runs only when the layout is needed and clears that need.
    virtual void LayoutStack(PVviewC* view, CallContextT* context);

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using BoxC::GetNew;
    using BoxC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out, int32_t mode) override;
    int32_t HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) override;
    int PreHandleEvent(CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;

    // The members in display order: live kids (adapters unwrapped for the test) that are visible and
    // not markers, trace markers, view boxes, legends, line markers or logos. Adapters are answered.
    std::vector<PVbaseC*> StackedMembers() const;
    // The member an adapter stands for; the object itself otherwise.
    static PVbaseC* Unwrap(PVbaseC* object);
    // The plot a member is, through its adapter; null for other members.
    static LcsC* MemberPlot(PVbaseC* member);

    int32_t StackedMargin() const { return margin_; }
    int32_t StackedGap() const { return gap_; }
    void SetStackedMargin(int32_t m) { margin_ = m; }
    void SetStackedGap(int32_t g) { gap_ = g; }
    bool LayoutNeeded() const { return layoutNeeded_ != 0; }
    void SetLayoutNeeded(bool on) { layoutNeeded_ = on ? 1 : 0; }

protected:
    // Gives the members their boxes from the stack plan of their settings; answers which were placed.
    std::vector<bool> PlaceMembers(PVviewC* view, const std::vector<PVbaseC*>& members,
                                   const std::vector<PVstackMemberT>& settings);
    // Gives the members their boxes from their current settings, and nothing more: a plot lays out its
    // labels for the height it will have.
    void SizeMembers(PVviewC* view);
    // The member block of a dragged move or copy (snapshot mode 3).
    StringC ContainerMoveBlock(const StringC& variable);
    void NotifyDraggedMove(CallContextT* context);
    static bool IsStackedKind(int32_t goType);

private:
    int32_t orientation_ = 1;
    int32_t margin_ = 0;
    int32_t gap_ = 0;
    int32_t layoutNeeded_ = 0;
    int32_t reserved_ = 0;
};
