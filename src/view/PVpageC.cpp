// Pages: construction, insertion records, the named-view walk, page properties and the page's requests
// to its page owner.
#include "view/PVpageC.h"

#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVheldObjectsT.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What a property name asks for. Several names may share one case, which then passes on or reuses
// the name it was given. None is the lookup's answer for an unlisted name and leads to the base
// class.
enum class GetE {
    None,
    CalculatedActiveViews,
    Inside,
    IsPageEmpty,
    ToPageOwner,
    PageState,
    PageColor,
    Page,
    ReferenceMarkerValue,
    ReferenceMarkerListValues,
    Snapshot,
    SelfSnapshot,
    TabName,
    ZoomAllPageBbox,
};

const PVnameTableT<GetE> kGetNames = {
    {"CalculatedActiveViews", GetE::CalculatedActiveViews},
    {"Inside", GetE::Inside},
    {"IsPageEmpty", GetE::IsPageEmpty},
    {"NamedViewByName", GetE::ToPageOwner},
    {"PageOwner", GetE::ToPageOwner},
    {"PAGEstate", GetE::PageState},
    {"PageColor", GetE::PageColor},
    {"Page", GetE::Page},
    {"ReferenceMarkerValue", GetE::ReferenceMarkerValue},
    {"ReferenceMarkerNameValue", GetE::ReferenceMarkerValue},
    {"ReferenceMarkerListValues", GetE::ReferenceMarkerListValues},
    {"Snapshot", GetE::Snapshot},
    {"Snap", GetE::Snapshot},
    {"SS", GetE::Snapshot},
    {"SelfSnapshot", GetE::SelfSnapshot},
    {"TabName", GetE::TabName},
    {"ZoomAllPageBbox", GetE::ZoomAllPageBbox},
};

// The commands the page treats itself, grouped by who carries them out. An unlisted name gives
// None and goes to GraphObjC::Set.
enum class SetE {
    None,
    AddToGroup,
    Delete,
    Undelete,
    ToContainer,
    MarkWindowForDraw,
    ToEveryKid,
    StateSet,
    StateClear,
    PageColor,
    RemoveFromGroup,
    RemoveAllFromGroup,
    TabName,
};

const PVnameTableT<SetE> kSetNames = {
    {"AddToGroup", SetE::AddToGroup},
    {"Delete", SetE::Delete},
    {"Undelete", SetE::Undelete},
    {"Highlight", SetE::ToContainer},
    {"Highlite", SetE::ToContainer},
    {"Unhighlight", SetE::ToContainer},
    {"Unhighlite", SetE::ToContainer},
    {"UnselectOptimizationTuneTrace", SetE::ToContainer},
    {"MarkWindowForDraw", SetE::MarkWindowForDraw},
    {"OptimizationStartTune", SetE::ToEveryKid},
    {"OptimizationEndTune", SetE::ToEveryKid},
    {"PlotLogoHide", SetE::ToEveryKid},
    {"UpdateMarkerSweepExpressions", SetE::ToEveryKid},
    {"PAGEstateSet", SetE::StateSet},
    {"PAGEstateClear", SetE::StateClear},
    {"PageColor", SetE::PageColor},
    {"RemoveFromGroup", SetE::RemoveFromGroup},
    {"RemoveAllFromGroup", SetE::RemoveAllFromGroup},
    {"TabName", SetE::TabName},
};

// The walk is finished before the caller acts on the result, so moving or deleting kids cannot
// disturb a handle in mid-walk. The pointers are plain ones: a caller whose commands may destroy
// other kids has to hold them.
std::vector<PVbaseC*> liveKids(PVgocC& page) {
    std::vector<PVbaseC*> out;
    IterIdC h;
    for (int ok = page.GetFirst("Kid", h); ok && h.IsValid(); ok = page.GetNext(h))
        if (PVbaseC* kid = h.GetObject()) out.push_back(kid);
    return out;
}

// Every kid of every slot, deleted ones included.
std::vector<PVbaseC*> everyKid(const PVcontainerC& page) {
    std::vector<PVbaseC*> out;
    if (const PVcontainerC::KidListT* kids = page.Kids())
        for (const auto& slot : *kids)
            if (PVbaseC* kid = slot->GetTarget()) out.push_back(kid);
    return out;
}

} // namespace

PVpageC::PVpageC() {
    SetKidMask(0xffffffffu, 0xffffffffu);
    SetGoTypeId(kGoTypePage);
    SetName("page 1");
    // The default is read once, at construction; a later change of it does not recolour this page.
    color_ = PVbaseC::GlobalDefault("WinBGColor").AsInt();
}

