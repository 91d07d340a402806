// The graphic-object container: draw list, relations over it, container properties, display order and
// the kids' script blocks.
#include "model/PVgocC.h"

#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVnameTableT.h"
#include "model/PVviewOpsT.h"
#include "model/TransactionC.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

enum class GocGetE {
    None,
    Bbox,
    Context,
    NumSelected,
    Selected,
    CalculatedActiveViews,
    DeleteContentsSnapshot,
    DisplayOrder,
    DisplayOrderSnapshot,
    GOCstate,
    IsXactionOwner,
    KidSnapshot
};
enum class GocSetE {
    None,
    ObjectDraw,
    ObjectErase,
    ObjectHighlite,
    ObjectUnhighlite,
    Selection,
    DisplayOrder,
    DrawRedraw,
    GOCstateSet,
    GOCstateClear,
    GetNewXaction,
    IsSelectOwner,
    IsXactionOwner,
    MarkWindowForDraw
};

const PVnameTableT<GocGetE> kGetNames = {
    {"Bbox", GocGetE::Bbox},
    {"Context", GocGetE::Context},
    {"NumSelected", GocGetE::NumSelected},
    {"Selected", GocGetE::Selected},
    {"CalculatedActiveViews", GocGetE::CalculatedActiveViews},
    {"DeleteContentsSnapshot", GocGetE::DeleteContentsSnapshot},
    {"DisplayOrder", GocGetE::DisplayOrder},
    {"DisplayOrderSnapshot", GocGetE::DisplayOrderSnapshot},
    {"GOCstate", GocGetE::GOCstate},
    {"IsXactionOwner", GocGetE::IsXactionOwner},
    {"KidSnapshot", GocGetE::KidSnapshot},
};

// Both spellings of the highlight names lead to one case. The selection names also share a case,
// and SetSelectionProperty receives the name to tell them apart.
const PVnameTableT<GocSetE> kSetNames = {
    {"Draw", GocSetE::ObjectDraw},
    {"Erase", GocSetE::ObjectErase},
    {"Highlight", GocSetE::ObjectHighlite},
    {"Highlite", GocSetE::ObjectHighlite},
    {"Unhighlight", GocSetE::ObjectUnhighlite},
    {"Unhighlite", GocSetE::ObjectUnhighlite},
    {"UnselectAll", GocSetE::Selection},
    {"SelectAll", GocSetE::Selection},
    {"RemoveFromSelectList", GocSetE::Selection},
    {"HighliteSelected", GocSetE::Selection},
    {"UnhighliteSelected", GocSetE::Selection},
    {"CleanupSelectList", GocSetE::Selection},
    {"Operation", GocSetE::Selection},
    {"UnselectOptimizationTuneTrace", GocSetE::Selection},
    {"HitSelectOnPointAdd", GocSetE::Selection},
    {"HitSelectOnPointReplace", GocSetE::Selection},
    {"HitSelectOnAreaAdd", GocSetE::Selection},
    {"HitSelectOnAreaReplace", GocSetE::Selection},
    {"DisplayOrder", GocSetE::DisplayOrder},
    {"DrawRedraw", GocSetE::DrawRedraw},
    {"GOCstateSet", GocSetE::GOCstateSet},
    {"GOCstateClear", GocSetE::GOCstateClear},
    {"GetNewXaction", GocSetE::GetNewXaction},
    {"IsSelectOwner", GocSetE::IsSelectOwner},
    {"IsXactionOwner", GocSetE::IsXactionOwner},
    {"MarkWindowForDraw", GocSetE::MarkWindowForDraw},
};

bool isDrawListRelation(const StringC& r) {
    return r == "DisplayOrder" || r == "DisplayList" || r == "DrawList";
}

// Numbers the kid variables of nested "KidSnapshot" reads: goId0 for the outermost kids, goId1 below.
int gSnapshotDepth = 0;

// Restores the depth on every way out of the scope, so a sibling written after a nested block gets
// the same variable number as the one before it.
struct DepthScope {
    DepthScope() { ++gSnapshotDepth; }
    ~DepthScope() { --gSnapshotDepth; }
};

// A kid that is not a graphic object counts as being on layer 0.
int32_t layerOf(const PVbaseC* kid) {
    const auto* goc = pvs_kind_cast<PVgocC>(kid);
    return goc ? goc->LayerId() : 0;
}

