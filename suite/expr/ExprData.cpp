/*
 * Builds the typed columns and values that equations compute with, and answers questions about the
 * shape of their nested sweeps. A sweep's starts arrays tie each level to the one outside it;
 * Blocks turns the innermost of them into point ranges, and the scans for rising values, magnitude
 * ranges and extremes go through those ranges so that no comparison crosses from one node into the
 * next. The results of these scans are kept inside the sweep or value, behind an atomic or a
 * mutex, so const objects shared between threads can fill them in. They hold only while the data
 * stays unchanged after the first question.
 */
#include "expr/ExprData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by the numeric value of ExprTypeE, so the order must follow the enum; Index is shown as
// "Implicit".
constexpr const char* typeNames[] = {"Implicit", "Boolean", "Integer", "Real", "Complex", "String"};

// Two doubles compared side by side: the scans below run over every point of a trace once per load,
// and compared two at a time they take a third of the instructions.
using PairT = double __attribute__((vector_size(16)));
using PairMaskT = int64_t __attribute__((vector_size(16)));

// Copied with memcpy because the scans load from both v + i and v + i - 1, and at most one of
// these can be 16-byte aligned.
PairT pairAt(const double* p) {
    PairT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// v[b .. e) never falls (a NaN fails the comparison).
bool neverFalls(const double* v, int64_t b, int64_t e) {
    // Each point is compared with the one before it, so a range of one point or none counts as
    // never falling. With b = 0 and e = 20, the groups start at 1 and 9, and points 17 to 19 are
    // left to the single loop.
    int64_t i = b + 1;
    for (; i + 8 <= e; i += 8) {
        const PairMaskT up = (pairAt(v + i) >= pairAt(v + i - 1)) & (pairAt(v + i + 2) >= pairAt(v + i + 1)) &
                             (pairAt(v + i + 4) >= pairAt(v + i + 3)) & (pairAt(v + i + 6) >= pairAt(v + i + 5));
        if (!(up[0] & up[1])) return false;
    }
    bool up = true;
    for (; i < e; ++i)
        up &= v[i] >= v[i - 1];
    return up;
}

// Appends the points i of [b + 1, e - 1) with v[i] > v[i - 1] and v[i] >= v[i + 1] (for valleys < and
// <=), in order; a NaN fails both tests. Extremes are few: eight points are tested together, and only a
// group that holds one is gone through point by point.
template <bool kPeaks> void appendExtremes(const double* v, int64_t b, int64_t e, std::vector<int64_t>& list) {
    // Uses & rather than && so that the same test serves both single doubles and vector pairs. On
    // a flat top only the first point passes: in 1, 3, 3, 2 that is point 1. A flat step on a rise
    // passes as well, as point 1 of 1, 3, 3, 5 does.
    auto test = [](auto x, auto before, auto after) {
        if constexpr (kPeaks)
            return (x > before) & (x >= after);
        else
            return (x < before) & (x <= after);
    };
    auto pairTest = [&](int64_t i) { return test(pairAt(v + i), pairAt(v + i - 1), pairAt(v + i + 1)); };
    int64_t i = b + 1;
    // Strictly less, since the last point of the group, i + 7, also reads its right neighbour v[i
    // + 8].
    for (; i + 8 < e; i += 8) {
        const PairMaskT any = pairTest(i) | pairTest(i + 2) | pairTest(i + 4) | pairTest(i + 6);
        if (!(any[0] | any[1])) continue;
        for (int64_t k = i; k < i + 8; ++k)
            if (test(v[k], v[k - 1], v[k + 1])) list.push_back(k);
    }
    for (; i + 1 < e; ++i)
        if (test(v[i], v[i - 1], v[i + 1])) list.push_back(i);
}

} // namespace

const char* ExprTypeName(ExprTypeE t) {
    return typeNames[size_t(t)];
}

// Exactly one element is added in every case, so columns filled side by side keep equal lengths. A
// number put into a string column becomes "", a string put into a number column becomes 0, and a
// complex put into a real column loses its imaginary part.
void ExprColumnT::AppendFrom(const ExprColumnT& from, size_t i) {
    if (type == ExprTypeE::String) {
        text.push_back(from.type == ExprTypeE::String ? from.text[i] : std::string());
        return;
    }
    if (from.type == ExprTypeE::String) {
        num.push_back(0.0);
        if (type == ExprTypeE::Complex) num.push_back(0.0);
        return;
    }
    if (type == ExprTypeE::Complex) {
        const std::complex<double> c = from.ComplexAt(i);
        num.push_back(c.real());
        num.push_back(c.imag());
    } else {
        num.push_back(from.RealAt(i));
    }
}

