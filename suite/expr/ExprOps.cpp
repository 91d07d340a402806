/*
 * Computes operators on whole values, column by column and point by point, and writes each result
 * into a new value so operands stay unchanged. A binary operator first settles the common shape,
 * then makes an empty shell from the operand that sets it, then lets ColumnOp choose a kernel by
 * operator and column types. The numeric kernels all run through Loop, where a column of one
 * element is spread over all points. Selection and negation build their columns themselves but
 * share the same shells and the same notion of truth. Faults leave as exceptions through
 * ExprThrow, so a partly filled result never reaches the caller.
 */
#include "expr/ExprOps.h"

#include <cmath>
#include <complex>

using zsl::OpE;
using cplx = std::complex<double>;

void ExprThrow(std::string message) {
    throw ExprFailT{-1, "", std::move(message), {}};
}

namespace {

// Describes a shape for error messages. Levels of 3 points named freq and 101 unnamed points read
// "3 (freq) x 101 (index)". The dependent count shows only when there is no sweep.
std::string ShapeText(const ExprDataC& v) {
    if (!v.sweep) return v.deps.size() > 1 ? "a matrix of one point" : "a single value";
    std::string s;
    for (const auto& l : v.sweep->levels)
        s += (s.empty() ? "" : " x ") + std::to_string(l.values.size()) + " (" +
             (l.name.empty() ? std::string("index") : l.name) + ")";
    return s;
}

// Relies on the declaration order of ExprTypeE: whatever is declared up to Integer counts as
// integral.
bool Integral(ExprTypeE t) {
    return t <= ExprTypeE::Integer;
}

// Loops of the form out[i] = f(a[i * sa], b[i * sb]), with the common stride cases spelled out so the
// compiler can vectorise them.
template <class T, class R, class F>
void Loop(R* out, const T* a, bool sa, const T* b, bool sb, size_t n, F f) {
    // A false flag pins that operand to element 0, which must exist unless n is 0.
    if (sa && sb)
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[i], b[i]);
    else if (sa)
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[i], b[0]);
    else if (sb)
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[0], b[i]);
    else
        for (size_t i = 0; i < n; ++i)
            out[i] = f(a[0], b[0]);
}

// Complex columns store real and imaginary parts alternately, so point i sits at doubles 2i and 2i
// + 1, the layout the standard guarantees for std::complex<double>. Use it only on such columns: a
// real column would be read as pairs and past its end.
const cplx* AsComplex(const ExprNumbersT& v) {
    return reinterpret_cast<const cplx*>(v.data());
}
cplx* AsComplex(ExprNumbersT& v) {
    return reinterpret_cast<cplx*>(v.data());
}

// A numeric column as complexes (a copy unless it already is one).
ExprNumbersT ComplexCopy(const ExprColumnT& c) {
    if (c.type == ExprTypeE::Complex) return c.num;
    ExprNumbersT out(2 * c.num.size());
    for (size_t i = 0; i < c.num.size(); ++i) {
        out[2 * i] = c.num[i];
        out[2 * i + 1] = 0.0;
    }
    return out;
}

// Leaves out.type alone; ColumnOp has to set it before the call.
template <class F> void RealOp(ExprColumnT& out, const ExprColumnT& a, const ExprColumnT& b, size_t n, F f) {
    out.num.resize(n);
    Loop(out.num.data(), a.num.data(), a.size() > 1, b.num.data(), b.size() > 1, n, f);
}

template <class F>
void ComplexOp(ExprColumnT& out, const ExprColumnT& a, const ExprColumnT& b, size_t n, F f) {
    // Holds the widened copy of a real operand and stays empty for a complex one. It must outlive
    // the Loop call, since pa may point into it.
    const ExprNumbersT ac = a.type == ExprTypeE::Complex ? ExprNumbersT() : ComplexCopy(a);
    const ExprNumbersT bc = b.type == ExprTypeE::Complex ? ExprNumbersT() : ComplexCopy(b);
    // Both arms are const lvalues, so the choice refers to existing storage; a temporary here
    // would leave the pointer dangling.
    const cplx* pa = AsComplex(a.type == ExprTypeE::Complex ? a.num : ac);
    const cplx* pb = AsComplex(b.type == ExprTypeE::Complex ? b.num : bc);
    out.type = ExprTypeE::Complex;
    // out must be a different column from a and b, because this resize could move the storage pa
    // and pb point to.
    out.num.resize(2 * n);
    Loop(AsComplex(out.num), pa, a.size() > 1, pb, b.size() > 1, n, f);
}

