// Functions over sweeps: vs and plot_vs, indep, reductions per innermost sweep, unwrap, expand, circle,
// find_index, and the queries type, exists, what, collect.
#include "expr/ExprFunctions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using cplx = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// Points of all arguments of a vector-making function in one column of their common type.
ExprColumnT Gather(const std::vector<const ExprColumnT*>& cols) {
    ExprColumnT out;
    out.type = ExprTypeE::Integer;
    bool strings = false, numbers = false;
    for (const ExprColumnT* c : cols) {
        (c->type == ExprTypeE::String ? strings : numbers) = true;
        // The common type is the largest enumerator met, never below Integer, so the result
        // depends on the order in which ExprTypeE lists its types.
        out.type = std::max(out.type, c->type);
    }
    if (strings && numbers) ExprThrow("cannot mix strings and numbers");
    for (const ExprColumnT* c : cols)
        for (size_t i = 0; i < c->size(); ++i)
            out.AppendFrom(*c, i);
    return out;
}

ExprColumnT IndexColumn(size_t n) {
    ExprColumnT c;
    c.type = ExprTypeE::Index;
    c.num.resize(n);
    for (size_t i = 0; i < n; ++i)
        c.num[i] = double(i);
    return c;
}

// Replaces the innermost independent values of the first argument by the points of the second,
// with their name and attributes. Each point has one innermost entry, so the point counts must
// agree; outer levels and block starts stay as they were. The second argument's sweep serves when
// the first has none.
ExprValueP Vs(ExprCallT& c) {
    const ExprValueP& dep = c.Arg(0);
    const ExprValueP& ind = c.Arg(1);
    if (ind->deps.size() != 1) ExprThrow("the independent values must be one column, not a matrix");
    if (dep->Points() != ind->Points() || (dep->sweep && ind->sweep && !dep->sweep->SameShape(*ind->sweep)))
        ExprThrow("the values (" + std::to_string(dep->Points()) + " points) and the independent values (" +
                  std::to_string(ind->Points()) + " points) have different shapes");
    std::shared_ptr<ExprSweepT> s;
    if (dep->sweep)
        s = std::make_shared<ExprSweepT>(*dep->sweep);
    else if (ind->sweep)
        s = std::make_shared<ExprSweepT>(*ind->sweep);
    else
        s = ExprSweepT::Single("", IndexColumn(1));
    ExprLevelT& inner = s->levels.back();
    inner.values = ind->Dep();
    inner.name = ind->name;
    inner.attrs = ind->attrs;
    auto out = ExprShell(*dep);
    out->sweep = s;
    out->deps = dep->deps;
    return out;
}

// Turns the independent values of one level into dependent values over the same sweep. Levels
// count from the innermost, so with three levels k = 1 picks index 2 and k = 3 picks index 0.
ExprValueP Indep(ExprCallT& c) {
    const ExprValueP& v = c.Arg(0);
    if (!v->sweep) return ExprMakeColumn(IndexColumn(1), nullptr);
    const size_t levels = v->sweep->levels.size();
    const int64_t k = c.Given(1) ? ExprScalarInteger(c.args[1], "the level") : 1;
    if (k < 1 || size_t(k) > levels)
        ExprThrow("level " + std::to_string(k) + " is outside 1.." + std::to_string(levels) +
                  " (1 is the innermost)");
    const size_t level = levels - size_t(k);
    const ExprLevelT& l = v->sweep->levels[level];
    ExprColumnT col;
    if (level + 1 == levels) {
        col = l.values;
    } else {
        col.type = l.values.type;
        // An outer entry is repeated for every point below it, so that the column fits the
        // unchanged sweep: outer values 10 and 20 over three inner points each become 10, 10, 10,
        // 20, 20, 20.
        const std::vector<int64_t> entry = v->sweep->EntryOfPoints(level);
        col.Reserve(entry.size());
        for (int64_t e : entry)
            col.AppendFrom(l.values, size_t(e));
    }
    auto out = std::make_shared<ExprDataC>();
    out->sweep = v->sweep;
    out->deps.push_back(std::move(col));
    out->depNames.push_back(l.name);
    out->attrs = l.attrs;
    out->name = l.name;
    return out;
}

