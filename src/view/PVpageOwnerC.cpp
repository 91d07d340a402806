// The page owner: its dataset object, view owners and pages, and the property protocol over them.
#include "view/PVpageOwnerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVnameTableT.h"
#include "model/PVrootLinkT.h"
#include "model/pvs_text_utils.h"
#include "view/PVpageC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// A function-local static, so the set exists from the first call on, whatever the order of static
// construction. Hooks are looked up at the moment of use and each use in this code tests the hook
// first, so a program that installs none still runs, without menus to rebuild.
PVpageOwnerC::RootHooksT& rootHooks() {
    static PVpageOwnerC::RootHooksT hooks;
    return hooks;
}

void rebuildPageMenus() {
    if (rootHooks().rebuildPageMenus) rootHooks().rebuildPageMenus();
}

enum class GetE {
    None,
    CalculatedActiveViews,
    DatasetServer,
    DefaultDatasetPath,
    DefaultDataset,
    ExpressionInfo,
    ExpressionList,
    ExternalDatasetList,
    GetUniquePageName,
    IsUniquePageName,
    LastPageName,
    NamedViewByName,
    NamedViewNames,
    PageName,
    PageNames,
    PageByName,
    PageOwner,
    ReferenceMarkerName,
    TabNextPageId,
    TabPrevPageId,
};

const PVnameTableT<GetE> kGetNames = {
    {"CalculatedActiveViews", GetE::CalculatedActiveViews},
    {"DatasetServer", GetE::DatasetServer},
    {"DefaultDatasetPath", GetE::DefaultDatasetPath},
    {"DefaultDataset", GetE::DefaultDataset},
    {"ExpressionInfo", GetE::ExpressionInfo},
    {"ExpressionList", GetE::ExpressionList},
    {"ExternalDatasetList", GetE::ExternalDatasetList},
    {"GetUniquePageName", GetE::GetUniquePageName},
    {"IsUniquePageName", GetE::IsUniquePageName},
    {"LastPageName", GetE::LastPageName},
    {"NamedViewByName", GetE::NamedViewByName},
    {"NamedViewNames", GetE::NamedViewNames},
    {"PageName", GetE::PageName},
    {"PageNames", GetE::PageNames},
    {"PageByName", GetE::PageByName},
    {"PageOwner", GetE::PageOwner},
    {"ReferenceMarkerName", GetE::ReferenceMarkerName},
    {"TabNextPageId", GetE::TabNextPageId},
    {"TabPrevPageId", GetE::TabPrevPageId},
};

// Names that are just passed on share one value, and the handler forwards the name it was given,
// so nothing is lost by sharing. ToPages answers 1 even without pages, while ToPagesCounted
// answers 0 when there is no page to receive the setting.
enum class SetE {
    None,
    AddExternalDataset,
    ChangeGlobalHistory,
    ToDataset,
    DatasetReconnect,
    DrawSnapGrid,
    EnableExpressionUpdates,
    ToViewOwners,
    KidMask,
    LastPageName,
    ToPages,
    ToPagesCounted,
    PageKidMask,
    PagesAreSelectOwners,
    Path,
    ResetTimeAndDateFormats,
    ToggleOwnerSelection,
    UpdateAllExpressions,
};

const PVnameTableT<SetE> kSetNames = {
    {"AddExternalDataset", SetE::AddExternalDataset},
    {"ChangeGlobalHistory", SetE::ChangeGlobalHistory},
    {"DefaultDatasetPath", SetE::ToDataset},
    {"DefaultDataset", SetE::ToDataset},
    {"DatasetDisconnect", SetE::ToDataset},
    {"DatasetReconnect", SetE::DatasetReconnect},
    {"DrawSnapGrid", SetE::DrawSnapGrid},
    {"EnableExpressionUpdates", SetE::EnableExpressionUpdates},
    {"HighliteSelected", SetE::ToViewOwners},
    {"UnhighliteSelected", SetE::ToViewOwners},
    {"PageColor", SetE::ToViewOwners},
    {"KidMask", SetE::KidMask},
    {"LastPageName", SetE::LastPageName},
    {"OptimizationStartTune", SetE::ToPages},
    {"OptimizationEndTune", SetE::ToPages},
    {"PlotLogoHide", SetE::ToPages},
    {"PreOp", SetE::ToPagesCounted},
    {"PostOp", SetE::ToPagesCounted},
    {"PageKidMask", SetE::PageKidMask},
    {"PagesAreSelectOwners", SetE::PagesAreSelectOwners},
    {"Path", SetE::Path},
    {"ResetTimeAndDateFormats", SetE::ResetTimeAndDateFormats},
    {"ToggleOwnerSelection", SetE::ToggleOwnerSelection},
    {"UpdateAllExpressions", SetE::UpdateAllExpressions},
};

