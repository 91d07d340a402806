// Commands given to kids through the container: drawing, erasing and highliting through the redraw
// machinery, undoable deletes and display-order moves, and every other property change recorded for undo.
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "model/PVviewOpsT.h"
#include "model/TransactionC.h"

#include <algorithm>
#include <iterator>

namespace {

// What a command name asks of the container. Other stands for a name without special handling,
// which SetIterOnKid treats as a property change to record.
enum class KidCmdE {
    Other,
    Draw,
    Erase,
    Highlite,
    Unhighlite,
    Invalid,
    Delete,
    Undelete,
    MoveToFront,
    MoveToBack,
    MoveForward,
    MoveBack,
    NakedDraw,
    OwnHandling
};

// Both spellings of the highlight commands lead to the same entry. PreOp, PostOp and DragImage
// share OwnHandling, which hands them to the kid without recording anything.
const PVnameTableT<KidCmdE> kKidCommands = {
    {"Draw", KidCmdE::Draw},
    {"Erase", KidCmdE::Erase},
    {"Highlight", KidCmdE::Highlite},
    {"Highlite", KidCmdE::Highlite},
    {"Unhighlight", KidCmdE::Unhighlite},
    {"Unhighlite", KidCmdE::Unhighlite},
    {"Invalid", KidCmdE::Invalid},
    {"Delete", KidCmdE::Delete},
    {"Undelete", KidCmdE::Undelete},
    {"MoveToFront", KidCmdE::MoveToFront},
    {"MoveToBack", KidCmdE::MoveToBack},
    {"MoveForward", KidCmdE::MoveForward},
    {"MoveBack", KidCmdE::MoveBack},
    {"NakedDraw", KidCmdE::NakedDraw},
    {"PreOp", KidCmdE::OwnHandling},
    {"PostOp", KidCmdE::OwnHandling},
    {"DragImage", KidCmdE::OwnHandling},
};

// Operations running while no change is recorded: opening a file, undo, redo, inserting a template.
bool recordingOff(int32_t operation) {
    return operation == 6 || operation == 22 || operation == 23 || operation == 71;
}

int32_t layerOfView(const PVviewC* view) {
    const PVviewOpsT& ops = PVviewOpsT::Get();
    return view && ops.viewLayer ? ops.viewLayer(view) : 0;
}

// Null and objects that are not a PVgocC count as layer 0.
int32_t layerOf(const PVbaseC* object) {
    const auto* goc = dynamic_cast<const PVgocC*>(object);
    return goc ? goc->LayerId() : 0;
}

PVrectT outerBoxOf(PVbaseC* object) {
    auto* goc = dynamic_cast<PVgocC*>(object);
    return goc ? goc->GetOuterBbox() : PVrectT();
}

// A copy of the argument sure to carry a call context with a view: a context without a view is copied
// and given the current view (the caller's own context is left as it was), a missing one is made.
class PreparedArgT {
public:
    explicit PreparedArgT(const PVvalT& arg) : value_(arg) {
        CallContextT* ctx = arg.GetContext();
        // With a view already present nothing is made: owned_ stays null and the value keeps the
        // caller's own context.
        if (ctx && ctx->View()) return;
        owned_ = ctx ? std::make_unique<CallContextT>(*ctx) : std::make_unique<CallContextT>();
        owned_->SetView(PVrootLinkT::CurrentView());
        // The value now refers to the context held by owned_, so the PreparedArgT has to live as
        // long as its Value() or Context() is in use.
        value_.SetContext(owned_.get());
    }
    const PVvalT& Value() const { return value_; }
    // Callers use the result without a null test and rely on the constructor having put a context
    // there.
    CallContextT* Context() const { return value_.GetContext(); }

private:
    // Declared before value_ and therefore destroyed after it, so the context outlives the value
    // that refers to it.
    std::unique_ptr<CallContextT> owned_;
    PVvalT value_;
};

bool isTrace(const GOdrawC& entry) {
    return entry.Kid() && entry.Kid()->GoTypeId() == PVgocC::kGoTypeTrace;
}

} // namespace

// Only an iterator of the selected kind that this very container issued goes to the selection; one
// issued elsewhere is handled as an iterator on a kid.
int PVgocC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    if (it.Kind() == kKindSelected && it.Issuer() == this) return SetIterSelected(name, value, it, arg, aux);
    return SetIterOnKid(name, value, it, arg, aux);
}

