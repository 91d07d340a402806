// The smallest and largest real and imaginary part of every summary block of a run of complex values,
// worked out once for the values a curve draws. A zoom or a pan then makes the curve's block summary from
// them through the new transforms (which keep every value's order on its axis, rounding included)
// instead of making every point anew: a block's box costs four values through the transforms, not its
// sixteen points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct PVpointBlockT;
namespace pvs_points {
struct LinearAxis;
}

class PVcomplexExtremesT {
public:
    // Whether these are the extremes of the `count` complex values (real and imaginary parts interleaved)
    // from `values`, which `keeper` keeps alive and unchanged.
    bool Holds(const std::shared_ptr<const void>& keeper, const double* values, int64_t count) const;
    // Works them out for those values, in parts side by side. False, and none kept, when a value is not
    // a finite number (the curve then keeps its points); Holds answers the same values true either way.
    bool Make(const std::shared_ptr<const void>& keeper, const double* values, int64_t count);
    bool Finite() const { return finite_; }
    // The block summary of the points the values make through the axes (real part on ax, imaginary part
    // on ay), as PVpointSourceT::Make would make them and pvs_summarize_points would summarize them.
    void Summarize(const pvs_points::LinearAxis& ax, const pvs_points::LinearAxis& ay, PVpointBlockT* out) const;
    // Forgets them (their memory too).
    void Clear();

private:
    std::weak_ptr<const void> keeper_;
    const double* values_ = nullptr;
    int64_t count_ = 0;
    bool finite_ = false;
    // Per block: the least and the largest real part, then the same of the imaginary part.
    std::vector<double> extremes_;
};
