/*
 * Keeps the visible members of a box stacked from top to bottom and gives the plots among them a
 * common x range. Adding, moving or deleting a kid, or dragging a corner, only sets layoutNeeded_;
 * LayoutStack does the work when it is next called and clears the mark. It collects the members,
 * surveys the plots' data ranges, has PVplanStack compute the slots, applies them and then
 * reinitializes the plots. A member may sit behind an adapter, so code that asks what a member is
 * goes through Unwrap, while boxes and moves are sent to the adapter itself.
 */
#include "plot/PVstackedC.h"

#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "plot/LcsC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVstackLayout.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"
#include "plot/PVaxisC.h"
#include "view/TextC.h"

#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kGoTypeText = 4;
constexpr int32_t kGoTypeViewBox = 23;
constexpr int32_t kGoTypePlotLogo = 40;
// Set on a member only while Move below is shifting it together with the stack.
constexpr int32_t kFlagMovingWithStack = 0x2000000;
constexpr int32_t kCodeDraggedMove = 3;
constexpr int32_t kCodePaste = 27;

int32_t intOf(PVbaseC* object, const char* name, int32_t fallback) {
    PVvalT v;
    return object && object->Get(name, v) ? v.AsInt() : fallback;
}

std::string format(const char* fmt, const char* a, const char* b, int32_t v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, v);
    return buf;
}

// What each member asks of its height in the stack.
std::vector<PVstackMemberT> memberSettings(const std::vector<PVbaseC*>& members) {
    std::vector<PVstackMemberT> settings;
    // A member that does not answer these names gets an equal share and no extra height. The
    // settings keep the order of the members, since PlaceMembers matches the two by index.
    for (PVbaseC* m : members)
        settings.push_back({intOf(m, "StackedLockHeight", -1), intOf(m, "StackedDeltaHeight", 0)});
    return settings;
}

} // namespace

PVstackedC::PVstackedC() {
    SetStateFlags(kStackStateE);
}

PVstackedC::PVstackedC(const PVstackedC& o)
    : BoxC(o), orientation_(o.orientation_), margin_(o.margin_), gap_(o.gap_), layoutNeeded_(o.layoutNeeded_),
      reserved_(o.reserved_) {
    // Both hit tests mark their records only while this flag is set, so a copy has to set it too.
    SetStateFlags(kStackStateE);
}

PVstackedC::~PVstackedC() = default;

// The kinds listed here stay kids of the stack but take no slot. Any other kind is stacked, so a
// new kind that should float over the stack must be added to the list.
bool PVstackedC::IsStackedKind(int32_t goType) {
    switch (goType) {
    case LcsC::kGoTypeMarker: case LcsC::kGoTypeTraceMarker: case kGoTypeViewBox: case LcsC::kGoTypeLegend:
    case LcsC::kGoTypeLineMarker: case kGoTypePlotLogo:
        return false;
    default:
        return true;
    }
}

// An adapter without a member is returned as it is, so the result is null only when the argument
// is null.
PVbaseC* PVstackedC::Unwrap(PVbaseC* object) {
    if (auto* adapter = dynamic_cast<PVstackedGoAdapterC*>(object))
        if (PVgocC* member = adapter->Adapted()) return member;
    return object;
}

LcsC* PVstackedC::MemberPlot(PVbaseC* member) {
    auto* plot = dynamic_cast<LcsC*>(Unwrap(member));
    // The cast alone is not enough: an object derived from LcsC with another type id does not
    // count as a plot.
    return plot && plot->GoTypeId() == LcsC::kGoType ? plot : nullptr;
}

std::vector<PVbaseC*> PVstackedC::StackedMembers() const {
    std::vector<PVbaseC*> out;
    for (const GOdrawC& entry : DrawList()) {
        if (!entry.IsLive()) continue;
        PVbaseC* target = entry.Kid();
        PVbaseC* member = Unwrap(target);
        if (member->HasFlag(FlagInvisibleE) || !IsStackedKind(member->GoTypeId())) continue;
        // The tests look at the unwrapped member, but the list holds the kid itself, adapter
        // included, so that a later Set of its box reaches the adapter. The order of the draw list
        // becomes the order from top to bottom.
        out.push_back(target);
    }
    return out;
}

XactionIDC PVstackedC::AddKid(PVbaseC* object) {
    XactionIDC record = BoxC::AddKid(object);
    layoutNeeded_ = 1;
    return record;
}