void ExprColumnT::Reserve(size_t n) {
    if (type == ExprTypeE::String)
        text.reserve(n);
    else
        num.reserve(type == ExprTypeE::Complex ? 2 * n : n);
}

// With two levels and starts[1] = {0, 3, 5} the answer is {0, 3}, {3, 5}. A sweep of one level is
// a single block, and one without levels is the block {0, 1}.
std::vector<std::pair<int64_t, int64_t>> ExprSweepT::Blocks() const {
    const size_t k = levels.size();
    if (k <= 1) return {{0, Points()}};
    const auto& s = starts[k - 1];
    std::vector<std::pair<int64_t, int64_t>> out;
    out.reserve(s.size());
    for (size_t e = 0; e + 1 < s.size(); ++e)
        out.emplace_back(s[e], s[e + 1]);
    return out;
}

// Needs at least one level, and k must be one of them. For the innermost level each point maps to
// itself. With starts[1] = {0, 3, 5} and k = 0 the five points give 0, 0, 0, 1, 1.
std::vector<int64_t> ExprSweepT::EntryOfPoints(size_t k) const {
    const size_t inner = levels.size() - 1;
    std::vector<int64_t> map(static_cast<size_t>(Points()));
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = int64_t(i);
    // Walk outward one level at a time: an entry of level m + 1 lies under entry p of level m.
    for (size_t m = inner; m > k; --m) {
        const auto& s = starts[m];
        // Inverts starts[m]: for each entry of level m, the entry of level m - 1 it lies under.
        std::vector<int64_t> parent(levels[m].values.size());
        for (size_t p = 0; p + 1 < s.size(); ++p)
            for (int64_t e = s[p]; e < s[p + 1]; ++e)
                parent[size_t(e)] = int64_t(p);
        for (auto& v : map)
            v = parent[size_t(v)];
    }
    return map;
}

bool ExprSweepT::Node(const std::vector<int64_t>& index, int64_t& first, int64_t& count) const {
    // An index as long as the levels would name a point rather than a node, so it is refused. An
    // empty index names the whole of level 0.
    if (index.size() >= std::max<size_t>(levels.size(), 1)) return false;
    first = 0;
    count = levels.empty() ? 1 : int64_t(levels[0].values.size());
    for (size_t k = 0; k < index.size(); ++k) {
        if (index[k] < 0 || index[k] >= count) return false;
        // The index counts within the current node, so first turns it into an entry of the whole
        // level. With starts[1] = {0, 3, 5} and index {1}, first becomes 3 and count 2. When a
        // later index is out of range, both outputs keep the values reached so far.
        const int64_t e = first + index[k];
        first = starts[k + 1][size_t(e)];
        count = starts[k + 1][size_t(e) + 1] - first;
    }
    return true;
}

bool ExprSweepT::SameShape(const ExprSweepT& o) const {
    if (this == &o) return true;
    if (levels.size() != o.levels.size()) return false;
    for (size_t k = 0; k < levels.size(); ++k)
        if (levels[k].values.size() != o.levels[k].values.size()) return false;
    return starts == o.starts;
}

bool ExprSweepT::InnerRising() const {
    // Relaxed order is enough because the flag is the whole result and guards no other data. Two
    // threads asking at once may both scan, but they store the same answer.
    const int8_t known = innerRising.state.load(std::memory_order_relaxed);
    if (known >= 0) return known == 1;
    // Strings have no entries in num and complexes have two per point, so the scan by point number
    // suits neither.
    bool rising = !levels.empty() && levels.back().values.type != ExprTypeE::String &&
                  levels.back().values.type != ExprTypeE::Complex;
    if (rising) {
        const double* v = levels.back().values.num.data();
        for (const auto& [b, e] : Blocks()) {
            // Empty nodes are passed over and do not spoil the answer; v[e - 1] would lie outside
            // such a node.
            if (b >= e) continue;
            // Values that never fall have their infinities at the ends only, and a NaN fails the
            // comparison.
            const bool up = std::isfinite(v[b]) && std::isfinite(v[e - 1]) && neverFalls(v, b, e);
            if (!(rising = up)) break;
        }
    }
    innerRising.state.store(rising ? 1 : 0, std::memory_order_relaxed);
    return rising;
}

