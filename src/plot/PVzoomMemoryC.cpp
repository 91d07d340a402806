// The plots' memory of zooms in by a point, undone exactly by the zoom out about the same point.
#include "plot/PVzoomMemoryC.h"

#include "plot/PVaxisC.h"
#include "plot/PVtickC.h"

PVzoomMemoryC::StateT PVzoomMemoryC::Capture(const std::vector<PVaxisC*>& axes) {
    StateT out;
    out.reserve(axes.size());
    for (PVaxisC* a : axes) {
        const PVtickC* tick = a->Tick();
        out.push_back({a, a->Minimum(), a->Maximum(), tick ? tick->Step() : 0, a->Autoscale(), tick ? tick->Mode() : 0});
    }
    return out;
}

void PVzoomMemoryC::Remember(std::vector<PVpointT> at, StateT before, StateT after) {
    if (before == after) return;
    if (!steps_.empty() && !(steps_.back().after == before)) steps_.clear();
    if (steps_.size() >= kMaxSteps) steps_.erase(steps_.begin());
    steps_.push_back({std::move(at), std::move(before), std::move(after)});
}

bool PVzoomMemoryC::LastPoints(const std::vector<PVaxisC*>& axes, std::vector<PVpointT>& at) const {
    if (steps_.empty() || !(steps_.back().after == Capture(axes))) return false;
    at = steps_.back().at;
    return true;
}

bool PVzoomMemoryC::UndoLast(const std::vector<PVaxisC*>& axes) {
    if (steps_.empty() || !(steps_.back().after == Capture(axes))) {
        steps_.clear();
        return false;
    }
    const StepT step = std::move(steps_.back());
    steps_.pop_back();
    Restore(step.before);
    return true;
}

void PVzoomMemoryC::Restore(const StateT& state) {
    for (const AxisStateT& s : state) {
        PVaxisC* a = s.axis;
        a->SetAutoscale(s.autoscale);
        a->SetRange(s.minimum, s.maximum);
        if (PVtickC* tick = a->Tick()) {
            tick->SetMode(s.tickMode);
            tick->SetStep(s.step);
        }
    }
    // Told after all are set: a plot that ties its axes together reads the others while it answers.
    for (const AxisStateT& s : state)
        s.axis->NotifyAxisChanged();
}
