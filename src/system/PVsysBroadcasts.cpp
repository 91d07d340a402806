// Operations the root runs over every plot of every page of every document for the parent's memory-trace
// commands, and the refresh after a dataset was deleted.
#include "model/PVadaptableGoC.h"
#include "model/PVdefaultsI.h"
#include "system/PVmemoryTraceI.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <cstdint>

namespace {

// The order matters: walkPlots uses the numeric value of the operation as the row index into
// kWalks, so a new operation needs its row at the same place in the table.
enum class TraceOpE { Add, Delete, Show, DeleteAll, Hide };

// One bit for each type number, so a set of types fits one word and is tested with a single "and".
// The shift is done in 64 bits because kPlots includes type 35, which would not fit in 32. The
// argument must lie in 0 to 63; ofKind checks that before it calls this.
constexpr uint64_t kind(int32_t goType) {
    return uint64_t(1) << goType;
}
constexpr int32_t kPageType = 25;
constexpr int32_t kStackedPlotType = 13;
constexpr uint64_t kPlots = kind(9) | kind(10) | kind(11) | kind(35);
constexpr uint64_t kListingColumn = kind(12);

// Which pages, which plots, whether a stacked plot's own plots are told instead of it, and whether the
// page is redrawn afterwards.
struct TraceWalkT {
    TraceOpE op;
    bool pagesOnly;
    uint64_t kinds;
    // When false, a stacked plot is tested against `kinds` like any other kid. The DeleteAll row
    // therefore lists kStackedPlotType itself, while the rows that go inside do not need it.
    bool intoStackedPlots;
    bool refresh;
};

// Rows follow TraceOpE. Add leaves out the listing column, which the other operations include.
// Delete and DeleteAll also visit pages whose type is not kPageType, so traces there are removed
// too, although Add, Show and Hide pass those pages by.
constexpr TraceWalkT kWalks[] = {
    {TraceOpE::Add, true, kPlots, true, true},
    {TraceOpE::Delete, false, kPlots | kListingColumn, true, true},
    {TraceOpE::Show, true, kPlots | kListingColumn, true, true},
    {TraceOpE::DeleteAll, false, kPlots | kListingColumn | kind(kStackedPlotType), false, false},
    {TraceOpE::Hide, true, kPlots | kListingColumn, true, true},
};

// Type numbers outside 0 to 63 have no bit and never match; without the range check the shift
// would be undefined. For example, type 10 tests bit 10, which is set in kPlots.
bool ofKind(const PVbaseC* object, uint64_t kinds) {
    const int32_t type = object->GoTypeId();
    return type >= 0 && type < 64 && (kinds & kind(type));
}

// The live kids of a container, adapters read as the objects they adapt.
std::vector<PVbaseC*> kidsOf(PVbaseC* object) {
    // The result is a separate list of pointers that it does not own. An object that is no
    // container, or has no kid list, gives an empty one.
    std::vector<PVbaseC*> out;
    auto* container = dynamic_cast<PVcontainerC*>(object);
    if (!container || !container->Kids()) return out;
    for (const auto& slot : *container->Kids()) {
        if (!slot->IsLive()) continue;
        PVbaseC* kid = slot->GetTarget();
        // An adapter that adapts nothing yet stays in the list as itself.
        if (auto* adapter = dynamic_cast<PVadaptableGoC*>(kid); adapter && adapter->Adapted())
            kid = adapter->Adapted();
        if (kid) out.push_back(kid);
    }
    return out;
}

// DeleteAll goes through a property, so it also reaches objects that do not implement
// PVmemoryTraceI. The other operations need that interface and silently pass over a plot without
// it. `second` is used by Add alone.
void act(const TraceWalkT& walk, PVbaseC* plot, const StringC& first, const StringC& second) {
    if (walk.op == TraceOpE::DeleteAll) {
        plot->Set("DeleteAllMemoryTraces", PVvalT::Null());
        return;
    }
    auto* traces = dynamic_cast<PVmemoryTraceI*>(plot);
    if (!traces) return;
    switch (walk.op) {
    case TraceOpE::Add:
        traces->AddMemoryTraces(first, second);
        break;
    case TraceOpE::Delete:
        traces->DeleteMemoryTrace(first);
        break;
    case TraceOpE::Hide:
        traces->HideMemoryTrace(first);
        break;
    default:
        traces->ShowMemoryTrace(first);
        break;
    }
}

// The answers of the single plots are dropped and the result is 0 even when no plot matched, so
// callers cannot tell from it whether a trace was found.
int walkPlots(const PVsysC& root, TraceOpE op, const StringC& first, const StringC& second) {
    const TraceWalkT& walk = kWalks[int(op)];
    for (const auto& document : root.Documents()) {
        IterIdC it;
        for (int ok = document->GetFirst("Page", it); ok; ok = document->GetNext(it)) {
            PVbaseC* page = it.GetObject();
            if (!page || (walk.pagesOnly && page->GoTypeId() != kPageType)) continue;
            for (PVbaseC* kid : kidsOf(page)) {
                // A stacked plot holding two plots of type 9 passes the call to those two and gets
                // none itself. The descent is one level deep: a stacked plot inside another is
                // only tested against the kinds, and no row that descends contains type 13.
                if (walk.intoStackedPlots && kid->GoTypeId() == kStackedPlotType) {
                    for (PVbaseC* inner : kidsOf(kid))
                        if (ofKind(inner, walk.kinds)) act(walk, inner, first, second);
                } else if (ofKind(kid, walk.kinds)) {
                    act(walk, kid, first, second);
                }
            }
            // The redraw comes once per visited page, after all its kids have been told, and also
            // when none of them matched.
            if (walk.refresh)
                if (PVpageOwnerC* owner = document->PageOwner()) owner->DrawPageInViewOwners(page->Uid());
        }
    }
    return 0;
}

} // namespace

int PVsysC::AddMemoryTraces(const StringC& first, const StringC& second) {
    return walkPlots(*this, TraceOpE::Add, first, second);
}

int PVsysC::DeleteMemoryTrace(const StringC& name) {
    return walkPlots(*this, TraceOpE::Delete, name, StringC());
}

int PVsysC::ShowMemoryTrace(const StringC& name) {
    return walkPlots(*this, TraceOpE::Show, name, StringC());
}

int PVsysC::HideMemoryTrace(const StringC& name) {
    return walkPlots(*this, TraceOpE::Hide, name, StringC());
}

int PVsysC::DeleteAllMemoryTraces() {
    return walkPlots(*this, TraceOpE::DeleteAll, StringC(), StringC());
}

void PVsysC::DeleteDatasetEverywhere() {
    // While the dataset state is not 0 nothing at all is refreshed, neither lists nor windows.
    // Without a defaults object the refresh goes ahead.
    if (PVdefaultsI* defaults = pvs_defaults(); defaults && defaults->DatasetBusyState() != 0) return;
    for (const auto& window : windows_)
        window->DisplayDefaultDatasetList();
    for (const auto& document : documents_) {
        PVvalT dss;
        PVpageOwnerC* owner = document->PageOwner();
        if (owner && owner->Get("DatasetServer", dss) && dss.IterPtr() && dss.IterPtr()->Designated())
            dss.IterPtr()->Designated()->Set("ManagePreDefinedExpressions", PVvalT::Null());
    }
    // The stack can be empty, and so can the context on top of it; only the first entry's page
    // owner is redrawn.
    PVcontextT* context = CurrentContext();
    if (context && !context->empty() && context->front().pageOwner)
        RedrawDocumentWindows(context->front().pageOwner);
}
