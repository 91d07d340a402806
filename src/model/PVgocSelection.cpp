// The selection of a select owner: hit records of the selected objects, kept highlighted through their
// containers, the GOCstate summary bits the menus read, and the "Selected" relation's items.
#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "model/XactionIDC.h"

#include <algorithm>

namespace {

// The modes are tested as bits. Replace is looked at first, so with both 2 and 4 set the toggle
// bit has no effect; the add value itself is not tested.
constexpr int32_t kAddMode = 1;
constexpr int32_t kReplaceMode = 2;
constexpr int32_t kToggleMode = 4;
// The bits SetGECdirty clears together once the selection is empty.
constexpr uint32_t kSelectionBits = PVgocC::GocHasSelectionE | PVgocC::GocManySelectedE |
                                    PVgocC::GocGroupSelectedE | PVgocC::GocDeactivatedSelectedE |
                                    PVgocC::GocUndeletableSelectedE | PVgocC::GocFlag1048576SelectedE;
// ResetStateFlags drops the state bits outside this mask before it looks at the selection.
constexpr uint32_t kMenuBitsKept = 0x11ffe3ffu;
// Once both bits are set, further plots cannot add anything and are not asked.
constexpr uint32_t kLogoBits = PVgocC::GocLogoHiddenE | PVgocC::GocLogoShownE;
// Object flag of view boxes and logos that stay selected beside their selected plot.
constexpr int32_t kFlagKeepsSelectionE = 0x200000;

bool isPlotType(int32_t t) {
    return (t >= 9 && t <= 13) || t == 35 || t == 36;
}
// The plot types plus type 8, so an object of type 8 can count as deactivated without counting as
// a plot.
bool isDeactivatableType(int32_t t) {
    return (t >= 8 && t <= 13) || t == 35 || t == 36;
}

// Null when the entry has no object or the object is not a PVgocC.
PVgocC* objectOf(const HitRecordT& entry) {
    return dynamic_cast<PVgocC*>(entry.Object().GetObject());
}

// The object is shown: not deleted and its slot not dormant.
bool isShown(const HitRecordT& entry) {
    PVbaseC* object = entry.Object().GetObject();
    PVbaseC* designated = entry.Object().Designated();
    PVslotC* slot = designated ? designated->AsSlot() : nullptr;
    return object && !object->IsDeleted() && !(slot && slot->IsDormant());
}

// The value the highlite commands take: the entry's context list carrying its call context.
PVvalT entryArgument(const HitRecordT& entry) {
    PVvalT arg = entry.ContextList();
    arg.SetContext(entry.GetCallContext());
    return arg;
}

// The type comes from the call context and not from the object; without a context it is 0.
int32_t selectedType(const HitRecordT& entry) {
    return entry.GetCallContext() ? entry.GetCallContext()->objectType : 0;
}

enum class SelSetE {
    None,
    UnselectAll,
    SelectAll,
    RemoveFromSelectList,
    HighliteSelected,
    UnhighliteSelected,
    CleanupSelectList,
    Operation,
    UnselectOptimizationTuneTrace,
    HitSelectOnPoint,
    HitSelectOnArea
};

// The Add and Replace spellings lead to the same handling, which takes its operation from the
// argument.
const PVnameTableT<SelSetE> kSelSetNames = {
    {"UnselectAll", SelSetE::UnselectAll},
    {"SelectAll", SelSetE::SelectAll},
    {"RemoveFromSelectList", SelSetE::RemoveFromSelectList},
    {"HighliteSelected", SelSetE::HighliteSelected},
    {"UnhighliteSelected", SelSetE::UnhighliteSelected},
    {"CleanupSelectList", SelSetE::CleanupSelectList},
    {"Operation", SelSetE::Operation},
    {"UnselectOptimizationTuneTrace", SelSetE::UnselectOptimizationTuneTrace},
    {"HitSelectOnPointAdd", SelSetE::HitSelectOnPoint},
    {"HitSelectOnPointReplace", SelSetE::HitSelectOnPoint},
    {"HitSelectOnAreaAdd", SelSetE::HitSelectOnArea},
    {"HitSelectOnAreaReplace", SelSetE::HitSelectOnArea},
};

} // namespace

