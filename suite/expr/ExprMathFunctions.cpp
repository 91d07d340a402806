// The core functions a user writes: magnitudes, phases, decibels, parts of complexes, elementary
// functions. Each runs one loop over every point of every dependent.
#include "expr/ExprFastLog.h"
#include "expr/ExprFunctions.h"

#include <cmath>

namespace {

using cplx = std::complex<double>;
constexpr double pi = 3.14159265358979323846;
// 10 / ln 10: decibels of a power from its natural logarithm. std::log is several times faster than
// std::log10 and as accurate, which matters over millions of points.
constexpr double dbPerNeper = 4.342944819032518;

const cplx* Complexes(const ExprColumnT& c) {
    return reinterpret_cast<const cplx*>(c.num.data());
}

void NeedNumbers(const ExprColumnT& c) {
    if (c.type == ExprTypeE::String) ExprThrow("needs numbers, not strings");
}

// Function results leave the attributes of their argument behind (the sweep keeps its own): a dB or a
// phase is no longer in the argument's unit, and the program takes over the attributes it knows to fit.
// Applies one function per column: fr to real (and integer, boolean) columns, fc to complex ones. R is
// double or cplx, the element type of the result.
template <class RR, class RC, class FR, class FC> ExprValueP Map(const ExprValueP& v, FR fr, FC fc) {
    auto out = ExprShell(*v);
    out->attrs.clear();
    for (const ExprColumnT& c : v->deps) {
        NeedNumbers(c);
        ExprColumnT r;
        const size_t n = c.size();
        if (c.type == ExprTypeE::Complex) {
            const cplx* p = Complexes(c);
            if constexpr (std::is_same_v<RC, double>) {
                r.type = ExprTypeE::Real;
                r.num.resize(n);
                for (size_t i = 0; i < n; ++i)
                    r.num[i] = fc(p[i]);
            } else {
                r.type = ExprTypeE::Complex;
                r.num.resize(2 * n);
                cplx* q = reinterpret_cast<cplx*>(r.num.data());
                for (size_t i = 0; i < n; ++i)
                    q[i] = fc(p[i]);
            }
        } else if constexpr (std::is_same_v<RR, double>) {
            r.type = ExprTypeE::Real;
            r.num.resize(n);
            for (size_t i = 0; i < n; ++i)
                r.num[i] = fr(c.num[i]);
        } else {
            r.type = ExprTypeE::Complex;
            r.num.resize(2 * n);
            cplx* q = reinterpret_cast<cplx*>(r.num.data());
            for (size_t i = 0; i < n; ++i)
                q[i] = fr(c.num[i]);
        }
        out->deps.push_back(std::move(r));
    }
    return out;
}

// Keeps integer columns integer (abs, mag, real of an integer sweep).
ExprValueP KeepIntegers(ExprValueP v, const ExprValueP& from) {
    auto out = std::const_pointer_cast<ExprDataC>(v);
    for (size_t d = 0; d < out->deps.size(); ++d)
        if (from->deps[d].type <= ExprTypeE::Integer && from->deps[d].type != ExprTypeE::Boolean)
            out->deps[d].type = ExprTypeE::Integer;
    return out;
}

template <class F> ExprValueP Elementary(ExprCallT& c, F f) {
    return Map<double, cplx>(
        c.Arg(0), [f](double x) { return f(x); }, [f](cplx z) { return f(z); });
}

// scale * ln(|x|^2) + offset per point: the decibel functions, in whole-array loops.
ExprValueP ScaledLogPower(const ExprValueP& v, double scale, double offset) {
    auto out = ExprShell(*v);
    out->attrs.clear();
    for (const ExprColumnT& c : v->deps) {
        NeedNumbers(c);
        ExprColumnT r;
        const size_t n = c.size();
        r.num.resize(n);
        if (c.type == ExprTypeE::Complex) {
            ExprScaledLogNorm(c.num.data(), r.num.data(), n, scale, offset);
        } else {
            for (size_t i = 0; i < n; ++i)
                r.num[i] = std::abs(c.num[i]);
            ExprScaledLog(r.num.data(), r.num.data(), n, 2.0 * scale, offset);
        }
        out->deps.push_back(std::move(r));
    }
    return out;
}

ExprValueP Db(ExprCallT& c) {
    return ScaledLogPower(c.Arg(0), dbPerNeper, 0.0);
}

ExprValueP Dbm(ExprCallT& c) {
    const double z = c.Given(1) ? ExprScalarReal(c.args[1], "the reference impedance") : 50.0;
    if (!(z > 0)) ExprThrow("the reference impedance must be above 0");
    // Peak voltage into z: P = |v|^2 / (2 z), in dB relative to 1 mW.
    return ScaledLogPower(c.Arg(0), dbPerNeper, 30.0 - 10.0 * std::log10(2.0 * z));
}

ExprValueP Mag(ExprCallT& c) {
    return KeepIntegers(
        Map<double, double>(
            c.Arg(0), [](double x) { return std::abs(x); }, [](cplx z) { return std::abs(z); }),
        c.Arg(0));
}

ExprValueP Phase(ExprCallT& c) {
    return Map<double, double>(
        c.Arg(0), [](double x) { return x < 0 ? 180.0 : 0.0; },
        [](cplx z) { return std::arg(z) * 180.0 / pi; });
}

ExprValueP PhaseRad(ExprCallT& c) {
    return Map<double, double>(
        c.Arg(0), [](double x) { return x < 0 ? pi : 0.0; }, [](cplx z) { return std::arg(z); });
}

ExprValueP Real(ExprCallT& c) {
    return KeepIntegers(Map<double, double>(
                            c.Arg(0), [](double x) { return x; }, [](cplx z) { return z.real(); }),
                        c.Arg(0));
}

ExprValueP Imag(ExprCallT& c) {
    return Map<double, double>(
        c.Arg(0), [](double) { return 0.0; }, [](cplx z) { return z.imag(); });
}

ExprValueP Conj(ExprCallT& c) {
    return Map<double, cplx>(
        c.Arg(0), [](double x) { return x; }, [](cplx z) { return std::conj(z); });
}

ExprValueP Sqrt(ExprCallT& c) {
    const ExprValueP& v = c.Arg(0);
    bool negative = false;
    for (const ExprColumnT& col : v->deps)
        if (col.type != ExprTypeE::Complex && col.type != ExprTypeE::String)
            for (double x : col.num)
                negative = negative || x < 0;
    // The root of a negative real is imaginary, not NaN.
    if (negative)
        return Map<cplx, cplx>(
            v, [](double x) { return std::sqrt(cplx(x, 0.0)); }, [](cplx z) { return std::sqrt(z); });
    return Map<double, cplx>(
        v, [](double x) { return std::sqrt(x); }, [](cplx z) { return std::sqrt(z); });
}

ExprValueP Deg(ExprCallT& c) {
    return Map<double, cplx>(
        c.Arg(0), [](double x) { return x * 180.0 / pi; }, [](cplx z) { return z * (180.0 / pi); });
}

ExprValueP Rad(ExprCallT& c) {
    return Map<double, cplx>(
        c.Arg(0), [](double x) { return x * pi / 180.0; }, [](cplx z) { return z * (pi / 180.0); });
}

ExprValueP Atan2(ExprCallT& c) {
    const ExprValueP& y = c.Arg(0);
    const ExprValueP& x = c.Arg(1);
    const ExprShapeT shape = ExprCommonShape(*y, *x);
    auto out = ExprShell(shape);
    out->attrs.clear();
    for (size_t d = 0; d < shape.deps; ++d) {
        const ExprColumnT& cy = y->deps[y->deps.size() == 1 ? 0 : d];
        const ExprColumnT& cx = x->deps[x->deps.size() == 1 ? 0 : d];
        if (cy.type >= ExprTypeE::Complex || cx.type >= ExprTypeE::Complex) ExprThrow("needs real numbers");
        ExprColumnT r;
        r.num.resize(size_t(shape.points));
        for (size_t i = 0; i < r.num.size(); ++i)
            r.num[i] = std::atan2(cy.num[cy.size() > 1 ? i : 0], cx.num[cx.size() > 1 ? i : 0]);
        out->deps.push_back(std::move(r));
    }
    return out;
}

// Input impedance of a reflection coefficient g against the reference z0: z0 (1 + g) / (1 - g).
ExprValueP Zin(ExprCallT& c) {
    const ExprValueP& g = c.Arg(0);
    const ExprValueP z0 = c.Given(1) ? c.args[1] : ExprMakeReal(50.0);
    const ExprValueP one = ExprMakeReal(1.0);
    ExprValueP z = ExprBinary(
        zsl::OpE::Mul, z0,
        ExprBinary(zsl::OpE::Div, ExprBinary(zsl::OpE::Add, one, g), ExprBinary(zsl::OpE::Sub, one, g)));
    auto out = std::const_pointer_cast<ExprDataC>(z);
    out->attrs.clear();
    return out;
}

const ExprFunctionRowT mathRows[] = {
    {"dB", 1, 1, Db},
    {"dBm", 1, 2, Dbm},
    {"mag", 1, 1, Mag},
    {"abs", 1, 1, Mag},
    {"phase", 1, 1, Phase},
    {"phaserad", 1, 1, PhaseRad},
    {"real", 1, 1, Real},
    {"imag", 1, 1, Imag},
    {"conj", 1, 1, Conj},
    {"sqrt", 1, 1, Sqrt},
    {"exp", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::exp(x); }); }},
    {"log", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::log(x); }); }},
    {"log10", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::log10(x); }); }},
    {"sin", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::sin(x); }); }},
    {"cos", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::cos(x); }); }},
    {"tan", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::tan(x); }); }},
    {"atan", 1, 1, [](ExprCallT& c) { return Elementary(c, [](auto x) { return std::atan(x); }); }},
    {"atan2", 2, 2, Atan2},
    {"deg", 1, 1, Deg},
    {"rad", 1, 1, Rad},
    {"zin", 1, 2, Zin},
};

} // namespace

void ExprRegisterMathFunctions() {
    ExprRegisterFunctions(mathRows, std::size(mathRows));
}