// The state word is copied whole, KidAddedE included, so a copy of a page that had kids added is
// checked by a real walk in IsPageEmpty.
PVpageC::PVpageC(const PVpageC& o) : GraphObjC(o), state_(o.state_), color_(o.color_), tabName_(o.tabName_) {
    SetGoTypeId(kGoTypePage);
    SetName(o.Name());
}

PVpageC::~PVpageC() = default;

// The new page is handed out as a plain pointer and nothing here keeps it, so the caller has to
// place or free it.
int PVpageC::Copy(PVgocC*& out, CallContextT*) {
    out = new PVpageC(*this);
    return 1;
}

// Null while the page has no owner, so callers must test the answer before using it.
PVpageOwnerC* PVpageC::GetPageOwner() const {
    PVgocC* owner = OwnerGoc();
    return owner ? owner->GetPageOwner() : nullptr;
}

XactionIDC PVpageC::AddKid(PVbaseC* object) {
    XactionIDC record = PVgocC::AddKid(object);
    // An empty record means there is no insertion to note, so neither the state bit nor the
    // record's name is set. KidAddedE stays up when kids are deleted later.
    if (!record.IsEmpty()) {
        state_ |= KidAddedE;
        record.SetName(StringC("Insert ") + object->TypeName());
    }
    return record;
}

// Takes the result of a kid-walk step and goes on until it meets a named view. With kids plot,
// view A, plot, view B, the first call stops at A and the next one skips the plot and stops at B.
// It steps with the base class's GetNext because the page's own would come back here for a marked
// handle. At the end the handle is reset.
bool PVpageC::NamedViewFrom(int ok, IterIdC& it) {
    for (; ok && it.IsValid(); ok = PVgocC::GetNext(it)) {
        PVbaseC* kid = it.GetObject();
        if (kid && kid->GoTypeId() == kGoTypeNamedView) {
            // This mark is what lets GetNext tell a named-view walk from a plain kid walk, as both
            // run on the same kind of handle.
            it.SetSpareInt(kNamedViewWalk);
            it.SetSecondName("NamedView");
            return true;
        }
    }
    it.Reset();
    return false;
}

bool PVpageC::FirstNamedView(IterIdC& it) {
    return NamedViewFrom(PVgocC::GetFirst("Kid", it), it);
}

int PVpageC::GetFirst(const StringC& relation, IterIdC& it) {
    // Three synonyms for the plain kid walk; Compare answers 0 on a match.
    if (relation.Compare("GO") == 0 || relation.Compare("GraphObj") == 0 ||
        relation.Compare("GraphicalObject") == 0)
        return PVgocC::GetFirst("Kid", it);
    if (relation.Compare("NamedView") == 0) return FirstNamedView(it) ? 1 : 0;
    return PVgocC::GetFirst(relation, it);
}

int PVpageC::GetNext(IterIdC& it) {
    // The base step moves past the current view first; otherwise the filter would find the same
    // view again.
    if (it.SpareInt() == kNamedViewWalk) return NamedViewFrom(PVgocC::GetNext(it), it) ? 1 : 0;
    return PVgocC::GetNext(it);
}

bool PVpageC::IsPageEmpty() {
    // A clear bit settles the question without a walk. A set bit only says that a kid was added
    // once, so the walk decides; deleted kids are not in it, and a page with only those counts as
    // empty.
    if (!(state_ & KidAddedE)) return true;
    IterIdC h;
    return !(PVgocC::GetFirst("Kid", h) && h.IsValid());
}

int PVpageC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::CalculatedActiveViews: {
        // The caller's argument is replaced by the page's Uid, which tells the owner which page is
        // meant. The names forwarded under ToPageOwner keep their argument.
        PVpageOwnerC* owner = GetPageOwner();
        return owner ? owner->Get(name, out, PVvalT::InitInt(Uid())) : 0;
    }
    case GetE::Inside:
        return GraphObjC::Get(name, out, arg);
    case GetE::IsPageEmpty:
        return out.SetInt(IsPageEmpty() ? 1 : 0), 1;
    case GetE::ToPageOwner: {
        PVpageOwnerC* owner = GetPageOwner();
        return owner ? owner->Get(name, out, arg) : 0;
    }
    // These three fill the value and answer 1, so a script's get() sees what they wrote.
    case GetE::PageState:
        // An integer argument is a mask, and one shared bit is enough: state 0x6 asked with 0x2
        // gives 1, with 0x8 gives 0. Any other argument type gets the whole word.
        if (arg.Type() == PVintE)
            out.SetInt((state_ & arg.AsInt()) ? 1 : 0);
        else
            out.SetInt(state_);
        return 1;
    case GetE::PageColor:
        return out.SetInt(color_), 1;
    case GetE::TabName:
        return out.SetString(tabName_), 1;
    case GetE::Page:
        return out = PVvalT::InitPage(this), 1;
    case GetE::ReferenceMarkerValue:
        // Kids are asked in walk order and the first that answers wins.
        for (PVbaseC* kid : liveKids(*this))
            if (kid->Get(name, out, arg)) return 1;
        return 0;
    case GetE::ReferenceMarkerListValues:
        for (PVbaseC* kid : liveKids(*this))
            kid->Get(name, out, arg);
        return 0;
    case GetE::Snapshot: {
        // The kids' blocks come before the page's own settings. "KidSnapshot" is not in the table,
        // so that inner Get ends in the base class; a value that is not text counts as an empty
        // string.
        PVvalT kids;
        PVvalT self;
        // A kid that could not write its block fails the page's text rather than leave it out.
        if (!Get("KidSnapshot", kids, arg)) return 0;
        GetSelfSnapshot(self, arg);
        out.SetString(StringC((kids.IsText() ? kids.AsString().str() : std::string()) +
                              (self.IsText() ? self.AsString().str() : std::string())));
        return 1;
    }
    case GetE::SelfSnapshot:
        return GetSelfSnapshot(out, arg);
    case GetE::ZoomAllPageBbox:
        return GetZoomAllPageBbox(out);
    case GetE::None:
        break;
    }
    return PVgocC::Get(name, out, arg);
}

