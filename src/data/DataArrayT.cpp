// Typed arrays of equation data: layout by type, the read's finishing touches, extremes, ranges and texts.
#include "data/DataArrayT.h"

#include "expr/ExprAllocator.h"
#include "model/formatBitField.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

// Below this both parts of a complex count as zero, and a real part as no real part for the angle.
constexpr double kTiny = 1e-301;

double squaredMagnitude(const double* pair) {
    return pair[0] * pair[0] + pair[1] * pair[1];
}

// A result that is not finite becomes the largest or smallest double by its sign; NaN becomes 0.
double finiteOrClamped(double v) {
    if (std::isnan(v)) return 0;
    if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

StringC printed(const char* format, const StringC& a, const StringC& b, const StringC& c = StringC()) {
    // The formats here hold only "%s" directives; a part's own text is never scanned again.
    std::string out = format;
    size_t from = 0;
    for (const StringC* part : {&a, &b, &c}) {
        const size_t at = out.find("%s", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, part->str());
        from = at + part->str().size();
    }
    return StringC(std::move(out));
}

struct PolarT {
    double magnitude, angle;
};

// Magnitude and angle (radians or degrees); a vanishing real part gives exactly plus or minus 90 degrees.
PolarT polar(double re, double im, bool degrees) {
    double angle;
    if (std::fabs(re) < kTiny && std::fabs(im) >= kTiny)
        angle = im > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    else
        angle = std::atan2(im, re);
    return {std::hypot(re, im), degrees ? angle * 180.0 / std::numbers::pi : angle};
}

StringC formatComplex(double re, double im, const NumberFormatT& f, const StringC& extra) {
    const bool zero = std::fabs(re) < kTiny && std::fabs(im) < kTiny;
    auto num = [&f](double x) { return formatRealValue(x, f); };
    switch (f.complexForm) {
    case 0:
        return im >= 0 ? printed("%s + j%s%s", num(re), num(im), extra)
                       : printed("%s - j%s%s", num(re), num(-im), extra);
    case 2:
    case 4: {
        const PolarT p = polar(re, im, f.complexForm == 2);
        return zero ? printed("%s / %s%s", num(std::log10(0.0)), num(0), extra)
                    : printed("%s / %s%s", num(20.0 * std::log10(p.magnitude)), num(p.angle), extra);
    }
    case 5:
        return im >= 0 ? printed("complex(%s,%s)", num(re), num(im))
                       : printed("complex(%s,-%s)", num(re), num(-im));
    default: {
        const PolarT p = polar(re, im, f.complexForm != 3);
        return zero ? printed("%s / %s%s", num(0), num(0), extra)
                    : printed("%s / %s%s", num(p.magnitude), num(p.angle), extra);
    }
    }
}

} // namespace

size_t DataArrayT::ElementBytes(int32_t type) {
    switch (type) {
    case IndexE:
    case BoolE:
    case IntE:
        return sizeof(int32_t);
    case ComplexE:
        return 2 * sizeof(double);
    case StringE:
        return sizeof(StringC*);
    case WideE:
        return sizeof(uint8_t*);
    default:
        return sizeof(double);
    }
}

DataArrayT::DataArrayT(uint32_t n, int32_t t, int32_t width)
    : type(t), count(n), bitWidth(width),
      // Numbers are left unset: the read that follows writes every one, and a failed read drops the
      // array. Clearing them first would touch every page twice for the largest arrays of the program.
      own_(t == StringE || t == WideE ? new unsigned char[std::max<size_t>(1, size_t(n) * ElementBytes(t))]()
                                      : new unsigned char[std::max<size_t>(1, size_t(n) * ElementBytes(t))],
           std::default_delete<unsigned char[]>()),
      values_(own_.get()) {
    if (type == StringE)
        for (uint32_t i = 0; i < count; ++i)
            Strings()[i] = new StringC();
    if (type == WideE)
        for (uint32_t i = 0; i < count; ++i)
            Words()[i] = new uint8_t[WordBytes(bitWidth)]();
}

