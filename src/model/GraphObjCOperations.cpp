// The interactive operations of graphic objects: drawing and erasing, highliting in XOR, hit tests,
// selection, moving and dragging, each between the pre and post triggers of its method row.
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GraphObjC.h"
#include "model/HitRecordT.h"
#include "model/PVrootLinkT.h"
#include "model/PVviewOpsT.h"

#include <algorithm>

namespace {

// Codes of the commands GraphObjC::Set hands to SetCommand; they follow the Set table's order.
enum CommandE : int {
    // The codes run on from 16, so EraseE is 17, HighliteE 18, UnhighliteE 19 and PostOpE 24.
    // Inserting a command in the middle shifts the ones after it and breaks the match with the Set
    // table.
    DrawE = 16,
    EraseE,
    HighliteE,
    UnhighliteE,
    MoveE,
    MoveWholeE,
    DragImageE,
    PreOpE,
    PostOpE
};
// Same order as the first four commands, because SetCommand gets these by subtracting DrawE:
// UnhighliteE gives 19 - 16 = 3, which is AllUnhighliteE.
enum AllViewsE : int { AllDrawE, AllEraseE, AllHighliteE, AllUnhighliteE };

const PVviewOpsT& ops() {
    return PVviewOpsT::Get();
}

// A null view, or a missing viewLayer hook, counts as layer 0.
int32_t layerOfView(const PVviewC* view) {
    return view && ops().viewLayer ? ops().viewLayer(view) : 0;
}

// The argument value carrying the call context, as the container's operations take it.
PVvalT withContext(CallContextT* context) {
    PVvalT v;
    v.SetContext(context);
    return v;
}

// The call context of a Set command: the argument's, a record the argument points at, or a fresh one.
class CommandContextT {
public:
    explicit CommandContextT(const PVvalT& arg) {
        context_ = arg.GetContext();
        // The cast is unchecked: a caller that passes an info pointer must point it at a
        // CallContextT.
        if (!context_ && arg.Type() == PVinfoE) context_ = static_cast<CallContextT*>(arg.GetInfo());
        if (!context_) {
            fresh_ = std::make_unique<CallContextT>();
            context_ = fresh_.get();
        }
    }
    // A fresh context dies with this object, so the pointer must not be kept beyond the command.
    CallContextT* get() const { return context_; }

private:
    std::unique_ptr<CallContextT> fresh_;
    CallContextT* context_ = nullptr;
};

} // namespace

// Returns 1 once a command has been dispatched, whatever the operation itself answered. 0 means an
// unknown code, a draw of a deleted object, no view to work in, or a malformed MoveWholeE list.
int GraphObjC::SetCommand(int code, const PVvalT& value, const PVvalT& arg, PVvalT*) {
    CommandContextT context(arg);
    CallContextT* k = context.get();
    switch (code) {
    case DrawE:
    case EraseE:
    case HighliteE:
    case UnhighliteE: {
        // Only drawing is refused for a deleted object; erase, highlite and unhighlite still go
        // through.
        if (code == DrawE && IsDeleted()) return 0;
        NormalizeBbox();
        const int all = code - DrawE;
        // A context list as value selects the walk over several views. Otherwise one view is used,
        // and the context's own view wins over the one in the value.
        if (value.Type() == PVctxListE) return InAllViews(value, k, all);
        PVviewC* view = k->View() ? k->View() : value.GetView();
        if (!view) return 0;
        const PVvalT carried = withContext(k);
        switch (all) {
        case AllDrawE:
            Draw(view, k);
            break;
        case AllEraseE:
            Erase(view, carried);
            break;
        case AllHighliteE:
            Highlite(view, carried);
            break;
        default:
            Unhighlite(view, carried);
            break;
        }
        return 1;
    }
    case MoveE: {
        // The snap offset is added to the requested distance: a value of (10, 5) with an offset of
        // (2, -1) moves by (12, 4).
        const PVpointT d = value.GetPoint();
        Move(PVpointT::Init(d.x + SnapOffset().x, d.y + SnapOffset().y), k);
        return 1;
    }
    case MoveWholeE: {
        const PVvalT::ListT* list = value.GetList();
        // The list must start with two integers, x then y; further elements are ignored.
        if (!list || list->size() < 2 || (*list)[0]->Type() != PVintE || (*list)[1]->Type() != PVintE)
            return 0;
        // The move runs with its own context marked kHitInside, so a hit code left in the caller's
        // context cannot influence it.
        CallContextT whole;
        whole.hitCode = kHitInside;
        Move(PVpointT::Init((*list)[0]->AsInt() + SnapOffset().x, (*list)[1]->AsInt() + SnapOffset().y),
             &whole);
        return 1;
    }
    case DragImageE:
        Drag(static_cast<DragC*>(value.GetDrag()), k);
        return 1;
    case PreOpE:
    case PostOpE:
        // The operation is stored before either handler runs, since the handlers receive nothing
        // but the context.
        k->operation = value.AsInt();
        if (code == PreOpE)
            PreHandleEvent(k);
        else
            HandleEvent(k);
        return 1;
    default:
        return 0;
    }
}