// Adds the object as a kid and then hangs an adapter on its new slot. An empty record means that
// nothing was added, and the layout mark is then left alone.
XactionIDC PVstackedC::AddAdaptedKid(PVbaseC* object) {
    XactionIDC record = BoxC::AddKid(object);
    if (record.IsEmpty()) return record;
    auto adapter = std::make_unique<PVstackedGoAdapterC>();
    IterIdC slot(record.Object());
    // The slot has to accept the adapter before ownership is released and the member attached; a
    // refused adapter is destroyed at the end of the method.
    if (slot.AttachAdapter(adapter.get())) adapter.release()->AttachMember();
    layoutNeeded_ = 1;
    return record;
}

XactionIDC PVstackedC::MoveKid(PVbaseC* object, PVcontainerC* destination) {
    IterIdC h;
    if (!object || !PVcontainerC::GetIterOn(h, StringC("Kid"), object)) return XactionIDC();
    PVslotC* slot = h.Designated() ? h.Designated()->AsSlot() : nullptr;
    if (!slot) return XactionIDC();
    auto* adapter = dynamic_cast<PVstackedGoAdapterC*>(slot->FirstAdapter());
    // The adapter lets go of its member before the base class moves what the slot holds, while the
    // slot is still in this stack.
    if (adapter) adapter->DetachMember();
    XactionIDC record = BoxC::MoveKid(slot->Held(), destination);
    // The member's new slot would share the stack's adapter; outside the stack it stands for itself.
    for (const XactionIDC& added : record.Records())
        if (PVbaseC* to = added.Object().Designated())
            if (PVslotC* newSlot = to->AsSlot())
                newSlot->SetSlotState(newSlot->SlotState() & ~PVslotC::SlotAdaptedE);
    layoutNeeded_ = 1;
    return record;
}

XactionIDC PVstackedC::DeleteKid(PVbaseC* object) {
    XactionIDC record = BoxC::DeleteKid(object);
    layoutNeeded_ = 1;
    return record;
}

void PVstackedC::KidMoved(const PVpointT&, PVbaseC*) {
    layoutNeeded_ = 1;
}

// "StackedGo" walks the draw list and skips hidden members and the kinds that take no slot. "Box"
// walks all kids and keeps the boxes, hidden ones included.
int PVstackedC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "StackedGo" || relation == "Box") {
        const bool boxes = relation == "Box";
        const StringC walk = boxes ? StringC("Kid") : StringC("DrawList");
        for (int more = BoxC::GetFirst(walk, it); more; more = BoxC::GetNext(it)) {
            PVbaseC* member = Unwrap(it.GetObject());
            const bool wanted = boxes ? member->GoTypeId() == BoxC::kGoType
                                      : !member->HasFlag(FlagInvisibleE) && IsStackedKind(member->GoTypeId());
            if (!wanted) continue;
            // The iterator carries the caller's relation instead of the one walked, because
            // GetNext recognizes a filtered walk by this name.
            it.SetRelationName(relation);
            return 1;
        }
        it.Reset();
        return 0;
    }
    return BoxC::GetFirst(relation, it);
}

int PVstackedC::GetNext(IterIdC& it) {
    // The filter must match the one in GetFirst. An iterator issued by another container goes
    // straight to the base class.
    if (it.Issuer() == this && (it.RelationName() == "StackedGo" || it.RelationName() == "Box")) {
        const bool boxes = it.RelationName() == "Box";
        while (BoxC::GetNext(it)) {
            PVbaseC* member = Unwrap(it.GetObject());
            const bool wanted = boxes ? member->GoTypeId() == BoxC::kGoType
                                      : !member->HasFlag(FlagInvisibleE) && IsStackedKind(member->GoTypeId());
            if (wanted) return 1;
        }
        return 0;
    }
    return BoxC::GetNext(it);
}

int PVstackedC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    // The lookup goes through all kids without the filter of the walks, so a hidden member is
    // found as well.
    if (relation == "StackedGo") return BoxC::GetIterOn(out, StringC("Kid"), object);
    return BoxC::GetIterOn(out, relation, object);
}

