/*
 * Lets a set of kids act as one graphic object. The box is fetched from the base class and stored
 * through SetBbox: Get does this for "Bbox", GetBbox goes through Get, and Move repeats it after
 * the base move. Copy builds a new group from the "DrawList" relation, using the private
 * constructor that sets up the group without the line defaults.
 */
#include "model/GroupC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"

namespace {

constexpr int32_t kGoTypeBoxContainer = 3;

} // namespace

GroupC::GroupC(PlainT) {
    BecomeGroup();
}

GroupC::GroupC() : GroupC(PlainT{}) {
    SetColor(pvs_get_default(kGoTypeBoxContainer, "LineColor").AsInt());
    SetLineWidth(pvs_get_default(kGoTypeBoxContainer, "LineThick").AsInt());
    SetLineType(pvs_get_default(kGoTypeBoxContainer, "LineType").AsInt());
}

void GroupC::BecomeGroup() {
    SetKidMaskWord(-1);
    SetGoTypeId(kGoTypeGroup);
    SetTypeName(GoTypeName(kGoTypeGroup));
}

int GroupC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "Context") return 0;
    IterIdC first;
    // A group without kids answers 0 to each name, so GetBbox then returns a default rectangle.
    if (!GetFirst("Kid", first)) return 0;
    if (name == "Bbox") {
        if (!PVgocC::Get(name, out, arg)) return 0;
        SetBbox(out.GetRect());
        return 1;
    }
    if (name == "Inside") {
        if (!GraphObjC::Get(name, out, arg)) return 0;
        const IterIdC* found = out.IterPtr();
        // The group takes over the box of the object found, then clears the answer: the caller
        // gets 1 with a null value.
        if (found && found->IsValid())
            if (auto* object = dynamic_cast<PVgocC*>(found->GetObject())) SetBbox(object->GetBbox());
        out.SetNull();
        return 1;
    }
    return GraphObjC::Get(name, out, arg);
}

int GroupC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "MoveGroup") {
        CallContextT whole;
        whole.hitCode = kHitInside;
        Move(PVpointT::Init(value.AsInt(), arg.AsInt()), &whole);
        return 1;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

PVrectT GroupC::GetBbox() {
    PVvalT box;
    Get("Bbox", box);
    return box.Type() == PVrectE ? box.GetRect() : PVrectT();
}

int GroupC::Copy(PVgocC*& out, CallContextT*) {
    auto* copy = new GroupC(PlainT{});
    IterIdC h;
    for (int ok = GetFirst("DrawList", h); ok && h.IsValid(); ok = GetNext(h)) {
        auto* kid = dynamic_cast<PVgocC*>(h.GetObject());
        if (!kid) continue;
        CallContextT fresh;
        PVgocC* kidCopy = nullptr;
        // An empty handle from AddKid means the new group did not take the copy, which is then
        // still owned here.
        if (kid->Copy(kidCopy, &fresh) && kidCopy && copy->AddKid(kidCopy).IsEmpty()) delete kidCopy;
    }
    out = copy;
    return 1;
}

int GroupC::Move(const PVpointT& offset, CallContextT* context) {
    GraphObjC::Move(offset, context);
    PVvalT box;
    if (PVgocC::Get("Bbox", box, PVvalT::Null())) SetBbox(box.GetRect());
    return 1;
}

int GroupC::Select(CallContextT** out, int32_t) {
    // The caller's hit code is ignored; a group is selected as hit inside.
    GraphObjC::Select(out, kHitInside);
    return 1;
}

int GroupC::Unselect(HitRecordT* record) {
    GraphObjC::Unselect(record);
    return 1;
}