int32_t layerOfView(const PVviewC* view) {
    const PVviewOpsT& ops = PVviewOpsT::Get();
    return view && ops.viewLayer ? ops.viewLayer(view) : 0;
}

// A copy of the call context whose hit code says the whole object.
std::unique_ptr<CallContextT> wholeObjectContext(const CallContextT* from) {
    if (!from) return nullptr;
    auto copy = std::make_unique<CallContextT>(*from);
    copy->hitCode = PVgocC::kHitInside;
    return copy;
}

} // namespace

int32_t PVgocC::SnapshotMode(const PVvalT& arg) {
    CallContextT* ctx = arg.GetContext();
    return ctx ? ctx->operation : 0;
}

PVgocC::PVgocC() = default;

PVgocC::PVgocC(const PVgocC& o) : PVcontainerC(o), auxRect_(o.auxRect_) {
    // A copy has no undo history and no selection, so it does not claim to own them.
    gocState_ = o.gocState_ & ~uint32_t(GocXactionOwnerE | GocSelectOwnerE | GocHasSelectionE);
    // Kids are copied in kid list order and AddKid appends each one, so that order also becomes
    // the draw order of the copy.
    if (!o.Kids()) return;
    for (const auto& slot : *o.Kids()) {
        if (!slot->IsLive()) continue;
        auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget());
        if (!kid || kid->HasFlag(kFlagNotCopiedE)) continue;
        PVgocC* copy = nullptr;
        if (!kid->Copy(copy, nullptr) || !copy) continue;
        // A copy the kid mask refuses would otherwise be lost.
        if (AddKid(copy).IsEmpty()) delete copy;
    }
}

// The records of the selection designate objects, so the selection is dropped before the kids are
// released.
PVgocC::~PVgocC() {
    xaction_.reset();
    selectList_.reset();
    ReleaseDrawnKids();
    IterIdC::InvalidateObject(this);
}

PVgocC* PVgocC::OwnerGoc() const {
    return pvs_kind_cast<PVgocC>(GetOwner());
}

// One shared bit in either half is enough: a container mask of 6 admits a type mask of 4 but not
// 1. A container whose mask is all zero admits nothing.
bool PVgocC::KidAdmitted(const PVbaseC* object) const {
    uint32_t low, high, typeLow, typeHigh;
    // The container's own mask: a graphic object that keeps kids elsewhere answers GetKidMask for them.
    PVcontainerC::GetKidMask(low, high);
    if (!object || (low == 0 && high == 0)) return false;
    KidMaskForType(object->GoTypeId(), typeLow, typeHigh);
    return (low & typeLow) || (high & typeHigh);
}

// A null answer means the object was refused before anything was changed, so it still belongs to
// the caller. An admitted kid goes to the end of the draw list.
PVslotC* PVgocC::AdoptKid(PVbaseC* object) {
    if (!KidAdmitted(object)) return nullptr;
    PVslotC* slot = PVcontainerC::AdoptKid(object);
    gocState_ |= GocHasKidsE;
    drawList_.emplace_back(slot);
    return slot;
}

XactionIDC PVgocC::AddKid(PVbaseC* object) {
    // An empty record tells the caller that the kid was refused and not taken over; the copy
    // constructor relies on this to delete the copy it made.
    if (!KidAdmitted(object)) return XactionIDC();
    // One named record returned from its own function: handed back in place. Beside the empty records
    // above it was copied, undo scripts and all, on every add.
    return [&] {
        XactionIDC record = PVcontainerC::AddKid(object);
        gocState_ |= GocHasKidsE;
        // The draw entry stands on the slot the base has just made, which is reached through the
        // record, so the base call has to come first.
        drawList_.emplace_back(record.Object().Designated()->AsSlot());
        return record;
    }();
}

PVgocC::DrawPosT PVgocC::FindEntry(const PVbaseC* kid) {
    for (auto pos = drawList_.begin(); pos != drawList_.end(); ++pos)
        if (pos->Kid() == kid) return pos;
    return drawList_.end();
}

int PVgocC::RemoveKid(PVbaseC* object) {
    // The entry is looked up before the base call because the match reads the slot, which may be
    // gone afterwards.
    DrawPosT entry = FindEntry(object);
    // The entry goes only with its slot, so no entry is left naming a freed slot.
    if (!PVcontainerC::RemoveKid(object)) return 0;
    if (entry != drawList_.end()) EraseEntry(entry);
    return 1;
}

