#include "command/opdefs_memory_trace_ops.h"

#include "command/opdefs_selection_support.h"
#include "model/PVadaptableGoC.h"
#include "model/PVdefaultsI.h"
#include "model/PVslotC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVmemoryTraceI.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kDssDebugCommand = 171;
constexpr int32_t kQyVarDataCommand = 173;
constexpr int32_t kMemoryTraceCommand = 176;
constexpr int32_t kDeleteMemoryTraceCommand = 175;
constexpr int32_t kPageType = 25;
constexpr int32_t kPlotType = 9;
constexpr int32_t kStackedPlotType = 13;
// The plot kinds that keep memory traces: rectangular, polar, antenna, slider, Smith and list plots.
constexpr int32_t kMemoryPlots[] = {9, 10, 35, 36, 11, 12};
constexpr const char* kAddUndoName = "Add Memory Trace";
constexpr const char* kDeleteUndoName = "Delete Memory Trace";

// What the dataset-link modes mean: the server in a process of its own, the library in this one, debug data.
enum DssModeE : int32_t { DssServerE = 0, DssLibraryE = 1, DssDebugE = 2 };

struct DssChoiceT {
    int32_t command;
    int32_t mode;
};
// The user's choice is stored as made; the server of its own process is no choice where the program
// serves its datasets itself (its menu entry is off there).
constexpr DssChoiceT kDssChoices[] = {{169, DssServerE}, {170, DssLibraryE}, {kDssDebugCommand, DssDebugE}};

int32_t commandOf(const ActionInC* action) {
    return action ? action->command : ActionInC::kNoCommand;
}

void setGlobal(const char* name, int32_t value) {
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault(name, PVvalT::InitInt(value));
}

bool keepsMemoryTraces(const PVbaseC* object) {
    return object && std::find(std::begin(kMemoryPlots), std::end(kMemoryPlots), object->GoTypeId()) !=
                         std::end(kMemoryPlots);
}

// The live kids of a container, adapters read as the objects they adapt.
std::vector<PVbaseC*> liveKids(PVbaseC* object) {
    std::vector<PVbaseC*> out;
    auto* container = dynamic_cast<PVcontainerC*>(object);
    if (!container || !container->Kids()) return out;
    for (const auto& slot : *container->Kids()) {
        if (!slot->IsLive() || slot->IsDeleted()) continue;
        PVbaseC* kid = slot->GetTarget();
        if (auto* adapter = dynamic_cast<PVadaptableGoC*>(kid); adapter && adapter->Adapted())
            kid = adapter->Adapted();
        if (kid && !kid->IsDeleted()) out.push_back(kid);
    }
    return out;
}

struct PagePlotT {
    PVbaseC* plot;
    bool inStack;
};

// The plots of a page that keep memory traces, a stacked plot's member plots among them.
std::vector<PagePlotT> memoryPlotsOf(PVbaseC* page) {
    std::vector<PagePlotT> out;
    for (PVbaseC* kid : liveKids(page)) {
        if (kid->GoTypeId() == kStackedPlotType) {
            for (PVbaseC* member : liveKids(kid))
                if (member->GoTypeId() == kPlotType) out.push_back({member, true});
        } else if (keepsMemoryTraces(kid)) {
            out.push_back({kid, false});
        }
    }
    return out;
}

// Handles on the plot's live memory traces, each placed on its own through the "Trace" relation (undo
// keeps them).
std::vector<IterIdC> memoryTraceHandles(PVbaseC* plot) {
    std::vector<PVbaseC*> traces;
    IterIdC it;
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
        PVbaseC* trace = it.GetObject();
        PVvalT memory;
        if (trace && !trace->IsDeleted() && trace->Get("MemoryTrace", memory) && memory.AsInt() == 1)
            traces.push_back(trace);
    }
    std::vector<IterIdC> out;
    for (PVbaseC* trace : traces) {
        IterIdC handle;
        if (plot->GetIterOn(handle, "Trace", trace) && handle.IsValid()) out.push_back(handle);
    }
    return out;
}

void redrawPage(PVobjC* document, PVbaseC* page) {
    if (PVpageOwnerC* owner = document->PageOwner()) owner->DrawPageInViewOwners(page->Uid());
}

TransactionC* history() {
    PVctxEntryT* entry = opdefs_current_entry();
    return entry ? entry->undoStack : nullptr;
}

// One step of the history for the records; nothing is kept when nothing changed.
void record(PVobjC* document, const char* name, std::vector<XactionIDC> records) {
    if (records.empty()) return;
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    TransactionC* h = history();
    if (!h) return;
    const PVvalT contexts = opdefs_current_context_list();
    h->Begin(StringC(name));
    for (XactionIDC& r : records) {
        r.SetUndoContexts(contexts);
        r.SetRedoContexts(contexts);
        h->AddRecord(r);
    }
    h->End(StringC(name));
}