int PVgocC::SetIterOnKid(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                         PVvalT* aux) {
    PVbaseC* k = it.Designated();
    switch (kKidCommands.Find(name, KidCmdE::Other)) {
    case KidCmdE::Draw:
    case KidCmdE::Erase:
    case KidCmdE::Highlite:
    case KidCmdE::Unhighlite:
        return k ? KidDrawCommand(name, value, it, arg, aux) : 0;
    case KidCmdE::Invalid:
        // The value 1 makes the slot dormant and any other value wakes it. The answer is 1 even
        // when the iterator designates no slot.
        if (PVslotC* slot = k ? k->AsSlot() : nullptr) slot->SetDormant(value.AsInt() == 1);
        return 1;
    case KidCmdE::Delete:
        return KidDelete(value, it, arg, aux);
    case KidCmdE::Undelete:
        return KidUndelete(value, it, arg, aux);
    case KidCmdE::MoveToFront:
    case KidCmdE::MoveToBack:
    case KidCmdE::MoveForward:
    case KidCmdE::MoveBack:
        return KidDisplayMove(name, it, arg, aux);
    case KidCmdE::NakedDraw: {
        // Passed up unchanged to the owner; a container without an owner answers 0.
        PVbaseC* owner = GetOwner();
        return owner ? owner->SetIter(name, value, it, arg, aux) : 0;
    }
    case KidCmdE::OwnHandling:
        return k ? k->Set(name, value, arg, aux) : 0;
    case KidCmdE::Other:
        break;
    }
    // Any name not handled above is set on the kid together with undo and redo data.
    return k ? SetKidPropertyRecorded(name, value, it, arg, aux) : 0;
}

// Carries out the four drawing commands on the kid behind the iterator. SetIterOnKid has already
// made sure that something is designated, so k is used without a test.
int PVgocC::KidDrawCommand(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                           PVvalT* aux) {
    PVbaseC* k = it.Designated();
    PVslotC* slot = k->AsSlot();
    PVbaseC* t = slot ? slot->GetTarget() : k;
    if (!t) return 0;
    PreparedArgT p(arg);
    // A kid in a slot is handled only in the layer of the current view, unless the value is a
    // context list, which skips the layer test.
    if (slot && value.Type() != PVctxListE && layerOf(t) != layerOfView(p.Context()->View())) return 0;
    const bool gone = t->IsDeleted() || (slot && slot->IsDormant());
    PVvalT localAux;
    // The kid gets a place for its result even when the caller passed none.
    PVvalT* r = aux ? aux : &localAux;
    switch (kKidCommands.Find(name, KidCmdE::Other)) {
    case KidCmdE::Draw:
        // A deleted or dormant kid is not drawn, but the area it covered is marked and flushed so
        // that whatever shares the area appears again. The answer is still 0.
        if (gone) {
            MarkForRedraw(outerBoxOf(t), 0, MarkRedrawE);
            FlushRedraw(0, 0);
            return 0;
        }
        // The kid is not drawn directly: its box is marked to be erased first, and the flush does
        // the painting.
        MarkForRedraw(outerBoxOf(t), 0, MarkEraseFirstE);
        // With DrawMarksOnlyE the marks stay, and the flush is left to a later call.
        if (!(p.Context()->flags & CallContextT::DrawMarksOnlyE)) FlushRedraw(0, 0);
        return 1;
    case KidCmdE::Erase: {
        if (gone) {
            MarkForRedraw(outerBoxOf(t), 0, MarkRedrawE);
            return 0;
        }
        // The kid is erased before its box is marked, so the objects sharing the area are
        // repainted on a later redraw.
        const int answer = t->Set("Erase", value, p.Value(), r);
        MarkForRedraw(outerBoxOf(t), 0, MarkRedrawE);
        return answer;
    }
    case KidCmdE::Highlite: {
        // The flag keeps the command from running twice: a second Highlite on the same object
        // answers 0 without reaching it.
        if (gone || t->HasFlag(FlagHighlightedE)) return 0;
        t->SetFlagBits(FlagHighlightedE, true);
        const int answer = t->Set(name, value, p.Value(), r);
        // A highlite that did not happen is not remembered, so the next one is not refused.
        if (!answer) t->SetFlagBits(FlagHighlightedE, false);
        return answer;
    }
    case KidCmdE::Unhighlite:
        if (gone || !t->HasFlag(FlagHighlightedE)) return 0;
        // The flag goes before the command is passed on and stays cleared even if the object
        // answers 0.
        t->SetFlagBits(FlagHighlightedE, false);
        return t->Set(name, value, p.Value(), r);
    default:
        return 0;
    }
}