// Runs one of the AllViewsE operations in each view the walk reports on this object's layer.
// Returns 1 even if the walk hook is not installed or no view matched.
int GraphObjC::InAllViews(const PVvalT& contexts, CallContextT* context, int op) {
    const auto walk = PVrootLinkT::Get().forEachContextView;
    if (!walk) return 1;
    // The callback captures nothing, so its state travels through the void pointer. The struct
    // lives in this stack frame and must not be used after the walk returns.
    struct StepT {
        GraphObjC* self;
        CallContextT* context;
        int op;
        int32_t type, width, color;
    } step{this, context, op, 0, 0, 0};
    // The highlite line settings are looked up once here rather than again for each view.
    if (op == AllHighliteE || op == AllUnhighliteE) {
        step.type = PVbaseC::GlobalDefault("HighliteLineType").AsInt();
        step.width = PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
        step.color = PVbaseC::GlobalDefault("HighliteLineColor").AsInt();
    }
    walk(
        contexts,
        [](PVviewC* view, void* data) {
            auto& s = *static_cast<StepT*>(data);
            if (!view || layerOfView(view) != s.self->LayerId()) return;
            const PVvalT carried = withContext(s.context);
            if (s.op == AllDrawE || s.op == AllEraseE) {
                if (ops().setExtentClip) ops().setExtentClip(view, false);
                if (s.op == AllDrawE)
                    s.self->Draw(view, s.context);
                else
                    s.self->Erase(view, carried);
                return;
            }
            // The value beginHighlite returns is kept and handed to endHighlite, so the two calls
            // must stay paired around the highlite. Without the hook, 0 is passed.
            const int32_t mode =
                ops().beginHighlite ? ops().beginHighlite(view, s.type, s.width, s.color) : 0;
            if (s.op == AllHighliteE)
                s.self->Highlite(view, carried);
            else
                s.self->Unhighlite(view, carried);
            if (ops().endHighlite) ops().endHighlite(view, mode);
        },
        &step);
    return 1;
}

int GraphObjC::DrawInAllViews(const PVvalT& contexts, CallContextT* context) {
    return InAllViews(contexts, context, AllDrawE);
}
int GraphObjC::EraseInAllViews(const PVvalT& contexts, CallContextT* context) {
    return InAllViews(contexts, context, AllEraseE);
}
int GraphObjC::HighliteInAllViews(const PVvalT& contexts, CallContextT* context) {
    return InAllViews(contexts, context, AllHighliteE);
}
int GraphObjC::UnhighliteInAllViews(const PVvalT& contexts, CallContextT* context) {
    return InAllViews(contexts, context, AllUnhighliteE);
}

// Returns 1 whatever Highlite answers, and does not make the beginHighlite and endHighlite calls
// that InAllViews does.
int GraphObjC::HighliteInView(PVviewC* view, CallContextT* context) {
    if (view && ops().setExtentClip) ops().setExtentClip(view, false);
    Highlite(view, withContext(context));
    return 1;
}

int GraphObjC::Draw(PVviewC* view, CallContextT* context) {
    // The pattern shared by the operations here: a nonzero pre trigger result ends the operation
    // before its work and its post trigger. The caller then gets 1 if the trigger reported
    // HandledE, otherwise 0.
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    PVgocC::Draw(view, context);
    PostTrigger(GoDrawE);
    return 1;
}