enum class SetIterE { None, Delete, Undelete, Name, Uid, RebuildPageMenu, NakedDraw };

const PVnameTableT<SetIterE> kSetIterNames = {
    {"Delete", SetIterE::Delete},
    {"Undelete", SetIterE::Undelete},
    {"Name", SetIterE::Name},
    {"Uid", SetIterE::Uid},
    {"RebuildPageMenu", SetIterE::RebuildPageMenu},
    {"NakedDraw", SetIterE::NakedDraw},
};

// Appended to the undo and redo scripts of page insertions and deletions, because replaying either
// changes the set of pages. The name it sets is the one SetIter answers through the
// rebuildCurrentPageMenu hook.
const char* const kRebuildMenuLine = "set(goId, \"RebuildPageMenu\", 0);\n";

// Separators stand between names only: no names give an empty string and a single name has no
// trailing semicolon. A semicolon inside a name is escaped with a backslash, so a reader can tell
// it from a separator.
StringC joinEscaped(const std::vector<StringC>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ';';
        out += pvs_escape_chars(names[i], ";", '\\').str();
    }
    return StringC(out);
}

// The next candidate of the unique-name search: trailing digits counted up, or " 1" appended.
StringC nextCandidate(const StringC& name) {
    const std::string& s = name.str();
    size_t cut = s.size();
    // A digit is split off only while two characters remain, so "12" counts on to "13".
    while (cut >= 2 && std::isdigit(static_cast<unsigned char>(s[cut - 1])))
        --cut;
    // No digit was split off: "page" becomes "page 1", and the one-character name "7" becomes "7
    // 1" because the loop above needs two characters.
    if (cut == s.size()) return StringC(s + " 1");
    // The digits stand for their number: leading zeros go, so "page 019" counts on to "page 20".
    std::string digits = s.substr(cut);
    // The size less one as upper bound keeps a single digit when the run is all zeros: "page 00"
    // leaves "0" and counts on to "page 1".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Long digit runs count on as text, so no number overflows.
    std::string next = digits;
    // Adds one by hand from the right: trailing nines turn to zero and the carry moves left, so
    // "199" becomes "200".
    int i = int(next.size()) - 1;
    for (; i >= 0 && next[size_t(i)] == '9'; --i)
        next[size_t(i)] = '0';
    // Every digit was a nine, so the carry needs a new leading digit: "99" has become "00" and
    // ends as "100".
    if (i < 0)
        next.insert(next.begin(), '1');
    else
        ++next[size_t(i)];
    return StringC(s.substr(0, cut) + next);
}

} // namespace

// Replaces the whole set at once. Owners that already exist see the new hooks at their next use,
// but the directory and dataset name hooks are read only while an owner is being constructed, so
// they must be installed before that.
void PVpageOwnerC::InstallRootHooks(const RootHooksT& hooks) {
    rootHooks() = hooks;
}

PVpageOwnerC::PVpageOwnerC() {
    Init(nullptr, true);
}

// A null argument is allowed and has the same effect as the default constructor: a dataset object
// is made.
PVpageOwnerC::PVpageOwnerC(PVdssObjC* shared) {
    Init(shared, true);
}

// The tag selects the variant that makes no dataset object of its own. With a null argument dss_
// stays null and GetDatasetObject falls back to the surroundings.
PVpageOwnerC::PVpageOwnerC(PVdssObjC* shared, InnerE) {
    Init(shared, false);
}

std::unique_ptr<PVpageOwnerC> PVpageOwnerC::MakeInner(PVdssObjC* shared) {
    return std::unique_ptr<PVpageOwnerC>(new PVpageOwnerC(shared, InnerE{}));
}

// Sets the mask to the page type before the first page goes in, and leaves the owner with one
// page, the minimum that DeletePage keeps. The page is added through the base class, so none of
// NewPage's naming, script or view steps run for it.
void PVpageOwnerC::Init(PVdssObjC* shared, bool ownIfNone) {
    uint32_t low = 0, high = 0;
    KidMaskForType(kGoTypePage, low, high);
    SetKidMask(low, high);
    if (!shared && ownIfNone) {
        const RootHooksT& hooks = rootHooks();
        shared = new PVdssObjC(hooks.currentDirectory ? hooks.currentDirectory() : StringC("."),
                               hooks.defaultDatasetName ? hooks.defaultDatasetName() : StringC());
    }
    ShareDatasetObject(shared);
    PVgocC::AddKid(new PVpageC());
}

