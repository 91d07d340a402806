// Grid lines and tick marks of an axis, drawn from the ticks PVtickC decided.
#include "plot/PVaxisC.h"
#include "plot/PVplotUnits.h"
#include "plot/PVtickC.h"

#include "model/PVdefaultsI.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Every routine draws in one batch, ended however it leaves.
class BatchScope {
public:
    explicit BatchScope(PVviewC* v) : view_(v) { view_->BeginDrawBatch(); }
    ~BatchScope() { view_->EndDrawBatch(); }
    // A copy would call EndDrawBatch a second time for one BeginDrawBatch, so copying is ruled
    // out.
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    PVviewC* view_;
};

void line(PVviewC* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    view->MoveTo({x0, y0});
    view->DrawTo({x1, y1});
}

// The operands are 64-bit so that the sum of two 32-bit coordinates cannot wrap before
// pvs_saturate_world narrows it.
int32_t add(int64_t a, int64_t b) {
    return pvs_saturate_world(a + b);
}

// Sides of tick marks: where outward points.
constexpr int32_t kBottom = 1;
constexpr int32_t kLeft = 2;
constexpr int32_t kRight = 4;

} // namespace

int PVtickC::Draw(PVviewC* view, CallContextT*) {
    if (!view) return 1;
    // Orientation 1 is the x axis, 2 the left and 4 the right y axis. Another value draws nothing
    // and still answers 1.
    if (orientation_ == 1)
        DrawXTicks(view);
    else if (orientation_ == 2 || orientation_ == 4)
        DrawYTicks(view);
    return 1;
}

void PVtickC::DrawXTicks(PVviewC* view) {
    // The grid goes first, so the tick marks are drawn over it.
    if (axis_ && axis_->GridOn()) DrawXGrid(view);
    DrawXTickMarks(view);
}

void PVtickC::DrawYTicks(PVviewC* view) {
    if (axis_ && axis_->GridOn()) DrawYGrid(view);
    if (orientation_ == 4)
        DrawRightTickMarks(view);
    else
        DrawLeftTickMarks(view);
}

void PVtickC::DrawXGrid(PVviewC* view) {
    DrawGrid(view, true);
}

void PVtickC::DrawYGrid(PVviewC* view) {
    DrawGrid(view, false);
}

void PVtickC::DrawXTickMarks(PVviewC* view) {
    DrawMarks(view, kBottom);
}

void PVtickC::DrawLeftTickMarks(PVviewC* view) {
    DrawMarks(view, kLeft);
}

void PVtickC::DrawRightTickMarks(PVviewC* view) {
    DrawMarks(view, kRight);
}

void PVtickC::DrawGrid(PVviewC* view, bool vertical) {
    if (enabled_ != 1 || !axis_) return;
    BatchScope batch(view);
    view->SetForegroundColor(Color());
    view->SetLineType(lineType_);
    // Half the axis line: the grid stays behind the frame and the traces (the device keeps a hairline).
    view->SetLineWidth(lineThickness_ / 2);
    const PVxformLogPhysC& xf = axis_->Transform();
    const int32_t o = axis_->AxisOffset();
    const double maximum = axis_->Maximum();
    double value = axis_->Minimum();
    double step = step_;
    int32_t isMajor = 1;
    bool havePrevious = false;
    int32_t previous = 0;
    // Walks from the axis minimum with NextTickValue, which updates both value and step. The walk
    // ends when a tick lies past the end point, when NextTickValue reports it is done, or when the
    // position stops making progress.
    for (;;) {
        if (vertical) {
            const int32_t x = xf.ToPhysical(value, 0);
            if (x > end_.x) break;
            // Lines on the two ends would lie on the plot frame.
            if (x != start_.x && x != end_.x)
                line(view, x, add(start_.y, o), x, add(int64_t(start_.y) + o, -int64_t(gridLength_)));
            if (NextTickValue(&value, &step, maximum, majorSpacing_, &isMajor)) break;
            // Two successive ticks on one coordinate end the walk, since a step too small to move
            // the position could otherwise loop for very long. havePrevious exempts the first
            // tick, because the initial 0 in previous may be a real coordinate.
            if (x >= end_.x || (havePrevious && x == previous)) break;
            previous = x;
        } else {
            const int32_t y = xf.ToPhysical(value, 2);
            if (y < end_.y) break;
            if (y != start_.y && y != end_.y) {
                // Grid lines run from the axis into the plot: leftward for a right axis, rightward
                // otherwise. With start_.x 9000 and a grid length of 8000, a right axis draws from
                // 9000 to 1000.
                const int64_t g = orientation_ == 4 ? -int64_t(gridLength_) : gridLength_;
                line(view, start_.x, y, add(start_.x, g), y);
            }
            if (NextTickValue(&value, &step, maximum, majorSpacing_, &isMajor)) break;
            if (y <= end_.y || (havePrevious && y == previous)) break;
            previous = y;
        }
        havePrevious = true;
    }
}