DataArrayT::DataArrayT(uint32_t n, int32_t width, std::shared_ptr<const void> owner, const double* values)
    : DataArrayT(n, RealE, width, std::move(owner), values) {}

DataArrayT::DataArrayT(uint32_t n, int32_t t, int32_t width, std::shared_ptr<const void> owner, const double* values)
    : type(t == ComplexE ? ComplexE : RealE), count(n), bitWidth(width), lender_(std::move(owner)),
      values_(reinterpret_cast<unsigned char*>(const_cast<double*>(values))) {
    // Points that are not finite numbers are marked as a read through cells marks them.
    if (type == ComplexE) {
        for (uint32_t i = 0; i < count; ++i)
            if (!std::isfinite(values[2 * size_t(i)]) || !std::isfinite(values[2 * size_t(i) + 1]))
                invalidPoints.push_back(int32_t(i));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) invalidPoints.push_back(int32_t(i));
}

DataArrayT::~DataArrayT() {
    if (type == StringE)
        for (uint32_t i = 0; i < count; ++i)
            delete Strings()[i];
    if (type == WideE)
        for (uint32_t i = 0; i < count; ++i)
            delete[] Words()[i];
}

void DataArrayT::FinishRead() {
    if (count == 0) return;
    if (type == RealE || type == ComplexE) ExprSettleBytes(values_, size_t(count) * ElementBytes(type));
    // Flags only where the server marked points: most arrays have none and keep no flag per point.
    for (int32_t i : invalidPoints)
        if (i >= 0 && uint32_t(i) < count) {
            if (pointFlags.empty()) pointFlags.assign(count, 0);
            pointFlags[size_t(i)] = 1;
        }
    if (type == IndexE) return;
    if (type != BoolE && type != IntE && type != RealE) {
        monotonic = 0;
        return;
    }
    const bool skip = !invalidPoints.empty();
    if (type == RealE && !skip) {
        // The common case, one tight pass: reals with no marked point.
        const double* v = Reals();
        if (std::adjacent_find(v, v + count, [](double a, double b) { return !(b > a); }) != v + count)
            monotonic = 0;
        return;
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (skip && IsFlagged(i)) continue;
        const bool rises = type == RealE ? Reals()[i + 1] > Reals()[i] : Ints()[i] < Ints()[i + 1];
        if (!rises) {
            monotonic = 0;
            return;
        }
    }
}

double DataArrayT::NumberAt(uint32_t i) const {
    switch (type) {
    case IndexE:
    case BoolE:
    case IntE:
        return Ints()[i];
    case RealE:
        return Reals()[i];
    case ComplexE:
        return squaredMagnitude(Reals() + 2 * size_t(i));
    default:
        return i;
    }
}

bool DataArrayT::FiniteAt(uint32_t i) const {
    if (type == RealE) return std::isfinite(Reals()[i]);
    if (type == ComplexE) return std::isfinite(Reals()[2 * size_t(i)]) && std::isfinite(Reals()[2 * size_t(i) + 1]);
    return true;
}

bool DataArrayT::Extreme(bool largest, double& out) const {
    const bool skip = !invalidPoints.empty();
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (skip && IsFlagged(i)) continue;
        // NaN and the infinities (0/0, a division by zero) have no place on an axis: ranges pass over them.
        if (!FiniteAt(i)) continue;
        const double v = NumberAt(i);
        if (!any || (largest ? v > out : v < out)) out = v;
        any = true;
    }
    if (any && type == ComplexE && out > 0) out = std::sqrt(out);
    return any;
}

double DataArrayT::GetMinPositive() const {
    if (type > ComplexE || type < IndexE) return 0;
    const bool skip = !invalidPoints.empty();
    double out = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if ((skip && pointFlags[i]) || !FiniteAt(i)) continue;
        const double v = NumberAt(i);
        if (v > 0 && (out == 0 || v < out)) out = v;
    }
    return type == ComplexE ? std::sqrt(out) : out;
}