int PVstackedC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    PVbaseC* made = nullptr;
    // A text has its own stacked class and is added without an adapter; whatever the factory makes
    // gets one. In both branches the unique_ptr gives up the object only after the add has
    // succeeded, so a failed add destroys it and resets the iterator.
    if (kind == "Text") {
        auto text = std::make_unique<PVstackedPlotTextC>();
        if (AddKid(text.get()).IsEmpty()) return it.Reset(), 0;
        made = text.release();
    } else {
        PVgocFactoryC factory(this);
        std::unique_ptr<PVgocC> object(factory.create(kind, args, aux));
        if (!object || AddAdaptedKid(object.get()).IsEmpty()) {
            it.Reset();
            return 0;
        }
        made = object.release();
    }
    GetIterOn(it, StringC("StackedGo"), made);
    return it.IsValid() ? 1 : 0;
}

int PVstackedC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "NumberStackedObjects") return out.SetInt(int32_t(StackedMembers().size())), 1;
    if (name == "IsAdaptable") return out.SetInt(1), 1;
    if (name == "Snapshot") {
        // The block of a dragged move or copy: asked with an item value that carries the context.
        auto* ctx = out.Type() == PVinfoE ? static_cast<CallContextT*>(out.GetInfo()) : arg.GetContext();
        // For any other operation the request falls through to the base class.
        if (ctx && ctx->operation == kCodeDraggedMove)
            return out.SetString(ContainerMoveBlock(VariableName(arg))), 1;
    }
    return BoxC::Get(name, out, arg);
}

// Builds script text that sets the stack's four edges and then adds the blocks of its adapted
// members. For a variable s and a right edge of 400 the first line is set(s, "Right", 400);
StringC PVstackedC::ContainerMoveBlock(const StringC& variable) {
    // The caller's variable, so the lines land on this stack whatever the surrounding script calls it.
    const char* v = variable.c_str();
    const PVrectT b = GetBbox();
    std::string text = format("set(%s, \"%s\", %d);\n", v, "Right", b.right) +
                       format(" set(%s, \"%s\", %d);\n", v, "Bottom", b.bottom) +
                       format(" set(%s, \"%s\", %d);\n", v, "Left", b.left) +
                       format("\tset(%s, \"%s\", %d);\n", v, "Top", b.top);
    IterIdC walk;
    if (!BoxC::GetFirst(StringC("Kid"), walk)) return StringC(std::move(text));
    text += "decl stackedGoId = get_first(" + variable.str() + ", \"StackedGo\");\n";
    for (int more = 1; more;) {
        auto* adapter = dynamic_cast<PVstackedGoAdapterC*>(walk.GetObject());
        // The walk advances before the kid is used, so that more tells further down whether
        // another kid follows.
        more = BoxC::GetNext(walk);
        if (!adapter || !adapter->Adapted()) continue;
        PVvalT block;
        if (adapter->Adapted()->Get("KidSnapshot", block, PVvalT::InitChars("stackedGoId")))
            text += "if (stackedGoId != NULL) {\n" + block.AsString().str() + "}\n";
        if (more) text += "stackedGoId = get_next(stackedGoId);\n";
    }
    return StringC(std::move(text));
}

int PVstackedC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // The kids are told that their container was deleted or restored, under names of their own,
    // and the base class does not see the request. Slots are not tested for being live here, so
    // deleted kids hear of it too.
    if (name == "Delete" || name == "Undelete") {
        const char* notice = name == "Delete" ? "ContainerDelete" : "ContainerUndelete";
        if (Kids())
            for (const auto& slot : *Kids())
                if (PVbaseC* kid = slot->GetTarget()) kid->Set(notice, PVvalT::Null());
        return 1;
    }
    return BoxC::Set(name, value, arg, aux);
}