int GraphObjC::LoadData(PVviewC* view, CallContextT* context) {
    PVgocC::LoadData(view, context);
    return 1;
}

int GraphObjC::Erase(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    PVgocC::Erase(view, arg);
    // The outline straddles the box edge, so the cleared area grows by half the line width. A
    // width of 5 gives h = 2, and a top of 10 is cleared from 8.
    const int32_t h = lineWidth_ / 2;
    if (view && ops().clearRect)
        ops().clearRect(view,
                        PVrectT::Init(bbox_.top - h, bbox_.left - h, bbox_.bottom + h, bbox_.right + h));
    PostTrigger(GoEraseE);
    return 1;
}

int GraphObjC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoHighliteE)) return t == PVtriggerListT::HandledE;
    // The pixel size is held between 4 and 100; without a view or hook the 0 becomes 4. With a
    // highlite width of 3, h is 4 * 3 / 2 = 6, multiplied first so that the halving loses less.
    const int32_t pixel = std::clamp(view && ops().pixelSize ? ops().pixelSize(view) : 0, 4, 100);
    const int32_t h = pixel * PVbaseC::GlobalDefault("HighliteLineWidth").AsInt() / 2;
    PVgocC::Highlite(view, arg);
    if (view && ops().drawHighliteRect)
        ops().drawHighliteRect(
            view, PVrectT::Init(bbox_.top - h, bbox_.left - h, bbox_.bottom + h, bbox_.right + h));
    PostTrigger(GoHighliteE);
    return 1;
}

// Highlite fires its own trigger pair inside this one, so triggers on GoHighliteE also see an
// unhighlite.
int GraphObjC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoUnhighliteE)) return t == PVtriggerListT::HandledE;
    // Drawing the XOR highlite again removes it.
    Highlite(view, arg);
    PostTrigger(GoUnhighliteE);
    return 1;
}

// The base class test decides first; the plain box test is a fallback for when it finds nothing. A
// HandledE pre trigger makes the returned hit code 1.
int32_t GraphObjC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    if (int32_t t = PreTrigger(GoHitTestPtE)) return t == PVtriggerListT::HandledE;
    int32_t r = PVgocC::HitTestPt(point, view, mode);
    if (r == 0 && !HasFlag(FlagInvisibleE | FlagNotSelectableE)) {
        // The comparison needs left <= right and top <= bottom. Edges count as hits: in a box from
        // 10 to 20, x = 20 is inside.
        NormalizeBbox();
        r = bbox_.left <= point.x && point.x <= bbox_.right && bbox_.top <= point.y && point.y <= bbox_.bottom
                ? kHitInside
                : 0;
    }
    PostTrigger(GoHitTestPtE);
    return r;
}

int32_t GraphObjC::HitTestRect(const PVrectT& rect, PVviewC*, int32_t) {
    if (int32_t t = PreTrigger(GoHitTestRectE)) return t == PVtriggerListT::HandledE;
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE)) return 0;
    // The whole box must lie within the rectangle; overlap is not enough. A box from 10 to 20 fits
    // a rectangle from 10 to 25, but not one from 12 to 25.
    const int32_t r = bbox_.left >= rect.left && bbox_.right <= rect.right && bbox_.top >= rect.top &&
                              bbox_.bottom <= rect.bottom
                          ? kHitInside
                          : 0;
    PostTrigger(GoHitTestRectE);
    return r;
}

// The box is widened by t on each side: with left = 10 and t = 3, x = 7 is accepted and x = 6 is
// not.
bool GraphObjC::IsInside(const PVpointT& p, IterIdC& out, int32_t t) {
    if (PVgocC::IsInside(p, out, t)) return true;
    if (p.x < bbox_.left - t || p.x > bbox_.right + t || p.y < bbox_.top - t || p.y > bbox_.bottom + t)
        return false;
    // The answer is a handle on the owner's "Kid" relation. An object without an owner still
    // returns true but leaves out as it was, apart from what the base call did to it.
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(out, "Kid", this);
    return true;
}

