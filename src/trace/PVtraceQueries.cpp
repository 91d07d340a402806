// What other parts ask of a trace: its pop-up menu when it is selected (by the kind of plot it sits
// in), how many points it has, and whether two traces share their independent data.
#include "trace/PVtraceC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "system/PVdefaultsC.h"
#include "system/PVgoDefC.h"

namespace {

constexpr int32_t kGoTypeListing = 12;

} // namespace

// The result points into the menu entry held by the defaults record, so the caller does not own
// it. It is null when the registry, the record or a menu of that name is missing.
const PVvalT* PVtraceC::TracePopupMenu(const StringC& name) {
    auto* registry = dynamic_cast<PVdefaultsC*>(pvs_defaults());
    PVgoDefC* record = registry ? registry->Record(PVtraceC::kGoType) : nullptr;
    if (!record) return nullptr;
    for (const auto& menu : record->PopupMenus())
        if (menu && menu->name.IsText() && menu->name.AsString() == name) return &menu->handle;
    return nullptr;
}

int PVtraceC::Select(CallContextT** out, int32_t hitCode) {
    const int answer = GraphObjC::Select(out, hitCode);
    StringC name("DefaultTracePU");
    // The menu depends on the type of the plot's owner, not of the plot; a trace without a plot or
    // owner keeps the default name.
    const PVbaseC* plotOwner = plot_ ? plot_->GetOwner() : nullptr;
    if (plotOwner && plotOwner->GoTypeId() == kGoTypeStackedPlot)
        name = "DefaultStackedTracePU";
    else if (plotOwner && plotOwner->GoTypeId() == kGoTypeListing)
        name = "DefaultListTracePU";
    // The menu goes into argument 1 only when the base class answered nonzero and left a context
    // in out. A missing menu does not change the answer.
    if (answer && out && *out)
        if (const PVvalT* menu = TracePopupMenu(name)) (*out)->SetValue(1, menu);
    return answer;
}

int32_t PVtraceC::CountPoints(int all) {
    if (!expression_) return 0;
    const int n = expression_->GetNumBlocks();
    PVtraceAxisRangeT range;
    // A missing or autoscaling axis sets no limit, so whole blocks are counted then, even with all
    // at zero.
    const bool inRange = all == 0 && XAxisRange(range) && range.all == 0;
    int64_t count = 0;
    for (int block = 0; block < n; ++block) {
        if (inRange) {
            int64_t first = 0, last = 0;
            count += expression_->FindIndexRange(block, range.minimum, range.maximum, first, last);
        } else {
            count += expression_->GetNumPoints(block);
        }
    }
    // The sum is kept in 64 bits and capped here: two blocks of 1.5 billion points return
    // 2147483647 instead of wrapping to a negative count.
    return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

// Two traces on one expression object match without comparing sweeps. A missing trace or
// expression gives 0, even when both traces lack one.
int PVtraceC::HasSameIndepData(PVtraceC* a, PVtraceC* b) {
    if (!a || !b || !a->expression_ || !b->expression_) return 0;
    if (a->expression_ == b->expression_) return 1;
    return a->expression_->HasSameSweep(*b->expression_) ? 1 : 0;
}