void PVstackedC::LayoutStack(PVviewC* view, CallContextT* context) {
    if (layoutNeeded_ != 1) return;
    // Cleared before the work starts, so a mark set by a member while it is being placed survives
    // and leads to another layout.
    layoutNeeded_ = 0;
    const std::vector<PVbaseC*> members = StackedMembers();
    if (members.empty()) return;

    // Survey: the x range the plots with valid traces share.
    LcsC* lastPlot = nullptr;
    // These start values mean that no range was found; they are tested again below. Plots with
    // data from 0 to 5 and from 2 to 9 give 0 to 9.
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    for (PVbaseC* m : members) {
        LcsC* plot = MemberPlot(m);
        if (!plot) continue;
        lastPlot = plot;
        const std::vector<GraphObjC*> traces = plot->Traces();
        // Only the first trace decides whether a plot takes part in the survey.
        PVplotTraceI* first = traces.empty() ? nullptr : LcsC::TraceOf(traces.front());
        if (!first || !first->HasValidExpression()) continue;
        double a = 0, b = 0;
        plot->GetAxisKindDataRange(LcsC::XaxisE, a, b);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    if (lastPlot) {
        PVaxisC* x = lastPlot->FindAxis(LcsC::XaxisE, 0);
        PVvalT autoscale, logarithmic;
        // The x axis of the last plot decides. When it autoscales, the surveyed range is used, or
        // -1 to 1 (1 to 1000 on a logarithmic axis, which cannot start at or below 0) when there
        // was none. Otherwise that plot's own data range replaces the survey.
        if (x && x->Get("AutoscaleOnOff", autoscale) && autoscale.IsInt(1)) {
            const bool log = x->Get("Logarithmic", logarithmic) && logarithmic.AsInt() == 1;
            if (lo == std::numeric_limits<double>::max()) lo = log ? 1.0 : -1.0;
            if (hi == -std::numeric_limits<double>::max()) hi = log ? 1000.0 : 1.0;
        } else {
            lastPlot->GetAxisKindDataRange(LcsC::XaxisE, lo, hi);
        }
    }

    // Placing comes before reinitializing, so that the plots are set up with their new boxes.
    const std::vector<bool> placed = PlaceMembers(view, members, memberSettings(members));
    for (size_t i = 0; i < members.size(); ++i) {
        if (!placed[i]) continue;
        PVbaseC* m = members[i];
        if (LcsC* plot = MemberPlot(m)) {
            // Only the last plot is handed the common range; the others are passed 0 and an empty
            // range.
            if (plot == lastPlot)
                plot->ReinitializePlot(view, context, 0x42, 1, lo, hi);
            else
                plot->ReinitializePlot(view, context, 0x42, 0, 0.0, 0.0);
            plot->GraphObjC::SetDataChanged(0);
        }
    }
}

std::vector<bool> PVstackedC::PlaceMembers(PVviewC* view, const std::vector<PVbaseC*>& members,
                                           const std::vector<PVstackMemberT>& settings) {
    PVrectT box = GetBbox();
    const PVstackPlanT plan = PVplanStack(box.top, box.bottom, margin_, gap_, settings);
    // The box grows before any member is placed. Only its bottom changes, so the planned
    // positions, which count from the top, stay valid.
    if (plan.grew) {
        box.bottom = plan.bottom;
        Set("Bbox", PVvalT::InitRect(box));
    }
    std::vector<bool> placed(members.size(), false);
    for (size_t i = 0; i < members.size(); ++i) {
        if (!plan.places[i].placed) continue;
        placed[i] = true;
        PVbaseC* m = members[i];
        PVbaseC* member = Unwrap(m);
        PVrectT r = PVrectT::Init(plan.places[i].top, box.left + margin_, plan.places[i].bottom, box.right - margin_);
        const int32_t type = member->GoTypeId();
        // A text is centred at its measured size instead of filling the slot. Without a view the
        // size stays 0 by 0, and the box shrinks to a point in the middle of a slot that has some
        // width and height.
        if (auto* text = dynamic_cast<TextC*>(member); text && (type == kGoTypeText || type == LcsC::kGoTypePlotTitle)) {
            int32_t w = 0, h = 0;
            if (view) text->MeasureText(view, w, h);
            r = PVcentreTextInSlot(r, w, h);
            text->SetTruncationMode(0);
        }
        m->Set("Bbox", PVvalT::InitRect(r));
    }
    return placed;
}

// Places the members without the range survey or the plot setup, and leaves layoutNeeded_ as it
// is.
void PVstackedC::SizeMembers(PVviewC* view) {
    const std::vector<PVbaseC*> members = StackedMembers();
    PlaceMembers(view, members, memberSettings(members));
}

int PVstackedC::Move(const PVpointT& offset, CallContextT* context) {
    // A trigger that answers anything but 0 ends the move here, and the result is 1 only when it
    // reports the move as handled.
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    PVrectT box = GetBbox();
    const int32_t code = context ? context->hitCode : 0;
    // A corner hit resizes the box: an offset of (10, 5) at the bottom right adds 10 to the right
    // edge and 5 to the bottom, and the members follow at the next layout. Any other hit, or no
    // context, shifts the live kids and the box together, so no new layout is asked for.
    switch (code) {
    case HitTopLeftE:
        box.left += offset.x, box.top += offset.y;
        break;
    case HitBottomLeftE:
        box.left += offset.x, box.bottom += offset.y;
        break;
    case HitTopRightE:
        box.top += offset.y, box.right += offset.x;
        break;
    case HitBottomRightE:
        box.bottom += offset.y, box.right += offset.x;
        break;
    default:
        if (Kids())
            for (const auto& slot : *Kids()) {
                if (!slot->IsLive()) continue;
                auto* kid = dynamic_cast<PVgocC*>(slot->GetTarget());
                if (!kid) continue;
                PVbaseC* member = Unwrap(kid);
                member->SetFlagBits(kFlagMovingWithStack, true);
                // A view box flagged to stay keeps its place while the rest of the stack moves.
                if (member->GoTypeId() != kGoTypeViewBox || !member->HasFlag(kFlagStaysOnMoveE))
                    kid->Move(offset, context);
                member->SetFlagBits(kFlagMovingWithStack, false);
            }
        box.Offset(offset.x, offset.y);
        break;
    }
    // This test relies on the four corner codes lying between these two values.
    if (code >= HitTopLeftE && code <= HitBottomRightE) layoutNeeded_ = 1;
    Set("Bbox", PVvalT::InitRect(box));
    PostTrigger(GoMoveE);
    return 1;
}

int PVstackedC::HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out, int32_t mode) {
    // Records already in the list belong to the caller and are left untouched. Of the new ones
    // only those issued by this stack are marked, so hits inside a nested container keep their own
    // owner.
    const size_t before = out.size();
    const int answer = BoxC::HitTestRectAll(rect, view, out, mode);
    if (answer && (GocState() & kStackStateE))
        for (size_t i = before; i < out.size(); ++i)
            if (out[i].Object().Issuer() == this) {
                out[i].flags |= kHitRecordStackedE;
                out[i].SetSelectOwner(this);
            }
    return answer;
}