// On success the caller owns the record stored in out and must delete it. A pre trigger that ends
// the call leaves out untouched.
int GraphObjC::Select(CallContextT** out, int32_t hitCode) {
    if (int32_t t = PreTrigger(GoSelectE)) return t == PVtriggerListT::HandledE;
    auto r = new CallContextT;
    r->hitCode = hitCode;
    PVvalT override;
    // An override type is used only if the object has properties and the lookup gives a non-null
    // value; otherwise the record carries the object's own type.
    r->objectType = Props() && PVbaseC::Get("PVSoverrideTypeId", override) && !override.IsNull()
                        ? override.AsInt()
                        : GoTypeId();
    // The record's value slots take item values 1, 2, 4 and 3, in that order.
    const int order[] = {1, 2, 4, 3};
    // Slots 2, 3, 4 and 5 receive items_[0], items_[1], items_[3] and items_[2].
    for (int slot = 0; slot < 4; ++slot)
        r->SetValue(slot + 2, &items_[size_t(order[slot] - 1)]);
    if (out)
        *out = r;
    else
        delete r;
    PostTrigger(GoSelectE);
    // An invisible object answers 0 although the record has already been handed out, so the caller
    // must free it in that case too.
    return HasFlag(FlagInvisibleE) ? 0 : 1;
}

int GraphObjC::Unselect(HitRecordT*) {
    if (int32_t t = PreTrigger(GoUnselectE)) return t == PVtriggerListT::HandledE;
    PostTrigger(GoUnselectE);
    return 1;
}

int GraphObjC::Init() {
    if (int32_t t = PreTrigger(GoInitE)) return t == PVtriggerListT::HandledE;
    PostTrigger(GoInitE);
    return 1;
}

// Makes no copy at this level; GroupC, for one, overrides it. A HandledE trigger returns 1 with
// out still null, so callers must test the pointer as well as the result.
int GraphObjC::Copy(PVgocC*& out, CallContextT*) {
    out = nullptr;
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    PostTrigger(GoCopyE);
    return 0;
}

int GraphObjC::Move(const PVpointT& d, CallContextT* context) {
    if (int32_t t = PreTrigger(GoMoveE)) return t == PVtriggerListT::HandledE;
    PVgocC::Move(d, context);
    // Init takes top, left, bottom, right, so d.y goes with the first and third values and d.x
    // with the others.
    SetBbox(PVrectT::Init(bbox_.top + d.y, bbox_.left + d.x, bbox_.bottom + d.y, bbox_.right + d.x));
    PostTrigger(GoMoveE);
    return 1;
}

void GraphObjC::ComputeSnapOffset(PVviewC* view, const PVpointT& p) {
    // Cleared first, so that an offset from an earlier drag does not survive when snapping is off
    // or fails.
    snapOffset_ = PVpointT();
    const auto snap = PVrootLinkT::Get().snapToGrid;
    if (HasFlag(kFlagNoSnapE) || !snap) return;
    PVpointT s = p;
    // The offset is the way from the point to its grid position: (13, 27) snapped to (10, 30)
    // gives (-3, 3).
    if (snap(view, p, s)) snapOffset_ = PVpointT::Init(s.x - p.x, s.y - p.y);
}

int GraphObjC::Drag(DragC* drag, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDragE)) return t == PVtriggerListT::HandledE;
    // If the base class handles the drag, no rectangle image is added here.
    if (PVgocC::Drag(drag, context)) return 1;
    PVpointT p1 = PVpointT::Init(bbox_.left, bbox_.top);
    PVpointT p2 = PVpointT::Init(bbox_.right, bbox_.bottom);
    // Only the top left corner is snapped. Both corners then shift by the same offset, so the
    // image keeps the size of the box.
    ComputeSnapOffset(context ? context->View() : nullptr, p1);
    p1 = PVpointT::Init(p1.x + snapOffset_.x, p1.y + snapOffset_.y);
    p2 = PVpointT::Init(p2.x + snapOffset_.x, p2.y + snapOffset_.y);
    if (drag) drag->AddImage(DragC::RectE, p1, p2);
    PostTrigger(GoDragE);
    return 1;
}
