/*
 * Turns a drag into a selection. The setup handler gives the context's drag a rubber-band image,
 * arms it on the main view and asks for the drag command; at the drop the select handler makes a
 * rectangle of the two drag points, collects the hits in the container and adds them to the select
 * owner. Setup restricts the root's context flags, and the select handler puts them back to 0 once
 * the hits are added. The last handler makes a single pick at the drag's start instead.
 */
#include "command/opdefs_area_select_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_select_ops.h"
#include "command/opdefs_selection_support.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kBaseContextOnly = 4;
constexpr int32_t kAddMode = 1;
// A box image whose first corner stays at the drag's start.
constexpr int32_t kRubberBandImage = DragImageC::RectE | DragImageC::FixFirstXE | DragImageC::FixFirstYE;
constexpr int32_t kRubberBandFlags = DragC::StartOnDragE | DragC::EndOnDragStopE;
// Kinds that stay out of an area selection that also takes the object holding them.
constexpr int32_t kViewBoxType = 23;
constexpr int32_t kPlotLogoType = 40;

// Null when the context or its drag is missing; a non-null result therefore also tells the
// handlers that the context can be dereferenced.
DragC* dragOf(OpContextT** context) {
    return context && *context ? (*context)->drag : nullptr;
}

void setContextFlags(int32_t flags) {
    if (PVsysC* root = PVsysC::Root()) root->SetContextFlags(flags);
}

// The climb starts at the owner, so an object is not within itself. Otherwise a view box or logo
// would find itself among the taken objects and be dropped even when hit alone.
bool isWithin(const PVbaseC* inner, const PVbaseC* outer) {
    for (const PVbaseC* o = inner ? inner->GetOwner() : nullptr; o; o = o->GetOwner())
        if (o == outer) return true;
    return false;
}

// Drops the view boxes and plot logos whose holder is taken as well.
void dropHeldParts(std::vector<HitRecordT>& records) {
    // Listed before the erase, which shifts the records while its test is still running. A logo
    // hit together with its plot is dropped; a logo hit alone stays.
    std::vector<const PVbaseC*> taken;
    for (const HitRecordT& r : records)
        taken.push_back(opdefs_record_object(r));
    std::erase_if(records, [&](const HitRecordT& r) {
        const PVbaseC* object = opdefs_record_object(r);
        if (!object || (object->GoTypeId() != kViewBoxType && object->GoTypeId() != kPlotLogoType))
            return false;
        return std::any_of(taken.begin(), taken.end(), [&](const PVbaseC* o) { return isWithin(object, o); });
    });
}

} // namespace

PVopResultE opdefs_area_select_setup(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                     OpContextT** context) {
    setContextFlags(kBaseContextOnly);
    DragC* drag = dragOf(context);
    if (!document || !mouse || !drag) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    const PVpointT at{mouse->x, mouse->y};
    // Both corners begin at the pointer, so the band opens with no extent.
    drag->AddImage(kRubberBandImage, at, at, 0);
    int32_t flags = kRubberBandFlags;
    PVvalT snap;
    // Snapping would move the band's corners off the pointer; clean-up switches it on again.
    if (document->Get("SnapEnabled", snap) && snap.AsInt()) {
        // Done only when snapping was on, so that the clean-up does not switch it on for a
        // document that had it off.
        document->Set("SnapEnabled", PVvalT::InitInt(0));
        flags |= DragC::RestoreSnapE;
    }
    if (const PVviewC* view = entry->MainView()) drag->Arm(flags, *view);
    return PVopPushDragCmdE;
}

PVopResultE opdefs_area_select(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    const DragC* drag = dragOf(context);
    if (!document || !mouse || !drag) return PVopErrorE;
    // The drag may run in any direction, so the corners are sorted, y before x: start x 50, y 80
    // and drop x 20, y 30 give 30, 20, 80, 50.
    const PVrectT area{
        std::min(drag->startPoint.y, drag->dropPoint.y), std::min(drag->startPoint.x, drag->dropPoint.x),
        std::max(drag->startPoint.y, drag->dropPoint.y), std::max(drag->startPoint.x, drag->dropPoint.x)};
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    const PVvalT contexts = opdefs_current_context_list();
    PVgocC* owner = opdefs_select_owner(*entry);
    PVgocC* container = opdefs_hit_container(*entry);
    // Shift skips this call, but an area without hits makes it further down with or without Shift.
    if (owner && !(mouse->modifiers & MouseInC::ShiftE)) owner->SetGECdirty(contexts);
    std::vector<HitRecordT> records;
    if (container) container->HitTestRectAll(area, entry->MainView(), records, (*context)->command);
    dropHeldParts(records);
    if (owner) {
        for (HitRecordT& record : records) {
            // Each record needs its context list before it enters the selection.
            record.SetContextList(contexts);
            owner->AddToSelection(record, kAddMode);
        }
        if (records.empty()) owner->SetGECdirty(contexts);
    }
    setContextFlags(0);
    opdefs_call_ui_functions();
    opdefs_refresh_scroll_arrows(document, mouse, nullptr, nullptr);
    return PVopNullE;
}

PVopResultE opdefs_hit_select_first_drag_point(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                               OpContextT** context) {
    const DragC* drag = dragOf(context);
    if (!mouse || !document || !drag) return PVopErrorE;
    // Uses the point where the drag began, not the pointer's present place.
    return opdefs_pick(document, *mouse, *context, drag->startPoint, true);
}