// Unlike RemoveKid, this drops the draw entry before the base call, so the kid is out of the draw
// list whatever the base then answers.
int PVgocC::RemoveKidObject(PVbaseC* object) {
    DrawPosT entry = FindEntry(object);
    if (entry != drawList_.end()) EraseEntry(entry);
    return PVcontainerC::RemoveKidObject(object);
}

// Resets the handles of this container that stand on one draw entry, or all its draw list handles
// when no entry is given. It must run before the entry is erased, since an iterator to an erased
// entry may no longer be compared or followed.
void PVgocC::ResetDrawHandles(const DrawPosT* only) {
    if (HandleRefs() == 0) return;
    for (IterIdC* h = IterIdC::FirstHandle(); h; h = h->NextHandle()) {
        if (h->Issuer() != this || h->Kind() != IterIdC::KindDrawListE || !h->Position()) continue;
        if (!only || *static_cast<DrawPosT*>(h->Position()) == *only) h->Reset();
    }
}

// Erasing a list node leaves iterators to the other nodes valid, so only handles on this entry
// need a reset.
void PVgocC::EraseEntry(DrawPosT pos) {
    ResetDrawHandles(&pos);
    drawList_.erase(pos);
}

void PVgocC::ReleaseDrawnKids() {
    ResetDrawHandles(nullptr);
    std::unordered_set<const PVslotC*> drawn;
    // The slots are collected while the entries still name them. Entries of dormant slots are
    // dropped as well, but those slots are not handed to ReleaseSlots.
    for (const GOdrawC& entry : drawList_)
        if (!entry.Slot()->IsDormant()) drawn.insert(entry.Slot());
    drawList_.clear();
    ReleaseSlots(drawn);
}

int PVgocC::DeleteAllKids() {
    ReleaseDrawnKids();
    return 1;
}

// Takes over the handle and deletes it, so the caller must not use it afterwards. The kid is read
// from it first. A null handle gives an empty record.
XactionIDC PVgocC::MoveKidByIter(IterIdC* handle, PVcontainerC* target) {
    XactionIDC record;
    if (handle) {
        record = MoveKid(handle->GetObject(), target);
        delete handle;
    }
    return record;
}

// The handle gets its own heap copy of the list position, which DeleteIteratorPtr frees.
void PVgocC::PlaceDrawHandle(IterIdC& it, DrawPosT pos, const StringC& relation) {
    it.Place(this, pos->Slot(), IterIdC::KindDrawListE, relation, new DrawPosT(pos));
}

// A "Selected" handle holds the hit record itself as its position, while a draw list handle holds
// an allocated iterator; GetNext and the two iterator pointer methods depend on this difference.
// When nothing is found the handle is reset and the answer is 0.
int PVgocC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "Selected") {
        if (!selectList_ || selectList_->empty()) {
            it.Reset();
            return 0;
        }
        HitRecordT* first = selectList_->front().get();
        it.Place(this, first->Object().Designated(), kKindSelected, relation, first);
        return 1;
    }
    if (!isDrawListRelation(relation)) return PVcontainerC::GetFirst(relation, it);
    for (auto pos = drawList_.begin(); pos != drawList_.end(); ++pos)
        if (pos->IsLive()) {
            PlaceDrawHandle(it, pos, relation);
            return 1;
        }
    it.Reset();
    return 0;
}

int PVgocC::GetNext(IterIdC& it) {
    if (it.Kind() == kKindSelected && it.Issuer() == this) {
        const HitRecordT* at = SelectedEntry(it);
        // Without a current record the iterator is only a placeholder. The test below checks the
        // record first, so the placeholder is never advanced or compared.
        auto pos = at ? std::find_if(selectList_->begin(), selectList_->end(),
                                     [at](const auto& e) { return e.get() == at; })
                      : SelectListT::iterator();
        if (!at || ++pos == selectList_->end()) {
            it.Reset();
            return 0;
        }
        it.SetDesignated((*pos)->Object().Designated());
        it.SetPosition(pos->get());
        return 1;
    }
    // Handles that another container issued, or that walk another relation, are stepped by the
    // base.
    if (it.Kind() != IterIdC::KindDrawListE || it.Issuer() != this || !it.Position())
        return PVcontainerC::GetNext(it);
    // Steps on a copy of the stored position and passes over entries that are not live, so entries
    // may lose their kids between two steps without ending the walk.
    DrawPosT pos = *static_cast<DrawPosT*>(it.Position());
    for (++pos; pos != drawList_.end(); ++pos) {
        if (pos->IsLive()) {
            it.SetDesignated(pos->Slot());
            it.SetPosition(new DrawPosT(pos));
            return 1;
        }
    }
    it.Reset();
    return 0;
}