// One routine serves all three sides: the side is reduced to a direction, an axis line coordinate
// and a few lambdas, and the walk below uses only those. The two end lines are drawn even when the
// marks between them are not.
void PVtickC::DrawMarks(PVviewC* view, int32_t side) {
    if (enabled_ != 1 || !axis_) return;
    BatchScope batch(view);
    view->SetForegroundColor(pvs_view_global_default("ForegroundColor", 0));
    view->SetLineType(0);
    view->SetLineWidth(lineThickness_);
    const bool ticksOn = axis_->TicksOn() != 0;
    const int32_t o = axis_->AxisOffset();
    const bool horizontal = side == kBottom;
    // Outward: down for the x axis, left for a left axis, right for a right axis.
    const int64_t out = side == kLeft ? -1 : 1;
    // The axis line's coordinate across the axis.
    const int32_t across = horizontal ? add(start_.y, o) : side == kLeft ? add(start_.x, -int64_t(o))
                                                                         : add(start_.x, o);
    // At offset 0 the end lines also reach across the plot by the grid length and so form two
    // sides of its frame. For a bottom axis with tick length 100 and grid length 5000 they run
    // from +100 to -5000 relative to the axis line. With an offset they are only as long as a
    // tick.
    const int64_t inward = o == 0 ? -out * int64_t(gridLength_) : 0;
    const int64_t outward = ticksOn ? out * int64_t(tickLength_) : 0;
    // A line across the axis at position p along it, from `from` to `to` relative to the axis line.
    auto across_line = [&](int32_t p, int64_t from, int64_t to) {
        if (horizontal)
            line(view, p, add(across, from), p, add(across, to));
        else
            line(view, add(across, from), p, add(across, to), p);
    };
    const int32_t first = horizontal ? start_.x : start_.y;
    const int32_t last = horizontal ? end_.x : end_.y;
    // Along x positions grow toward the end; along y (world y down) they shrink toward the top.
    auto beyond = [&](int32_t p) { return horizontal ? p > last : p < last; };
    auto reached = [&](int32_t p) { return horizontal ? p >= last : p <= last; };
    // Both ends are excluded because the end lines already mark them. The 64-bit parameter lets a
    // minor position be tested before it is narrowed.
    auto inside = [&](int64_t p) { return horizontal ? p > first && p < last : p < first && p > last; };

    across_line(first, outward, inward);
    // A nonzero tune state leaves out the marks between the ends on bottom and left axes; a right
    // axis keeps them.
    const bool tuneBlocks = side != kRight && pvs_tune_state() != 0;
    if (ticksOn && !tuneBlocks) {
        const PVxformLogPhysC& xf = axis_->Transform();
        const int32_t kind = horizontal ? 1 : 2;
        const bool linear = !IsLogAxis();
        const double maximum = axis_->Maximum();
        const int32_t s = pvs_saturate_int(minorSpacing_);
        // The clamp bounds the inner loop whatever count the user set. A log axis gets no evenly
        // spaced minors.
        const int32_t minors = linear ? std::clamp(pvs_saturate_int(minorCount_), 0, 1000) : 0;
        double value = axis_->Minimum();
        double step = step_;
        int32_t isMajor = 1;
        bool havePrevious = false;
        int32_t previous = 0;
        for (;;) {
            const int32_t p = xf.ToPhysical(value, kind);
            if (beyond(p)) break;
            if (isMajor && inside(p)) across_line(p, 0, out * int64_t(tickLength_));
            // From here value and isMajor belong to the next tick, while p is still the current
            // one. The result is kept in done rather than acted on at once, so the minors after
            // the last major are still drawn up to the axis end.
            const int done = NextTickValue(&value, &step, maximum, majorSpacing_, &isMajor);
            if (isMajor && linear) {
                for (int32_t k = 1; k <= minors; ++k) {
                    // With p 1000, s 200 and 4 minors, an x axis gets 1200, 1400, 1600 and 1800, a
                    // y axis 800, 600, 400 and 200. The product is taken in 64 bits because s may
                    // be as large as an int32_t allows. The cast below cannot lose anything, as
                    // inside() has confined q between two 32-bit ends.
                    const int64_t q = horizontal ? int64_t(p) + int64_t(k) * s : int64_t(p) - int64_t(k) * s;
                    if (inside(q)) across_line(int32_t(q), 0, out * int64_t(minorTickLength_));
                }
            }
            if (done || reached(p) || (havePrevious && p == previous)) break;
            previous = p;
            havePrevious = true;
        }
    }
    across_line(last, outward, inward);
    // Only an axis moved off the plot by its offset gets a line along its whole length here.
    if (o != 0) {
        if (horizontal)
            line(view, first, across, last, across);
        else
            line(view, across, first, across, last);
    }
}