// Replaces the number type ColumnOp chose beforehand with Boolean and stores 1.0 or 0.0. With a
// NaN operand, only the != comparison yields 1.
template <class F>
void CompareOp(ExprColumnT& out, const ExprColumnT& a, const ExprColumnT& b, size_t n, F f) {
    out.type = ExprTypeE::Boolean;
    out.num.resize(n);
    Loop(out.num.data(), a.num.data(), a.size() > 1, b.num.data(), b.size() > 1, n,
         [f](double x, double y) { return f(x, y) ? 1.0 : 0.0; });
}

// A string is true when it is not empty, a complex when either part is nonzero, so 0 + 2i is true.
// NaN differs from 0 and therefore counts as true.
bool Truth(const ExprColumnT& c, size_t i) {
    if (c.type == ExprTypeE::String) return !c.text[i].empty();
    return c.type == ExprTypeE::Complex ? (c.num[2 * i] != 0 || c.num[2 * i + 1] != 0) : c.num[i] != 0;
}

void StringOp(OpE op, ExprColumnT& out, const ExprColumnT& a, const ExprColumnT& b, size_t n) {
    if (a.type != ExprTypeE::String || b.type != ExprTypeE::String)
        ExprThrow(std::string("cannot apply ") + zsl::OpText(op) + " to a string and a number");
    const bool sa = a.size() > 1, sb = b.size() > 1;
    auto at = [&](const ExprColumnT& c, bool s, size_t i) -> const std::string& { return c.text[s ? i : 0]; };
    if (op == OpE::Add) {
        out.type = ExprTypeE::String;
        out.text.resize(n);
        for (size_t i = 0; i < n; ++i)
            out.text[i] = at(a, sa, i) + at(b, sb, i);
        return;
    }
    out.type = ExprTypeE::Boolean;
    out.num.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Order is by character code, not by numeric value: "10" comes before "9" because '1' is
        // less than '9'.
        const int c = at(a, sa, i).compare(at(b, sb, i));
        bool r;
        switch (op) {
        case OpE::Eq:
            r = c == 0;
            break;
        case OpE::Ne:
            r = c != 0;
            break;
        case OpE::Lt:
            r = c < 0;
            break;
        case OpE::Le:
            r = c <= 0;
            break;
        case OpE::Gt:
            r = c > 0;
            break;
        case OpE::Ge:
            r = c >= 0;
            break;
        default:
            ExprThrow(std::string("cannot apply ") + zsl::OpText(op) + " to strings");
        }
        out.num[i] = r ? 1.0 : 0.0;
    }
}

void ColumnOp(OpE op, ExprColumnT& out, const ExprColumnT& a, const ExprColumnT& b, size_t n) {
    // Handled before the type checks, so logic accepts strings, complexes and mixtures of them
    // through Truth. Both sides are already computed values, so nothing is short-circuited here.
    if (op == OpE::And || op == OpE::Or) {
        out.type = ExprTypeE::Boolean;
        out.num.resize(n);
        const bool sa = a.size() > 1, sb = b.size() > 1;
        for (size_t i = 0; i < n; ++i) {
            const bool x = Truth(a, sa ? i : 0), y = Truth(b, sb ? i : 0);
            out.num[i] = (op == OpE::And ? x && y : x || y) ? 1.0 : 0.0;
        }
        return;
    }
    if (a.type == ExprTypeE::String || b.type == ExprTypeE::String) return StringOp(op, out, a, b, n);
    const bool complex = a.type == ExprTypeE::Complex || b.type == ExprTypeE::Complex;
    if (complex) {
        switch (op) {
        case OpE::Add:
            return ComplexOp(out, a, b, n, [](cplx x, cplx y) { return x + y; });
        case OpE::Sub:
            return ComplexOp(out, a, b, n, [](cplx x, cplx y) { return x - y; });
        case OpE::Mul:
            return ComplexOp(out, a, b, n, [](cplx x, cplx y) { return x * y; });
        case OpE::Div:
            return ComplexOp(out, a, b, n, [](cplx x, cplx y) { return x / y; });
        case OpE::Pow:
            return ComplexOp(out, a, b, n, [](cplx x, cplx y) { return std::pow(x, y); });
        case OpE::Eq:
        case OpE::Ne: {
            // ComplexOp can only write complexes, so equality goes to a scratch column first and
            // is then narrowed to one double per point. For Ne on an equal pair, the scratch holds
            // 1, (true == false) is false, and the result is 0.
            ExprColumnT eq;
            ComplexOp(eq, a, b, n, [](cplx x, cplx y) { return cplx(x == y ? 1.0 : 0.0, 0.0); });
            out.type = ExprTypeE::Boolean;
            out.num.resize(n);
            for (size_t i = 0; i < n; ++i)
                out.num[i] = (eq.num[2 * i] != 0) == (op == OpE::Eq) ? 1.0 : 0.0;
            return;
        }
        default:
            ExprThrow(std::string("cannot apply ") + zsl::OpText(op) + " to complex values");
        }
    }
    // A provisional type for Add, Sub, Mul and Mod: integral only if both operands are. Division
    // and power override it with Real, as 7 / 2 gives 3.5 and 2 ^ -1 gives 0.5, and CompareOp sets
    // Boolean.
    const bool integral = Integral(a.type) && Integral(b.type);
    out.type = integral ? ExprTypeE::Integer : ExprTypeE::Real;
    switch (op) {
    case OpE::Add:
        return RealOp(out, a, b, n, [](double x, double y) { return x + y; });
    case OpE::Sub:
        return RealOp(out, a, b, n, [](double x, double y) { return x - y; });
    case OpE::Mul:
        return RealOp(out, a, b, n, [](double x, double y) { return x * y; });
    case OpE::Div:
        out.type = ExprTypeE::Real;
        return RealOp(out, a, b, n, [](double x, double y) { return x / y; });
    case OpE::Mod:
        return RealOp(out, a, b, n, [](double x, double y) { return std::fmod(x, y); });
    case OpE::Pow:
        out.type = ExprTypeE::Real;
        return RealOp(out, a, b, n, [](double x, double y) { return std::pow(x, y); });
    case OpE::Eq:
        return CompareOp(out, a, b, n, [](double x, double y) { return x == y; });
    case OpE::Ne:
        return CompareOp(out, a, b, n, [](double x, double y) { return x != y; });
    case OpE::Lt:
        return CompareOp(out, a, b, n, [](double x, double y) { return x < y; });
    case OpE::Le:
        return CompareOp(out, a, b, n, [](double x, double y) { return x <= y; });
    case OpE::Gt:
        return CompareOp(out, a, b, n, [](double x, double y) { return x > y; });
    case OpE::Ge:
        return CompareOp(out, a, b, n, [](double x, double y) { return x >= y; });
    default:
        ExprThrow(std::string("unknown operator ") + zsl::OpText(op));
    }
}

} // namespace

