// The paged graphic object: its inner page owner and view owner, the routing of iteration and kids to
// the inner world, drawing through a view composed with the inner one, and the copy and paste notices.
#include "plot/PVpagedGoC.h"

#include "data/PVdssObjC.h"
#include "model/CallContextT.h"
#include "model/PVgocFactoryC.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

namespace {

enum class GetE { None, Inside, PageOwner, ViewOwner, ViewLayerId };

const PVnameTableT<GetE> kGetNames = {
    {"Inside", GetE::Inside},
    {"PageOwner", GetE::PageOwner},
    {"ViewOwner", GetE::ViewOwner},
    {"ViewLayerId", GetE::ViewLayerId},
};

enum class SetE { None, Geometry };

const PVnameTableT<SetE> kSetNames = {
    {"Bbox", SetE::Geometry},  {"Bottom", SetE::Geometry}, {"Left", SetE::Geometry},
    {"Right", SetE::Geometry}, {"Top", SetE::Geometry},
};

// An inner page owner from the root's "PGO" request, which shares the data of the current document (or
// of the object the value points at). The root lists the page owners of documents; an inner one belongs
// to its paged object alone, so it leaves that list. Without a root, or when the root makes none, the
// inner page owner holds no dataset object and reads the one of the document it ends up in.
std::unique_ptr<PVpageOwnerC> innerPageOwner(const PVvalT& how) {
    PVbaseC* root = PVrootLinkT::Root();
    IterIdC it;
    if (root && root->GetNew("PGO", it, how) == 1) {
        if (auto* made = dynamic_cast<PVpageOwnerC*>(it.GetObject())) {
            it.Reset();
            made->AddReference();
            if (auto* list = dynamic_cast<PVcontainerC*>(root)) list->RemoveKidObject(made);
            made->SetOwner(nullptr);
            // A dataset object nobody else holds was made for it alone: an inner world keeps none of its
            // own and reads the data of the document it is in.
            PVvalT count;
            if (PVdssObjC* dss = made->GetDatasetObject();
                dss && made->HoldsDatasetObject() && dss->Get("ReferenceCount", count) && count.AsInt() < 2)
                made->ShareDatasetObject(nullptr);
            return std::unique_ptr<PVpageOwnerC>(made);
        }
    }
    return PVpageOwnerC::MakeInner(nullptr);
}

} // namespace

PVpagedGoC::PVpagedGoC() {
    MakeInnerWorld(PVvalT::Null());
}

PVpagedGoC::PVpagedGoC(PVgocFactoryC& factory) {
    // The root shares the data of the object the value points at: the container the factory makes for.
    PVgocC* container = factory.Container();
    MakeInnerWorld(container ? PVvalT::InitVoidPtr(static_cast<PVbaseC*>(container)) : PVvalT::Null());
}

PVpagedGoC::PVpagedGoC(const PVpagedGoC& o) : BoxC(o) {
    // The box copy makes a plain box; the box, style and type of the source are taken once more.
    PVpagedGoC& source = const_cast<PVpagedGoC&>(o);
    CopyBoxAttributes(source);
    fillColor_ = o.fillColor_;
    fillPattern_ = o.fillPattern_;
    SetGoTypeId(o.GoTypeId());
    SetTypeName(o.TypeName());
    SetDeactivated(0);

    pageOwner_ = innerPageOwner(PVvalT::Null());
    pageOwner_->Set("ToggleOwnerSelection", PVvalT::InitInt(1));
    if (PVpageOwnerC* from = o.pageOwner_.get()) {
        uint32_t low = 0, high = 0;
        from->GetPageKidMask(low, high);
        pageOwner_->SetPageKidMask(low, high);
        pageOwner_->DeleteAllKids();
        pageOwner_->CopyPagesFrom(*from);
    }
    pageOwner_->SetOwner(this);
    pageOwner_->SetApplicationOwner(this);
    AttachViewOwner(o.viewOwner_ ? new PVvoC(*o.viewOwner_) : new PVvoC());
    SyncExtent();
}

void PVpagedGoC::MakeInnerWorld(const PVvalT& how) {
    pageOwner_ = innerPageOwner(how);
    pageOwner_->Set("ToggleOwnerSelection", PVvalT::InitInt(1));
    pageOwner_->SetOwner(this);
    pageOwner_->SetApplicationOwner(this);
    AttachViewOwner(new PVvoC());
    SyncExtent();
}