// Swaps the dataset object under a reference count kept by that object itself. Whoever takes the
// count below 1 deletes it, so several page owners can share one. Passing the object already held
// returns at once and leaves its count alone; passing null just lets go.
void PVpageOwnerC::ShareDatasetObject(PVdssObjC* dss) {
    if (dss == dss_) return;
    // Taken before the old one goes, so handing back the object already held never frees it.
    if (dss) dss->Set("AddReferenceCount", PVvalT::Null());
    if (PVdssObjC* old = dss_) {
        // Cleared before the release, so code reached from it finds no dataset object here rather
        // than one about to be deleted.
        dss_ = nullptr;
        old->Set("SubtractReferenceCount", PVvalT::Null());
        PVvalT count;
        old->Get("ReferenceCount", count);
        if (count.AsInt() < 1) delete old;
    }
    dss_ = dss;
}

// Get and Set test dss_ itself and not this fallback, so an owner without its own dataset object
// answers 0 for the dataset names they forward.
PVdssObjC* PVpageOwnerC::GetDatasetObject() const {
    // A page owner inside a graphic object that holds none reads the data of the document around it.
    return dss_ ? dss_ : PVgocC::GetDatasetObject();
}

// The two words, low and high, are the kid mask that NewPage gives to a new page. They are
// separate from the owner's own kid mask, which governs what the owner itself holds.
void PVpageOwnerC::GetPageKidMask(uint32_t& low, uint32_t& high) const {
    low = newPageMask_[0];
    high = newPageMask_[1];
}

// Affects pages made afterwards by NewPage. Pages already present get a mask through
// Set("PageKidMask"), which in turn leaves these words unchanged.
void PVpageOwnerC::SetPageKidMask(uint32_t low, uint32_t high) {
    newPageMask_[0] = low;
    newPageMask_[1] = high;
}

// The order matters: the pages go first, while the view owners and the dataset object are still
// there, and the dataset object is released last.
PVpageOwnerC::~PVpageOwnerC() {
    DeleteAllKids();
    if (rootHooks().forgetPageOwner) rootHooks().forgetPageOwner(this);
    // Reset takes each view owner out of the list; walk a copy.
    const std::vector<PVvoC*> owners = ViewOwners();
    for (PVvoC* vo : owners)
        vo->Reset();
    viewOwners_.clear();
    ShareDatasetObject(nullptr);
}

// Skips the null entries that RemoveViewOwner leaves behind. Being a copy, the result can be
// walked while the called view owners remove themselves from the list.
std::vector<PVvoC*> PVpageOwnerC::ViewOwners() const {
    std::vector<PVvoC*> out;
    for (PVvoC* vo : viewOwners_)
        if (vo) out.push_back(vo);
    return out;
}

// Leaves out view owners whose application owner is deleted or sits in a dormant slot; one without
// an application owner counts as live. Page additions and deletions are announced through
// ViewOwners instead, so the owners left out here still hear of them.
std::vector<PVvoC*> PVpageOwnerC::LiveViewOwners() const {
    std::vector<PVvoC*> out;
    for (PVvoC* vo : ViewOwners()) {
        PVbaseC* app = vo->FindApplicationOwner();
        if (app && app->IsDeleted()) continue;
        PVslotC* slot = app && app->OwnerLink() ? app->OwnerLink()->AsSlot() : nullptr;
        if (slot && slot->IsDormant()) continue;
        out.push_back(vo);
    }
    return out;
}

// The list does not own its entries: the destructor resets them and clears the list without
// deleting them. The back link is set here, so the two sides are joined in one call.
int PVpageOwnerC::AddViewOwner(PVvoC* owner) {
    if (!owner) return 0;
    viewOwners_.push_back(owner);
    owner->SetPageOwner(this);
    return 1;
}

int PVpageOwnerC::RemoveViewOwner(PVvoC* owner) {
    auto at = std::find(viewOwners_.begin(), viewOwners_.end(), owner);
    // A null argument needs its own test, since the search could otherwise match an entry vacated
    // earlier and report a removal. Entries are set to null rather than erased, which keeps the
    // positions of the others.
    if (!owner || at == viewOwners_.end()) return 0;
    *at = nullptr;
    return 1;
}

// Deleted pages and kids of other kinds are left out, and the rest keep the kid order that the
// named-view walk follows. The result is a snapshot, so callers may change the kids while looping
// over it.
std::vector<PVpageC*> PVpageOwnerC::Pages() const {
    std::vector<PVpageC*> out;
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* page = pvs_kind_cast<PVpageC>(slot->GetTarget())) out.push_back(page);
    return out;
}

PVpageC* PVpageOwnerC::FindPage(int32_t pageId) const {
    // The live pages read in place: a plot finds its inner page so for every axis it looks up.
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* page = pvs_kind_cast<PVpageC>(slot->GetTarget()); page && page->Uid() == pageId)
                    return page;
    return nullptr;
}