ExprValueP Type(ExprCallT& c) {
    return ExprMakeString(ExprTypeName(c.Arg(0)->Dep().type));
}

// exists(name) and exists("name") ask without evaluating; any other value exists.
ExprValueP Exists(ExprCallT& c) {
    const ExprNodeT& a = *c.node.kids[0];
    // A bare name also counts when it is a function's, whereas the text form below asks the scope
    // alone.
    if (a.kind == ExprNodeT::NameE)
        return ExprMakeBoolean(c.eval.scope().Exists(a.name) || ExprFindFunction(a.name));
    ExprValueP v = c.eval.Eval(a);
    if (v->IsScalar() && v->Dep().type == ExprTypeE::String)
        return ExprMakeBoolean(c.eval.scope().Exists(v->Dep().text[0]));
    return ExprMakeBoolean(true);
}

// Four lines describing a variable or an expression's value; no lines for an unknown name. The sweep
// variables come first, between brackets and without blanks, so that readers find them before any
// bracket of the name itself ("S[1,1]").
ExprValueP What(ExprCallT& c) {
    const ExprNodeT& a = *c.node.kids[0];
    std::string name = a.kind == ExprNodeT::NameE ? a.name : "";
    ExprColumnT lines;
    lines.type = ExprTypeE::String;
    ExprValueP v;
    // Anything but a bare name is evaluated here: a single text is then taken as the name to look
    // up, and another result is itself described, under the name (expression).
    if (a.kind != ExprNodeT::NameE) {
        ExprValueP t = c.eval.Eval(a);
        if (t->IsScalar() && t->Dep().type == ExprTypeE::String)
            name = t->Dep().text[0];
        else
            v = t;
    }
    // An unknown name leaves v empty, and the result is then a column of no lines over a sweep of
    // no points.
    if (!v && !name.empty() && c.eval.scope().Exists(name)) v = c.eval.scope().Lookup(name);
    if (v) {
        std::string indeps;
        if (v->sweep)
            for (const ExprLevelT& l : v->sweep->levels)
                indeps += (indeps.empty() ? "" : ",") + (l.name.empty() ? std::string("index") : l.name);
        lines.text = {"independents: [" + indeps + "]", "name: " + (name.empty() ? std::string("(expression)") : name),
                      "type: " + std::string(ExprTypeName(v->Dep().type)) +
                          (v->dims.empty() ? "" : " matrix of " + std::to_string(v->deps.size())),
                      "points: " + std::to_string(v->Points())};
    }
    // The size is taken first because lines is moved from in the call, whose arguments are
    // evaluated in no fixed order.
    const size_t n = lines.text.size();
    return ExprMakeColumn(std::move(lines), ExprSweepT::Single("", IndexColumn(n)));
}

// Joins the columns end to end: arguments in order, and for a matrix one whole column after
// another, not point by point. A running index replaces the arguments' sweeps.
ExprValueP Collect(ExprCallT& c) {
    std::vector<const ExprColumnT*> cols;
    for (size_t i = 0; i < c.count(); ++i)
        for (const ExprColumnT& col : c.Arg(i)->deps)
            cols.push_back(&col);
    ExprColumnT all = Gather(cols);
    const size_t n = all.size();
    return ExprMakeColumn(std::move(all), ExprSweepT::Single("", IndexColumn(n)));
}

// All points of every sweep level in one level (a value of one level is left as it is).
ExprValueP Expand(ExprCallT& c) {
    const ExprValueP& v = c.Arg(0);
    if (v->sweep && v->sweep->levels.size() == 1) return v;
    // The points keep their order and only the sweep changes: 2 outer entries of 3 points each
    // become one level numbered 0 to 5.
    auto out = ExprShell(*v);
    out->deps = v->deps;
    out->sweep = ExprSweepT::Single("", IndexColumn(size_t(v->Points())));
    return out;
}

