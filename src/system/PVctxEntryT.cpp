/*
 * Keeps a context entry's views in step with the view owners they come from. Each registration is
 * one attachment to an owner and one item in a list, so an owner used both for the entry and for a
 * level is attached twice and must be detached twice. Notices from the owners mark the entry stale
 * or make it compose its working view again from the levels.
 */
#include "system/PVctxEntryT.h"

#include "view/PVvoC.h"

#include <algorithm>
#include <optional>

PVctxEntryT::PVctxEntryT(const PVctxEntryT& o) : PVvoContextI() {
    CopyFrom(o);
}

PVctxEntryT& PVctxEntryT::operator=(const PVctxEntryT& o) {
    if (this == &o) return *this;
    // Registrations of the source are taken before this entry lets go of its own, so no view owner
    // the two share is freed in between.
    const std::vector<PVvoC*> old = std::move(registered_);
    registered_.clear();
    // CopyFrom appends its registrations, so the list has to be empty by now.
    CopyFrom(o);
    for (PVvoC* owner : old)
        owner->DetachContext(this);
    return *this;
}

PVctxEntryT::~PVctxEntryT() {
    UnregisterAll();
}

void PVctxEntryT::CopyFrom(const PVctxEntryT& o) {
    views.clear();
    for (const auto& v : o.views)
        views.push_back(std::make_unique<PVviewC>(*v));
    document = o.document;
    window = o.window;
    activePage = o.activePage;
    pageOwner = o.pageOwner;
    contextObject = o.contextObject;
    selectOwner = o.selectOwner;
    selectOwnerIt = o.selectOwnerIt;
    undoStack = o.undoStack;
    spare = o.spare;
    kindMask = o.kindMask;
    flags = o.flags;
    viewOwner_ = o.viewOwner_;
    rawViews_ = o.rawViews_;
    for (PVvoC* owner : o.registered_)
        Register(owner);
}

void PVctxEntryT::Register(PVvoC* owner) {
    if (!owner) return;
    owner->AttachContext(this);
    registered_.push_back(owner);
}

void PVctxEntryT::UnregisterAll() {
    // The list is emptied before the first owner is told, so nothing reached from DetachContext
    // finds a registration that is already going.
    const std::vector<PVvoC*> old = std::move(registered_);
    registered_.clear();
    for (PVvoC* owner : old)
        owner->DetachContext(this);
}

namespace {

// Takes one registration with the owner out of the list; true when there was one.
bool takeOne(std::vector<PVvoC*>& registered, PVvoC* owner) {
    // Only the first match goes; a second registration with the same owner, held for a view level,
    // stays.
    auto at = std::find(registered.begin(), registered.end(), owner);
    if (at == registered.end()) return false;
    registered.erase(at);
    return true;
}

} // namespace

void PVctxEntryT::SetViewOwner(PVvoC* owner) {
    if (owner == viewOwner_) return;
    // The new owner is attached before the old one is let go. Null registers nothing, so passing
    // it only drops the old owner.
    Register(owner);
    PVvoC* old = viewOwner_;
    viewOwner_ = owner;
    if (old && takeOne(registered_, old)) old->DetachContext(this);
}

void PVctxEntryT::SetRawViews(const std::vector<PVrawViewT>& records) {
    const std::vector<PVrawViewT> old = rawViews_;
    rawViews_.clear();
    // New levels register before the old ones let go: an owner in both lists goes from one
    // registration to two and back to one, never to none.
    for (const PVrawViewT& r : records)
        AddRawView(r);
    for (const PVrawViewT& r : old)
        if (r.viewOwner && takeOne(registered_, r.viewOwner)) r.viewOwner->DetachContext(this);
}

void PVctxEntryT::AddRawView(const PVrawViewT& record) {
    rawViews_.push_back(record);
    Register(record.viewOwner);
}

int PVctxEntryT::Notify(int32_t code, PVvoC*, int32_t key) {
    const bool showsPage = std::any_of(rawViews_.begin(), rawViews_.end(),
                                       [key](const PVrawViewT& r) { return r.pageId == key; });
    switch (code) {
    case PVvoC::NotifyExtentE:
    case PVvoC::NotifyZoomE:
        // The answer is 1 even when nothing could be composed.
        RefreshViews();
        return 1;
    case PVvoC::NotifyPageE:
        if (rawViews_.empty()) return 0;
        if (showsPage) flags |= kStale;
        return 1;
    case kPageRestored:
        if (rawViews_.empty()) return 0;
        if (showsPage && (flags & kStale)) flags &= ~kStale;
        return 1;
    case PVvoC::NotifyReleasedE:
        flags |= kStale;
        return 1;
    default:
        return 1;
    }
}

bool PVctxEntryT::RefreshViews() {
    // A stale entry keeps its last working view until the flag is cleared.
    if (rawViews_.empty() || (flags & kStale)) return false;
    std::optional<PVviewC> composed;
    for (PVrawViewT& r : rawViews_) {
        PVvalT read;
        // A level takes the owner's current extent and port only while the owner still shows the
        // level's page; otherwise the recorded ones stay.
        if (r.viewOwner && r.viewOwner->Get("RawView", read) && read.GetRawView() &&
            read.GetRawView()->pageId == r.pageId) {
            r.extent = read.GetRawView()->extent;
            r.port = read.GetRawView()->port;
        }
        if (r.pageId == 0 || !r.viewOwner) continue;
        // The value carries the page id in and the view out.
        PVvalT view = PVvalT::InitInt(r.pageId);
        if (!r.viewOwner->Get("View", view) || !view.GetView()) continue;
        // Levels run from the outermost inwards, so what is composed so far is the outer view and
        // the next level the inner one.
        if (composed)
            composed.emplace(PVviewC(*composed, *view.GetView()));
        else
            composed.emplace(*view.GetView());
    }
    if (!composed || views.empty()) return false;
    // Written into the existing view object, so pointers from MainView() stay valid. A property
    // the composed view does not answer keeps its old value.
    for (const char* name : {"Extent", "Port", "PixelSize"}) {
        PVvalT v;
        if (composed->Get(name, v)) views.front()->Set(name, v);
    }
    return true;
}