// When no live page has the id, the handle is left as the caller passed it, so the caller must be
// able to recognise an unplaced handle.
void PVpageOwnerC::FindKidIterById(int32_t pageId, IterIdC& out) {
    if (PVpageC* page = FindPage(pageId)) GetIterOn(out, "Kid", page);
}

// The page type is added to the copied mask, so pages are admitted even if the other owner's mask
// lacks it. The flags are replaced, pages already here are kept, and the dataset object is not
// touched. Deleted pages of the other owner are not copied.
int PVpageOwnerC::CopyPagesFrom(PVpageOwnerC& other) {
    uint32_t low, high, pageLow, pageHigh;
    other.GetKidMask(low, high);
    KidMaskForType(kGoTypePage, pageLow, pageHigh);
    SetKidMask(low | pageLow, high | pageHigh);
    flags_ = other.flags_;
    for (PVpageC* page : other.Pages())
        PVgocC::AddKid(new PVpageC(*page));
    return 1;
}

// An unknown page id gives an empty transaction, the same sign NewPage reads as a refused
// insertion.
XactionIDC PVpageOwnerC::AddKidToPage(int32_t pageId, PVbaseC* object) {
    PVpageC* page = FindPage(pageId);
    return page ? page->AddKid(object) : XactionIDC();
}

int PVpageOwnerC::RemoveKidFromPage(int32_t pageId, PVbaseC* object) {
    PVpageC* page = FindPage(pageId);
    return page ? page->RemoveKid(object) : 0;
}

int PVpageOwnerC::HighliteSelectedOnPage(int32_t pageId) {
    PVpageC* page = FindPage(pageId);
    return page ? page->Set("HighliteSelected", PVvalT::Null()) : 0;
}

int PVpageOwnerC::UnhighliteSelectedOnPage(int32_t pageId) {
    PVpageC* page = FindPage(pageId);
    return page ? page->Set("UnhighliteSelected", PVvalT::Null()) : 0;
}

// Gives the flag bit itself and not necessarily 1, so test for non-zero. An unknown or deleted
// page counts as hidden.
int32_t PVpageOwnerC::IsPageHidden(int32_t pageId) {
    PVpageC* page = FindPage(pageId);
    return page ? (page->Flags() & FlagInvisibleE) : 1;
}

// Looks at live pages only, so the name of a deleted page counts as free.
bool PVpageOwnerC::IsUniquePageName(const StringC& name) const {
    for (PVpageC* page : Pages())
        if (page->Name().Compare(name) == 0) return false;
    return true;
}

StringC PVpageOwnerC::UniquePageName(const StringC& proposed) const {
    // The names are gathered once: scanning the pages for every candidate made opening a document
    // with many pages cubic in their number.
    const std::vector<PVpageC*> pages = Pages();
    // The set holds views of the page names, not copies, so no page may be renamed or removed
    // while the search runs.
    std::unordered_set<std::string_view> taken;
    taken.reserve(pages.size());
    for (PVpageC* page : pages)
        taken.insert(page->Name().str());
    StringC name = proposed;
    // With "page 1" and "page 2" taken, a proposed "page 1" steps through "page 2" to "page 3". A
    // free proposal is returned unchanged.
    while (taken.count(name.str()))
        name = nextCandidate(name);
    return name;
}

int PVpageOwnerC::NewPage(IterIdC& it, PVvalT* aux) {
    auto* page = new PVpageC();
    XactionIDC record = PVgocC::AddKid(page);
    // An empty record means that the page was not taken in, so it still belongs to this method and
    // has to be freed here.
    if (record.IsEmpty()) {
        delete page;
        return 0;
    }
    const StringC proposed = page->Name();
    // The page is already among the kids, so its own name would count as taken and a free "page 1"
    // would come out as "page 2". Emptying the name first takes it out of the comparison.
    page->SetName(StringC());
    page->SetName(UniquePageName(proposed));
    record.SetUndoScript(record.UndoScript().AsString() + kRebuildMenuLine);
    record.SetRedoScript(record.RedoScript().AsString() + kRebuildMenuLine);
    it.Assign(record.Object());
    // The mask travels as a pointer to two words, low then high, the form the owner's own KidMask
    // setting reads as well.
    page->Set("KidMask", PVvalT::InitVoidPtr(newPageMask_));
    // The owner's switches are repeated on the new page, because Set passed them only to the pages
    // that existed at the time.
    if (flags_ & PagesAreSelectOwnersE) page->Set("IsSelectOwner", PVvalT::InitInt(1));
    if (flags_ & OwnerSelectionE) page->Set("PAGEstateSet", PVvalT::InitInt(PVpageC::OwnerSelectionE));
    // The view owners are told after the page has its name, mask and switches, so a view made for
    // it meets a finished page.
    for (PVvoC* vo : ViewOwners())
        vo->AddPageView(page->Uid());
    rebuildPageMenus();
    if (aux) aux->SetXaction(record);
    return 1;
}