void PVpagedGoC::AttachViewOwner(PVvoC* owner) {
    viewOwner_ = owner;
    viewOwner_->SetOwner(this);
    viewOwner_->SetApplicationOwner(this);
    pageOwner_->AddViewOwner(viewOwner_);
}

PVpagedGoC::~PVpagedGoC() {
    IterIdC::InvalidateObject(this);
    pageOwner_.reset();
    if (PVvoC* vo = viewOwner_) {
        viewOwner_ = nullptr;
        vo->Release();
    }
}

void PVpagedGoC::SyncExtent() {
    // The second value 1 applies the extent to the views instead of asking this object first.
    if (viewOwner_) viewOwner_->Set("Extent", PVvalT::InitRect(GetBbox()), PVvalT::InitInt(1));
}

void PVpagedGoC::SetBbox(const PVrectT& box) {
    BoxC::SetBbox(box);
    SyncExtent();
}

bool PVpagedGoC::ActivePageId(int32_t& id) const {
    // What the view owner answers for "ActiveViewPageId", asked directly: an axis look-up asks it, once
    // for each readout a plot's markers lay out.
    const PVviewC* active = viewOwner_ ? viewOwner_->ActiveView() : nullptr;
    if (!active) return false;
    id = active->PageId();
    return true;
}

PVpageC* PVpagedGoC::ActiveInnerPage() const {
    int32_t id = 0;
    return ActivePageId(id) ? pageOwner_->FindPage(id) : nullptr;
}

// Iteration.

void PVpagedGoC::Mark(IterIdC& it, int32_t marker) {
    it.SetSubKind(it.Kind());
    it.SetSecondName(it.RelationName());
    it.SetKind(marker);
    it.SetRelationName(marker == kPageMarkerKind ? kPageMarkerRelation : kOwnKidMarkerRelation);
    if (it.Issuer()) it.SetIssuer(this);
}

int32_t PVpagedGoC::Unmark(IterIdC& it) const {
    const int32_t marker = it.Kind();
    it.SetKind(it.SubKind());
    it.SetRelationName(it.SecondName());
    if (it.Issuer()) {
        PVbaseC* issuer = marker == kPageMarkerKind ? static_cast<PVbaseC*>(pageOwner_.get())
                                                    : const_cast<PVpagedGoC*>(this);
        it.SetIssuer(issuer);
    }
    return marker;
}

int PVpagedGoC::GetFirst(const StringC& relation, IterIdC& it) {
    int result = 0;
    int32_t marker = kOwnKidMarkerKind;
    if (relation == "Page") {
        result = pageOwner_->GetFirst("Kid", it);
        marker = kPageMarkerKind;
    } else {
        result = PVgocC::GetFirst(relation, it);
    }
    if (!it.IsValid()) return result;
    Mark(it, marker);
    return result;
}

int PVpagedGoC::GetNext(IterIdC& it) {
    const int32_t marker = it.Kind();
    if (marker != kPageMarkerKind && marker != kOwnKidMarkerKind) return BoxC::GetNext(it);
    Unmark(it);
    const int result = marker == kPageMarkerKind ? pageOwner_->GetNext(it) : PVgocC::GetNext(it);
    // The marker stays on also at the end, so a further step still comes here.
    Mark(it, marker);
    return result;
}

void* PVpagedGoC::NewIteratorPtr(const IterIdC& it) {
    const int32_t marker = it.Kind();
    if (marker != kPageMarkerKind && marker != kOwnKidMarkerKind) return BoxC::NewIteratorPtr(it);
    // The issuer of the position reads it as its own; the handle carries the marker only meanwhile.
    IterIdC& handle = const_cast<IterIdC&>(it);
    Unmark(handle);
    void* position =
        marker == kPageMarkerKind ? pageOwner_->NewIteratorPtr(handle) : PVgocC::NewIteratorPtr(handle);
    Mark(handle, marker);
    return position;
}

void PVpagedGoC::DeleteIteratorPtr(IterIdC& it) {
    const int32_t marker = it.Kind();
    if (marker != kPageMarkerKind && marker != kOwnKidMarkerKind) return BoxC::DeleteIteratorPtr(it);
    Unmark(it);
    if (marker == kPageMarkerKind)
        pageOwner_->DeleteIteratorPtr(it);
    else
        PVgocC::DeleteIteratorPtr(it);
    Mark(it, marker);
}

