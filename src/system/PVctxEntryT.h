// One entry of a context: where the user works (window, document, page, the container operations work
// in), who holds the selection, which undo stack records changes, and the chain of views from the window
// down to the entry's own view. The entry depends on the views of its view owners, so it registers with
// each of them and hears about their changes.
#pragma once
#include "model/IterIdC.h"
#include "model/PVvalT.h"
#include "view/PVrawViewT.h"
#include "view/PVviewC.h"
#include "view/PVvoContextI.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVbaseC;
class PVobjC;
class PVpageOwnerC;
class PVvoC;
class PVwinBaseC;
class TransactionC;

class PVctxEntryT : public PVvoContextI {
public:
    // Flag bits.
    static constexpr int32_t kStale = 1;
    static constexpr int32_t kSameView = 2;
    // Notice codes beyond those of the view owner: the page `key` came back.
    static constexpr int32_t kPageRestored = 256;

    PVctxEntryT() = default;
    // Copies every field, each view deeply, and registers the copy wherever the source is registered.
    PVctxEntryT(const PVctxEntryT& o);
    PVctxEntryT& operator=(const PVctxEntryT& o);
    ~PVctxEntryT() override;

    // Lets go of every view owner, as the destructor does: an entry kept only so that a pointer to it
    // stays readable takes no more notices.
    void Retire() { UnregisterAll(); }
    // Takes (registering) or drops (null) the entry's own view owner.
    void SetViewOwner(PVvoC* owner);
    PVvoC* ViewOwner() const { return viewOwner_; }
    // Replaces the view levels; the entry registers with the view owner of each.
    void SetRawViews(const std::vector<PVrawViewT>& records);
    void AddRawView(const PVrawViewT& record);
    const std::vector<PVrawViewT>& RawViews() const { return rawViews_; }
    // The working view (the first), or null.
    PVviewC* MainView() const { return views.empty() ? nullptr : views.front().get(); }
    void AddView(const PVviewC& view) { views.push_back(std::make_unique<PVviewC>(view)); }

    // 32, 64: views changed; 128: page `key` went (stale); 256: it came back; 512: the owner let go.
    // 0 for 128 and 256 when the entry has no view levels, else 1.
    int Notify(int32_t code, PVvoC* owner, int32_t key) override;
    // Composes the working view anew from the view levels; true when a view was composed.
    bool RefreshViews();

    std::vector<std::unique_ptr<PVviewC>> views;
    PVobjC* document = nullptr;
    // The window whose context this is (for nested entries, the window below them).
    PVwinBaseC* window = nullptr;
    PVbaseC* activePage = nullptr;
    PVpageOwnerC* pageOwner = nullptr;
    // The container operations work in.
    PVbaseC* contextObject = nullptr;
    PVbaseC* selectOwner = nullptr;
    IterIdC selectOwnerIt;
    TransactionC* undoStack = nullptr;
    PVvalT spare;
    // GO types 0-63 the entry admits; all of them in a new entry.
    uint64_t kindMask = ~uint64_t(0);
    int32_t flags = 0;

private:
    void Register(PVvoC* owner);
    void UnregisterAll();
    void CopyFrom(const PVctxEntryT& o);

    PVvoC* viewOwner_ = nullptr;
    std::vector<PVrawViewT> rawViews_;
    // One registration per view owner taken and per view level.
    std::vector<PVvoC*> registered_;
};

// One context: its main entry first, then the other views of the same page.
using PVcontextT = std::vector<PVctxEntryT>;
