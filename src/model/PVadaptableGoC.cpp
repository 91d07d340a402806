/*
 * Forwards calls made on the adapter to the object held in the base's third pointer, and returns
 * that object's answer unchanged. The property calls go straight to that pointer, while the
 * graphic, event and box calls first go through a cast that can fail. The pointer is looked up
 * again on every call, so attaching another object takes effect at once and nothing here has to be
 * refreshed. The results used when there is no target are neutral ones that a caller can handle
 * like an ordinary refusal.
 */
#include "model/PVadaptableGoC.h"

// Before it is attached an adapter has nothing to hand on to: the handed-on operations then answer
// "not handled", empty boxes and misses.

PVgocC* PVadaptableGoC::Adapted() const {
    // The result is also null when the third object exists but is not a PVgocC. Property reads and
    // writes still reach such an object, but graphic calls answer as if nothing were attached.
    return dynamic_cast<PVgocC*>(ThirdObject());
}

// The caller's handle is passed by reference, so the adapted object works on that very handle and
// not on a copy.
int PVadaptableGoC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    return ThirdObject() ? ThirdObject()->GetIter(name, out, it, arg) : 0;
}

int PVadaptableGoC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    return ThirdObject() ? ThirdObject()->Get(name, out, arg) : 0;
}

int PVadaptableGoC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                            PVvalT* aux) {
    return ThirdObject() ? ThirdObject()->SetIter(name, value, it, arg, aux) : 0;
}

int PVadaptableGoC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    return ThirdObject() ? ThirdObject()->Set(name, value, arg, aux) : 0;
}

int32_t PVadaptableGoC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    PVgocC* a = Adapted();
    return a ? a->HitTestRect(rect, view, mode) : 0;
}

int32_t PVadaptableGoC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    PVgocC* a = Adapted();
    return a ? a->HitTestPt(point, view, mode) : 0;
}

double PVadaptableGoC::GetHitArea(int32_t sequenceNumber) {
    PVgocC* a = Adapted();
    // A hit area far below zero cannot be mistaken for a real one; 0 could be.
    return a ? a->GetHitArea(sequenceNumber) : -1e20;
}

int PVadaptableGoC::Move(const PVpointT& offset, CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->Move(offset, context) : 0;
}

int PVadaptableGoC::Draw(PVviewC* view, CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->Draw(view, context) : 0;
}

int PVadaptableGoC::Erase(PVviewC* view, const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->Erase(view, arg) : 0;
}

int PVadaptableGoC::Copy(PVgocC*& out, CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->Copy(out, context) : 0;
}

int PVadaptableGoC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->Unhighlite(view, arg) : 0;
}

int PVadaptableGoC::Highlite(PVviewC* view, const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->Highlite(view, arg) : 0;
}

int PVadaptableGoC::Drag(DragC* drag, CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->Drag(drag, context) : 0;
}

int PVadaptableGoC::Select(CallContextT** out, int32_t hitCode) {
    PVgocC* a = Adapted();
    return a ? a->Select(out, hitCode) : 0;
}

int PVadaptableGoC::Unselect(HitRecordT* record) {
    PVgocC* a = Adapted();
    return a ? a->Unselect(record) : 0;
}

int PVadaptableGoC::Init() {
    PVgocC* a = Adapted();
    return a ? a->Init() : 0;
}

int PVadaptableGoC::PreHandleEvent(CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->PreHandleEvent(context) : 0;
}

int PVadaptableGoC::HandleEvent(CallContextT* context) {
    PVgocC* a = Adapted();
    return a ? a->HandleEvent(context) : 0;
}

bool PVadaptableGoC::IsInside(const PVpointT& point, IterIdC& out, int32_t flags) {
    PVgocC* a = Adapted();
    // The adapted object receives a copy, so the point stays the same during the call even if the
    // caller's reference leads into data that the call changes. SetBbox does the same with its
    // box.
    const PVpointT copy = point;
    return a && a->IsInside(copy, out, flags);
}

int PVadaptableGoC::UpdateExpression(const PVvalT& arg) {
    PVgocC* a = Adapted();
    return a ? a->UpdateExpression(arg) : 0;
}

void PVadaptableGoC::SetBbox(const PVrectT& box) {
    const PVrectT copy = box;
    // This cast asks for GraphObjC, not PVgocC as elsewhere, so a target outside that class
    // ignores the new box.
    if (auto* a = dynamic_cast<GraphObjC*>(ThirdObject())) a->SetBbox(copy);
}

PVrectT PVadaptableGoC::GetExtendedBbox() {
    PVgocC* a = Adapted();
    // Without a target the caller gets a default-constructed rectangle, not the adapter's own box.
    return a ? a->GetExtendedBbox() : PVrectT();
}

PVrectT PVadaptableGoC::GetBbox() {
    PVgocC* a = Adapted();
    return a ? a->GetBbox() : PVrectT();
}