int PVpageOwnerC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind.Compare("Page") == 0 || kind.Compare("GCS") == 0) {
        // The transaction value is the caller's own out value for the undo record; the shared null
        // value is never written.
        return NewPage(it, &aux == &PVvalT::Null() ? nullptr : const_cast<PVvalT*>(&aux));
    }
    // This kind is made by the owner around this one. The caller's args are replaced by the link
    // name of the dataset object held here, empty when there is none.
    if (kind.Compare("PGO") == 0) {
        PVbaseC* owner = GetOwner();
        return owner ? owner->GetNew(kind, it, PVvalT::InitString(dss_ ? dss_->LinkName() : StringC()), aux)
                     : 0;
    }
    (void)args;
    return 0;
}

int PVpageOwnerC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    return PVbaseC::GetIter(name, out, it, arg);
}

// The DatasetServer handle made in Get points at dss_, which is no kid, so there is no kid
// iterator to make for it. DeleteIteratorPtr must exempt the same relation, or the base class
// would be asked to release an iterator it never made.
void* PVpageOwnerC::NewIteratorPtr(const IterIdC& it) {
    if (it.RelationName().Compare("DatasetServer") == 0) return nullptr;
    return PVgocC::NewIteratorPtr(it);
}

void PVpageOwnerC::DeleteIteratorPtr(IterIdC& it) {
    if (it.RelationName().Compare("DatasetServer") == 0) return;
    PVgocC::DeleteIteratorPtr(it);
}

// Tries the pages from the given index on and skips those without a named view. An index past the
// last page simply ends the walk, with the handle reset.
int PVpageOwnerC::StartNamedViewWalk(size_t fromPage, IterIdC& it) {
    const std::vector<PVpageC*> pages = Pages();
    for (size_t i = fromPage; i < pages.size(); ++i)
        if (pages[i]->FirstNamedView(it)) return 1;
    it.Reset();
    return 0;
}

int PVpageOwnerC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation.Compare("NamedView") == 0) return StartNamedViewWalk(0, it);
    return PVgocC::GetFirst(relation, it);
}

// The spare integer tells a named-view handle from an ordinary kid handle, which goes to the base
// class. The issuer is the page the walk has reached, so the handle alone carries the position and
// the owner keeps no state.
int PVpageOwnerC::GetNext(IterIdC& it) {
    if (it.SpareInt() != PVpageC::kNamedViewWalk) return PVgocC::GetNext(it);
    auto* page = pvs_kind_cast<PVpageC>(it.Issuer());
    const std::vector<PVpageC*> pages = Pages();
    const auto at = std::find(pages.begin(), pages.end(), page);
    // The page may have been deleted since the last step. Its place in the order is then unknown,
    // so the walk ends instead of starting over.
    if (!page || at == pages.end()) {
        it.Reset();
        return 0;
    }
    if (page->GetNext(it)) return 1;
    // The page has no more, so the walk goes on behind it. With three pages of which the second
    // has no named view, finishing the first page tries index 1, finds nothing and continues at
    // index 2.
    return StartNamedViewWalk(size_t(at - pages.begin()) + 1, it);
}

// Collects the views in which live view owners show the page whose id is in arg. It takes two
// passes, because a single window among the owners changes which of them count in the second. The
// answer is 1 even when the list is empty.
int PVpageOwnerC::CalculatedActiveViews(PVvalT& out, const PVvalT& arg) {
    const std::vector<PVvoC*> live = LiveViewOwners();
    bool windows = false;
    for (PVvoC* vo : live) {
        PVvalT unused;
        // The return code is the answer here; the value is ignored.
        windows = windows || vo->Get("IsWindowVo", unused) != 0;
    }
    auto* list = new std::vector<PVviewC*>();
    for (PVvoC* vo : live) {
        // Once one owner is a window, those without the window flag are passed over. With no
        // window at all, every live owner is considered.
        if (windows && !(vo->VoFlags() & PVvoC::WindowVoE)) continue;
        PVvalT id;
        if (!vo->Get("ActiveViewPageId", id, arg) || id.AsInt() != arg.AsInt()) continue;
        std::vector<PVviewC*> views = vo->CalculatedActiveViews();
        list->insert(list->end(), views.begin(), views.end());
    }
    out.SetOwned(PVviewListE, list);
    return 1;
}

