// The values equations compute with: typed columns over nested sweeps, carried whole, so that every
// operator and function runs one C++ loop over all points instead of one interpreter call per point.
#pragma once

#include "dataset/QYtypes.h"
#include "expr/ExprAllocator.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Element types, ordered so that the larger of two is the type their arithmetic gives.
enum class ExprTypeE : uint8_t { Index, Boolean, Integer, Real, Complex, String };

const char* ExprTypeName(ExprTypeE t);

// One typed column. Numbers live in num (a complex as re, im pairs); strings in text.
struct ExprColumnT {
    ExprTypeE type = ExprTypeE::Real;
    ExprNumbersT num;
    std::vector<std::string> text;

    size_t size() const {
        return type == ExprTypeE::String    ? text.size()
               : type == ExprTypeE::Complex ? num.size() / 2
                                            : num.size();
    }
    bool IsNumber() const { return type != ExprTypeE::String; }
    double RealAt(size_t i) const { return type == ExprTypeE::Complex ? num[2 * i] : num[i]; }
    std::complex<double> ComplexAt(size_t i) const {
        return type == ExprTypeE::Complex ? std::complex<double>(num[2 * i], num[2 * i + 1])
                                          : std::complex<double>(num[i], 0.0);
    }
    // |x| for complexes, x otherwise: what ordering and searches compare.
    double MagnitudeAt(size_t i) const {
        return type == ExprTypeE::Complex ? std::abs(ComplexAt(i)) : num[i];
    }
    // Appends element i of another column, converting numbers to this column's type.
    void AppendFrom(const ExprColumnT& from, size_t i);
    void Reserve(size_t n);
};

// One sweep level: the independent variable and its values for every node of the level in order.
struct ExprLevelT {
    std::string name; // "" for an implicit index
    ExprColumnT values;
    QYattributeList attrs;
};

// A fact about values that no longer change once shared, worked out at the first question and kept; a
// copy forgets it, since the copy's values may still be edited.
struct ExprLazyFlagT {
    mutable std::atomic<int8_t> state{-1};
    ExprLazyFlagT() = default;
    ExprLazyFlagT(const ExprLazyFlagT&) {}
    ExprLazyFlagT& operator=(const ExprLazyFlagT&) {
        state.store(-1, std::memory_order_relaxed);
        return *this;
    }
};

// The smallest and largest magnitude of a value's first dependent in each innermost node, kept like
// ExprLazyFlagT: searches that compare a point with the node's range ask for it again and again.
struct ExprLazyRangesT {
    mutable std::mutex guard;
    mutable bool known = false;
    mutable std::vector<std::pair<double, double>> ranges;
    ExprLazyRangesT() = default;
    ExprLazyRangesT(const ExprLazyRangesT&) {}
    ExprLazyRangesT& operator=(const ExprLazyRangesT&) {
        const std::lock_guard<std::mutex> lock(guard);
        known = false;
        ranges.clear();
        return *this;
    }
};

// The local extremes of a value's first dependent per innermost node, one list for peaks and one for
// valleys, kept like ExprLazyRangesT. Each list is made once the searches of the value have walked a
// quarter of the points it holds: a few markers walking to their nearest peak cost less than the list,
// the many markers of an opened document share it instead of each walking first.
struct ExprLazyPeaksT {
    mutable std::mutex guard;
    mutable int64_t walked[2] = {0, 0};
    mutable bool known[2] = {false, false};
    mutable std::vector<std::vector<int64_t>> points[2];
    ExprLazyPeaksT() = default;
    ExprLazyPeaksT(const ExprLazyPeaksT&) {}
    ExprLazyPeaksT& operator=(const ExprLazyPeaksT&) {
        const std::lock_guard<std::mutex> lock(guard);
        for (int k = 0; k < 2; ++k)
            walked[k] = 0, known[k] = false, points[k].clear();
        return *this;
    }
};

// Nested sweeps, outermost level first. Level 0 is one node; for k >= 1, starts[k][e] is the first value
// in level k of the node under entry e of level k - 1 (one entry more than level k - 1 has values).
struct ExprSweepT {
    std::vector<ExprLevelT> levels;
    std::vector<std::vector<int64_t>> starts;

    int64_t Points() const { return levels.empty() ? 1 : int64_t(levels.back().values.size()); }
    // The innermost nodes as [first, end) ranges of points.
    std::vector<std::pair<int64_t, int64_t>> Blocks() const;
    // Entry of level k that each innermost point lies under.
    std::vector<int64_t> EntryOfPoints(size_t k) const;
    // The node of an index vector (one index per outer level, outermost first) as the range
    // [first, first + count) of its level's values; false when an index is out of range.
    bool Node(const std::vector<int64_t>& index, int64_t& first, int64_t& count) const;
    // Same levels, sizes and node boundaries (the values may differ).
    bool SameShape(const ExprSweepT& o) const;
    // Every innermost node holds finite numbers that never fall, so that a search may bisect them.
    // Worked out once per sweep: the equations over one dataset variable share its sweep.
    bool InnerRising() const;
    // One level over n points of the given values.
    static std::shared_ptr<ExprSweepT> Single(std::string name, ExprColumnT values);

    ExprLazyFlagT innerRising;
};

using ExprSweepP = std::shared_ptr<const ExprSweepT>;

// An equation value: one or more dependents (several for a matrix) over a sweep. Without a sweep it has
// exactly one point.
class ExprDataC {
public:
    ExprSweepP sweep;
    std::vector<ExprColumnT> deps;
    std::vector<std::string> depNames;
    std::vector<int64_t> dims; // matrix extents, empty for a plain value
    QYattributeList attrs;
    std::string name; // the variable's or equation's name, "" for a computed value

    int64_t Points() const { return sweep ? sweep->Points() : 1; }
    bool IsScalar() const { return !sweep && deps.size() == 1; }
    const ExprColumnT& Dep() const { return deps.front(); }
    // The innermost independent name, "" for an implicit index or none.
    std::string IndepName() const { return sweep && !sweep->levels.empty() ? sweep->levels.back().name : ""; }
    // Per innermost node (in the order of ExprSweepT::Blocks), the smallest and largest magnitude of the
    // first dependent, NaNs left out (infinity and minus infinity for a node of NaNs only).
    std::vector<std::pair<double, double>> DepMagnitudeRanges() const;
    // Per innermost node, in order, the points i (not a node's first or last) of a first dependent of real
    // numbers with v[i] > v[i - 1] and v[i] >= v[i + 1] (for valleys: < and <=); null while the searches
    // have walked less than a quarter of the value's points (NoteExtremeWalk), and for other values.
    const std::vector<std::vector<int64_t>>* DepExtremes(bool peaks) const;
    // A search walked this many points of the value looking for an extreme.
    void NoteExtremeWalk(bool peaks, int64_t points) const;

    ExprLazyRangesT depRanges;
    ExprLazyPeaksT depExtremes;
};

using ExprValueP = std::shared_ptr<const ExprDataC>;

ExprValueP ExprMakeReal(double v);
ExprValueP ExprMakeInteger(int64_t v);
ExprValueP ExprMakeBoolean(bool v);
ExprValueP ExprMakeComplex(std::complex<double> v);
ExprValueP ExprMakeString(std::string v);
// One dependent column over a sweep (null for a single point).
ExprValueP ExprMakeColumn(ExprColumnT column, ExprSweepP sweep);
