/*
 * Keeps the root's windows, documents, clipboard and pooled iterators, and connects the root to
 * the lower layers through plain functions that read one global pointer. InstallRoot sets that
 * pointer and hands out the functions; until then, and after a null install, they answer with
 * empty values or do nothing. Walking a relation starts in GetFirst, which stores a small position
 * object in the iterator, and GetNext looks that item up again in the live list before it steps
 * on. NewIteratorPtr and DeleteIteratorPtr copy and free these positions, so they must recognise
 * the same iterator kinds. Relations the root does not handle itself go to the container base
 * class.
 */
#include "system/PVsysC.h"

#include "model/pvs_object_access.h"
#include "model/PVdefaultsI.h"
#include "data/PVdssObjC.h"
#include "model/PVeventListT.h"
#include "model/PVrootLinkT.h"
#include "model/pvsZslIdType.h"
#include "system/PVsysLinks.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <algorithm>
#include <filesystem>

namespace {

// Not owned. InstallRoot is the one place that writes it, and the functions below read it afresh
// at each call, so they follow a change of root.
PVsysC* gRoot = nullptr;

// A position on the window or document list: the item it stands on, found again by identity so that a
// removed item never leaves a dangling position.
struct ItemPosT {
    // Serves for comparison with the list entries and is not followed through the position, so it
    // may outlive the item.
    PVbaseC* item;
};

// Compares addresses from the front of the list and gives the end position when the item is not
// there; callers must test for that before using the result.
template <class ListT> auto findItem(ListT& list, const PVbaseC* item) {
    return std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

StringC rootDirectory() {
    return gRoot ? gRoot->NewObjPath() : StringC();
}
StringC rootDatasetName() {
    return gRoot ? gRoot->DefaultDatasetName() : StringC();
}
PVbaseC* rootObject() {
    return gRoot;
}
PVeventListT* rootEvents() {
    return gRoot ? gRoot->EventList() : nullptr;
}
void rebuildAllPageMenus() {
    if (gRoot) gRoot->RebuildPageMenus(nullptr);
}
void rebuildCurrentPageMenu() {
    if (gRoot && gRoot->CurrentWindow()) gRoot->CurrentWindow()->BuildPageMenu();
}
void forgetPageOwner(PVpageOwnerC* owner) {
    if (gRoot) gRoot->RemoveKidObject(owner);
}

} // namespace

// Construction does not make the object the process-wide root; that takes a separate InstallRoot
// call.
PVsysC::PVsysC() {
    PVctxListT::RegisterValueType();
    events_ = pvs_new_event_list();
    SetTypeName("PVsys");
    SetName("PVsys");
    created_ = std::time(nullptr);
    // Relative document names mean the working folder the program started in, wherever it goes later.
    std::error_code ec;
    const std::filesystem::path start = std::filesystem::current_path(ec);
    // If the working folder cannot be read the path stays empty.
    if (!ec) newObjPath_ = StringC(start.string().c_str());
}

// The order matters. Iterators on the root are invalidated first, and the raw current pointers are
// cleared before the lists that own their targets. The event list goes after the windows and
// documents, and the root is uninstalled last, so a hook called while those are being destroyed
// still finds this object.
PVsysC::~PVsysC() {
    IterIdC::InvalidateObject(this);
    // Documents and windows are closed by the shut-down before the root goes; what is left goes quietly.
    currentWindow_ = nullptr;
    currentDocument_ = nullptr;
    clipboard_.clear();
    iterators_.clear();
    windows_.clear();
    documents_.clear();
    pvs_delete_event_list(events_);
    // Destroying a root that is not the installed one leaves the installed one and its hooks in
    // place.
    if (gRoot == this) InstallRoot(nullptr);
}

PVsysC* PVsysC::Root() {
    return gRoot;
}

// Does not take ownership. With null, the link and the hooks are still installed, but without
// functions, which replaces those of the former root.
void PVsysC::InstallRoot(PVsysC* root) {
    gRoot = root;
    pvs_set_root_object(root);
    PVrootLinkT link;
    if (root) {
        link.root = rootObject;
        link.events = rootEvents;
    }
    PVrootLinkT::Install(link);
    pvs_install_root_links(root);
    PVpageOwnerC::RootHooksT hooks;
    if (root) {
        hooks.rebuildPageMenus = rebuildAllPageMenus;
        hooks.rebuildCurrentPageMenu = rebuildCurrentPageMenu;
        hooks.forgetPageOwner = forgetPageOwner;
        hooks.currentDirectory = rootDirectory;
        hooks.defaultDatasetName = rootDatasetName;
    }
    PVpageOwnerC::InstallRootHooks(hooks);
}

// Each iterator is allocated on its own, so the pointer stays valid while others are added or
// freed. The pool keeps ownership until FreeIterator or the end of the root.
IterIdC* PVsysC::AllocIterator() {
    iterators_.push_back(std::make_unique<IterIdC>());
    return iterators_.back().get();
}

// The match is by serial number, not by address. After a result of 1 the pooled iterator is
// destroyed, so a pointer to it must not be used again. Null or an unknown serial gives 0.
int PVsysC::FreeIterator(const IterIdC* it) {
    if (!it) return 0;
    const int32_t serial = it->Serial();
    auto pos = std::find_if(iterators_.begin(), iterators_.end(),
                            [serial](const auto& p) { return p->Serial() == serial; });
    if (pos == iterators_.end()) return 0;
    iterators_.erase(pos);
    return 1;
}

CmdVenturiI* PVsysC::CmdVenturi() {
    // A factory that gives null is asked again at the next call, so a controller can still appear
    // later.
    if (!controller_) controller_ = CmdVenturiI::Make();
    return controller_.get();
}

PVctxListT PVsysC::BaseContext() {
    if (!contexts_.Base() && !windows_.empty()) contexts_.PushWindow(windows_.front().get(), 0);
    if (PVcontextT* base = contexts_.Base()) return PVctxListT(*base);
    return PVctxListT();
}

void PVsysC::RefreshWindowContext(PVwinBaseC* window, int32_t flags) {
    // The pending bit works once: with it set, a call with flags 0 pushes 1 and clears the bit,
    // and the next call with flags 0 pushes 0.
    if (state_ & RefreshPendingE) {
        state_ &= ~RefreshPendingE;
        flags |= 1;
    }
    contexts_.PushWindow(window, flags);
}

void PVsysC::Place(IterIdC& it, int32_t kind, const StringC& relation, PVbaseC* object) {
    // The iterator receives a newly allocated position, which DeleteIteratorPtr later deletes as
    // an ItemPosT; the kind given here is what tells it to do so.
    it.Place(this, object, kind, relation, new ItemPosT{object});
}

int PVsysC::GetFirst(const StringC& relation, IterIdC& it) {
    if (relation == "Window") {
        // An empty window list returns 0 and leaves `it` untouched, as does an empty document list
        // below; callers must go by the result, not by the iterator.
        if (windows_.empty()) return 0;
        Place(it, KindWindowE, relation, windows_.front().get());
        return 1;
    }
    if (relation == "Object") {
        if (documents_.empty()) return 0;
        Place(it, KindObjectE, relation, documents_.front().get());
        return 1;
    }
    if (relation == "Defaults") {
        PVdefaultsI* defaults = pvs_defaults();
        if (!defaults) return 0;
        Place(it, KindDefaultsE, relation, defaults->AsObject());
        return 1;
    }
    // The command dictionary belongs to the command engine; its handles are issued by the dictionary.
    if (relation == "Command") {
        PVbaseC* dictionary = CmdVenturi() ? CmdVenturi()->CommandDictionary() : nullptr;
        if (dictionary) return dictionary->GetFirst(relation, it);
        it.Reset();
        return 0;
    }
    // "PGO" is another name for the base class's "Kid" relation, so the base issues and advances
    // those iterators under that name.
    if (relation == "PGO") return PVcontainerC::GetFirst("Kid", it);
    return PVcontainerC::GetFirst(relation, it);
}

int PVsysC::GetNext(IterIdC& it) {
    if (it.Issuer() != this || !it.Position()) return PVcontainerC::GetNext(it);
    auto advance = [&](auto& list) {
        // The item is read out before SetPosition replaces the position it is stored in.
        const PVbaseC* at = static_cast<ItemPosT*>(it.Position())->item;
        auto pos = findItem(list, at);
        // With windows A, B, C and the iterator on B, the step lands on C; the next one reaches
        // the end, resets the iterator and returns 0. If B was removed meanwhile the walk ends
        // there, even though C is still open. The first test must come first, since the end
        // position may not be incremented.
        if (pos == list.end() || ++pos == list.end()) {
            it.Reset();
            return 0;
        }
        it.SetDesignated(pos->get());
        it.SetPosition(new ItemPosT{pos->get()});
        return 1;
    };
    switch (it.Kind()) {
    case KindWindowE:
        return advance(windows_);
    case KindObjectE:
        return advance(documents_);
    // There is one defaults object, so the first step already ends the walk.
    case KindDefaultsE:
        it.Reset();
        return 0;
    default:
        return PVcontainerC::GetNext(it);
    }
}

int PVsysC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    if (relation != "Window" && relation != "Object" && relation != "Defaults")
        return PVcontainerC::GetIterOn(out, relation, object);
    if (!GetFirst(relation, out)) return 0;
    // A null object asks for any item and gets the first one.
    if (!object) return 1;
    do {
        if (out.Designated() == object) return 1;
    } while (GetNext(out));
    // The walk may have moved `out` over other items; the reset keeps it from standing on a wrong
    // one.
    out.Reset();
    return 0;
}