// The out value works both ways: it brings in the current page id and takes back the neighbour's.
// The window is passed as a pointer in arg and supplies the tab order.
int PVpageOwnerC::TabNeighbour(PVvalT& out, const PVvalT& arg, bool next) {
    auto* window = static_cast<PVbaseC*>(arg.GetPointer());
    PVvalT order;
    const PVvalT::ListT* names = window && window->Get("WindowPageOrder", order) ? order.GetList() : nullptr;
    PVvalT current;
    // Has to come before the next line, which overwrites the page id held in out.
    Get("PageName", current, PVvalT::InitInt(out.AsInt()));
    // The return value is 1 in every case, so a caller recognises a missing neighbour by -1 for
    // next or -2 for previous.
    out.SetInt(next ? -1 : -2);
    if (!names || names->empty()) return 1;
    const size_t n = names->size();
    for (size_t i = 0; i < n; ++i) {
        if ((*names)[i]->AsString().Compare(current.AsString()) != 0) continue;
        // Wraps at both ends: with three tabs, next from index 2 gives 0 and previous from index 0
        // gives (0 + 3 - 1) % 3 = 2. Adding n first keeps the unsigned index from dropping below
        // zero. A single tab is its own neighbour.
        const StringC neighbour = (*names)[next ? (i + 1) % n : (i + n - 1) % n]->AsString();
        // A page's tab shows its name unless it was given a tab name of its own.
        for (PVpageC* page : Pages())
            if ((page->TabName().IsEmpty() ? page->Name() : page->TabName()).Compare(neighbour) == 0) {
                out.SetInt(page->Uid());
                break;
            }
        break;
    }
    return 1;
}

StringC PVpageOwnerC::NamedViewNames() {
    std::vector<StringC> names;
    IterIdC it;
    for (int ok = GetFirst("NamedView", it); ok; ok = GetNext(it))
        if (PVbaseC* view = it.GetObject()) names.push_back(view->Name());
    return joinEscaped(names);
}

// The first match in page order wins when several pages have a named view of the same name.
int PVpageOwnerC::GetNamedView(PVvalT& out, const PVvalT& arg) {
    const StringC wanted = arg.AsString();
    IterIdC it;
    for (int ok = GetFirst("NamedView", it); ok; ok = GetNext(it))
        if (PVbaseC* view = it.GetObject(); view && view->Name().Compare(wanted) == 0) {
            out = PVvalT::InitIter(it);
            return 1;
        }
    return 0;
}

// Some names read their input from out rather than arg: the two unique-name queries take the
// proposed name there and the tab queries the page id. Unknown names answer 0 and are not handed
// to the base class, unlike in Set.
int PVpageOwnerC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::CalculatedActiveViews:
        return CalculatedActiveViews(out, arg);
    case GetE::DatasetServer: {
        if (!dss_) return 0;
        IterIdC h;
        h.Place(this, dss_, 1, "DatasetServer", nullptr);
        out = PVvalT::InitIter(h);
        return 1;
    }
    case GetE::DefaultDatasetPath:
    case GetE::DefaultDataset:
        if (!dss_) return 0;
        // The dataset object's own result is dropped, so 1 says only that there is one to ask.
        // ExternalDatasetList passes the result through.
        dss_->Get(name, out, arg);
        return 1;
    case GetE::ExternalDatasetList:
        return dss_ ? dss_->Get(name, out, arg) : 0;
    case GetE::ExpressionList:
    case GetE::ExpressionInfo:
        // The equations live in the dataset object; it answers for the document.
        if (!dss_) return 0;
        dss_->Get(name, out, arg);
        return 1;
    case GetE::GetUniquePageName:
        out.SetString(UniquePageName(out.AsString()));
        return 1;
    case GetE::IsUniquePageName:
        return IsUniquePageName(out.AsString()) ? 1 : 0;
    case GetE::LastPageName:
        return out.SetString(lastPageName_), 1;
    case GetE::NamedViewByName:
        return GetNamedView(out, arg);
    case GetE::NamedViewNames:
        return out.SetString(NamedViewNames()), 1;
    case GetE::PageName: {
        PVpageC* page = FindPage(arg.AsInt());
        return page ? (out.SetString(page->Name()), 1) : 0;
    }
    case GetE::PageNames: {
        std::vector<StringC> names;
        for (PVpageC* page : Pages())
            names.push_back(page->Name());
        return out.SetString(joinEscaped(names)), 1;
    }
    case GetE::PageByName:
        for (PVpageC* page : Pages())
            if (page->Name().Compare(arg.AsString()) == 0) {
                IterIdC h;
                GetIterOn(h, "Kid", page);
                out = PVvalT::InitIter(h);
                return 1;
            }
        return 0;
    case GetE::PageOwner:
        return out = PVvalT::InitPageOwner(this), 1;
    case GetE::ReferenceMarkerName:
        // Stops at the first page that answers. The result is 1 even if none does, so it does not
        // tell whether out was filled.
        for (PVpageC* page : Pages())
            if (page->Get("ReferenceMarkerNameValue", out, arg)) break;
        return 1;
    case GetE::TabNextPageId:
        return TabNeighbour(out, arg, true);
    case GetE::TabPrevPageId:
        return TabNeighbour(out, arg, false);
    case GetE::None:
        break;
    }
    return 0;
}