// The command goes to the container that issued the iterator, with the object as its value. If
// either is missing nothing happens.
void PVgocC::HighliteEntry(const HitRecordT& entry) {
    PVbaseC* issuer = entry.Object().Issuer();
    PVbaseC* object = entry.Object().GetObject();
    if (issuer && object) issuer->Set("Highlite", PVvalT::InitGo(object), entryArgument(entry));
}

void PVgocC::UnhighliteEntry(const HitRecordT& entry) {
    PVbaseC* issuer = entry.Object().Issuer();
    PVbaseC* object = entry.Object().GetObject();
    if (issuer && object) issuer->Set("Unhighlite", PVvalT::InitGo(object), entryArgument(entry));
}

// Unhighlites the entry, unselects its object when asked, and removes it.
void PVgocC::DropEntry(size_t index, bool unselect) {
    // The entry is taken out of the list before anyone is notified, so code run by the calls below
    // no longer finds it there, while the local owner keeps it alive until the end. The index has
    // to be in range.
    std::unique_ptr<HitRecordT> entry = std::move((*selectList_)[index]);
    selectList_->erase(selectList_->begin() + std::ptrdiff_t(index));
    UnhighliteEntry(*entry);
    if (unselect)
        if (PVgocC* object = objectOf(*entry)) object->Unselect(entry.get());
}

// Adds a copy of the hit to the selection after clearing away what it replaces. Entries to be
// dropped are unhighlighted first, then the new one is highlighted, stored last and followed by a
// refresh of the summary bits.
bool PVgocC::AddToSelection(const HitRecordT& hit, int32_t mode) {
    // Refused for an empty hit, for an invisible container and for a container without a selection
    // list.
    if (hit.IsEmpty() || HasFlag(FlagInvisibleE) || !selectList_) return false;
    auto q = std::make_unique<HitRecordT>(hit);
    PVgocC* oq = objectOf(*q);
    // The select owner counts only if its flag says it was set.
    PVbaseC* so = (q->flags & HitRecordT::SelectOwnerSetE) ? q->SelectOwner() : nullptr;
    const int32_t type = selectedType(*q);
    // These bits are set early, before other objects are told about the change;
    // UpdateSelectionState works them out again from the finished list.
    if (type == kGoTypeGroup) gocState_ |= GocGroupSelectedE;
    if (oq && isDeactivatableType(type) && oq->IsDeactivatedGo()) gocState_ |= GocDeactivatedSelectedE;
    if (oq && oq->HasFlag(kFlagRefusesDeleteE)) gocState_ |= GocUndeletableSelectedE;
    if (oq && oq->HasFlag(kFlag1048576E)) gocState_ |= GocFlag1048576SelectedE;
    const CallContextT* ctx = q->GetCallContext();
    if (ctx && (ctx->flags & CallContextT::WindowIdSetE) && PVrootLinkT::Get().removeWindowContext)
        PVrootLinkT::Get().removeWindowContext(ctx->windowId);

    SelectListT& list = *selectList_;
    // If the object is already selected, only its old entry goes and the others stay: A, B
    // replaced with A becomes B, A. A new object empties the list first, so A, B replaced with C
    // becomes C.
    if (mode & kReplaceMode) {
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const auto& e) { return e->Object().Equals(q->Object()); });
        if (same != list.end()) {
            // The object stays selected through its new entry, so it is not told to unselect.
            DropEntry(size_t(same - list.begin()), false);
        } else {
            SelectListT old = std::move(list);
            // A moved-from vector has no guaranteed content, so it is emptied explicitly before
            // the old entries are notified.
            list.clear();
            for (const auto& e : old)
                if (isShown(*e)) {
                    UnhighliteEntry(*e);
                    if (PVgocC* object = objectOf(*e)) object->Unselect(e.get());
                }
        }
    } else {
        // The index advances only when an entry stays, because dropping one moves the next into
        // its place.
        for (size_t i = 0; i < list.size();) {
            HitRecordT& e = *list[i];
            PVgocC* object = objectOf(e);
            // An owner and its part are not selected together: an entry goes if it is the new
            // hit's select owner, or if the new object is the entry's select owner.
            const bool related = (so && object == so) ||
                                 ((e.flags & HitRecordT::SelectOwnerSetE) && e.SelectOwner() == oq && oq);
            if (related) {
                DropEntry(i, true);
                continue;
            }
            // Toggling an entry already present removes it and ends there. Adding it again only
            // drops the old entry, without Unselect, and the new one goes to the end.
            if (e == *q && isShown(e)) {
                DropEntry(i, (mode & kToggleMode) != 0);
                if (mode & kToggleMode) {
                    UpdateSelectionState();
                    return true;
                }
                break;
            }
            ++i;
        }
    }
    // Highlighting comes after the old entry was unhighlighted; an object still flagged as
    // highlighted would refuse the command.
    HighliteEntry(*q);
    list.push_back(std::move(q));
    UpdateSelectionState();
    return true;
}