// n + 1 points on the circle of centre c and radius r, the last one closing it.
ExprValueP Circle(ExprCallT& c) {
    const cplx centre = [&] {
        const ExprValueP& v = c.Arg(0);
        if (v->Points() != 1 || !v->Dep().IsNumber()) ExprThrow("the centre must be a single number");
        return v->Dep().ComplexAt(0);
    }();
    const double r = ExprScalarReal(c.Arg(1), "the radius");
    const int64_t n = c.Given(2) ? ExprScalarInteger(c.args[2], "the number of segments") : 64;
    if (n < 1 || n > 10000000) ExprThrow("the number of segments must be 1 to 10000000");
    ExprColumnT col;
    col.type = ExprTypeE::Complex;
    // Complex columns store real and imaginary part next to each other, so n + 1 points need twice
    // as many numbers. With n = 4 the angles are 0, 90, 180, 270 and 360 degrees.
    col.num.resize(2 * size_t(n + 1));
    for (int64_t k = 0; k <= n; ++k) {
        const cplx p = centre + std::polar(r, 2.0 * pi * double(k) / double(n));
        col.num[2 * size_t(k)] = p.real();
        col.num[2 * size_t(k) + 1] = p.imag();
    }
    return ExprMakeColumn(std::move(col), ExprSweepT::Single("", IndexColumn(size_t(n + 1))));
}

// For each point of v, the index of the point of x nearest to it.
ExprValueP FindIndex(ExprCallT& c) {
    const ExprColumnT& x = c.Arg(0)->Dep();
    const ExprValueP& v = c.Arg(1);
    if (x.size() == 0) ExprThrow("the first argument has no points");
    ExprColumnT out;
    out.type = ExprTypeE::Integer;
    const ExprColumnT& t = v->Dep();
    for (size_t p = 0; p < t.size(); ++p) {
        // The strict comparison below keeps the first of equally near points, so 2.5 among 1, 2, 3
        // gives index 1. Texts are either equal or infinitely far apart, and when nothing is
        // nearer than infinity the index stays 0.
        size_t best = 0;
        double bestDistance = INFINITY;
        for (size_t i = 0; i < x.size(); ++i) {
            double d;
            if (x.type == ExprTypeE::String || t.type == ExprTypeE::String)
                d = (x.type == t.type && x.text[i] == t.text[p]) ? 0.0 : INFINITY;
            else
                d = std::abs(x.ComplexAt(i) - t.ComplexAt(p));
            if (d < bestDistance) bestDistance = d, best = i;
        }
        out.num.push_back(double(best));
    }
    return ExprMakeColumn(std::move(out), v->sweep);
}

// One value per innermost block: fn(column, first, end, out column).
template <class F> ExprValueP Reduce(const ExprValueP& v, F fn) {
    auto out = ExprShell(*v);
    // A value without a sweep counts as one block of one point. Since fn must append one value per
    // block, the result fits the sweep without its innermost level: blocks 1, 2, 3 and 4, 5, 6 sum
    // to 6 and 15 over the outer level.
    std::vector<std::pair<int64_t, int64_t>> blocks =
        v->sweep ? v->sweep->Blocks() : std::vector<std::pair<int64_t, int64_t>>{{0, 1}};
    out->sweep = v->sweep ? ExprOuterSweep(*v->sweep) : nullptr;
    for (const ExprColumnT& col : v->deps) {
        ExprColumnT r;
        for (const auto& [b, e] : blocks)
            fn(col, size_t(b), size_t(e), r);
        out->deps.push_back(std::move(r));
    }
    return out;
}