ExprShapeT ExprCommonShape(const ExprDataC& a, const ExprDataC& b) {
    // Only one point with one dependent counts as single and spreads freely. A matrix of one point
    // does not: combined with a 101-point sweep it falls through to the mismatch error.
    const bool aOne = a.Points() == 1 && a.deps.size() == 1, bOne = b.Points() == 1 && b.deps.size() == 1;
    // Two single points: the one that lies on a sweep keeps it.
    if (aOne && bOne) return {a.sweep || !b.sweep ? &a : &b, 1, 1};
    // The shape only borrows a pointer to the operand, so it must not outlive a and b.
    if (bOne && !aOne) return {&a, a.deps.size(), a.Points()};
    if (aOne && !bOne) return {&b, b.deps.size(), b.Points()};
    const bool sweepsMatch = (!a.sweep && !b.sweep) || (a.sweep && b.sweep && a.sweep->SameShape(*b.sweep));
    // Over matching sweeps, a single dependent spreads over several: 4 against 1 gives 4, while 4
    // against 3 is refused.
    if (sweepsMatch && (a.deps.size() == b.deps.size() || b.deps.size() == 1))
        return {&a, a.deps.size(), a.Points()};
    if (sweepsMatch && a.deps.size() == 1) return {&b, b.deps.size(), b.Points()};
    ExprThrow("the values have different shapes: " + ShapeText(a) + " and " + ShapeText(b));
}

std::shared_ptr<ExprDataC> ExprShell(const ExprDataC& model) {
    auto d = std::make_shared<ExprDataC>();
    d->sweep = model.sweep;
    d->depNames = model.depNames;
    d->dims = model.dims;
    d->attrs = model.attrs;
    return d;
}

std::shared_ptr<ExprDataC> ExprShell(const ExprShapeT& shape) {
    auto d = ExprShell(*shape.model);
    // Keeps one name slot per column even if the model carries a different number of names.
    d->depNames.resize(shape.deps);
    return d;
}

ExprValueP ExprBinary(OpE op, const ExprValueP& a, const ExprValueP& b) {
    const ExprShapeT shape = ExprCommonShape(*a, *b);
    auto out = ExprShell(shape);
    out->deps.resize(shape.deps);
    for (size_t d = 0; d < shape.deps; ++d) {
        // A lone column is reused for every dependent, so a matrix times one value reads column 0
        // each time.
        const ExprColumnT& ca = a->deps[a->deps.size() == 1 ? 0 : d];
        const ExprColumnT& cb = b->deps[b->deps.size() == 1 ? 0 : d];
        ColumnOp(op, out->deps[d], ca, cb, size_t(shape.points));
    }
    return out;
}

