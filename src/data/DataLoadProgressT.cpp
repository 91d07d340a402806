/*
 * Turns the points read during a load into steps of a progress dialog. The outermost load
 * registers itself in gCurrent, and read loops report to it through the static Advance without
 * holding the object. A load begun inside another opens no dialog. Once a step answers cancelled,
 * later calls of Advance for that load return false.
 */
#include "data/DataLoadProgressT.h"

#include "data/DataHooksT.h"
#include "expr/ExprReadProgress.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
DataLoadProgressT* gCurrent = nullptr;
int64_t gShownFrom = DataLoadProgressT::kShownFrom;
int64_t gStepPoints = DataLoadProgressT::kStepPoints;

// The equations' reads under way, innermost last.
std::vector<std::unique_ptr<DataLoadProgressT>>& EquationReads() {
    static std::vector<std::unique_ptr<DataLoadProgressT>> reads;
    return reads;
}
} // namespace

void DataLoadProgressT::SetSizes(int64_t shownFrom, int64_t stepPoints) {
    gShownFrom = shownFrom > 0 ? shownFrom : kShownFrom;
    gStepPoints = stepPoints > 0 ? stepPoints : kStepPoints;
}

DataLoadProgressT::DataLoadProgressT(const StringC& label, int64_t points) : outer_(gCurrent) {
    const DataHooksT& hooks = DataHooksT::Get();
    // One dialog at a time: a load inside another one moves the outer dialog on.
    if (!outer_ && points >= gShownFrom && hooks.openProgress && hooks.advanceProgress) {
        // Rounded up, so 10,500,000 points at 1,000,000 a step give 11 steps; the cap keeps the
        // count within int.
        const int64_t steps = std::min<int64_t>((points + gStepPoints - 1) / gStepPoints, 1 << 30);
        hooks.openProgress(label, int(steps), 0);
        shown_ = true;
    }
    if (!outer_) gCurrent = this;
}

DataLoadProgressT::~DataLoadProgressT() {
    // An inner load was not made gCurrent, so its end leaves the outer one registered.
    if (gCurrent == this) gCurrent = nullptr;
    if (shown_ && DataHooksT::Get().closeProgress) DataHooksT::Get().closeProgress();
}

bool DataLoadProgressT::Advance(int64_t n) {
    DataLoadProgressT* p = gCurrent;
    if (!p) return true;
    if (p->cancelled_) return false;
    if (!p->shown_) return true;
    p->pending_ += n;
    while (p->pending_ >= gStepPoints) {
        // The remainder carries over: at the default size, blocks of 40,000 points make one step
        // every 25 calls.
        p->pending_ -= gStepPoints;
        if (!DataHooksT::Get().advanceProgress()) {
            p->cancelled_ = true;
            return false;
        }
    }
    return true;
}

void DataLoadProgressT::WatchEquationReads() {
    ExprReadProgressT calls;
    calls.begin = [](const std::string& name, int64_t values) {
        EquationReads().push_back(std::make_unique<DataLoadProgressT>(StringC("Loading " + name), values));
    };
    calls.advance = [](int64_t n) { return Advance(n); };
    calls.end = [] {
        if (!EquationReads().empty()) EquationReads().pop_back();
    };
    expr_set_read_progress(calls);
}