// Returns a copy made under the lock; the first caller does the scan while others wait for it.
std::vector<std::pair<double, double>> ExprDataC::DepMagnitudeRanges() const {
    const std::lock_guard<std::mutex> lock(depRanges.guard);
    if (!depRanges.known) {
        const auto blocks = sweep ? sweep->Blocks() : std::vector<std::pair<int64_t, int64_t>>{{0, 1}};
        depRanges.ranges.clear();
        for (const auto& [b, e] : blocks) {
            double lo = INFINITY, hi = -INFINITY;
            for (int64_t i = b; !deps.empty() && Dep().IsNumber() && i < e; ++i) {
                const double m = Dep().MagnitudeAt(size_t(i));
                // The argument order matters: std::min and std::max return their first argument
                // when the comparison with a NaN fails, so a NaN leaves lo and hi as they were.
                lo = std::min(lo, m), hi = std::max(hi, m);
            }
            depRanges.ranges.emplace_back(lo, hi);
        }
        depRanges.known = true;
    }
    return depRanges.ranges;
}

// The returned pointer leads into this value, so the caller must keep the value alive. A list once
// made is not built again, which lets it be read after the lock is released.
const std::vector<std::vector<int64_t>>* ExprDataC::DepExtremes(bool peaks) const {
    if (deps.empty() || !Dep().IsNumber() || Dep().type == ExprTypeE::Complex) return nullptr;
    const int k = peaks ? 0 : 1;
    const std::lock_guard<std::mutex> lock(depExtremes.guard);
    if (depExtremes.known[k]) return &depExtremes.points[k];
    // A quarter: the list costs one pass over the points, and a document's markers on one trace each
    // walk thousands of points to their peak before a whole pass's worth is reached.
    if (4 * depExtremes.walked[k] < Points()) return nullptr;
    const double* v = Dep().num.data();
    auto& out = depExtremes.points[k];
    out.clear();
    for (const auto& [b, e] : sweep ? sweep->Blocks() : std::vector<std::pair<int64_t, int64_t>>{{0, 1}}) {
        std::vector<int64_t>& list = out.emplace_back();
        if (peaks)
            appendExtremes<true>(v, b, e, list);
        else
            appendExtremes<false>(v, b, e, list);
    }
    depExtremes.known[k] = true;
    return &out;
}

// Only adds to the count; the list itself is made by the next DepExtremes call that finds the
// count high enough.
void ExprDataC::NoteExtremeWalk(bool peaks, int64_t points) const {
    const std::lock_guard<std::mutex> lock(depExtremes.guard);
    depExtremes.walked[peaks ? 0 : 1] += points;
}

std::shared_ptr<ExprSweepT> ExprSweepT::Single(std::string name, ExprColumnT values) {
    auto s = std::make_shared<ExprSweepT>();
    s->levels.push_back(ExprLevelT{std::move(name), std::move(values), {}});
    // A placeholder that keeps starts[k] in step with levels[k]; level 0 is a single node and
    // needs no boundaries.
    s->starts.resize(1);
    return s;
}

// Without a sweep the column must hold exactly one element, since Points() then answers 1 whatever
// its size. The empty name keeps depNames as long as deps.
ExprValueP ExprMakeColumn(ExprColumnT column, ExprSweepP sweep) {
    auto d = std::make_shared<ExprDataC>();
    d->sweep = std::move(sweep);
    d->deps.push_back(std::move(column));
    d->depNames.emplace_back();
    return d;
}

namespace {

ExprValueP Number(ExprTypeE t, ExprNumbersT num) {
    ExprColumnT c;
    c.type = t;
    c.num = std::move(num);
    return ExprMakeColumn(std::move(c), nullptr);
}

} // namespace

ExprValueP ExprMakeReal(double v) {
    return Number(ExprTypeE::Real, {v});
}
ExprValueP ExprMakeInteger(int64_t v) {
    // Integers are held as doubles, so they are exact only up to 2^53 in magnitude.
    return Number(ExprTypeE::Integer, {double(v)});
}
ExprValueP ExprMakeBoolean(bool v) {
    return Number(ExprTypeE::Boolean, {v ? 1.0 : 0.0});
}
ExprValueP ExprMakeComplex(std::complex<double> v) {
    // Two doubles, yet one element: the size of a complex column is half that of num.
    return Number(ExprTypeE::Complex, {v.real(), v.imag()});
}
ExprValueP ExprMakeString(std::string v) {
    ExprColumnT c;
    c.type = ExprTypeE::String;
    c.text.push_back(std::move(v));
    return ExprMakeColumn(std::move(c), nullptr);
}