// The object is taken as given, with no search among the kids, and the object itself serves as the
// position.
int PVgocC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    if (relation == "GOtempId") {
        out.Place(this, object, IterIdC::KindTempIdE, relation, object);
        return 1;
    }
    return PVcontainerC::GetIterOn(out, relation, object);
}

int PVgocC::GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) {
    if (relation == "GOtempId") {
        out.Place(this, slot, IterIdC::KindTempIdE, relation, slot);
        return 1;
    }
    return PVcontainerC::GetIterOn(out, relation, slot);
}

// Must match DeleteIteratorPtr kind by kind. A draw list position is duplicated so that two
// handles can each free their own; selected and temporary positions are borrowed and are handed
// back unchanged.
void* PVgocC::NewIteratorPtr(const IterIdC& it) {
    // A "Selected" position names an entry the list owns.
    if (it.Issuer() == this && it.Kind() == kKindSelected) return it.Position();
    if (it.Issuer() == this && it.Kind() == IterIdC::KindDrawListE)
        return it.Position() ? new DrawPosT(*static_cast<DrawPosT*>(it.Position())) : nullptr;
    if (it.Issuer() == this && it.Kind() == IterIdC::KindTempIdE) return it.Position();
    return PVcontainerC::NewIteratorPtr(it);
}

// Only the draw list position was allocated for the handle. Deleting a selected position would
// free a record the select list still owns.
void PVgocC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Issuer() == this && it.Kind() == kKindSelected) return;
    if (it.Issuer() == this && it.Kind() == IterIdC::KindDrawListE) {
        delete static_cast<DrawPosT*>(it.Position());
        return;
    }
    if (it.Issuer() == this && it.Kind() == IterIdC::KindTempIdE) return;
    PVcontainerC::DeleteIteratorPtr(it);
}

// Gives the uids of the live kids from first to last drawn, such as "12,7,30", or an empty text
// when there are none. The snapshot script puts this text inside list( ).
StringC PVgocC::DisplayOrderText() const {
    std::string text;
    for (const GOdrawC& entry : drawList_) {
        if (!entry.IsLive()) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(entry.Kid()->Uid());
    }
    return StringC(std::move(text));
}

int PVgocC::SetDisplayOrder(const PVvalT& value) {
    // Entries by uid in draw order; each listed uid takes the first entry of its uid not taken yet.
    std::unordered_map<int32_t, std::vector<DrawPosT>> byUid;
    for (auto pos = drawList_.begin(); pos != drawList_.end(); ++pos)
        if (PVbaseC* kid = pos->Kid()) byUid[kid->Uid()].push_back(pos);
    std::unordered_map<int32_t, size_t> used;
    std::vector<DrawPosT> taken;
    for (const PVvalT* v : *value.GetList()) {
        int32_t uid = v->AsInt();
        auto it = byUid.find(uid);
        // A uid that no kid has is ignored, so an order that names kids since removed can still be
        // applied.
        if (it == byUid.end()) continue;
        size_t& n = used[uid];
        if (n < it->second.size()) taken.push_back(it->second[n++]);
    }
    // Moving list nodes keeps every entry, its marks and the handles standing on it.
    DrawPosT front = drawList_.begin();
    // The front mark is the first entry not placed yet. With the draw order 1,2,3,4 and the list
    // 3,1, entry 3 is moved before 1, then 1 is already at the mark and the mark steps to 2,
    // giving 3,1,2,4. Kids that are not listed keep their order behind the listed ones.
    for (DrawPosT pos : taken) {
        if (pos == front)
            ++front;
        else
            drawList_.splice(front, drawList_, pos);
    }
    // Every kid is told, and its box drawn again, so the new stacking shows on the page.
    std::vector<PVbaseC*> kids;
    for (const GOdrawC& entry : drawList_)
        if (entry.IsLive()) kids.push_back(entry.Kid());
    // Works on a collected list, because what a kid does when told could change the draw list
    // during the walk.
    for (PVbaseC* kid : kids) {
        kid->Set("DisplayOrderChanged", PVvalT::Null());
        if (auto* goc = pvs_kind_cast<PVgocC>(kid)) MarkForRedraw(goc->GetOuterBbox(), 0, MarkRedrawE);
    }
    return 1;
}