bool DataArrayT::CacheRealExtremes() {
    if (type != RealE || !invalidPoints.empty()) return false;
    // Both extremes in one pass over the values, which do not change once read.
    const double* v = Reals();
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (uint32_t i = 0; i < count; ++i) {
        // NaN and the infinities have no place on an axis: ranges pass over them.
        const double x = v[i];
        if (!std::isfinite(x)) continue;
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    const bool any = lo <= hi;
    maxValue_ = any ? hi : 1;
    minValue_ = any ? lo : -1;
    maxCached_ = minCached_ = true;
    return true;
}

double DataArrayT::GetMax() {
    if (type == WideE) return 1;
    if (type > RealE && type != ComplexE) return invalidPoints.empty() ? double(count) - 1 : 1;
    if (!maxCached_ && CacheRealExtremes()) return maxValue_;
    if (!maxCached_) {
        double v = 0;
        maxValue_ = Extreme(true, v) ? finiteOrClamped(v) : 1;
        maxCached_ = true;
    }
    return maxValue_;
}

double DataArrayT::GetMin() {
    if (type > ComplexE || type < IndexE) return 0;
    if (!minCached_ && CacheRealExtremes()) return minValue_;
    if (!minCached_) {
        double v = 0;
        minValue_ = Extreme(false, v) ? finiteOrClamped(v) : (type == ComplexE ? 0 : -1);
        minCached_ = true;
    }
    return minValue_;
}

int64_t DataArrayT::FindRange(double low, double high, int64_t& first, int64_t& last) const {
    first = last = 0;
    if (count == 0 || type == WideE) return 0;
    // All points, from the ends alone, only where the values rise: a falling sweep's ends say nothing of
    // the points between.
    if (monotonic && low <= NumberAt(0) && high >= NumberAt(count - 1) && !IsFlagged(0) &&
        !IsFlagged(count - 1)) {
        last = int64_t(count) - 1;
        return count;
    }
    // Strictly rising reals without marked points (a sweep, as read): two bisections, so a zoomed
    // window of a long sweep costs a few reads instead of a pass over every point.
    if (type == RealE && monotonic && pointFlags.empty()) {
        const double* v = Reals();
        const double* b = std::lower_bound(v, v + count, low);
        const double* e = std::upper_bound(b, v + count, high);
        if (b >= e) return 0;
        first = b - v;
        last = (e - v) - 1;
        return last - first + 1;
    }
    int64_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const double v = NumberAt(i);
        if (IsFlagged(i) || v < low || v > high) continue;
        if (n == 0) first = i;
        last = i;
        ++n;
    }
    return n;
}

StringC DataArrayT::FormatValue(const NumberFormatT& given, uint32_t i, const StringC& extra) const {
    NumberFormatT f = given;
    if (f.type == pvsFormatAutomatic) {
        if (dispFormat != 0) f.type = dispFormat;
        if (formatDigits >= 0) f.digits = formatDigits;
    }
    if (i >= count) return StringC();
    if (IsFlagged(i)) {
        const bool nonFinite =
            (type == RealE && !std::isfinite(Reals()[i])) ||
            (type == ComplexE && (!std::isfinite(Reals()[2 * i]) || !std::isfinite(Reals()[2 * i + 1])));
        if (!nonFinite) return StringC("<invalid>");
    }
    switch (type) {
    case IndexE:
    case IntE:
        return formatIntegerValue(Ints()[i], f);
    case BoolE:
        return formatBooleanText(Ints()[i] != 0, f);
    case RealE:
        return formatRealValue(Reals()[i], f, extra);
    case ComplexE:
        return formatComplex(Reals()[2 * i], Reals()[2 * i + 1], f, extra);
    case StringE:
        return *Strings()[i];
    case WideE:
        return pvs_format_bit_field(Words()[i], bitWidth, f, numint >= 0 && numint < bitWidth, numint,
                                    arithType != 0);
    default:
        return StringC();
    }
}
