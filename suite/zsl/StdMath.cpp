// Standard words for numbers: abs, sqrt, exp, log, log10, sin, cos, tan, atan, atan2, floor, ceil, min, max,
// complex, real, imag.
#include "zsl/StdWords.h"
#include "zsl/ValueOps.h"

#include <cmath>

namespace zsl {

namespace {

// Implements the number words as natives that return a new value. RealFunction turns a plain
// function on doubles into a native, and the small wrappers below give it functions of exactly
// that signature. An argument outside a function's domain is not reported: the square root of -1
// comes back as NaN. Abs, Rounding and Part look at the kind first, the former two to keep
// integers as integers, and Abs and Part to take complex values, which ArgNumber refuses.
template <double (*F)(double)> AvalT* RealFunction() {
    double x;
    return ArgNumber(0, x) ? Return(AvalT::Real(F(x))) : nullptr;
}

double Sqrt(double x) {
    return std::sqrt(x);
}
double Exp(double x) {
    return std::exp(x);
}
double Log(double x) {
    return std::log(x);
}
double Log10(double x) {
    return std::log10(x);
}
double Sin(double x) {
    return std::sin(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Tan(double x) {
    return std::tan(x);
}
double Atan(double x) {
    return std::atan(x);
}

AvalT* Abs() {
    if (!ArgsAtLeast(1)) return nullptr;
    const AvalT& v = Arg(0);
    if (v.tag() == AvalT::IntegerE) {
        // The negation is done unsigned, where it wraps, because negating the smallest int64_t as
        // a signed value is undefined. So -5 gives 5, and the smallest value gives itself.
        uint64_t u = uint64_t(v.integer());
        return ReturnInteger(v.integer() < 0 ? int64_t(0 - u) : v.integer());
    }
    // The size of a complex value is its distance from zero: parts 3 and 4 give 5.0.
    if (v.tag() == AvalT::ComplexE)
        return Return(AvalT::Real(std::hypot(AsComplex(v)->re, AsComplex(v)->im)));
    double x;
    // Booleans arrive here too and come back as reals.
    return ArgNumber(0, x) ? Return(AvalT::Real(std::fabs(x))) : nullptr;
}

AvalT* Atan2() {
    double y, x;
    return ArgNumber(0, y) && ArgNumber(1, x) ? Return(AvalT::Real(std::atan2(y, x))) : nullptr;
}

// floor and ceil keep integers as they are and give integers for reals in range.
template <double (*F)(double)> AvalT* Rounding() {
    if (!ArgsAtLeast(1)) return nullptr;
    if (Arg(0).tag() == AvalT::IntegerE) return Return(Arg(0));
    double x;
    if (!ArgNumber(0, x)) return nullptr;
    double r = F(x);
    // Only a result that fits int64_t is cast: floor turns 2.5 into 2 and ceil turns it into 3,
    // while 1e19, an infinity or NaN stays a real.
    if (std::isfinite(r) && std::fabs(r) < 9.2e18) return ReturnInteger(int64_t(r));
    return Return(AvalT::Real(r));
}
double Floor(double x) {
    return std::floor(x);
}
double Ceil(double x) {
    return std::ceil(x);
}

template <bool Max> AvalT* Extreme() {
    if (!ArgsAtLeast(1)) return nullptr;
    int best = 0;
    // Starting at 0 compares the first argument with itself, so a lone argument that Order refuses
    // is reported too.
    for (int i = 0; i < ArgCount(); ++i) {
        AvalT out;
        std::string error;
        if (!Order(Max ? OpE::Gt : OpE::Lt, Arg(i), Arg(best), out, error)) {
            arun_parm_error(i, 304, "wrong type of parameter");
            return nullptr;
        }
        // The comparison is strict, so the earliest of equal arguments wins: for max of 2, 5, 5,
        // best moves from 0 to 1 and stays there.
        if (out.integer()) best = i;
    }
    return Return(Arg(best));
}

AvalT* Complex() {
    double re, im;
    return ArgNumber(0, re) && ArgNumber(1, im) ? Return(MakeComplex(re, im)) : nullptr;
}

template <bool Imag> AvalT* Part() {
    if (!ArgsAtLeast(1)) return nullptr;
    if (Arg(0).tag() == AvalT::ComplexE)
        return Return(AvalT::Real(Imag ? AsComplex(Arg(0))->im : AsComplex(Arg(0))->re));
    double x;
    // A plain number is its own real part and has the imaginary part 0.0.
    return ArgNumber(0, x) ? Return(AvalT::Real(Imag ? 0.0 : x)) : nullptr;
}

constexpr NativeRowT kMathWords[] = {
    {"abs", Abs},
    {"sqrt", RealFunction<Sqrt>},
    {"exp", RealFunction<Exp>},
    {"log", RealFunction<Log>},
    {"log10", RealFunction<Log10>},
    {"sin", RealFunction<Sin>},
    {"cos", RealFunction<Cos>},
    {"tan", RealFunction<Tan>},
    {"atan", RealFunction<Atan>},
    {"atan2", Atan2},
    {"floor", Rounding<Floor>},
    {"ceil", Rounding<Ceil>},
    {"min", Extreme<false>},
    {"max", Extreme<true>},
    {"complex", Complex},
    {"real", Part<false>},
    {"imag", Part<true>},
};

} // namespace

void RegisterMathWords(AvocC* voc) {
    DefineNatives(voc, kMathWords);
}

} // namespace zsl