int PVpageC::GetSelfSnapshot(PVvalT& out, const PVvalT& arg) {
    // The name is worked out once, so the base block and the added line address the same script
    // variable.
    const StringC v = VariableName(arg);
    PVvalT base;
    WriteBaseBlock(base, PVvalT::InitString(v));
    // Despite its name, the local holds the value for "Invisible": TRUE when the page is hidden.
    const char* visible = HasFlag(FlagInvisibleE) ? "TRUE" : "FALSE";
    out.SetString(
        StringC(base.AsString().str() + "\tset(" + v.str() + ", \"Invisible\", " + visible + ");\n"));
    return 1;
}

int PVpageC::GetZoomAllPageBbox(PVvalT& out) {
    // The box is asked for by the page's layer id. Without a rectangle the answer is 0, and the
    // document's ZoomAllPages passes over this page.
    PVvalT box;
    if (!PVgocC::Get("Bbox", box, PVvalT::InitUnsigned(uint32_t(LayerId()))) || box.Type() != PVrectE)
        return 0;
    // Wide arithmetic, saturated: objects far out must not wrap the box around.
    const PVrectT r = box.GetRect();
    // The margin is a fiftieth of the longer side: a box of 5000 by 2000 grows by 100. Integer
    // division gives no margin below a side of 50. The cast comes before the subtraction, so the
    // difference is already taken in 64 bits.
    const int64_t m = std::max(int64_t(r.right) - r.left, int64_t(r.bottom) - r.top) / 50;
    out.SetRect(r.Grown(m));
    return 1;
}

int PVpageC::ForEveryKid(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Held, and passed over once gone: telling one kid may take another with it.
    const PVheldObjectsT<PVbaseC> held(liveKids(*this));
    // Membership is looked up afresh before each kid is told, and in all slots, so a kid that has
    // merely left the "Kid" walk still gets the command. The kids' answers are dropped.
    for (PVbaseC* kid : held.Objects())
        if (PVheldObjectsT<PVbaseC>::In(everyKid(*this), kid)) kid->Set(name, value, arg, aux);
    return 1;
}

int PVpageC::DeleteKids(const char* kidCommand, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVvalT a(arg);
    std::unique_ptr<CallContextT> context;
    // Kids get a context with the current view when the caller gave none. The made-up context is
    // owned by this call and ends with it, so it must stay declared outside the block that fills
    // it, as the loop below still uses it.
    if (!arg.GetContext()) {
        context = std::make_unique<CallContextT>();
        context->SetView(PVrootLinkT::CurrentView());
        a.SetContext(context.get());
    }
    // Deleted kids leave the "Kid" walk, so undeleting walks every slot. A kid may take another with it
    // (a list's independent column goes with its last column): the kids are held, and one gone is passed.
    const PVheldObjectsT<PVbaseC> held(everyKid(*this));
    for (PVbaseC* kid : held.Objects())
        if (PVheldObjectsT<PVbaseC>::In(everyKid(*this), kid)) kid->Set(kidCommand, value, a, aux);
    return 1;
}