int PVgocC::GetBbox(PVvalT& out, const PVvalT& arg) {
    int32_t layer = 0;
    if (arg.Type() == PVviewE)
        layer = layerOfView(arg.GetView());
    else if (arg.Type() == PVunsignedE)
        layer = int32_t(arg.AsReal());
    // Starts inside out, so the first real box replaces every side. The order is top, left,
    // bottom, right: boxes 0,0,10,10 and 5,-3,8,20 join to 0,-3,10,20.
    PVrectT u = PVrectT::Init(2147483647, 2147483647, -2147483647, -2147483647);
    bool widened = false;
    IterIdC h;
    for (int ok = GetFirst("Kid", h); ok && h.IsValid(); ok = GetNext(h)) {
        PVbaseC* kid = h.GetObject();
        // Invisible kids and kids on another layer do not widen the box. The layer comes from a
        // view or an unsigned number in the argument, and is 0 for other arguments.
        if (!kid || kid->HasFlag(FlagInvisibleE) || layerOf(kid) != layer) continue;
        PVvalT box;
        if (!kid->Get("Bbox", box, arg) || box.Type() != PVrectE) continue;
        PVrectT r = box.GetRect();
        // A box shrunk to a point is left out, but a flat one, such as that of a horizontal line,
        // still counts.
        if (r.left == r.right && r.top == r.bottom) continue;
        u = PVrectT::Init(std::min(u.top, r.top), std::min(u.left, r.left), std::max(u.bottom, r.bottom),
                          std::max(u.right, r.right));
        widened = true;
    }
    // With no usable box the output stays untouched, so the inside-out start value never reaches
    // the caller.
    if (!widened) return 0;
    out.SetRect(u);
    return 1;
}

// Builds script text that either walks the existing kids or creates new ones, depending on the
// operation in the call context, and puts each kid's own "Snapshot" block after the line that sets
// its variable.
int PVgocC::GetKidSnapshot(PVvalT& out, const PVvalT& arg) {
    const StringC owner = VariableName(arg);
    const int32_t mode = SnapshotMode(arg);
    const bool creates =
        mode == ModeSaveE || mode == ModeSaveAsE || mode == ModeSaveCopyAsE || mode == ModeSaveAsTemplateE;
    const bool declaresAndCreates =
        mode == ModeWindowCloseE || mode == ModeWindowDestroyedE || mode == ModeFileCloseE;
    const bool walks = !creates && !declaresAndCreates;

    // Scripts that reach existing kids walk "Kid", so their blocks follow that order; scripts that
    // create kids follow the display order, which the new kids then take on.
    std::vector<PVbaseC*> kids;
    if (walks) {
        if (Kids())
            for (const auto& slot : *Kids())
                if (slot->IsLive()) kids.push_back(slot->GetTarget());
    } else {
        for (const GOdrawC& entry : drawList_)
            if (entry.IsLive()) kids.push_back(entry.Kid());
    }

    // The number follows the nesting depth, so blocks nested in a kid use another variable and do
    // not overwrite the one this level still steps from.
    const StringC var = StringC("goId") + StringC(std::to_string(gSnapshotDepth));
    const StringC decl = StringC("decl ") + var + ";\n";
    std::string text;
    bool first = true;
    for (PVbaseC* kid : kids) {
        int32_t type = kid->GoTypeId();
        // Markers are left out in every mode, named views only when saving as a template.
        bool skipped = type == kGoTypeMarker || (type == kGoTypeNamedView && mode == ModeSaveAsTemplateE);
        StringC line;
        // For an owner variable doc at depth 0, the first kid gives "decl goId0;" and then goId0 =
        // get_first(doc, "Kid"); each later kid gives goId0 = get_next(goId0).
        if (walks) {
            // A skipped kid still takes its step of the walk, so later blocks reach their own kids.
            line = first ? decl + var + " = get_first(" + owner + ", \"Kid\");\n"
                         : var + " = get_next(" + var + ");\n";
            first = false;
        } else if (!skipped) {
            StringC create = var + " = get_new(" + owner + ", \"" + kid->TypeName() + "\");\n";
            // The closing modes declare the variable before each creation. The saving modes write
            // goId0 to goId4 without a declaration, and only from depth 5 on does each line bring
            // its own.
            line = (declaresAndCreates || gSnapshotDepth >= 5) ? decl + create : create;
        }
        text += line.str();
        if (skipped) continue;
        PVvalT block;
        bool written = false;
        {
            DepthScope deeper;
            PVvalT kidArg = PVvalT::InitString(var);
            // The context goes along so that a container further down reads the same operation and
            // writes the same sort of script.
            kidArg.SetContext(arg.GetContext());
            written = kid->Get("Snapshot", block, kidArg) != 0;
        }
        // A kid that cannot write its block fails the whole text: a document saved without it loses it.
        if (!written) return 0;
        text += block.AsString().str();
    }
    out.SetString(StringC(std::move(text)));
    return 1;
}

