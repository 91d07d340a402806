/*
 * Lines up selected objects and changes their display order, with undo records where the current
 * entry has a history. For aligning, the first alignable object of the selection stays put:
 * opdefs_align_reference turns it into one coordinate, and opdefs_align_offset tells how far each
 * later object must move to meet it. Arranging acts on the first selected object alone. Both paths
 * drive the objects through named properties in a fixed order, taking the highlight off before the
 * change and putting it back afterwards, and both receive the undo record from the property call
 * that makes the change.
 */
#include "command/opdefs_align_ops.h"

#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVbaseC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/PVctxEntryT.h"
#include "view/PVobjC.h"

#include <cmath>
#include <iterator>

namespace {

// Objects that alignment neither lines up with nor moves.
constexpr int32_t kFlagNotMoveable = 0x2000;
constexpr int32_t kFlagNotAligned = 0x8000000;
// The operation code the objects hear around a move.
constexpr int32_t kOpMove = 3;
// Plot kinds aligned by their plot areas: plots, polar plots, Smith charts, antenna and slider plots.
constexpr int32_t kPlotKinds[] = {9, 10, 11, 35, 36};

struct AlignRuleT {
    AlignE kind;
    const char* undoName;
    bool alongX;
};

// Indexed by int(kind) in align, so the rows must stay in the order of the AlignE values.
constexpr AlignRuleT kAlignRules[] = {
    {AlignE::LeftE, "Align Left", true},
    {AlignE::RightE, "Align Right", true},
    {AlignE::TopE, "Align Tops", false},
    {AlignE::BottomE, "Align Bottoms", false},
    {AlignE::CenterVerticalE, "Align Centers Vertical", true},
    {AlignE::CenterHorizontalE, "Align Centers Horizontal", false},
};

bool alignable(const PVbaseC* object) {
    return object && !object->HasFlag(kFlagNotMoveable) && !object->HasFlag(kFlagNotAligned);
}

// The object the selected item stands for.
PVbaseC* itemObject(IterIdC& item) {
    PVvalT handle;
    pvs_get_property(handle, item, "Iterator", PVvalT::Null());
    return handle.IterPtr() ? handle.IterPtr()->GetObject() : nullptr;
}

// Moves the handle on to the next alignable selected object; false when the selection runs out.
bool skipUnalignable(IterIdC& item) {
    while (item.Position() && item.Issuer()) {
        if (alignable(itemObject(item))) return true;
        if (!item.Issuer()->GetNext(item)) return false;
    }
    return false;
}

// Advances with one GetNext and does not look at the flags of the item reached, so skipUnalignable
// has to run before that item is used.
bool step(IterIdC& item) {
    return item.Position() && item.Issuer() && item.Issuer()->GetNext(item) && item.Position();
}

// Dereferences object, so it needs one that has passed alignable, which rejects null.
bool isPlotKind(const PVbaseC* object) {
    for (int32_t type : kPlotKinds)
        if (object->GoTypeId() == type) return true;
    return false;
}

// A property the object does not answer counts as a margin of 0. As for rounding, 2.5 gives 3 and
// -2.5 gives -2.
int32_t marginOf(PVbaseC* object, const char* name) {
    PVvalT v;
    if (!object->Get(name, v)) return 0;
    // Real margins round half up.
    return v.Type() == PVrealE ? int32_t(std::floor(v.AsReal() + 0.5)) : v.AsInt();
}

AlignMarginsT marginsOf(PVbaseC* plot) {
    return {marginOf(plot, "LeftMargin"), marginOf(plot, "RightMargin"), marginOf(plot, "TopMargin"),
            marginOf(plot, "BottomMargin")};
}

PVrectT bboxOf(IterIdC& item) {
    PVvalT box;
    pvs_get_property(box, item, "Bbox", PVvalT::Null());
    return box.GetRect();
}

// Lines the rest of the selection up with its first alignable object.
PVopResultE align(AlignE kind, PVobjC* document, ActionInC* action) {
    const AlignRuleT& rule = kAlignRules[int(kind)];
    // The action is only tested for presence; nothing below reads it.
    if (!document || !action) return PVopErrorE;
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return PVopCancelE;
    IterIdC item = opdefs_first_selected();
    // Nothing selected changes nothing, so the document stays unmodified.
    if (!item.Position()) return PVopNullE;
    // PVopCancelE stops the op list, whereas the PVopNullE above lets the operations after this
    // one run.
    if (!skipUnalignable(item)) return PVopCancelE;

    // Everything needed from the reference is read before step, because step moves this same
    // handle on to the next item.
    PVbaseC* referenceObject = itemObject(item);
    const bool referenceIsPlot = isPlotKind(referenceObject);
    const PVrectT referenceBox = bboxOf(item);
    const AlignMarginsT referenceMargins = marginsOf(referenceObject);
    const int32_t r = opdefs_align_reference(kind, referenceBox, nullptr);
    // p is the line of the plot area and is used only when both objects are plots; r, the line of
    // the bounding box, serves every other pair.
    const int32_t p = opdefs_align_reference(kind, referenceBox, &referenceMargins);
    // With a single item there is nothing to move. Leaving before Begin means no history step is
    // opened.
    if (!step(item)) return PVopCancelE;

    TransactionC* history = entry->undoStack;
    // One Begin and End pair encloses the whole loop, so the moves are grouped under one undo
    // name. The break at the end of the loop still reaches End.
    if (history) history->Begin(rule.undoName);
    while (skipUnalignable(item)) {
        PVbaseC* object = itemObject(item);
        const PVrectT box = bboxOf(item);
        const AlignMarginsT margins = marginsOf(object);
        const bool byPlotArea = referenceIsPlot && isPlotKind(object);
        // Example for LeftE with two plots: a reference box at 100 with margin 20 gives p = 120. A
        // box at 50 with margin 5 gets d = 120 - 50 - 5 = 65, which puts its plot area at 50 + 65
        // + 5 = 120.
        const int32_t d = byPlotArea ? opdefs_align_offset(kind, p, box, &margins)
                                     : opdefs_align_offset(kind, r, box, nullptr);
        const PVpointT offset = rule.alongX ? PVpointT::Init(d, 0) : PVpointT::Init(0, d);
        PVvalT info;
        pvs_get_property(info, item, "Info", PVvalT::Null());
        // info is not passed on afterwards, so this write matters only through the call context
        // that the pointer reaches.
        if (auto* call = static_cast<CallContextT*>(info.GetInfo())) call->point = offset;

        const PVvalT contexts = opdefs_current_context_list();
        // Highlight and picture must go while the object still has its old position; after MOVE
        // they would be removed at the new place and the old image would remain.
        pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "Erase", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "PreOp", PVvalT::InitInt(kOpMove), PVvalT::Null(), nullptr);
        // An object already in line still moves by (0, 0) and gets its record.
        PVvalT moved;
        pvs_set_property(item, "MOVE", PVvalT::InitPoint(offset), PVvalT::Null(), nullptr, &moved);
        pvs_set_property(item, "PostOp", PVvalT::InitInt(kOpMove), PVvalT::Null(), nullptr);
        // The move stands even without a history or a returned record; only the undo entry is
        // skipped then. The contexts are set on a copy because x points to a const record.
        if (const XactionIDC* x = moved.XactionPtr(); x && history) {
            XactionIDC record(*x);
            record.SetUndoContexts(contexts);
            record.SetRedoContexts(contexts);
            history->AddRecord(record);
        }
        pvs_set_property(item, "Draw", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
        if (!step(item)) break;
    }
    if (history) history->End(rule.undoName);
    document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    opdefs_update_window_page_sizes(document);
    return PVopNullE;
}

// One row describes one arranging command: operation goes out with PreOp and PostOp, property
// names the setter that reorders, and undoName labels the history step.
struct ArrangeRuleT {
    int32_t operation;
    const char* property;
    const char* undoName;
};

constexpr ArrangeRuleT kToFront{36, "MoveToFront", "Edit:Arrange:Move To Front"};
constexpr ArrangeRuleT kToBack{37, "MoveToBack", "Edit:Arrange:Move To Back"};
constexpr ArrangeRuleT kForward{38, "MoveForward", "Edit:Arrange:Move Forward"};
constexpr ArrangeRuleT kBackward{39, "MoveBack", "Edit:Arrange:Move Backward"};

// Moves the first selected object in its container's display order.
PVopResultE arrange(const ArrangeRuleT& rule, PVobjC* document) {
    if (!document) return PVopErrorE;
    IterIdC item = opdefs_first_selected();
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!item.Position() || !entry) return PVopNullE;
    PVvalT contexts;
    pvs_get_property(contexts, item, "ContextObject", PVvalT::Null());
    pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
    pvs_set_property(item, "PreOp", PVvalT::InitInt(rule.operation), PVvalT::Null(), nullptr);
    PVvalT changed;
    const int moved = pvs_set_property(item, rule.property, PVvalT::Null(), PVvalT::Null(), nullptr, &changed);
    const XactionIDC* x = changed.XactionPtr();
    // Only an answer of 1 together with a non-empty record counts as a change. Otherwise nothing
    // is recorded, redrawn or marked as modified, and just the highlight is restored.
    if (moved == 1 && x && !x->IsEmpty()) {
        pvs_set_property(item, "PostOp", PVvalT::InitInt(rule.operation), PVvalT::Null(), nullptr);
        if (TransactionC* history = entry->undoStack) {
            // The record gets the current context list, while the drawing calls use the item's own
            // "ContextObject".
            const PVvalT where = opdefs_current_context_list();
            XactionIDC record(*x);
            record.SetUndoContexts(where);
            record.SetRedoContexts(where);
            history->Begin(rule.undoName);
            history->AddRecord(record);
            history->End(rule.undoName);
        }
        pvs_set_property(item, "Draw", contexts, PVvalT::Null(), nullptr);
        document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
    return PVopNullE;
}

} // namespace