int32_t PVstackedC::HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) {
    const int32_t hit = BoxC::HitTestPtRecord(point, view, record, mode);
    if (hit && (GocState() & kStackStateE) && record.Object().Issuer() == this) {
        record.flags |= kHitRecordStackedE;
        record.SetSelectOwner(this);
    }
    return hit;
}

void PVstackedC::NotifyDraggedMove(CallContextT* context) {
    if (Kids())
        for (const auto& slot : *Kids()) {
            PVbaseC* kid = slot->GetTarget();
            auto* g = dynamic_cast<GraphObjC*>(Unwrap(kid));
            if (!slot->IsLive() || !g) continue;
            // View boxes and logos are only marked for redrawing, with their old image erased
            // first, while plots handle the event themselves. Other kinds are passed over.
            if (g->GoTypeId() == kGoTypeViewBox || g->GoTypeId() == kGoTypePlotLogo)
                g->MarkForRedraw(g->GetOuterBbox(), 0, GOdrawC::EraseFirstE);
            else if (LcsC* plot = MemberPlot(kid))
                plot->HandleEvent(context);
        }
}

int PVstackedC::PreHandleEvent(CallContextT* context) {
    if (context && context->operation == kCodeDraggedMove) NotifyDraggedMove(context);
    return BoxC::PreHandleEvent(context);
}

int PVstackedC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    if (code == kCodeDraggedMove) {
        NotifyDraggedMove(context);
        return BoxC::HandleEvent(context);
    }
    if (code == kCodePaste) {
        // The base class handles the paste first; then each live marker gets two further events.
        BoxC::HandleEvent(context);
        if (Kids())
            for (const auto& slot : *Kids()) {
                auto* kid = dynamic_cast<PVgocC*>(slot->GetTarget());
                if (!slot->IsLive() || !kid) continue;
                const int32_t t = kid->GoTypeId();
                if (t != LcsC::kGoTypeMarker && t != LcsC::kGoTypeTraceMarker && t != LcsC::kGoTypeLineMarker)
                    continue;
                // The caller's context is borrowed for both events, and its operation is put back
                // after each marker so that the caller still finds the paste code.
                context->operation = 219;
                kid->HandleEvent(context);
                context->operation = 29;
                kid->HandleEvent(context);
                context->operation = code;
            }
        return 1;
    }
    int all = 1;
    if (Kids())
        for (const auto& slot : *Kids()) {
            auto* kid = dynamic_cast<PVgocC*>(slot->GetTarget());
            // Every live kid gets the event even after one has answered 0; the result is 1 only if
            // none did, which includes a stack without kids.
            if (slot->IsLive() && kid && !kid->HandleEvent(context)) all = 0;
        }
    return all;
}