// Empties the selection: it unhighlights and unselects the objects still shown and clears the
// summary bits. Only a select owner does this; others answer 0.
int PVgocC::SetGECdirty(const PVvalT&) {
    if (!(gocState_ & GocSelectOwnerE)) return 0;
    if (selectList_) {
        // The list is emptied before the notifications, so code called from them sees no
        // selection.
        SelectListT old = std::move(*selectList_);
        selectList_->clear();
        for (const auto& e : old) {
            const CallContextT* ctx = e->GetCallContext();
            // The root is told even for entries no longer shown, as this test comes before the one
            // that skips them.
            if (ctx && (ctx->flags & CallContextT::NotifyGecDirtyE))
                if (PVbaseC* root = PVrootLinkT::Root()) root->Set("SetGECdirty", PVvalT::Null());
            if (!isShown(*e)) continue;
            UnhighliteEntry(*e);
            if (PVgocC* object = objectOf(*e)) object->Unselect(e.get());
        }
    }
    gocState_ &= ~kSelectionBits;
    return 1;
}

// Replaces the selection with the selectable, visible kids in display order. Each goes through
// AddToSelection and so gets the same checks, highlighting and summary update as a single hit.
int PVgocC::SelectAll(PVviewC* view) {
    if (!(gocState_ & GocSelectOwnerE)) return 0;
    // The old entries go first, so the additions start from an empty list.
    SetGECdirty();
    bool any = false;
    IterIdC walk;
    for (int ok = GetFirst("DisplayOrder", walk); ok && walk.IsValid(); ok = GetNext(walk)) {
        // Counts kids visited, not selected: a container whose kids are all unselectable still
        // answers 1.
        any = true;
        auto* kid = dynamic_cast<PVgocC*>(walk.GetObject());
        if (!kid || kid->HasFlag(FlagNotSelectableE | FlagInvisibleE)) continue;
        CallContextT* made = nullptr;
        kid->Select(&made, kHitInside);
        // Select made this context for the caller, so it is freed here after the record has been
        // added.
        std::unique_ptr<CallContextT> context(made);
        HitRecordT q;
        if (context) {
            context->SetView(view);
            q.SetCallContext(context.get());
        }
        GetIterOn(q.Object(), "Kid", kid);
        AddToSelection(q, kAddMode);
    }
    return any ? 1 : 0;
}

// Brings the summary bits in line with the list, so it has to run after the list has changed;
// AddToSelection does so before it reports success.
int PVgocC::UpdateSelectionState() {
    if (!(gocState_ & GocSelectOwnerE) || !selectList_) return 0;
    const SelectListT& list = *selectList_;
    auto set = [this](uint32_t bit, bool on) { gocState_ = on ? (gocState_ | bit) : (gocState_ & ~bit); };
    set(GocHasSelectionE, !list.empty());
    set(GocManySelectedE, list.size() > 1);
    set(GocAllFlag2048E, true);
    // Gathered over the whole list and written once at the end, so one matching entry is enough.
    bool group = false, deactivated = false;
    for (const auto& e : list) {
        PVgocC* o = objectOf(*e);
        if (!o) continue;
        set(GocUndeletableSelectedE, o->HasFlag(kFlagRefusesDeleteE));
        set(GocFlag1048576SelectedE, o->HasFlag(kFlag1048576E));
        // This bit starts out set and is lost with the first object that lacks the flag; an empty
        // list leaves it set.
        if (!o->HasFlag(kFlag2048E)) set(GocAllFlag2048E, false);
        const int32_t type = selectedType(*e);
        group = group || type == kGoTypeGroup;
        deactivated = deactivated || (isDeactivatableType(type) && o->IsDeactivatedGo());
    }
    set(GocGroupSelectedE, group);
    set(GocDeactivatedSelectedE, deactivated);
    return 1;
}