// Two arguments are compared point by point, while one is reduced along its innermost sweep.
// Either way the chosen value itself is returned, not its magnitude: of 4 and 3 + 4j the larger is
// 3 + 4j, whose magnitude is 5.
ExprValueP MinMax(ExprCallT& c, bool max) {
    if (c.count() == 2) {
        // Element-wise: the larger (smaller) of two values; complexes compare by magnitude.
        const ExprValueP& a = c.Arg(0);
        const ExprValueP& b = c.Arg(1);
        const ExprShapeT shape = ExprCommonShape(*a, *b);
        auto out = ExprShell(shape);
        for (size_t d = 0; d < shape.deps; ++d) {
            const ExprColumnT& ca = a->deps[a->deps.size() == 1 ? 0 : d];
            const ExprColumnT& cb = b->deps[b->deps.size() == 1 ? 0 : d];
            if (!ca.IsNumber() || !cb.IsNumber()) ExprThrow("needs numbers");
            ExprColumnT r;
            r.type = std::max(ca.type, cb.type);
            for (size_t i = 0; i < size_t(shape.points); ++i) {
                const size_t ia = ca.size() > 1 ? i : 0, ib = cb.size() > 1 ? i : 0;
                // A single point is compared with every point of the other argument; on a tie the
                // first argument wins, for both min and max.
                const bool takeA =
                    max ? ca.MagnitudeAt(ia) >= cb.MagnitudeAt(ib) : ca.MagnitudeAt(ia) <= cb.MagnitudeAt(ib);
                r.AppendFrom(takeA ? ca : cb, takeA ? ia : ib);
            }
            out->deps.push_back(std::move(r));
        }
        return out;
    }
    return Reduce(c.Arg(0), [max](const ExprColumnT& col, size_t b, size_t e, ExprColumnT& r) {
        if (!col.IsNumber()) ExprThrow("needs numbers");
        r.type = col.type;
        // An empty block has no point to pick, yet must still yield one value to match the outer
        // sweep, so NaN is appended.
        if (b == e) {
            r.AppendFrom(ExprColumnT{ExprTypeE::Real, {NAN}, {}}, 0);
            return;
        }
        size_t best = b;
        for (size_t i = b + 1; i < e; ++i)
            if (max ? col.MagnitudeAt(i) > col.MagnitudeAt(best) : col.MagnitudeAt(i) < col.MagnitudeAt(best))
                best = i;
        r.AppendFrom(col, best);
    });
}

ExprValueP SumMean(ExprCallT& c, bool mean) {
    return Reduce(c.Arg(0), [mean](const ExprColumnT& col, size_t b, size_t e, ExprColumnT& r) {
        if (!col.IsNumber()) ExprThrow("needs numbers");
        // Summed as complex whatever the type, so one loop serves them all; an empty block sums to
        // 0, and its mean is 0 / 0, which is NaN.
        cplx s = 0;
        for (size_t i = b; i < e; ++i)
            s += col.ComplexAt(i);
        if (mean) s /= double(e - b);
        // A mean of integers may be a fraction (1 and 2 give 1.5), so it is Real; a sum keeps its
        // type but never goes below Integer.
        r.type = col.type == ExprTypeE::Complex ? ExprTypeE::Complex
                 : mean                         ? ExprTypeE::Real
                                                : std::max(col.type, ExprTypeE::Integer);
        r.AppendFrom(ExprColumnT{ExprTypeE::Complex, {s.real(), s.imag()}, {}}, 0);
    });
}

ExprValueP Size(ExprCallT& c) {
    return Reduce(c.Arg(0), [](const ExprColumnT&, size_t b, size_t e, ExprColumnT& r) {
        r.type = ExprTypeE::Integer;
        r.num.push_back(double(e - b));
    });
}

// Removes jumps larger than half the period along each innermost sweep.
ExprValueP Unwrap(ExprCallT& c) {
    const double period = c.Given(1) ? ExprScalarReal(c.args[1], "the period") : 2.0 * pi;
    const ExprValueP& v = c.Arg(0);
    auto out = ExprShell(*v);
    const auto blocks = v->sweep ? v->sweep->Blocks() : std::vector<std::pair<int64_t, int64_t>>{{0, 1}};
    for (const ExprColumnT& col : v->deps) {
        if (col.type >= ExprTypeE::Complex) ExprThrow("needs real numbers");
        ExprColumnT r{ExprTypeE::Real, col.num, {}};
        for (const auto& [b, e] : blocks) {
            // The shift starts anew in each block, as neighbouring blocks are separate curves.
            double shift = 0;
            for (int64_t i = b + 1; i < e; ++i) {
                // Steps are measured on the input, not on the corrected values, while shift
                // gathers the corrections. With period 360, the points 170, -170, -160 have steps
                // -340 and 10; the first rounds to -1 period and raises shift to 360, the second
                // leaves it, giving 170, 190, 200. A step of exactly half a period is shifted too,
                // as std::round takes halves away from zero.
                const double step = col.num[size_t(i)] - col.num[size_t(i) - 1];
                shift -= period * std::round(step / period);
                r.num[size_t(i)] = col.num[size_t(i)] + shift;
            }
        }
        out->deps.push_back(std::move(r));
    }
    return out;
}