// Deletes in two layers: the kid handles "Delete" itself, then the container removes it. Both
// transactions are merged into one, so a single undo record covers the whole delete.
int PVgocC::KidDelete(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    if (it.IsNull()) return 0;
    PVbaseC* k = it.Designated();
    PVslotC* slot = k ? k->AsSlot() : nullptr;
    PVbaseC* t = slot ? slot->GetTarget() : k;
    // Refused for a dormant slot, for a missing target and for an object whose flag forbids
    // deletion. Nothing has been changed at this point.
    if (!k || (slot && slot->IsDormant()) || !t || t->HasFlag(kFlagRefusesDeleteE)) return 0;
    PreparedArgT p(arg);
    PVvalT own;
    // The kid's own transaction is caught in a local value, because aux is to receive the combined
    // one.
    k->Set("Delete", value, p.Value(), &own);
    XactionIDC x = DeleteKid(t);
    MarkForRedraw(outerBoxOf(t), 0, MarkRedrawE);
    // The bit follows the count, so it goes only with the last kid.
    if (CountKids() == 0) gocState_ &= ~uint32_t(GocHasKidsE);
    if (const XactionIDC* d = own.XactionPtr(); d && !d->IsEmpty()) {
        // The kid's record is nested in the container's, and the flags are united: 1 and 4 give 5,
        // so neither side's flags are lost.
        x.Records().push_back(*d);
        x.SetFlags(x.Flags() | d->Flags());
        x.SetRedoFlags(x.RedoFlags() | d->RedoFlags());
    }
    if (aux) aux->SetXaction(x);
    return 1;
}

int PVgocC::KidUndelete(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* k = it.Designated();
    PVslotC* slot = k ? k->AsSlot() : nullptr;
    PVbaseC* t = slot ? slot->GetTarget() : k;
    // With nothing to bring back the call still counts as handled.
    if (!k || !t) return 1;
    PreparedArgT p(arg);
    // The deleted flag, the redraw mark and the has-kids bit change only if the kid accepts the
    // command. Setting the bit reverses what KidDelete does when the last kid goes.
    if (k->Set("Undelete", value, p.Value(), aux)) {
        t->SetFlagBits(FlagDeletedE, false);
        MarkForRedraw(outerBoxOf(t), 0, MarkRedrawE);
        gocState_ |= GocHasKidsE;
    }
    return 1;
}

// Moves a kid's entry within the draw list, whose end is drawn last and so lies in front. Traces
// trade places only with other traces, while other entries move past whatever is next to them.
int PVgocC::KidDisplayMove(const StringC& name, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* k = it.Designated();
    PVslotC* slot = k ? k->AsSlot() : nullptr;
    PVbaseC* b = slot ? slot->GetTarget() : k;
    DrawPosT at = drawList_.end();
    DrawPosT firstLive = drawList_.end(), lastLive = drawList_.end();
    // One pass finds the first and last live entries and the kid's own entry; entries that are not
    // live do not count as ends of the order.
    for (auto pos = drawList_.begin(); pos != drawList_.end(); ++pos) {
        if (!pos->IsLive()) continue;
        if (firstLive == drawList_.end()) firstLive = pos;
        lastLive = pos;
        if (pos->Kid() == b) at = pos;
    }
    if (firstLive == drawList_.end() || at == drawList_.end()) return 0;
    PreparedArgT p(arg);
    XactionIDC x;
    // The transaction names this container as a kid of its owner, since the order belongs to the
    // container and not to the moved kid.
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(x.Object(), "Kid", this);
    PVvalT before;
    // The snapshot has to be taken before the list changes, as it becomes the undo script.
    Get("DisplayOrderSnapshot", before, p.Value());
    x.SetUndoScript(before.AsString());

    const bool trace = isTrace(*at);
    bool moved = false;
    auto moveBefore = [&](DrawPosT node, DrawPosT where) {
        // Splicing relinks the node without copying it, so the iterators found above stay valid.
        drawList_.splice(where, drawList_, node);
        moved = true;
    };
    const StringC& n = name;
    // Already being the last live entry means there is nothing to do.
    if (n == "MoveToFront") {
        if (at != lastLive) moveBefore(at, drawList_.end());
    } else if (n == "MoveToBack") {
        if (trace) {
            // The trace goes only as far as the earliest trace before it: in X, T1, T2, Y, sending
            // T2 back gives X, T2, T1, Y. If there is no earlier trace, find_if returns at itself
            // and nothing moves.
            auto firstTrace = std::find_if(drawList_.begin(), at, isTrace);
            if (at != firstLive && firstTrace != at) moveBefore(at, firstTrace);
        } else if (at != firstLive) {
            moveBefore(at, drawList_.begin());
        }
    } else if (n == "MoveBack") {
        if (trace) {
            // Searches backward from the entry before at. base() points one past the trace found,
            // hence the std::prev: in T1, X, T2, moving T2 back gives T2, T1, X.
            auto nearest = std::find_if(std::make_reverse_iterator(at), drawList_.rend(), isTrace);
            if (nearest != drawList_.rend()) moveBefore(at, std::prev(nearest.base()));
        } else if (at != firstLive && at != drawList_.begin()) {
            moveBefore(at, std::prev(at));
        }
    } else if (n == "MoveForward") {
        if (trace) {
            auto nearest = std::find_if(std::next(at), drawList_.end(), isTrace);
            // Here the next trace is pulled in front of the moving one: T1, X, T2 becomes T2, T1,
            // X, and T1 is now drawn after T2.
            if (nearest != drawList_.end()) moveBefore(nearest, at);
        } else if (at != lastLive && std::next(at) != drawList_.end()) {
            // Swaps with the next entry by moving that one: A, B, C with A moved forward becomes
            // B, A, C.
            moveBefore(std::next(at), at);
        }
    }
    // An order that did not change leaves no transaction, and aux stays as it was.
    if (!moved) return 0;
    PVvalT after;
    Get("DisplayOrderSnapshot", after, p.Value());
    x.SetRedoScript(after.AsString());
    if (aux) aux->SetXaction(x);
    return 1;
}