// Works out the menu-related bits afresh from the selected objects and returns the state.
// RedrawMarked also calls it on kids, so it runs during redraws and not only for menus.
uint32_t PVgocC::ResetStateFlags() {
    gocState_ &= kMenuBitsKept;
    if (!(gocState_ & GocSelectOwnerE) || !selectList_) return gocState_;
    // A value above 0 counts as hidden, anything else as shown. Plots of both sorts in one
    // selection set both bits.
    auto logoTest = [this](PVbaseC* plot) {
        PVvalT hide;
        plot->Get("PlotLogoHideOnOff", hide);
        gocState_ |= hide.AsInt() > 0 ? GocLogoHiddenE : GocLogoShownE;
    };
    for (const auto& e : *selectList_) {
        PVgocC* o = objectOf(*e);
        if (!o || o->IsDeleted()) continue;
        PVbaseC* w = e->Object().GetOwner();
        PVvalT answer;
        if (o->Get("CanScrollLeft", answer) && answer.AsInt()) gocState_ |= GocCanScrollLeftE;
        // Emptied so that the left answer cannot pass for the right one if the second Get writes
        // nothing.
        answer.SetNull();
        if (o->Get("CanScrollRight", answer) && answer.AsInt()) gocState_ |= GocCanScrollRightE;
        const int32_t type = o->GoTypeId();
        if (isPlotType(type)) {
            gocState_ |= GocPlotSelectedE;
            if (type == 12) gocState_ |= GocListPlotSelectedE;
            // Asked only while one of the two bits is still missing; type 36 is a plot type but is
            // not asked about a logo.
            if ((gocState_ & kLogoBits) != kLogoBits && type != 36) logoTest(o);
        }
        // For type 40 the question goes to its owner instead of the object.
        if (type == 40 && o->GetOwner() && (gocState_ & kLogoBits) != kLogoBits) logoTest(o->GetOwner());
        const int32_t ownerType = w ? w->GoTypeId() : -1;
        PVbaseC* app = o->FindApplicationOwner();
        // The first match sets GocMarkerSelectedE, and one found while that is set adds
        // GocMarkersSelectedE, so two matches leave both bits set.
        if (ownerType == 19 || ownerType == 20 || (type == 23 && app && app->GoTypeId() == 19))
            gocState_ |= (gocState_ & GocMarkerSelectedE) ? GocMarkersSelectedE : GocMarkerSelectedE;
        if (ownerType == 34) gocState_ |= GocLineMarkerSelectedE;
    }
    return gocState_;
}

// A point that leaves the record empty clears the selection; otherwise the selection stays as it
// is and the answer is true.
bool PVgocC::HitSelectOnPoint(const PVpointT& point, PVviewC* view, int32_t operation) {
    HitRecordT q;
    HitTestPtRecord(point, view, q, operation);
    if (q.IsEmpty()) {
        SetGECdirty();
        return false;
    }
    return true;
}

bool PVgocC::HitSelectOnArea(const PVrectT& rect, PVviewC* view, int32_t operation) {
    // The old selection is cleared before the test, so it is gone even if the area hits nothing.
    SetGECdirty();
    std::vector<HitRecordT> hits;
    return HitTestRectAll(rect, view, hits, operation) != 0;
}

// Removes the first entry on the object, unhighlighting and unselecting it. Answers 0 if the
// object is null or not in the list.
int PVgocC::RemoveFromSelectList(PVbaseC* object) {
    if (!selectList_ || !object) return 0;
    for (size_t i = 0; i < selectList_->size(); ++i)
        if (!(*selectList_)[i]->IsEmpty() && (*selectList_)[i]->Object().GetObject() == object) {
            DropEntry(i, true);
            return 1;
        }
    return 0;
}

