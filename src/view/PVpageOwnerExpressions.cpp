// Expression refresh: every object on every page is told about a refreshed expression, and the walks over
// the dataset object's expressions repeat for the expressions that objects register while they run.
#include "model/PVdssObjC.h"
#include "model/PVexprTraceI.h"
#include "model/PVexpressC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <algorithm>

namespace {

constexpr int32_t kGoTypeMarker = 19;
constexpr int32_t kGoTypeTraceMarker = 20;

using ListT = PVdssObjC::ExpressionListT;

// The next pass: the items of the current list that are not in the old pass, taken by walking both in
// the list's order; once the old pass is used up, every remaining item of the current list is taken.
ListT nextPass(const ListT& current, const ListT& old) {
    ListT out;
    size_t w = 0;
    for (PVexpressC* e : current) {
        if (w < old.size() && e == old[w]) {
            ++w;
            continue;
        }
        out.push_back(e);
    }
    return out;
}

// The marker of an expression and the trace that holds it, or nulls.
PVexprTraceI* traceOfMarker(PVbaseC* marker) {
    if (!marker) return nullptr;
    const int32_t type = marker->GoTypeId();
    if (type != kGoTypeMarker && type != kGoTypeTraceMarker) return nullptr;
    PVbaseC* owner = marker->GetOwner();
    return dynamic_cast<PVexprTraceI*>(owner ? owner->GetOwner() : nullptr);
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

template <class PassT> void PVpageOwnerC::WalkExpressions(PassT pass) {
    if (!dss_->Expressions()) return;
    ListT w = *dss_->Expressions();
    size_t n = w.size();
    while (!w.empty()) {
        pass(w);
        const ListT* current = dss_->Expressions();
        if (!current || current->size() == n) return;
        w = nextPass(*current, w);
        n = current->size();
    }
}

int PVpageOwnerC::UpdateAllExpressions(int32_t flag) {
    WalkExpressions([&](const ListT& w) {
        // An expression may leave the list while the pass runs; only those still in it are touched.
        auto alive = [&](PVexpressC* e) {
            const ListT* now = dss_->Expressions();
            return now && std::find(now->begin(), now->end(), e) != now->end();
        };
        for (PVexpressC* e : w)
            if (alive(e) && e->Handle() == 0) UpdateExpressionOnPages(e);
        for (PVexpressC* e : w) {
            if (!alive(e) || (flag != 0 && e->ValidateHandle())) continue;
            PVbaseC* marker = e->OwnerObject();
            if (PVexprTraceI* trace = traceOfMarker(marker)) {
                auto* traceObject = dynamic_cast<PVbaseC*>(trace);
                traceObject->Set("ExpressionEvaluate", PVvalT::InitInt(1));
                trace->CreatePoints();
                marker->Set("ExprChanged", PVvalT::InitInt(3));
                trace->DeleteOldData();
            }
            UpdateExpressionOnPages(e);
        }
    });
    return 1;
}

int PVpageOwnerC::UpdateExpressionByHandle(const StringC& handleText) {
    const int64_t handle = dss_->GetLink()->ExpressionFromHandle(handleText);
    WalkExpressions([&](const ListT& w) {
        for (PVexpressC* e : w) {
            const ListT* now = dss_->Expressions();
            if (now && std::find(now->begin(), now->end(), e) != now->end() && e->IsHandle(handle))
                UpdateExpressionOnPages(e);
        }
    });
    return 1;
}