// Properties.

int PVpagedGoC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::Inside: {
        IterIdC found;
        if (!IsInside(arg.GetPoint(), found, out.AsInt())) return 0;
        out = PVvalT::InitIter(found);
        return 1;
    }
    case GetE::PageOwner:
        out = PVvalT::InitPageOwner(pageOwner_.get());
        return 1;
    case GetE::ViewOwner:
        out = PVvalT::InitVo(viewOwner_);
        return 1;
    case GetE::ViewLayerId:
        return viewOwner_ ? viewOwner_->Get("ActiveLayerId", out) : 0;
    case GetE::None:
        break;
    }
    return BoxC::Get(name, out, arg);
}

int PVpagedGoC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const int result = BoxC::Set(name, value, arg, aux);
    if (kSetNames.Find(name, SetE::None) == SetE::Geometry) SyncExtent();
    return result;
}

// Kids.

XactionIDC PVpagedGoC::AddKid(PVbaseC* object) {
    int32_t id = 0;
    return ActivePageId(id) ? AddKidToPage(id, object) : XactionIDC();
}

XactionIDC PVpagedGoC::AddKidToPage(int32_t pageId, PVbaseC* object) {
    PVpageC* page = pageOwner_->FindPage(pageId);
    return page ? page->AddKid(object) : XactionIDC();
}

int PVpagedGoC::RemoveKid(PVbaseC* object) {
    int32_t id = 0;
    return ActivePageId(id) ? RemoveKidFromPage(id, object) : 0;
}

int PVpagedGoC::RemoveKidFromPage(int32_t pageId, PVbaseC* object) {
    PVpageC* page = pageOwner_->FindPage(pageId);
    return page ? page->RemoveKid(object) : 0;
}

void PVpagedGoC::SetKidMask(uint32_t low, uint32_t high) {
    uint32_t pageLow = 0, pageHigh = 0;
    KidMaskForType(PVpageOwnerC::kGoTypePage, pageLow, pageHigh);
    pageOwner_->SetKidMask(low | pageLow, high | pageHigh);
}

void PVpagedGoC::SetKidMaskWord(int32_t n) {
    SetKidMask(uint32_t(n), n == -1 ? 0xffffffffu : 0u);
}

void PVpagedGoC::GetKidMask(uint32_t& low, uint32_t& high) const {
    pageOwner_->GetKidMask(low, high);
}

// Geometry and drawing.

int PVpagedGoC::Move(const PVpointT& offset, CallContextT* context) {
    BoxC::Move(offset, context);
    SyncExtent();
    return 1;
}

int PVpagedGoC::Draw(PVviewC* view, CallContextT* context) {
    PVvalT id, inner;
    if (!view || !viewOwner_ || !viewOwner_->Get("ActiveViewPageId", id) ||
        !viewOwner_->Get("ActiveView", inner) || !inner.GetView())
        return 0;
    {
        PVviewC composed(*view, *inner.GetView());
        pageOwner_->DrawKidInView(id.AsInt(), &composed);
    }
    view->SetExtentClip(false);
    // The outline lies over the page contents.
    return BoxC::Draw(view, context);
}

int PVpagedGoC::Erase(PVviewC* view, const PVvalT& arg) {
    PVvalT id, inner;
    if (!view || !viewOwner_ || !viewOwner_->Get("ActiveViewPageId", id) ||
        !viewOwner_->Get("ActiveView", inner) || !inner.GetView())
        return 0;
    {
        PVviewC composed(*view, *inner.GetView());
        pageOwner_->SetPageColorInView(id.AsInt(), &composed);
    }
    return BoxC::Erase(view, arg);
}

int PVpagedGoC::Copy(PVgocC*& out, CallContextT*) {
    (void)out;
    return 1;
}

int PVpagedGoC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    if (code == kOpCopyOut) {
        // On the clipboard the object keeps no document's data alive.
        pageOwner_->ShareDatasetObject(nullptr);
    } else if (code == kOpPaste) {
        // Pasted: the data of the document it now lives in. Without one, it holds none.
        pageOwner_->ShareDatasetObject(nullptr);
        PVgocC* owner = OwnerGoc();
        pageOwner_->ShareDatasetObject(owner ? owner->GetDatasetObject() : nullptr);
    }
    return 1;
}