// A name without an entry in the table goes to the base class. For the page-wide switches the
// result tells whether there were pages, not whether each page accepted the value.
int PVpageOwnerC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::AddExternalDataset:
        return dss_ ? dss_->Set(name, value, arg, aux) : 0;
    case SetE::ChangeGlobalHistory:
        ChangeGlobalHistory();
        return 1;
    case SetE::ToDataset:
        return dss_ ? dss_->Set(name, value, arg, aux) : 0;
    case SetE::DatasetReconnect: {
        if (!dss_) return 0;
        const int result = dss_->Set(name, value, arg, aux);
        // The redraw follows whether or not the reconnect succeeded, and only its result is
        // reported.
        RedrawDocumentWindows(this);
        return result;
    }
    case SetE::DrawSnapGrid:
        // Changes the flag and draws nothing; GetSnapGridSettings reads it the next time a grid is
        // drawn.
        flags_ = value.AsInt() ? (flags_ | DrawSnapGridE) : (flags_ & ~DrawSnapGridE);
        return 1;
    case SetE::EnableExpressionUpdates:
        return dss_ ? dss_->Set(name, value, PVvalT::Null(), nullptr) : 0;
    case SetE::ToViewOwners:
        for (PVvoC* vo : ViewOwners())
            vo->Set(name, value, arg, aux);
        return 1;
    case SetE::KidMask: {
        const auto* words = static_cast<const uint32_t*>(value.GetPointer());
        if (!words) return 0;
        SetKidMask(words[0], words[1]);
        return 1;
    }
    case SetE::LastPageName:
        lastPageName_ = value.AsString();
        return 1;
    case SetE::ToPages:
        for (PVpageC* page : Pages())
            page->Set(name, value, arg, aux);
        return 1;
    case SetE::ToPagesCounted: {
        const std::vector<PVpageC*> pages = Pages();
        for (PVpageC* page : pages)
            page->Set(name, value, arg, aux);
        return pages.empty() ? 0 : 1;
    }
    case SetE::PageKidMask: {
        const std::vector<PVpageC*> pages = Pages();
        for (PVpageC* page : pages)
            page->Set("KidMask", value, arg, aux);
        return pages.empty() ? 0 : 1;
    }
    case SetE::PagesAreSelectOwners: {
        // The flag is kept even when there are no pages and the answer is 0, because NewPage
        // applies it later. Exactly 1 switches it on; other values clear it.
        flags_ = value.AsInt() == 1 ? (flags_ | PagesAreSelectOwnersE) : (flags_ & ~PagesAreSelectOwnersE);
        const std::vector<PVpageC*> pages = Pages();
        for (PVpageC* page : pages)
            page->Set("IsSelectOwner", value, arg, aux);
        return pages.empty() ? 0 : 1;
    }
    case SetE::Path:
        return dss_ ? dss_->Set(name, value, arg, aux) : 0;
    case SetE::ResetTimeAndDateFormats:
        // The dataset's time and date equations take the new formats.
        if (!dss_) return 0;
        dss_->ManagePreDefinedExpressions();
        return 1;
    case SetE::ToggleOwnerSelection: {
        const std::vector<PVpageC*> pages = Pages();
        // Unlike PagesAreSelectOwners, this returns before touching the flag, so with no pages
        // nothing is remembered for later ones.
        if (pages.empty()) return 0;
        const bool on = value.AsInt() == 1;
        flags_ = on ? (flags_ | OwnerSelectionE) : (flags_ & ~OwnerSelectionE);
        const PVvalT bit = PVvalT::InitInt(PVpageC::OwnerSelectionE);
        for (PVpageC* page : pages)
            page->Set(on ? "PAGEstateSet" : "PAGEstateClear", bit);
        return 1;
    }
    case SetE::UpdateAllExpressions:
        UpdateAllExpressions(value.AsInt());
        return 1;
    case SetE::None:
        break;
    }
    return PVgocC::Set(name, value, arg, aux);
}