int PVgocC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GocGetE::None)) {
    case GocGetE::Bbox:
        return GetBbox(out, arg);
    case GocGetE::CalculatedActiveViews: {
        PVbaseC* owner = GetOwner();
        return owner ? owner->Get(name, out, arg) : 0;
    }
    case GocGetE::DeleteContentsSnapshot: {
        // The script asks for the first kid again after each deletion instead of stepping on,
        // because the kid it would step from has just been deleted.
        StringC v = VariableName(arg);
        out.SetString(StringC("decl obj;\nobj = get_first(") + v + ", \"Kid\");\nwhile (obj) {\n" +
                      "\tset(obj, \"Delete\", 1);\n\tobj = get_first(" + v +
                      ", \"Kid\");\n\t} while(obj);\n");
        return 1;
    }
    case GocGetE::DisplayOrder:
        out.SetString(DisplayOrderText());
        return 1;
    case GocGetE::DisplayOrderSnapshot:
        out.SetString(StringC("// Display order snapshot:\nset(") + VariableName(arg) +
                      ", \"DisplayOrder\", list(" + DisplayOrderText() + "));\n");
        return 1;
    case GocGetE::GOCstate:
        // An int argument is a mask, and the answer is 1 when at least one of its bits is set:
        // state 6 with mask 4 gives 1, with mask 1 gives 0. Without an int argument the whole
        // state is returned.
        if (arg.Type() == PVintE)
            out.SetInt((gocState_ & uint32_t(arg.AsInt())) ? 1 : 0);
        else
            out.SetInt(int32_t(gocState_));
        return 1;
    case GocGetE::IsXactionOwner:
        out.SetInt((gocState_ & GocXactionOwnerE) ? 1 : 0);
        return 1;
    case GocGetE::KidSnapshot:
        return GetKidSnapshot(out, arg);
    case GocGetE::Context:
        return GetContext(out, arg);
    case GocGetE::NumSelected:
    case GocGetE::Selected:
        return GetSelectionProperty(name, out, arg);
    case GocGetE::None:
        break;
    }
    return PVcontainerC::Get(name, out, arg);
}

// Only the value 1 switches ownership on; other values, 2 included, switch it off and discard the
// transaction. Switching on twice keeps the existing one.
int PVgocC::SetXactionOwner(int32_t on) {
    if (on == 1) {
        gocState_ |= GocXactionOwnerE;
        if (!xaction_) xaction_ = std::make_unique<TransactionC>();
    } else {
        gocState_ &= ~uint32_t(GocXactionOwnerE);
        xaction_.reset();
    }
    return 1;
}

// Switching off acts only on a current owner, and the selection goes with it. Switching on again
// while a list exists keeps that list.
int PVgocC::SetSelectOwner(int32_t on) {
    if (on == 1) {
        gocState_ |= GocSelectOwnerE;
        if (!selectList_) selectList_ = std::make_unique<SelectListT>();
    } else if (gocState_ & GocSelectOwnerE) {
        SetGECdirty();
        gocState_ &= ~uint32_t(GocSelectOwnerE);
        selectList_.reset();
    }
    return 1;
}