// A live memory trace refuses a deletion by the user: the bit goes before the trace does, and comes
// back with it.
constexpr int32_t kLiveMemoryStatus = 0x10000;

StringC statusLine(int32_t flags) {
    return StringC("set(goId, \"Status\", ") + StringC(std::to_string(flags).c_str()) + ");\n";
}

// A step on one memory trace whose undo deletes it and whose redo brings it back, or the other way round.
XactionIDC deleteUndeleteRecord(const IterIdC& trace, bool undoDeletes) {
    PVbaseC* object = const_cast<IterIdC&>(trace).GetObject();
    const int32_t flags = object ? object->Flags() & ~PVbaseC::FlagDeletedE : 0;
    const StringC del = statusLine(flags & ~kLiveMemoryStatus) + "set(goId, \"Delete\", 0);\n";
    const StringC undel = StringC("set(goId, \"Undelete\", 0);\n") + statusLine(flags | kLiveMemoryStatus);
    XactionIDC r;
    r.Object().Assign(trace);
    r.SetUndoScript(undoDeletes ? del : undel);
    r.SetRedoScript(undoDeletes ? undel : del);
    return r;
}

std::vector<PVbaseC*> pagesOf(PVobjC* document) {
    std::vector<PVbaseC*> out;
    IterIdC it;
    for (int more = document->GetFirst("Page", it); more; more = document->GetNext(it))
        if (PVbaseC* page = it.GetObject(); page && page->GoTypeId() == kPageType) out.push_back(page);
    return out;
}

} // namespace

bool opdefs_dss_is_merged() {
    return pvs_get_default(-1, "DssIsMerged").AsInt() != 0;
}

PVopResultE opdefs_set_dss_mode(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    const int32_t command = commandOf(action);
    for (const DssChoiceT& c : kDssChoices) {
        if (c.command != command) continue;
        if (c.mode == DssServerE && opdefs_dss_is_merged()) return PVopNullE;
        setGlobal("DssTransferMode", c.mode);
    }
    return PVopNullE;
}

PVopResultE opdefs_set_expression_data_mode(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    setGlobal("ExpressionDataMode", commandOf(action) == kQyVarDataCommand ? 1 : 0);
    return PVopNullE;
}

PVopResultE opdefs_add_memory_trace(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!document || commandOf(action) != kMemoryTraceCommand) return PVopNullE;
    PVvalT current;
    if (!document->Get("CurrentPage", current) || !current.IterPtr()) return PVopNullE;
    PVbaseC* page = current.IterPtr()->GetObject();
    if (!page || page->GoTypeId() != kPageType) return PVopNullE;
    std::vector<XactionIDC> records;
    for (const PagePlotT& p : memoryPlotsOf(page)) {
        auto* maker = dynamic_cast<PVmemoryTraceI*>(p.plot);
        if (!maker) continue;
        std::set<PVbaseC*> before;
        for (IterIdC& it : memoryTraceHandles(p.plot))
            before.insert(it.GetObject());
        maker->AddMemoryTraces(StringC(p.inStack ? "dummy" : "State1"),
                               StringC(p.inStack ? "comment" : "Comment"));
        for (IterIdC& it : memoryTraceHandles(p.plot))
            if (!before.count(it.GetObject())) records.push_back(deleteUndeleteRecord(it, true));
        redrawPage(document, page);
    }
    record(document, kAddUndoName, std::move(records));
    return PVopNullE;
}

PVopResultE opdefs_delete_memory_trace(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*,
                                       OpContextT**) {
    if (!document || commandOf(action) != kDeleteMemoryTraceCommand) return PVopNullE;
    std::vector<XactionIDC> records;
    // Every plot kind that takes memory traces gives them up, on every page.
    for (PVbaseC* page : pagesOf(document)) {
        bool changed = false;
        for (const PagePlotT& p : memoryPlotsOf(page)) {
            for (IterIdC& it : memoryTraceHandles(p.plot)) {
                records.push_back(deleteUndeleteRecord(it, false));
                if (PVbaseC* trace = it.GetObject()) trace->SetFlagBits(kLiveMemoryStatus, false);
                PVvalT answer;
                pvs_set_property(it, "Delete", PVvalT::InitInt(0), PVvalT::Null(), nullptr, &answer);
                if (it.GetObject() && !it.GetObject()->IsDeleted()) {
                    // Refused after all: nothing to undo for it.
                    it.GetObject()->SetFlagBits(kLiveMemoryStatus, true);
                    records.pop_back();
                    continue;
                }
                changed = true;
            }
            // The sources count their memory traces from none again.
            if (changed) p.plot->Set("DeleteAllMemoryTraces", PVvalT::Null());
        }
        if (changed) redrawPage(document, page);
    }
    record(document, kDeleteUndoName, std::move(records));
    return PVopNullE;
}