// Drops selected objects of types 23 and 40 whose owner is selected as well, unless their flag
// keeps them selected.
int PVgocC::CleanupSelectList() {
    if (!selectList_) return 1;
    // Collected first and removed afterwards, because removing erases from the list being walked.
    std::vector<PVbaseC*> drop;
    for (const auto& e : *selectList_) {
        PVbaseC* o = e->IsEmpty() ? nullptr : e->Object().GetObject();
        if (!o || o->HasFlag(kFlagKeepsSelectionE) || (o->GoTypeId() != 23 && o->GoTypeId() != 40)) continue;
        PVvalT selected;
        if (GetSelectionProperty("Selected", selected, PVvalT::InitGo(o->GetOwner())) == 1) drop.push_back(o);
    }
    for (PVbaseC* o : drop)
        RemoveFromSelectList(o);
    return 1;
}

int PVgocC::UnselectTuneTrace(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (!selectList_) return 1;
    for (size_t i = 0; i < selectList_->size();) {
        HitRecordT& e = *(*selectList_)[i];
        PVbaseC* o = e.Object().IsValid() ? e.Object().GetObject() : nullptr;
        // The object decides by its answer. An entry it gives up is dropped without a further
        // Unselect, and the index stays, as the next entry has moved into its place.
        if (o && o->Set("UnselectOptimizationTuneTrace", value, arg, aux)) {
            DropEntry(i, false);
            continue;
        }
        ++i;
    }
    return 1;
}

// "NumSelected" gives the number of entries, 0 without a list. Any other name is treated as the
// question whether an object is selected.
int PVgocC::GetSelectionProperty(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "NumSelected") {
        out.SetInt(selectList_ ? int32_t(selectList_->size()) : 0);
        return 1;
    }
    // "Selected": whether the object the argument points at is selected; the out value stays.
    void* object = arg.GetPointer();
    // The objects are compared by address only, and the return value itself is the answer.
    if (!object || !selectList_) return 0;
    for (const auto& e : *selectList_)
        if (!e->IsEmpty() && e->Object().GetObject() == object) return 1;
    return 0;
}

// Answers -1 for a name not in the table or a hit-select value of the wrong type, which keeps
// these cases apart from 0 for a request that found nothing to do.
int PVgocC::SetSelectionProperty(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSelSetNames.Find(name, SelSetE::None)) {
    case SelSetE::UnselectAll:
        // Only a context list is passed on; any other value is replaced by null.
        SetGECdirty(value.Type() == PVctxListE ? value : PVvalT::Null());
        return 1;
    case SelSetE::SelectAll: {
        PVbaseC* root = PVrootLinkT::Root();
        PVviewC* view = PVrootLinkT::CurrentView();
        // Without a root or a current view nothing is touched, so the old selection survives.
        if (!root || !view) return 0;
        SelectAll(view);
        return 1;
    }
    case SelSetE::RemoveFromSelectList:
        return RemoveFromSelectList(value.GetGo());
    case SelSetE::HighliteSelected:
    case SelSetE::UnhighliteSelected: {
        if (!selectList_) return 0;
        const bool on = name == "HighliteSelected";
        // Becomes 1 once a non-empty entry has been passed on, whatever the container answered.
        int handled = 0;
        for (const auto& e : *selectList_) {
            if (e->IsEmpty()) continue;
            on ? HighliteEntry(*e) : UnhighliteEntry(*e);
            handled = 1;
        }
        return handled;
    }
    case SelSetE::CleanupSelectList:
        return CleanupSelectList();
    case SelSetE::Operation:
        // Writes the new operation into the contexts of the entries already selected; entries
        // without a context are passed over.
        if (selectList_ && (gocState_ & GocSelectOwnerE))
            for (const auto& e : *selectList_)
                if (CallContextT* ctx = e->GetCallContext()) ctx->operation = value.AsInt();
        return 1;
    case SelSetE::UnselectOptimizationTuneTrace:
        return UnselectTuneTrace(value, arg, aux);
    case SelSetE::HitSelectOnPoint:
        if (value.Type() != PVptE) return -1;
        HitSelectOnPoint(value.GetPoint(), PVrootLinkT::CurrentView(), arg.AsInt());
        return 1;
    case SelSetE::HitSelectOnArea:
        if (value.Type() != PVrectE) return -1;
        HitSelectOnArea(value.GetRect(), PVrootLinkT::CurrentView(), arg.AsInt());
        return 1;
    case SelSetE::None:
        break;
    }
    return -1;
}

