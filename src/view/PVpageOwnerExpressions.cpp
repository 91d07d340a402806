// Expression refresh: every object on every page is told about a refreshed expression, and the walks over
// the dataset object's expressions repeat for the expressions that objects register while they run.
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "model/PVexprTraceI.h"
#include "data/PVexpressC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <algorithm>

namespace {

constexpr int32_t kGoTypeMarker = 19;
constexpr int32_t kGoTypeTraceMarker = 20;

// An expression of a pass with its serial: an expression deleted during the pass may leave its address
// to a new one, which must not pass for the old.
struct ItemT {
    PVexpressC* expression;
    uint64_t serial;
    bool operator==(const ItemT& o) const { return expression == o.expression && serial == o.serial; }
};
using PassT = std::vector<ItemT>;

PassT itemsOf(const PVdssObjC& dss) {
    PassT out;
    if (const PVdssObjC::ExpressionListT* list = dss.GetExpressions())
        for (PVexpressC* e : *list)
            out.push_back({e, e->Serial()});
    return out;
}

// The next pass: the items of the current list met before the next item of the old pass, walking both
// in the list's order; once the old pass is used up, every remaining item of the current list.
PassT nextPass(const PassT& current, const PassT& old) {
    PassT out;
    size_t w = 0;
    for (const ItemT& item : current) {
        if (w < old.size() && item == old[w]) {
            ++w;
            continue;
        }
        out.push_back(item);
    }
    return out;
}

// The trace that holds the marker owning an expression, or null.
PVexprTraceI* traceOfMarker(PVbaseC* marker) {
    if (!marker) return nullptr;
    const int32_t type = marker->GoTypeId();
    if (type != kGoTypeMarker && type != kGoTypeTraceMarker) return nullptr;
    // The marker's owner is its kid slot, whose owner is the trace; GetOwner passes over the slot.
    return dynamic_cast<PVexprTraceI*>(marker->GetOwner());
}

} // namespace

int PVpageOwnerC::UpdateExpressionOnPages(PVexpressC* expression) {
    if (!expression) return 0;
    expression->Refresh();
    const PVvalT arg = PVvalT::InitVoidPtr(expression);
    for (PVpageC* page : Pages()) {
        IterIdC h;
        std::vector<PVgocC*> kids;
        for (int ok = page->GetFirst("Kid", h); ok && h.IsValid(); ok = page->GetNext(h))
            if (auto* kid = dynamic_cast<PVgocC*>(h.GetObject())) kids.push_back(kid);
        for (PVgocC* kid : kids)
            kid->UpdateExpression(arg);
    }
    return 1;
}

template <class PassFnT> void PVpageOwnerC::WalkExpressions(PassFnT pass) {
    if (!dss_ || !dss_->GetExpressions()) return;
    PassT w = itemsOf(*dss_);
    size_t n = w.size();
    // Objects may delete expressions while a pass runs: only those still in the list are touched.
    auto alive = [this](const ItemT& item) {
        const PassT now = itemsOf(*dss_);
        return std::find(now.begin(), now.end(), item) != now.end();
    };
    while (!w.empty()) {
        pass(w, alive);
        const PassT current = itemsOf(*dss_);
        if (!dss_->GetExpressions() || current.size() == n) return;
        w = nextPass(current, w);
        n = current.size();
    }
}

int PVpageOwnerC::UpdateAllExpressions(int32_t flag) {
    WalkExpressions([&](const PassT& w, auto alive) {
        for (const ItemT& item : w)
            if (alive(item) && !item.expression->Handle()) UpdateExpressionOnPages(item.expression);
        for (const ItemT& item : w) {
            PVexpressC* e = item.expression;
            if (!alive(item) || (flag != 0 && e->ValidateHandle())) continue;
            PVbaseC* marker = e->OwnerLink();
            if (PVexprTraceI* trace = traceOfMarker(marker)) {
                dynamic_cast<PVbaseC*>(trace)->Set("ExpressionEvaluate", PVvalT::InitInt(1));
                trace->CreatePoints();
                marker->Set("ExprChanged", PVvalT::InitInt(3));
                trace->DeleteOldData();
            }
            UpdateExpressionOnPages(e);
        }
    });
    return 1;
}

void PVpageOwnerC::ChangeGlobalHistory() {
    if (!dss_) return;
    const PassT items = itemsOf(*dss_);
    for (const ItemT& item : items) {
        const PassT now = itemsOf(*dss_);
        if (std::find(now.begin(), now.end(), item) == now.end()) continue;
        item.expression->TrimHistory();
        UpdateExpressionOnPages(item.expression);
    }
}

int PVpageOwnerC::UpdateExpressionByHandle(const StringC& handleText) {
    DSScommC* link = dss_ ? dss_->GetLink() : nullptr;
    const ExprHandleT handle = link ? link->GetExpressionFromHandle(handleText) : nullptr;
    WalkExpressions([&](const PassT& w, auto alive) {
        for (const ItemT& item : w)
            if (alive(item) && item.expression->IsHandle(handle)) UpdateExpressionOnPages(item.expression);
    });
    return 1;
}