int PVgocC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, GocSetE::None)) {
    case GocSetE::ObjectDraw:
    case GocSetE::ObjectErase:
    case GocSetE::ObjectHighlite:
    case GocSetE::ObjectUnhighlite:
        // Only with the kid as an object value and a call context; other forms are the base's.
        if (value.Type() != PVgoE || !arg.GetContext()) break;
        return ObjectDrawCommand(name, value, arg, aux);
    case GocSetE::Selection: {
        // A negative answer means the selection code did not take the property, so it goes on to
        // the base; 0 and above are final.
        const int answer = SetSelectionProperty(name, value, arg, aux);
        if (answer >= 0) return answer;
        break;
    }
    case GocSetE::DisplayOrder:
        if (value.Type() != PVlistE) break;
        return SetDisplayOrder(value);
    case GocSetE::DrawRedraw:
        return FlushRedraw(0, 0);
    case GocSetE::GOCstateSet:
        gocState_ |= uint32_t(value.AsInt());
        return 1;
    case GocSetE::GOCstateClear:
        // Clearing clears: bits of the value that are not set stay clear.
        gocState_ &= ~uint32_t(value.AsInt());
        return 1;
    case GocSetE::GetNewXaction:
        if (value.AsInt() != 0)
            gocState_ |= GocGetNewXactionE;
        else
            gocState_ &= ~uint32_t(GocGetNewXactionE);
        return 1;
    case GocSetE::IsSelectOwner:
        return SetSelectOwner(value.AsInt());
    case GocSetE::IsXactionOwner:
        return SetXactionOwner(value.AsInt());
    case GocSetE::MarkWindowForDraw: {
        PVbaseC* owner = GetOwner();
        return owner ? owner->Set(name, value, arg, aux) : 0;
    }
    case GocSetE::None:
        break;
    }
    return PVcontainerC::Set(name, value, arg, aux);
}

// Returns a separate list, so calls made on the kids do not walk the kid list while it may change.
// It follows the kid order, not the draw order, and leaves out kids that are not graphic objects.
std::vector<PVgocC*> PVgocC::LiveKids() const {
    std::vector<PVgocC*> kids;
    const KidListT* all = Kids();
    if (!all) return kids;
    kids.reserve(all->size());
    for (const auto& slot : *all)
        if (slot->IsLive())
            if (auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget())) kids.push_back(kid);
    return kids;
}

// Goes through the kids in draw order, so later ones are painted over earlier ones. The answer is
// 1 whatever the kids return, and 0 only without a kid list.
int PVgocC::ForDrawnKids(PVviewC* view, CallContextT* context, KidOpT op, KidOpT container) {
    if (!HasKidList()) return 0;
    const int32_t layer = layerOfView(view);
    const PVviewOpsT& ops = PVviewOpsT::Get();
    std::vector<PVgocC*> kids;
    kids.reserve(drawList_.size());
    for (const GOdrawC& entry : drawList_)
        if (entry.IsLive())
            if (auto* kid = pvs_kind_cast<PVgocC>(entry.Kid())) kids.push_back(kid);
    for (PVgocC* kid : kids) {
        // A kid on another layer is still entered, because it may hold kids on this one. With a
        // view of layer 1, a kid of layer 0 is not drawn itself, but its own kid of layer 1 is.
        if (kid->LayerId() == layer) {
            // Switched off before each matching kid, so a clip set while drawing the previous one
            // does not carry over.
            if (ops.setExtentClip && view) ops.setExtentClip(view, false);
            op(kid, view, context);
        } else {
            container(kid, view, context);
        }
    }
    return 1;
}

// The second function names PVgocC::Draw explicitly to pass by the kid's own override. A plain
// call would paint the kid itself on a layer it does not belong to.
int PVgocC::Draw(PVviewC* view, CallContextT* context) {
    return ForDrawnKids(
        view, context, [](PVgocC* k, PVviewC* v, CallContextT* c) { return k->Draw(v, c); },
        [](PVgocC* k, PVviewC* v, CallContextT* c) { return k->PVgocC::Draw(v, c); });
}

int PVgocC::LoadData(PVviewC* view, CallContextT* context) {
    return ForDrawnKids(
        view, context, [](PVgocC* k, PVviewC* v, CallContextT* c) { return k->LoadData(v, c); },
        [](PVgocC* k, PVviewC* v, CallContextT* c) { return k->PVgocC::LoadData(v, c); });
}

// Unlike Draw, this does not enter kids on other layers. Invisible kids are erased too, whereas
// Highlite skips them.
int PVgocC::Erase(PVviewC* view, const PVvalT& arg) {
    if (!HasKidList()) return 0;
    const int32_t layer = layerOfView(view);
    for (PVgocC* kid : LiveKids())
        if (kid->LayerId() == layer) kid->Erase(view, arg);
    return 1;
}

int PVgocC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (!HasKidList()) return 0;
    const int32_t layer = layerOfView(view);
    for (PVgocC* kid : LiveKids())
        if (!kid->HasFlag(FlagInvisibleE) && kid->LayerId() == layer) kid->Highlite(view, arg);
    return 1;
}

