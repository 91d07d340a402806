// What a plot's zoom in by a point changed, so that a zoom out about the same point gives back the view
// exactly: the trial ranges round to nice ticks, so zooming out by arithmetic would walk the view away.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>
#include <vector>

class PVaxisC;

class PVzoomMemoryC {
public:
    // Everything of an axis that decides the range it shows (the data range is the data's, not the
    // view's: a load sets it anew).
    struct AxisStateT {
        PVaxisC* axis = nullptr;
        double minimum = 0, maximum = 0, step = 0;
        int32_t autoscale = 0, tickMode = 0;
        // The same view: the step is laid out again by a draw (a Smith chart's follows its radius), so
        // it is restored but not compared.
        bool operator==(const AxisStateT& o) const {
            return axis == o.axis && minimum == o.minimum && maximum == o.maximum && autoscale == o.autoscale &&
                   tickMode == o.tickMode;
        }
    };
    using StateT = std::vector<AxisStateT>;

    static StateT Capture(const std::vector<PVaxisC*>& axes);

    // A zoom in from `before` to `after` by a click; `at` holds the page points that mean the same click
    // (where it was made, where its value lies now). A zoom that changed nothing is not kept.
    void Remember(std::vector<PVpointT> at, StateT before, StateT after);
    // Restores the view before the last zoom in when the axes still show what it made. Otherwise
    // forgets every zoom in and answers false.
    bool UndoLast(const std::vector<PVaxisC*>& axes);
    // The last zoom in's points, while its view is still shown.
    bool LastPoints(const std::vector<PVaxisC*>& axes, std::vector<PVpointT>& at) const;
    void Forget() { steps_.clear(); }

private:
    struct StepT {
        std::vector<PVpointT> at;
        StateT before, after;
    };
    static void Restore(const StateT& state);
    // Enough to walk back from any sensible series of clicks; older steps are dropped first.
    static constexpr size_t kMaxSteps = 64;
    std::vector<StepT> steps_;
};