// Gives the x or y coordinate that the other objects have to meet. A null m means the bounding box
// itself, which relies on a default AlignMarginsT being all zero.
int32_t opdefs_align_reference(AlignE kind, const PVrectT& b, const AlignMarginsT* m) {
    const AlignMarginsT none;
    const AlignMarginsT& g = m ? *m : none;
    switch (kind) {
    case AlignE::LeftE: return b.left + g.left;
    case AlignE::RightE: return b.right - g.right;
    case AlignE::TopE: return b.top + g.top;
    case AlignE::BottomE: return b.bottom - g.bottom;
    // Each half is cut to an integer separately: a box from 0 to 100 with margins 5 and 5 gives 50
    // + 2 - 2 = 50.
    case AlignE::CenterVerticalE: return (b.left + b.right) / 2 + (m ? g.left / 2 - g.right / 2 : 0);
    case AlignE::CenterHorizontalE: return (b.top + b.bottom) / 2 + (m ? g.top / 2 - g.bottom / 2 : 0);
    }
    return 0;
}

// The distance to add to the object so that its own edge or centre lands on ref. Pass margins here
// only if ref was computed with margins too, or box edges get compared with plot-area edges.
int32_t opdefs_align_offset(AlignE kind, int32_t ref, const PVrectT& b, const AlignMarginsT* m) {
    if (!m) {
        switch (kind) {
        case AlignE::LeftE: return ref - b.left;
        case AlignE::RightE: return ref - b.right;
        case AlignE::TopE: return ref - b.top;
        case AlignE::BottomE: return ref - b.bottom;
        case AlignE::CenterVerticalE: return ref - (b.left + b.right) / 2;
        case AlignE::CenterHorizontalE: return ref - (b.top + b.bottom) / 2;
        }
        return 0;
    }
    // A plot's centre is the sum of the halves of its plot area's edges; the reference rounds its own
    // way, so two identical plots may move by one unit.
    switch (kind) {
    case AlignE::LeftE: return ref - b.left - m->left;
    // With ref 300, right margin 10 and box right 250 the offset is 60, and 250 + 60 - 10 is 300
    // again.
    case AlignE::RightE: return ref + m->right - b.right;
    case AlignE::TopE: return ref - b.top - m->top;
    case AlignE::BottomE: return ref + m->bottom - b.bottom;
    // For the box from 0 to 100 with margins 5 and 5, the halves are 2 and 47, so a ref of 50
    // gives an offset of 1.
    case AlignE::CenterVerticalE: return ref - (b.left + m->left) / 2 - (b.right - m->right) / 2;
    case AlignE::CenterHorizontalE: return ref - (b.top + m->top) / 2 - (b.bottom - m->bottom) / 2;
    }
    return 0;
}

// The align handlers differ only in the AlignE value they pass; mouse, key and context go unused.
PVopResultE opdefs_align_left_sides(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::LeftE, d, a);
}
PVopResultE opdefs_align_right_sides(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::RightE, d, a);
}
PVopResultE opdefs_align_tops(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::TopE, d, a);
}
PVopResultE opdefs_align_bottoms(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::BottomE, d, a);
}
// Matches the x centres, so objects move sideways; the horizontal variant matches the y centres
// and moves them up or down.
PVopResultE opdefs_align_center_vertical(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::CenterVerticalE, d, a);
}
PVopResultE opdefs_align_center_horizontal(PVobjC* d, MouseInC*, ActionInC* a, KeyInC*, OpContextT**) {
    return align(AlignE::CenterHorizontalE, d, a);
}

// Unlike the align handlers, the arranging ones do not pass the action on, so they also work when
// it is null.
PVopResultE opdefs_arrange_move_to_front(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return arrange(kToFront, d);
}
PVopResultE opdefs_arrange_move_to_back(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return arrange(kToBack, d);
}
PVopResultE opdefs_arrange_move_forward(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return arrange(kForward, d);
}
PVopResultE opdefs_arrange_move_back(PVobjC* d, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return arrange(kBackward, d);
}
