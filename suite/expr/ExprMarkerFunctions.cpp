// The marker family: each picks one point per innermost sweep of a trace value (its outer sweeps kept),
// and line_marker reads several traces at one independent value.
#include "expr/ExprFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

using Blocks = std::vector<std::pair<int64_t, int64_t>>;

Blocks BlocksOf(const ExprDataC& v) {
    return v.sweep ? v.sweep->Blocks() : Blocks{{0, 1}};
}

const ExprColumnT& Trace(const ExprValueP& t) {
    if (t->Dep().type == ExprTypeE::String) ExprThrow("a marker needs a trace of numbers");
    return t->Dep();
}

// The point of [b, e) whose independent value is nearest to x (a string independent: the equal one); of
// equally near points the first. Values that never fall (`rising`) are bisected.
int64_t Nearest(const ExprColumnT& ind, int64_t b, int64_t e, const ExprValueP& x, bool rising = false) {
    int64_t best = -1;
    double bestDistance = INFINITY;
    const ExprColumnT& xc = x->Dep();
    if (ind.type != ExprTypeE::String && ind.type != ExprTypeE::Complex && xc.type != ExprTypeE::String &&
        xc.type != ExprTypeE::Complex) {
        // Real against real: the distance without the complex magnitude, which costs a hypot per point.
        const double target = xc.RealAt(0);
        const double* values = ind.num.data();
        if (rising && std::isfinite(target) && b < e) {
            // The first point at or above the target, or the first of the equal points just below it.
            const double* above = std::lower_bound(values + b, values + e, target);
            if (above != values + e) best = above - values;
            if (above != values + b) {
                const double below = *(above - 1);
                if (best < 0 || std::fabs(below - target) <= std::fabs(values[best] - target))
                    best = std::lower_bound(values + b, above, below) - values;
            }
            return best;
        }
        for (int64_t i = b; i < e; ++i) {
            const double d = std::fabs(values[i] - target);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        return best;
    }
    for (int64_t i = b; i < e; ++i) {
        double d;
        if (ind.type == ExprTypeE::String || xc.type == ExprTypeE::String)
            d = ind.type == xc.type && ind.text[size_t(i)] == xc.text[0] ? 0.0 : INFINITY;
        else
            d = std::abs(ind.ComplexAt(size_t(i)) - xc.ComplexAt(0));
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

int64_t NearestValue(const ExprColumnT& dep, int64_t b, int64_t e, double target) {
    int64_t best = -1;
    double bestDistance = INFINITY;
    for (int64_t i = b; i < e; ++i) {
        const double d = std::abs(dep.MagnitudeAt(size_t(i)) - target);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

void NeedSingle(const ExprCallT& c, size_t i, const char* what) {
    if (c.Given(i) && (c.args[i]->Points() != 1 || c.args[i]->deps.size() != 1))
        ExprThrow(std::string(what) + " must be a single value");
}

// marker(T, X[, D][, A]): the point nearest to the independent value X; without X, the point whose
// value is nearest to D.
ExprValueP Marker(ExprCallT& c) {
    const ExprValueP& t = c.Arg(0);
    const ExprColumnT& dep = Trace(t);
    NeedSingle(c, 1, "the independent value");
    NeedSingle(c, 2, "the dependent value");
    if (!c.Given(1) && !c.Given(2)) ExprThrow("needs an independent or a dependent value");
    // The innermost values as they are: a copy would cost as much as the trace is long.
    const ExprColumnT fallback = t->sweep ? ExprColumnT{} : ExprInnermostValues(*t);
    const ExprColumnT& ind = t->sweep ? t->sweep->levels.back().values : fallback;
    const bool rising = t->sweep && t->sweep->InnerRising();
    std::vector<int64_t> pick;
    for (const auto& [b, e] : BlocksOf(*t))
        pick.push_back(c.Given(1)
                           ? Nearest(ind, b, e, c.args[1], rising)
                           : NearestValue(dep, b, e, ExprScalarReal(c.args[2], "the dependent value")));
    return ExprPickPoints(t, pick);
}

// marker_max / marker_min (T, X, D, A, B): the largest or smallest value (a complex by magnitude).
ExprValueP Extreme(ExprCallT& c, bool max) {
    const ExprValueP& t = c.Arg(0);
    const ExprColumnT& dep = Trace(t);
    std::vector<int64_t> pick;
    for (const auto& [b, e] : BlocksOf(*t)) {
        int64_t best = b < e ? b : -1;
        for (int64_t i = b + 1; i < e; ++i)
            if (max ? dep.MagnitudeAt(size_t(i)) > dep.MagnitudeAt(size_t(best))
                    : dep.MagnitudeAt(size_t(i)) < dep.MagnitudeAt(size_t(best)))
                best = i;
        pick.push_back(best);
    }
    return ExprPickPoints(t, pick);
}

// marker_peak / marker_valley (T, X, D, A, B, apX, apY): the local maximum (minimum) nearest to X. A
// peak counts when it rises apY percent of the trace's range above the lowest point within apX percent
// of the points on either side. Without a qualifying peak the extreme is taken. B steps: 1 takes the
// nearest peak beyond X, -1 the nearest before it (a marker stepped to its next peak); without one there,
// the peak nearest to X stays.
ExprValueP PeakValley(ExprCallT& c, bool peak) {
    const ExprValueP& t = c.Arg(0);
    const ExprColumnT& dep = Trace(t);
    NeedSingle(c, 1, "the independent value");
    const double apX = c.Given(5) ? ExprScalarReal(c.args[5], "the aperture X") : 0.0;
    const double apY = c.Given(6) ? ExprScalarReal(c.args[6], "the aperture Y") : 0.0;
    const ExprColumnT fallback = t->sweep ? ExprColumnT{} : ExprInnermostValues(*t);
    const ExprColumnT& ind = t->sweep ? t->sweep->levels.back().values : fallback;
    const double sign = peak ? 1.0 : -1.0;
    const bool useX = c.Given(1) && ind.IsNumber() && c.args[1]->Dep().IsNumber();
    const double b4 = c.Given(4) ? ExprScalarReal(c.args[4], "the step") : 0.0;
    // Only real positions have a before and an after.
    const int step = useX && ind.type != ExprTypeE::Complex ? (b4 > 0 ? 1 : b4 < 0 ? -1 : 0) : 0;
    const std::complex<double> x = useX ? c.args[1]->Dep().ComplexAt(0) : 0.0;
    // Over independent values that never fall the search goes out from the point nearest X.
    const bool outward = useX && t->sweep && t->sweep->InnerRising() && c.args[1]->Dep().type != ExprTypeE::Complex &&
                         std::isfinite(x.real());
    // The range is the trace's own: many markers on one trace share it.
    const auto ranges = apY != 0.0 ? t->DepMagnitudeRanges() : std::vector<std::pair<double, double>>{};
    const auto blocks = BlocksOf(*t);
    // Without a rise to check, the trace's list of extremes (once its searches have walked it whole).
    const std::vector<std::vector<int64_t>>* listed =
        apY == 0.0 && dep.type != ExprTypeE::Complex ? t->DepExtremes(peak) : nullptr;
    int64_t walked = 0;
    std::vector<int64_t> pick;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const auto [b, e] = blocks[k];
        const std::vector<int64_t>* extremes = listed ? &(*listed)[k] : nullptr;
        auto val = [&](int64_t i) { return sign * dep.MagnitudeAt(size_t(i)); };
        // A zero aperture lets every peak count, whatever the range.
        const double rise = apY != 0.0 ? apY / 100.0 * (ranges[k].second - ranges[k].first) : 0.0;
        const int64_t w = std::max<int64_t>(1, int64_t(double(e - b) * apX / 100.0));
        auto counts = [&](int64_t i) {
            if (!(val(i) > val(i - 1) && val(i) >= val(i + 1))) return false;
            if (apY == 0.0) return true;
            double around = val(i);
            for (int64_t n = std::max(b, i - w); n < std::min(e, i + w + 1); ++n)
                around = std::min(around, val(n));
            return !(val(i) - around < rise);
        };
        auto distance = [&](int64_t i) { return std::abs(ind.ComplexAt(size_t(i)) - x); };
        // A marker walks thousands of points to the peak nearest it: without a rise to check, real values
        // are read straight from the column. The first i from `from` by `by` before `end` that counts, or -1.
        const double* real = apY == 0.0 && dep.type != ExprTypeE::Complex ? dep.num.data() : nullptr;
        auto firstCounting = [&](int64_t from, int64_t end, int64_t by) -> int64_t {
            if (extremes) {
                // The listed extremes lie within [b + 1, e - 1), as every range searched here does.
                const auto& x = *extremes;
                if (by > 0) {
                    const auto it = std::lower_bound(x.begin(), x.end(), from);
                    return it != x.end() && *it < end ? *it : -1;
                }
                const auto it = std::upper_bound(x.begin(), x.end(), from);
                return it != x.begin() && *(it - 1) > end ? *(it - 1) : -1;
            }
            if (!real) {
                for (int64_t i = from; i != end; i += by)
                    if (counts(i)) return i;
                return -1;
            }
            for (int64_t i = from; i != end; i += by) {
                const double v = sign * real[i];
                if (v > sign * real[i - 1] && v >= sign * real[i + 1])
                    return walked += (i - from) * by + 1, i;
            }
            walked += (end - from) * by;
            return -1;
        };
        // Calls f(i) for each i of [b + 1, e - 1) that counts, in order.
        auto eachCounting = [&](auto&& f) {
            if (extremes) {
                for (const int64_t i : *extremes)
                    f(i);
                return;
            }
            walked += e - b;
            for (int64_t i = b + 1; i + 1 < e; ++i)
                if (counts(i)) f(i);
        };
        int64_t best = -1;
        // A step takes the nearest peak strictly beyond X on its side; without one the nearest stays.
        if (step != 0) {
            double bestDistance = INFINITY;
            eachCounting([&](int64_t i) {
                const double dx = ind.RealAt(size_t(i)) - x.real();
                if ((step > 0 && !(dx > 0)) || (step < 0 && !(dx < 0))) return;
                if (distance(i) < bestDistance) bestDistance = distance(i), best = i;
            });
        }
        if (best < 0 && outward) {
            // Each way the distance never shrinks: the first peak to the right is the nearest there, and
            // to the left the first, or an earlier one as near (the first of equally near ones wins).
            const int64_t centre = Nearest(ind, b, e, c.args[1], true);
            int64_t right = -1, left = -1;
            const int64_t rightFrom = std::max(centre, b + 1), leftFrom = std::min(centre - 1, e - 2);
            if (centre >= 0 && rightFrom + 1 < e) right = firstCounting(rightFrom, e - 1, 1);
            if (centre >= 0 && leftFrom >= b + 1) left = firstCounting(leftFrom, b, -1);
            for (int64_t i = left - 1; left >= 0 && i >= b + 1; --i) {
                if (distance(i) > distance(left)) break;
                if (counts(i)) left = i;
            }
            best = left >= 0 && (right < 0 || !(distance(right) < distance(left))) ? left : right;
        } else if (best < 0) {
            double bestDistance = INFINITY;
            eachCounting([&](int64_t i) {
                const double d = useX ? distance(i) : -val(i);
                if (d < bestDistance) bestDistance = d, best = i;
            });
        }
        if (best < 0 && b < e) {
            best = b;
            for (int64_t i = b + 1; i < e; ++i)
                if (val(i) > val(best)) best = i;
        }
        pick.push_back(best);
    }
    if (!listed && walked > 0 && apY == 0.0 && dep.type != ExprTypeE::Complex)
        t->NoteExtremeWalk(peak, walked);
    return ExprPickPoints(t, pick);
}

// marker_offset(T, Ref, X, D, B, off): where the trace crosses the reference marker's value plus the
// offset, the point of the crossing nearest to X that is nearest to that level (a band-pass curve crosses
// its -3 dB level on both sides of the peak: X says which edge). Without a crossing, or without X, the
// point whose value is nearest to the level; ties go to the point nearest to X.
ExprValueP Offset(ExprCallT& c) {
    const ExprValueP& t = c.Arg(0);
    const ExprValueP& ref = c.Arg(1);
    const ExprColumnT& dep = Trace(t);
    if (ref->Points() < 1 || !ref->Dep().IsNumber()) ExprThrow("the reference marker has no value");
    const double offset = c.Given(5) ? ExprScalarReal(c.args[5], "the offset") : 0.0;
    const double target = ref->Dep().MagnitudeAt(0) + offset;
    const ExprColumnT ind = ExprInnermostValues(*t);
    const bool useX = c.Given(2) && ind.IsNumber() && c.args[2]->Dep().IsNumber();
    auto distanceX = [&](int64_t i) {
        return useX ? std::abs(ind.ComplexAt(size_t(i)) - c.args[2]->Dep().ComplexAt(0)) : 0.0;
    };
    std::vector<int64_t> pick;
    for (const auto& [b, e] : BlocksOf(*t)) {
        int64_t best = -1;
        double bestD = INFINITY, bestX = INFINITY;
        for (int64_t i = b; i < e; ++i) {
            const double d = std::abs(dep.MagnitudeAt(size_t(i)) - target);
            const double dx = distanceX(i);
            if (d < bestD || (d == bestD && dx < bestX)) best = i, bestD = d, bestX = dx;
        }
        if (useX) {
            int64_t crossing = -1;
            double crossingX = INFINITY;
            for (int64_t i = b; i + 1 < e; ++i) {
                const double u = dep.MagnitudeAt(size_t(i)) - target, v = dep.MagnitudeAt(size_t(i + 1)) - target;
                if (!(u <= 0 && v >= 0) && !(u >= 0 && v <= 0)) continue;
                const int64_t near = std::abs(u) <= std::abs(v) ? i : i + 1;
                if (distanceX(near) < crossingX) crossing = near, crossingX = distanceX(near);
            }
            if (crossing >= 0) best = crossing;
        }
        pick.push_back(best);
    }
    return ExprPickPoints(t, pick);
}

// line_marker(X, flag, "text", trace, "text", trace ...): one point per trace, named by the trace, whose
// value is the trace's value at the point nearest to X (NaN when X is not a number or the trace is
// empty). Written bare, or before any trace is given, it has no points.
ExprValueP LineMarker(ExprCallT& c) {
    ExprColumnT names;
    names.type = ExprTypeE::String;
    ExprColumnT values;
    values.type = ExprTypeE::Real;
    const auto& kids = c.node.kids;
    ExprValueP x;
    if (!kids.empty() && !(kids[0]->kind == ExprNodeT::NameE && !c.eval.scope().Exists(kids[0]->name))) {
        x = c.eval.Eval(*kids[0]);
        if (x->Points() != 1 || x->deps.size() != 1) ExprThrow("the position must be a single value");
    }
    std::vector<std::pair<std::string, ExprValueP>> entries;
    for (size_t i = 3; i < kids.size(); i += 2) {
        const ExprNodeT& n = *kids[i];
        ExprValueP v = c.eval.Eval(n);
        std::string name = n.kind == ExprNodeT::NameE ? n.name : v->name;
        if (name.empty() && kids[i - 1]->kind == ExprNodeT::ConstE &&
            kids[i - 1]->value->Dep().type == ExprTypeE::String)
            name = kids[i - 1]->value->Dep().text[0];
        if (v->Dep().type == ExprTypeE::String)
            ExprThrow("the trace \"" + name + "\" has strings, not numbers");
        values.type = std::max(values.type, v->Dep().type);
        entries.emplace_back(std::move(name), std::move(v));
    }
    if (kids.size() % 2 == 1 && kids.size() > 2) ExprThrow("the traces must come in pairs of text and value");
    for (auto& [name, v] : entries) {
        // The innermost values as they are: a copy would cost as much as the trace is long.
        const ExprColumnT fallback = v->sweep ? ExprColumnT{} : ExprInnermostValues(*v);
        const ExprColumnT& ind = v->sweep ? v->sweep->levels.back().values : fallback;
        const auto blocks = BlocksOf(*v);
        const bool rising = v->sweep && v->sweep->InnerRising();
        const int64_t p = x && !blocks.empty() ? Nearest(ind, blocks[0].first, blocks[0].second, x, rising) : -1;
        names.text.push_back(name);
        static const ExprColumnT missing{ExprTypeE::Real, {NAN}, {}};
        // Both sides references: a conditional of a reference and a temporary copies the whole trace.
        const ExprColumnT& from = p >= 0 ? v->Dep() : missing;
        values.AppendFrom(from, p >= 0 ? size_t(p) : 0);
    }
    auto out = std::make_shared<ExprDataC>();
    out->sweep = ExprSweepT::Single("trace", std::move(names));
    out->deps.push_back(std::move(values));
    out->depNames.push_back("line_marker");
    if (x && x->Dep().IsNumber()) out->attrs.set("position", std::to_string(x->Dep().RealAt(0)));
    return out;
}

const ExprFunctionRowT markerRows[] = {
    {"marker", 2, 4, Marker},
    {"marker_max", 1, 5, [](ExprCallT& c) { return Extreme(c, true); }},
    {"marker_min", 1, 5, [](ExprCallT& c) { return Extreme(c, false); }},
    {"marker_peak", 1, 7, [](ExprCallT& c) { return PeakValley(c, true); }},
    {"marker_valley", 1, 7, [](ExprCallT& c) { return PeakValley(c, false); }},
    {"marker_offset", 2, 6, Offset},
    {"line_marker", 0, -1, LineMarker, true},
};

} // namespace

void ExprRegisterMarkerFunctions() {
    ExprRegisterFunctions(markerRows, std::size(markerRows));
}
