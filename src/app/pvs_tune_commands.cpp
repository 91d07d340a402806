/*
 * Moves the documents in and out of optimisation tune mode and cleans up after tuning, by setting
 * properties on each document of the root. The global default OptimizationTuneMode is the shared
 * state: start and end read it first and answer with a note when there is nothing to change, and
 * write it last, after the documents have been told. The end of tuning and the hiding of a trace
 * don't consult that default.
 */
#include "app/pvs_tune_commands.h"

#include "app/SysOperationScopeT.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

namespace {

constexpr int32_t kMenuViewRedrawView = 174;
// The redraw of every document at the end of tuning, in this order.
constexpr const char* kRedrawSteps[] = {"UnhighliteSelected", "EraseAll", "DrawAll", "HighliteSelected"};

int32_t tuneMode() {
    return PVbaseC::GlobalDefault("OptimizationTuneMode").AsInt();
}

void setGlobal(const char* name, const PVvalT& value) {
    // Without a defaults object the value is dropped, so tuneMode() doesn't change.
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault(name, value);
}

void setOnEveryDocument(PVsysC* root, const char* property, const PVvalT& value) {
    if (!root) return;
    for (const auto& document : root->Documents())
        document->Set(property, value);
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_start_optimization_tune(PVsysC* root, const GemxInC&, int) {
    if (tuneMode() != 0)
        return GemxReplyT::WithText("NOTE: Already in optimization tune mode. Command ignored");
    setOnEveryDocument(root, "OptimizationStartTune", PVvalT::InitInt(1));
    setGlobal("OptimizationTuneMode", PVvalT::InitInt(1));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_end_optimization_tune(PVsysC* root, const GemxInC&, int) {
    if (tuneMode() == 0) return GemxReplyT::WithText("NOTE: Not in optimization tune mode. Command ignored");
    const PVcontextT* context = root ? root->CurrentContext() : nullptr;
    // The selected trace is let go before the documents are told to leave tune mode; the empty()
    // test is needed because front() requires an entry.
    if (context && !context->empty() && context->front().selectOwner)
        context->front().selectOwner->Set("UnselectOptimizationTuneTrace", PVvalT::InitInt(1));
    setOnEveryDocument(root, "OptimizationEndTune", PVvalT::InitInt(1));
    setGlobal("OptimizationTuneMode", PVvalT::InitInt(0));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_end_tune_mode(PVsysC* root, const GemxInC&, int) {
    if (!root) return GemxReplyT::Init();
    // Traces are deleted even when there are no documents; only the redraw depends on having one.
    root->DeleteAllMemoryTraces();
    if (root->Documents().empty()) return GemxReplyT::Init();
    // Lives until the return and so spans the whole redraw. A document gets all four steps before
    // the next document gets its first.
    SysOperationScopeT operation(kMenuViewRedrawView);
    for (const auto& document : root->Documents())
        for (const char* step : kRedrawSteps)
            document->Set(step, PVvalT::Null());
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_hide_memory_trace(PVsysC* root, const GemxInC& event, int) {
    if (root) root->HideMemoryTrace(StringC(event.text ? event.text : ""));
    return GemxReplyT::Init();
}