int PVpageOwnerC::DeletePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    // The last live page cannot be deleted, so the document keeps something to show.
    if (Pages().size() <= 1) return 0;
    PVbaseC* designated = it.Designated();
    PVslotC* slot = designated ? designated->AsSlot() : nullptr;
    // The handle may designate the slot that holds the page or the page itself, so a slot is
    // looked through to its target. The Delete below still goes to whichever was designated.
    auto* page = pvs_kind_cast<PVpageC>(slot ? slot->GetTarget() : designated);
    if (!page || page->IsDeleted()) return 0;
    XactionIDC record = PVgocC::DeleteKid(page);
    designated->Set("Delete", value, arg, aux);
    record.SetUndoScript(record.UndoScript().AsString() + kRebuildMenuLine);
    record.SetRedoScript(record.RedoScript().AsString() + kRebuildMenuLine);
    if (aux) aux->SetXaction(record);
    for (PVvoC* vo : ViewOwners())
        vo->Set("PageDeleted", PVvalT::InitInt(page->Uid()));
    return 1;
}

int PVpageOwnerC::UndeletePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* designated = it.Designated();
    PVslotC* slot = designated ? designated->AsSlot() : nullptr;
    auto* page = pvs_kind_cast<PVpageC>(slot ? slot->GetTarget() : designated);
    if (!page) return 0;
    for (PVvoC* vo : ViewOwners())
        vo->Set("PageUndeleted", PVvalT::InitInt(page->Uid()));
    designated->Set("Undelete", value, arg, aux);
    // The delete marked the page itself; the page is back only when the mark goes too.
    page->SetFlagBits(FlagDeletedE, false);
    // Comes after both marks are gone, so the state is worked out with the page counted as live
    // again.
    RecomputeState();
    return 1;
}

// A clash appends a number to the requested name, not to the last candidate: "Plot" tries "Plot1",
// then "Plot2". Digits already in the name are not counted on, so "page 1" tries "page 11". The
// page itself is left out of the comparison, so giving it its present name changes nothing.
int PVpageOwnerC::RenamePage(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* target = it.GetObject();
    const StringC base = value.AsString();
    StringC candidate = base;
    for (int k = 1;; ++k) {
        bool clash = false;
        for (PVpageC* page : Pages())
            clash = clash || (page != target && page->Name().Compare(candidate) == 0);
        if (!clash) break;
        candidate = StringC(base.str() + std::to_string(k));
    }
    PVgocC::SetIter("Name", PVvalT::InitString(candidate), it, arg, aux);
    rebuildPageMenus();
    return 1;
}

int PVpageOwnerC::ChangePageUid(const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* page = it.GetObject();
    if (!page) return 0;
    // Read before the change, since the view owners need the old id to find the views to move.
    const int32_t before = page->Uid();
    if (!PVgocC::SetIter("Uid", value, it, arg, aux)) return 0;
    PVvalT now;
    // Read back from the page rather than taken from value, so the view owners and windows are
    // given the id the page really ended up with.
    GetIter("Uid", now, it, PVvalT::Null());
    for (PVvoC* vo : ViewOwners())
        vo->Set("ResetPageId", now, PVvalT::InitInt(before), aux);
    // Runs after the ResetPageId messages, because a window that still reported the old id would
    // not match the new one below and would not be activated again.
    if (PVbaseC* root = PVrootLinkT::Root()) {
        IterIdC w;
        for (int ok = root->GetFirst("Window", w); ok && w.IsValid(); ok = root->GetNext(w)) {
            PVbaseC* window = w.GetObject();
            PVvalT shown;
            if (window && window->Get("ActiveViewPageId", shown) && shown.AsInt() == now.AsInt())
                window->Set("ActiveView", now);
        }
    }
    return 1;
}

int PVpageOwnerC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                          PVvalT* aux) {
    switch (kSetIterNames.Find(name, SetIterE::None)) {
    case SetIterE::Delete:
        return DeletePage(value, it, arg, aux);
    case SetIterE::Undelete:
        return UndeletePage(value, it, arg, aux);
    // The unique-name rule applies to pages only; another kind of kid leaves the switch and is
    // renamed by the base class as it stands.
    case SetIterE::Name:
        if (PVbaseC* target = it.GetObject(); target && target->GoTypeId() == kGoTypePage)
            return RenamePage(value, it, arg, aux);
        break;
    case SetIterE::Uid:
        return ChangePageUid(value, it, arg, aux);
    case SetIterE::RebuildPageMenu:
        if (rootHooks().rebuildCurrentPageMenu) rootHooks().rebuildCurrentPageMenu();
        return 1;
    case SetIterE::NakedDraw:
        return NakedDraw(value, it, arg);
    case SetIterE::None:
        break;
    }
    return PVgocC::SetIter(name, value, it, arg, aux);
}