// The two innermost levels swapped, so that the curves run over the outer variable: under each node of
// the level above them, the old innermost values become the outer level and the old outer values the
// innermost one. Every block under one node must have the same number of points.
ExprValueP Permute(ExprCallT& c) {
    const ExprValueP& v = c.Arg(0);
    if (!v->sweep || v->sweep->levels.size() < 2) return v;
    const ExprSweepT& s = *v->sweep;
    const size_t inner = s.levels.size() - 1, outer = inner - 1;
    // Levels above the pair are kept from the copy; the pair itself and the starts that lead into
    // it are emptied and rebuilt.
    auto p = std::make_shared<ExprSweepT>(s);
    ExprLevelT& newOuter = p->levels[outer];
    ExprLevelT& newInner = p->levels[inner];
    newOuter = ExprLevelT{s.levels[inner].name, ExprColumnT{s.levels[inner].values.type, {}, {}},
                          s.levels[inner].attrs};
    newInner = ExprLevelT{s.levels[outer].name, ExprColumnT{s.levels[outer].values.type, {}, {}},
                          s.levels[outer].attrs};
    p->starts[inner].assign(1, 0);
    if (outer > 0) p->starts[outer].assign(1, 0);
    const auto& blockStart = s.starts[inner];
    // Each group is the range of old outer entries under one node of the level above; without such
    // a level they all form one group.
    const std::vector<std::pair<int64_t, int64_t>> groups =
        outer == 0 ? std::vector<std::pair<int64_t, int64_t>>{{0, int64_t(s.levels[0].values.size())}} : [&] {
            std::vector<std::pair<int64_t, int64_t>> g;
            for (size_t e = 0; e + 1 < s.starts[outer].size(); ++e)
                g.emplace_back(s.starts[outer][e], s.starts[outer][e + 1]);
            return g;
        }();
    auto out = ExprShell(*v);
    out->deps.assign(v->deps.size(), ExprColumnT{});
    for (size_t d = 0; d < v->deps.size(); ++d)
        out->deps[d].type = v->deps[d].type;
    for (const auto& [gb, ge] : groups) {
        // The first block sets the length the others must match; a group without entries gets 0
        // and adds nothing but its closing start.
        const int64_t n = ge > gb ? blockStart[size_t(gb) + 1] - blockStart[size_t(gb)] : 0;
        for (int64_t e = gb; e < ge; ++e)
            if (blockStart[size_t(e) + 1] - blockStart[size_t(e)] != n)
                ExprThrow("the inner sweeps differ in length; only a rectangular sweep can be permuted");
        for (int64_t i = 0; i < n; ++i) {
            // The new outer values are read from the group's first block; of the other blocks only
            // the lengths were compared.
            newOuter.values.AppendFrom(s.levels[inner].values, size_t(blockStart[size_t(gb)] + i));
            // Points move along with the levels: old blocks 0, 1, 2 and 3, 4, 5 are read as 0, 3,
            // 1, 4, 2, 5, with inner starts 0, 2, 4, 6.
            for (int64_t e = gb; e < ge; ++e) {
                newInner.values.AppendFrom(s.levels[outer].values, size_t(e));
                for (size_t d = 0; d < v->deps.size(); ++d)
                    out->deps[d].AppendFrom(v->deps[d], size_t(blockStart[size_t(e)] + i));
            }
            p->starts[inner].push_back(int64_t(newInner.values.size()));
        }
        if (outer > 0) p->starts[outer].push_back(int64_t(newOuter.values.size()));
    }
    out->sweep = p;
    return out;
}