int PVpageC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::AddToGroup: {
        // The value carries the object and the argument the group. If either is missing, or the
        // group is not a container, nothing moves and the answer is still 1; RemoveFromGroup reads
        // its handles the same way.
        const IterIdC* object = value.IterPtr();
        const IterIdC* group = arg.IterPtr();
        if (object && group)
            if (auto* target = dynamic_cast<PVcontainerC*>(group->GetObject()))
                MoveKidByIter(new IterIdC(*object), target); // takes the handle copy and frees it
        return 1;
    }
    // Deleting and undeleting are passed to the kids as container commands; the page itself is not
    // marked here.
    case SetE::Delete:
        return DeleteKids("ContainerDelete", value, arg, aux);
    case SetE::Undelete:
        return DeleteKids("ContainerUndelete", value, arg, aux);
    case SetE::ToContainer:
        // Goes straight to PVgocC, passing by GraphObjC::Set, which handles the unlisted names.
        return PVgocC::Set(name, value, arg, aux);
    case SetE::MarkWindowForDraw:
        if (PVpageOwnerC* owner = GetPageOwner())
            for (PVvoC* vo : owner->ViewOwners())
                vo->MarkPageForRedraw(Uid());
        return 1;
    case SetE::ToEveryKid:
        return ForEveryKid(name, value, arg, aux);
    case SetE::StateSet:
        state_ |= value.AsInt();
        return 1;
    case SetE::StateClear: {
        const int32_t v = value.AsInt();
        if (state_ & v) state_ ^= v;
        return 1;
    }
    case SetE::PageColor:
        color_ = value.AsInt();
        // The colour is stored before the owner hears of it, and the Uid tells the owner which
        // page changed. A page without an owner just keeps the colour.
        if (PVpageOwnerC* owner = GetPageOwner()) owner->Set("PageColor", value, PVvalT::InitInt(Uid()));
        return 1;
    case SetE::RemoveFromGroup: {
        const IterIdC* object = value.IterPtr();
        const IterIdC* group = arg.IterPtr();
        if (object && group)
            if (auto* from = dynamic_cast<PVcontainerC*>(group->GetObject()))
                from->MoveKid(object->GetObject(), this);
        return 1;
    }
    case SetE::RemoveAllFromGroup: {
        const IterIdC* handle = value.IterPtr();
        auto* group = handle ? dynamic_cast<PVgocC*>(handle->GetObject()) : nullptr;
        if (!group) return 1;
        // The group's kids are listed before the first move, since each move changes the group
        // being walked. All of them are moved to the page before the group is invalidated below.
        for (PVbaseC* kid : liveKids(*group))
            group->MoveKid(kid, this);
        // SetIter takes a handle it may change, and the one inside the value is const, so a copy
        // is passed.
        IterIdC h(*handle);
        if (PVbaseC* owner = h.GetOwner()) owner->SetIter("Invalid", PVvalT::InitInt(1), h, PVvalT::Null());
        return 1;
    }
    case SetE::TabName:
        tabName_ = value.AsString();
        return 1;
    case SetE::None:
        break;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

int PVpageC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    if (name.Compare("NakedDraw") == 0) {
        PVpageOwnerC* owner = GetPageOwner();
        // The page's Uid takes the place of the caller's value; without an owner the request fails
        // with 0.
        return owner ? owner->SetIter(name, PVvalT::InitInt(Uid()), it, arg, aux) : 0;
    }
    return GraphObjC::SetIter(name, value, it, arg, aux);
}

int PVpageC::HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out, int32_t mode) {
    // The list may already hold hits from earlier calls. Only records from this index on belong to
    // this page: with 3 present and 2 added, just indices 3 and 4 get the new select owner.
    const size_t before = out.size();
    const int result = GraphObjC::HitTestRectAll(rect, view, out, mode);
    if (state_ & OwnerSelectionE) {
        auto* owner = dynamic_cast<PVgocC*>(FindApplicationOwner());
        for (size_t i = before; i < out.size(); ++i)
            out[i].SetSelectOwner(owner);
    }
    return result;
}

int32_t PVpageC::HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) {
    const int32_t result = GraphObjC::HitTestPtRecord(point, view, record, mode);
    // The record is touched only on a hit, so a miss leaves the caller's select owner alone.
    if (result && (state_ & OwnerSelectionE))
        record.SetSelectOwner(dynamic_cast<PVgocC*>(FindApplicationOwner()));
    return result;
}

// The page number passed in is ignored and the page's own Uid goes up instead, so a request from a
// kid is tied to this page.
int PVpageC::MarkForRedraw(const PVrectT& rect, int32_t, int32_t flags) {
    return PVgocC::MarkForRedraw(rect, Uid(), flags);
}

// Both arguments are ignored: the Uid and a plain 0 are passed up.
int PVpageC::FlushRedraw(int32_t, int32_t) {
    return PVgocC::FlushRedraw(Uid(), 0);
}

int PVpageC::DrawInAllViews() {
    // A page without an owner has no views to draw in; that is not an error and the answer stays
    // 1.
    if (PVpageOwnerC* owner = GetPageOwner()) owner->DrawPageInViewOwners(Uid());
    return 1;
}