ExprValueP ExprUnary(OpE op, const ExprValueP& a) {
    auto out = ExprShell(*a);
    for (const ExprColumnT& c : a->deps) {
        ExprColumnT r;
        if (op == OpE::Not) {
            r.type = ExprTypeE::Boolean;
            r.num.resize(c.size());
            for (size_t i = 0; i < r.num.size(); ++i)
                r.num[i] = Truth(c, i) ? 0.0 : 1.0;
        } else {
            if (c.type == ExprTypeE::String) ExprThrow("cannot negate a string");
            r.type = c.type == ExprTypeE::Complex ? ExprTypeE::Complex
                     : Integral(c.type)           ? ExprTypeE::Integer
                                                  : ExprTypeE::Real;
            // Counts doubles, not points: a complex column has two per point and both change sign,
            // so 3 + 4i becomes -3 - 4i.
            r.num.resize(c.num.size());
            for (size_t i = 0; i < r.num.size(); ++i)
                r.num[i] = -c.num[i];
        }
        out->deps.push_back(std::move(r));
    }
    return out;
}

bool ExprScalarTruth(const ExprDataC& v) {
    // Also refuses a value with no points, so reading element 0 below is valid.
    if (v.Points() != 1 || v.deps.size() != 1)
        ExprThrow("a condition of several points needs values of the same shape");
    return Truth(v.Dep(), 0);
}

ExprValueP ExprSelect(const ExprValueP& c, const ExprValueP& a, const ExprValueP& b) {
    // Every pair must fit; the largest operand gives the result its sweep.
    ExprCommonShape(*a, *b);
    // Called for its exception alone; the shape it returns is not needed.
    ExprCommonShape(*c, *a);
    const ExprShapeT shape = ExprCommonShape(*c, *b);
    const ExprDataC* model = shape.model;
    // The shape of c and b leaves a out. With c of 101 points, a of 101 points by 4 dependents and
    // b single, the start is c with 101 elements, and a replaces it with 404. The loop variable is
    // a temporary shared pointer, but the parameters keep the value behind model alive.
    for (const ExprValueP& v : {c, a, b})
        if (v->Points() * int64_t(v->deps.size()) > model->Points() * int64_t(model->deps.size()))
            model = v.get();
    auto out = ExprShell(*model);
    const size_t deps = model->deps.size();
    const size_t n = size_t(model->Points());
    out->depNames.resize(deps);
    for (size_t d = 0; d < deps; ++d) {
        const ExprColumnT& cc = c->deps[c->deps.size() == 1 ? 0 : d];
        const ExprColumnT& ca = a->deps[a->deps.size() == 1 ? 0 : d];
        const ExprColumnT& cb = b->deps[b->deps.size() == 1 ? 0 : d];
        // Checked per column before any point is chosen, so a mixture fails even if the condition
        // would only ever pick one branch.
        if ((ca.type == ExprTypeE::String) != (cb.type == ExprTypeE::String))
            ExprThrow("the two branches mix strings and numbers");
        ExprColumnT r;
        // Takes the later type in the enum's order, so an integer branch beside a real one gives a
        // Real column.
        r.type = std::max(ca.type, cb.type);
        r.Reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // Condition and branches step independently: condition 1, 0, 1 with a = 5 and b = 7,
            // 8, 9 gives 5, 8, 5.
            const ExprColumnT& from = Truth(cc, cc.size() > 1 ? i : 0) ? ca : cb;
            r.AppendFrom(from, from.size() > 1 ? i : 0);
        }
        out->deps.push_back(std::move(r));
    }
    return out;
}

double ExprScalarReal(const ExprValueP& v, const char* what) {
    // The null test comes first, so a missing value gets the same message as one of the wrong
    // shape.
    if (!v || v->Points() != 1 || v->deps.size() != 1 || !v->Dep().IsNumber())
        ExprThrow(std::string(what) + " must be a single number");
    return v->Dep().RealAt(0);
}

int64_t ExprScalarInteger(const ExprValueP& v, const char* what) {
    const double x = ExprScalarReal(v, what);
    // Nothing is rounded: 2.5 is refused. NaN fails the first test because it differs from itself,
    // and infinity fails the second. The limit lies just under 2^53, below which a double holds
    // every integer exactly, so the cast cannot overflow or lose digits.
    if (x != std::floor(x) || std::abs(x) > 9e15) ExprThrow(std::string(what) + " must be an integer");
    return int64_t(x);
}