// Each row gives a name, the least and greatest number of arguments and the function; collect,
// which loops over however many it gets, has -1 as its greatest. The final true marks exists and
// what, which read c.node and evaluate the argument themselves.
const ExprFunctionRowT sweepRows[] = {
    {"vs", 2, 2, Vs},
    {"plot_vs", 2, 2, Vs},
    {"indep", 1, 2, Indep},
    {"type", 1, 1, Type},
    {"exists", 1, 1, Exists, true},
    {"what", 1, 1, What, true},
    {"collect", 1, -1, Collect},
    {"expand", 1, 1, Expand},
    {"circle", 2, 3, Circle},
    {"find_index", 2, 2, FindIndex},
    {"min", 1, 2, [](ExprCallT& c) { return MinMax(c, false); }},
    {"max", 1, 2, [](ExprCallT& c) { return MinMax(c, true); }},
    {"sum", 1, 1, [](ExprCallT& c) { return SumMean(c, false); }},
    {"mean", 1, 1, [](ExprCallT& c) { return SumMean(c, true); }},
    {"size", 1, 1, Size},
    {"unwrap", 1, 2, Unwrap},
    {"permute", 1, 1, Permute},
};

} // namespace

// Drops the innermost level and its list of starts together, as both run in step. Null means that
// no sweep is left, as for the reduction of a one-level value.
ExprSweepP ExprOuterSweep(const ExprSweepT& s) {
    if (s.levels.size() <= 1) return nullptr;
    auto o = std::make_shared<ExprSweepT>();
    o->levels.assign(s.levels.begin(), s.levels.end() - 1);
    o->starts.assign(s.starts.begin(), s.starts.end() - 1);
    return o;
}

ExprColumnT ExprInnermostValues(const ExprDataC& v) {
    if (!v.sweep) return IndexColumn(1);
    return v.sweep->levels.back().values;
}

// Keeps at most one point from each innermost block. The list holds one number per block, in block
// order, counted over the whole value and not within the block; a negative number leaves its block
// empty. The outer levels are copied unchanged, so the new starts fit them only if no block is
// left out of the list.
ExprValueP ExprPickPoints(const ExprValueP& v, const std::vector<int64_t>& point) {
    if (!v->sweep) return v;
    const ExprSweepT& s = *v->sweep;
    auto o = std::make_shared<ExprSweepT>();
    // Every list here is made at its known size rather than grown: each marker's search ends here.
    o->levels.reserve(s.levels.size());
    o->levels.assign(s.levels.begin(), s.levels.end() - 1);
    o->starts.reserve(s.starts.size());
    o->starts.assign(s.starts.begin(), s.starts.end() - 1);
    const ExprLevelT& inner = s.levels.back();
    o->levels.push_back(ExprLevelT{inner.name, ExprColumnT{inner.values.type, {}, {}}, inner.attrs});
    o->levels.back().values.Reserve(point.size());
    std::vector<int64_t> starts;
    starts.reserve(point.size() + 1);
    starts.push_back(0);
    // The value's shape without its attributes, which the picked points do not keep: not copied to be
    // cleared again (every marker's search ends here).
    auto out = std::make_shared<ExprDataC>();
    out->depNames = v->depNames;
    out->dims = v->dims;
    out->deps.assign(v->deps.size(), ExprColumnT{});
    for (size_t d = 0; d < v->deps.size(); ++d) {
        out->deps[d].type = v->deps[d].type;
        out->deps[d].Reserve(point.size());
    }
    for (int64_t p : point) {
        if (p >= 0) {
            o->levels.back().values.AppendFrom(inner.values, size_t(p));
            for (size_t d = 0; d < v->deps.size(); ++d)
                out->deps[d].AppendFrom(v->deps[d], size_t(p));
        }
        // Written for negative numbers too, as an empty block still needs its end: picks 1, -1, 7
        // give starts 0, 1, 1, 2.
        starts.push_back(int64_t(o->levels.back().values.size()));
    }
    // The outermost level has no level above it that leads into blocks, so its list stays empty.
    o->starts.push_back(s.levels.size() > 1 ? std::move(starts) : std::vector<int64_t>{});
    out->sweep = o;
    return out;
}

void ExprRegisterSweepFunctions() {
    ExprRegisterFunctions(sweepRows, std::size(sweepRows));
}