// A copied iterator gets a position of its own; sharing one would delete it twice. The test must
// match the one in DeleteIteratorPtr, because the cast relies on the kind to know the position's
// type.
void* PVsysC::NewIteratorPtr(const IterIdC& it) {
    if (it.Issuer() == this &&
        (it.Kind() == KindWindowE || it.Kind() == KindObjectE || it.Kind() == KindDefaultsE))
        return it.Position() ? new ItemPosT(*static_cast<ItemPosT*>(it.Position())) : nullptr;
    return PVcontainerC::NewIteratorPtr(it);
}

void PVsysC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Issuer() == this &&
        (it.Kind() == KindWindowE || it.Kind() == KindObjectE || it.Kind() == KindDefaultsE)) {
        delete static_cast<ItemPosT*>(it.Position());
        return;
    }
    PVcontainerC::DeleteIteratorPtr(it);
}

int PVsysC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    // Properties of a handle are read from the object it stands on, not from the root. An object
    // that is gone, or does not answer the name, gives 0.
    if (it.Issuer() == this && it.Kind() >= KindWindowE && it.Kind() <= KindDefaultsE) {
        PVbaseC* object = it.GetObject();
        return object && object->Get(name, out, arg) ? 1 : 0;
    }
    return PVcontainerC::GetIter(name, out, it, arg);
}