// All kids share one copy of the context marked as a whole-object hit, so the part of the
// container that was hit does not affect them. The copy ends with this call, so a kid must not
// keep the pointer. A null context stays null.
int PVgocC::Move(const PVpointT& offset, CallContextT* context) {
    if (!HasKidList()) return 0;
    auto whole = wholeObjectContext(context);
    for (PVgocC* kid : LiveKids())
        if (!kid->HasFlag(kFlagStaysOnMoveE)) kid->Move(offset, whole.get());
    return 1;
}

// Passes the same kind of context copy as Move, but kids flagged to stay on a move are included
// here.
int PVgocC::Drag(DragC* drag, CallContextT* context) {
    if (!HasKidList()) return 0;
    auto whole = wholeObjectContext(context);
    for (PVgocC* kid : LiveKids())
        kid->Drag(drag, whole.get());
    return 1;
}

int PVgocC::Select(CallContextT**, int32_t) {
    return 1;
}

int PVgocC::Unselect(HitRecordT*) {
    return 1;
}

int PVgocC::PreHandleEvent(CallContextT* context) {
    if (!HasKidList()) return 0;
    for (PVgocC* kid : LiveKids())
        kid->PreHandleEvent(context);
    return 1;
}

// The kids' answers are dropped: each live kid gets the event, even after an earlier one has
// handled it.
int PVgocC::HandleEvent(CallContextT* context) {
    if (!HasKidList()) return 0;
    for (PVgocC* kid : LiveKids())
        kid->HandleEvent(context);
    return 1;
}

// Asks the kids in kid order and stops at the first that answers, so with overlapping kids the
// earlier one wins. The handle comes from that kid's answer, and on false the output is left as it
// was.
bool PVgocC::IsInside(const PVpointT& point, IterIdC& out, int32_t) {
    IterIdC h;
    for (int ok = GetFirst("Kid", h); ok && h.IsValid(); ok = GetNext(h)) {
        PVbaseC* kid = h.GetObject();
        PVvalT answer;
        if (kid && kid->Get("Inside", answer, PVvalT::InitPoint(point))) {
            out.Assign(answer.GetIter());
            return true;
        }
    }
    return false;
}

// The answer says only whether there were live graphic kids, not whether an update worked.
int PVgocC::UpdateExpression(const PVvalT& arg) {
    std::vector<PVgocC*> kids = LiveKids();
    for (PVgocC* kid : kids)
        kid->UpdateExpression(arg);
    return kids.empty() ? 0 : 1;
}

// Refuses by default, and the copy constructor then skips the kid. A class whose objects should be
// copied along with their container has to override this.
int PVgocC::Copy(PVgocC*& out, CallContextT*) {
    out = nullptr;
    return 0;
}

// Climbs the owners until one overrides this and does the drawing; a chain without such an owner
// ends in 0.
int PVgocC::FlushRedraw(int32_t pageId, int32_t) {
    PVgocC* owner = OwnerGoc();
    return owner ? owner->FlushRedraw(pageId, 0) : 0;
}

// The nearest object with an application owner of its own decides, starting with this one.
PVbaseC* PVgocC::GetApplicationOwner() const {
    if (ApplicationOwner()) return ApplicationOwner();
    PVgocC* owner = OwnerGoc();
    return owner ? owner->GetApplicationOwner() : nullptr;
}

// This version finds no page itself and answers null at the top, so a page can only come from an
// override further up. The next two methods climb in the same way.
PVpageC* PVgocC::GetPage() const {
    PVgocC* owner = OwnerGoc();
    return owner ? owner->GetPage() : nullptr;
}

PVpageOwnerC* PVgocC::GetPageOwner() const {
    PVgocC* owner = OwnerGoc();
    return owner ? owner->GetPageOwner() : nullptr;
}

PVdssObjC* PVgocC::GetDatasetObject() const {
    PVgocC* owner = OwnerGoc();
    return owner ? owner->GetDatasetObject() : nullptr;
}

PVbaseC* PVgocC::FindDocumentObject() const {
    const PVgocC* at = this;
    std::unordered_set<const PVbaseC*> seen;
    // The set of visited objects ends the climb when application owners form a loop. An object
    // that is its own application owner is looked at once, and the answer is null unless it is a
    // "PVobject".
    while (at && seen.insert(at).second) {
        PVbaseC* answer = at->GetApplicationOwner();
        if (!answer) return nullptr;
        if (answer->TypeName() == StringC("PVobject")) return answer;
        // An application owner that is not a graphic object becomes null here, which ends the
        // search.
        at = pvs_kind_cast<PVgocC>(answer);
    }
    return nullptr;
}