// Sets a property on the kid and reports how to undo it: the kid's own transaction if it supplies
// one, otherwise one built from snapshots taken before and after.
int PVgocC::SetKidPropertyRecorded(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                                   PVvalT* aux) {
    PVbaseC* k = it.Designated();
    // While recording is off the change goes straight through, without snapshots.
    if (recordingOff(PVbaseC::GlobalDefault("SysOperation").AsInt())) return k->Set(name, value, arg, aux);
    PreparedArgT p(arg);
    PVvalT before;
    // Taken before the change and kept even though it may not be needed, since only the call below
    // shows whether the kid records for itself.
    k->Get("Snapshot", before, p.Value());
    PVvalT own;
    // The kid gets the caller's original argument; the prepared one with a view serves only the
    // snapshots.
    const int answer = k->Set(name, value, arg, &own);
    if (own.XactionPtr() && !own.XactionPtr()->IsEmpty()) {
        if (aux) *aux = own;
        return answer;
    }
    XactionIDC x;
    x.SetUndoScript(before.AsString());
    PVvalT after;
    k->Get("Snapshot", after, p.Value());
    x.SetRedoScript(after.AsString());
    // The transaction keeps the iterator, so the scripts can be applied to the same kid. It is
    // built whatever the kid answered.
    x.Object().Assign(it);
    if (aux) aux->SetXaction(x);
    return answer;
}

// The same commands for an object named by the value instead of an iterator. The argument has to
// carry a call context, because its view is read without a test.
int PVgocC::ObjectDrawCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* o = value.GetGo();
    if (!o) return 0;
    // The object receives the argument as its value if that is a context list, otherwise the value
    // that named it.
    const PVvalT& a2 = arg.Type() == PVctxListE ? arg : value;
    PVviewC* view = arg.GetContext()->View();
    if (o->IsDeleted() || layerOf(o) != layerOfView(view)) return 0;
    // The iterator is needed only to reach the object's slot, which alone knows whether it is
    // dormant.
    IterIdC h;
    GetIterOn(h, "Kid", o);
    PVslotC* slot = h.IsValid() && h.Designated() ? h.Designated()->AsSlot() : nullptr;
    if (slot && slot->IsDormant()) return 0;
    switch (kKidCommands.Find(name, KidCmdE::Other)) {
    // Unlike KidDrawCommand, Draw goes straight to the object here; its box is marked afterwards
    // and nothing is flushed.
    case KidCmdE::Draw:
    case KidCmdE::Erase: {
        const int answer = o->Set(name, a2, arg, aux);
        MarkForRedraw(outerBoxOf(o), 0, MarkRedrawE);
        return answer;
    }
    // Same rule as in KidDrawCommand: the flag refuses a repeat and is taken back if the object
    // answers 0.
    case KidCmdE::Highlite: {
        if (o->HasFlag(FlagHighlightedE)) return 0;
        o->SetFlagBits(FlagHighlightedE, true);
        const int answer = o->Set(name, a2, arg, aux);
        if (!answer) o->SetFlagBits(FlagHighlightedE, false);
        return answer;
    }
    case KidCmdE::Unhighlite:
        if (!o->HasFlag(FlagHighlightedE)) return 0;
        o->SetFlagBits(FlagHighlightedE, false);
        return o->Set(name, a2, arg, aux);
    default:
        return 0;
    }
}