int PVsysC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    if (it.Issuer() == this && it.Kind() >= KindWindowE && it.Kind() <= KindDefaultsE) {
        PVbaseC* object = it.GetObject();
        return object ? object->Set(name, value, arg, aux) : 0;
    }
    return PVcontainerC::SetIter(name, value, it, arg, aux);
}

AvalT* PVsysC::MakeHandle(PVbaseC* object, const StringC& kind) {
    int32_t k = 0;
    bool found = false;
    if (kind == "Window") {
        k = KindWindowE;
        found = findItem(windows_, object) != windows_.end();
    } else if (kind == "Object") {
        k = KindObjectE;
        found = findItem(documents_, object) != documents_.end();
    }
    // Only objects found in our own lists get this far, so a foreign pointer is refused before an
    // iterator is taken from the pool.
    if (!found) return nullptr;
    IterIdC* it = AllocIterator();
    Place(*it, k, kind, object);
    return pvs_make_zsl_id_value(*it);
}

int PVsysC::RegisterDeviceRef(PVdeviceRefT* holder) {
    devices_.push_back(holder);
    return 1;
}

int PVsysC::AddToClipboard(PVbaseC* object) {
    // The clipboard becomes the owner, so the object must be heap-allocated, have no other owner
    // and be added only once; a second entry for it would delete it twice.
    if (!object) return 0;
    clipboard_.emplace_back(object);
    state_ |= ClipboardNotEmptyE;
    return 1;
}

void PVsysC::ClearClipboard() {
    clipboard_.clear();
    // The state bit mirrors whether the list holds anything, so the two must change together.
    state_ &= ~ClipboardNotEmptyE;
}