// The iterator's position is only compared with the entries' addresses and not followed, so one
// left over from a removed entry is not dereferenced.
HitRecordT* PVgocC::SelectedEntry(const IterIdC& it) const {
    if (!selectList_) return nullptr;
    for (const auto& e : *selectList_)
        if (e.get() == it.Position()) return e.get();
    return nullptr;
}

namespace {

// A copy of the argument that carries the entry's call context.
PVvalT withEntryContext(const PVvalT& arg, const HitRecordT& entry) {
    // The context is put into a copy, so the caller's argument keeps its own.
    PVvalT copy = arg;
    copy.SetContext(entry.GetCallContext());
    return copy;
}

} // namespace

int PVgocC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    // The same split as in SetIter: only selection iterators issued here are resolved through the
    // list.
    if (it.Kind() == kKindSelected && it.Issuer() == this) return GetIterSelected(name, out, it, arg);
    return PVcontainerC::GetIter(name, out, it, arg);
}

// Answers three names from the entry itself and hands the rest to the container that issued the
// entry's iterator, together with the entry's call context.
int PVgocC::GetIterSelected(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    HitRecordT* entry = SelectedEntry(it);
    if (!entry) return 0;
    if (name == "ContextObject") {
        out = entry->ContextList();
        return 1;
    }
    if (name == "Info") {
        out = PVvalT::InitInfo(entry->GetCallContext());
        return 1;
    }
    if (name == "Iterator") {
        out.SetIter(entry->Object());
        return 1;
    }
    // A copy, so that whatever the issuer does to the iterator leaves the one stored in the
    // selection unchanged.
    IterIdC handle(entry->Object());
    PVbaseC* issuer = handle.Issuer();
    return issuer ? issuer->GetIter(name, out, handle, withEntryContext(arg, *entry)) : 0;
}

int PVgocC::SetIterSelected(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                            PVvalT* aux) {
    HitRecordT* entry = SelectedEntry(it);
    if (!entry) return 0;
    IterIdC handle(entry->Object());
    // Handled here with undo data, whereas the same name on a plain kid iterator only changes the
    // slot.
    if (name == "Invalid") {
        PVslotC* slot = handle.Designated() ? handle.Designated()->AsSlot() : nullptr;
        if (!slot) return 0;
        XactionIDC x;
        PVvalT before, after;
        // One snapshot before and one after the change become the undo and redo scripts, so the
        // order of these steps matters.
        slot->Get("SlotSnapshot", before);
        x.SetUndoScript(before.AsString());
        slot->SetDormant(value.AsInt() == 1);
        slot->Get("SlotSnapshot", after);
        x.SetRedoScript(after.AsString());
        x.Object().Assign(handle);
        if (aux) aux->SetXaction(x);
        return 1;
    }
    // Concerns the container and not the selected object, so it is set on this container.
    if (name == "NewSelectOwner") return Set(name, value, arg, aux);
    if (name == "SelectCtxList") {
        if (value.Type() != PVctxListE) return 0;
        // With the new context list in place, the call context also has to move to a view from
        // that list, which the walk below finds.
        entry->SetContextList(value);
        const auto walk = PVrootLinkT::Get().forEachContextView;
        if (walk && entry->GetCallContext()) {
            PVviewC* first = nullptr;
            walk(
                value,
                [](PVviewC* view, void* data) {
                    // The result travels through the data pointer, as the lambda captures nothing.
                    // Only the first view is kept.
                    auto** found = static_cast<PVviewC**>(data);
                    if (!*found) *found = view;
                },
                &first);
            // If the list holds no view, the context's view becomes null.
            entry->GetCallContext()->SetView(first);
        }
        return 1;
    }
    // Other names go to the issuing container, which treats them as a command on its own kid;
    // without an issuer the answer is 0.
    PVbaseC* issuer = handle.Issuer();
    return issuer ? issuer->SetIter(name, value, handle, withEntryContext(arg, *entry), aux) : 0;
}
