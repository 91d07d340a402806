#include "plot/PVtickC.h"

#include "plot/PVaxisC.h"
#include "plot/PVplotUnits.h"
#include "plot/PVtickRange.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Log10 with the floor the log rule uses for values <= 0.
double logOrFloor(double v) {
    return v <= 0 ? -300.0 : std::log10(v);
}

double pow10(double exponent) {
    return std::pow(10.0, exponent);
}

// A tick count held within [lo, hi]; NaN counts as lo.
double holdCount(double n, double lo, double hi) {
    if (!(n >= lo)) return lo;
    return std::min(n, hi);
}

// The next entry of the decades-per-label sequence 1, 2, 4, 5, 10, 15, 20 ...
double nextDecadesPerLabel(double v) {
    if (v < 2) return 2;
    if (v < 4) return 4;
    return v + (v < 5 ? 1 : 5);
}

// Decimals of a fixed-point text up to its last non-zero digit.
int32_t fractionDigits(const std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos) return 0;
    size_t last = text.find_last_not_of('0');
    if (last == std::string::npos || last <= point) return 0;
    return int32_t(last - point);
}

// The value printed with `decimals` decimals; sized to fit whatever the value and the count.
std::string fixedText(double v, unsigned decimals) {
    const int n = std::snprintf(nullptr, 0, "%.*f", int(decimals), v);
    if (n <= 0) return std::string();
    std::string s(size_t(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", int(decimals), v);
    s.resize(size_t(n));
    return s;
}

// Bounds on the rule's decade walks; a well-formed range needs about ten steps.
constexpr int kMaxDecadeSteps = 1000;
constexpr int kMaxTickWalk = 1000000;

} // namespace

PVtickC::PVtickC()
    : tickLength_(pvs_draw_resolution() / 10), minorTickLength_(pvs_draw_resolution() / 20) {}

PVtickC& PVtickC::operator=(const PVtickC& o) {
    if (this == &o) return *this;
    GraphObjC::operator=(o);
    axis_ = o.axis_;
    tickLength_ = o.tickLength_;
    minorFraction_ = o.minorFraction_;
    mode_ = o.mode_;
    enabled_ = o.enabled_;
    start_ = o.start_;
    end_ = o.end_;
    orientation_ = o.orientation_;
    majorSpacing_ = o.majorSpacing_;
    minorSpacing_ = o.minorSpacing_;
    minorCount_ = o.minorCount_;
    rangeStart_ = o.rangeStart_;
    rangeEnd_ = o.rangeEnd_;
    minorTickLength_ = o.minorTickLength_;
    gridLength_ = o.gridLength_;
    step_ = o.step_;
    count_ = o.count_;
    lineType_ = o.lineType_;
    lineThickness_ = o.lineThickness_;
    return *this;
}

int PVtickC::Layout(PVaxisC* axis, const PVpointT& start, const PVpointT& end, int32_t orientation,
                    int32_t gridLength) {
    axis_ = axis;
    start_ = start;
    end_ = end;
    orientation_ = orientation;
    gridLength_ = gridLength;
    if (axis_) {
        SetColor(axis_->Color());
        lineThickness_ = axis_->LineThickness();
        lineType_ = axis_->AxisLineType();
    }
    ComputeTicks();
    return 1;
}

bool PVtickC::IsLogAxis() const {
    return axis_ && axis_->Logarithmic();
}

void PVtickC::ComputeTicks() {
    if (orientation_ == 1) {
        rangeStart_ = start_.x;
        rangeEnd_ = end_.x;
    } else if (orientation_ == 2 || orientation_ == 4) {
        rangeStart_ = start_.y;
        rangeEnd_ = end_.y;
    }
    if (!axis_ || rangeStart_ == rangeEnd_) return;
    if (axis_->DataMinimum() == axis_->DataMaximum() || axis_->Minimum() == axis_->Maximum()) return;
    if (axis_->Logarithmic())
        ComputeLogTicks();
    else
        ComputeLinearTicks();
}

void PVtickC::ComputeLogTicks() {
    PVaxisC& ax = *axis_;
    double g = 0;
    double h = 0;
    double step = 1;
    if (mode_ == kManual) {
        h = ax.Maximum() <= 0 ? 1e-299 : ax.Maximum();
        g = ax.Minimum();
        if (g <= 0) {
            g = 1e-300;
            step = pow10(-300);
        } else {
            step = pow10(std::floor(std::log10(g * 1.0000000000000009)));
        }
    } else {
        const double dmax = ax.DataMaximum();
        const double dmin = ax.DataMinimum();
        const double l = pow10(dmax <= 0 ? -299.0 : std::floor(std::log10(dmax * 1.1)));
        const double top = dmax <= 0 ? 1e-299 : dmax;
        // Data that end a rounding past a multiple (a sweep to 1E8 printed as 100000000.00000672) end
        // on it, not a whole multiple further. An end on a multiple, exactly or up to rounding, is no
        // further than it: the walks advance only past it.
        h = l;
        for (int k = 0; top - h > kTickSnap * l && k < kMaxDecadeSteps; ++k)
            h += l;
        const double m = pow10(dmin <= 0 ? -300.0 : std::floor(std::log10(dmin * 1.1)));
        const double bottom = dmin <= 0 ? 1e-300 : dmin;
        step = m;
        g = m;
        for (int k = 0; bottom - (g + m) > kTickSnap * m && k < kMaxDecadeSteps; ++k)
            g += m;
    }
    // An infinite or NaN end would make every later walk endless: keep to the range doubles can show.
    if (!std::isfinite(h)) h = 1e300;
    if (!std::isfinite(g)) g = 1e-300;
    if (!(std::isfinite(step) && step > 0)) step = pow10(std::floor(logOrFloor(g)));
    if (g >= h) {
        g = std::max(0.0, g);
        h = g <= DBL_MIN ? 1e-299 : 10 * g;
        step = 1.0;
    }

    // Decades per label: enough that labels lie at least a quarter inch apart.
    const PVpointT& s = ax.StartPoint();
    const PVpointT& e = ax.EndPoint();
    const double u = s.x == e.x ? std::fabs(double(e.y) - s.y) : std::fabs(double(e.x) - s.x);
    const int32_t quarter = pvs_draw_resolution() / 4;
    const double decades = std::ceil(std::fabs(logOrFloor(h) - logOrFloor(g)));
    double v = 1;
    if (quarter != 0 && u > 0) {
        for (int k = 0; k < 4 && decades > u * v / quarter; ++k)
            v = nextDecadesPerLabel(v);
        if (decades > u * v / quarter) {
            // Past 5 the sequence runs in fives: jump to the first multiple of 5 that fits.
            v = std::max(10.0, 5 * std::ceil(decades * quarter / u / 5));
            while (v > 10 && decades <= u * (v - 5) / quarter)
                v -= 5;
            while (decades > u * v / quarter)
                v += 5;
        }
    }

    rangeEnd_ = h;
    rangeStart_ = g;
    minorSpacing_ = 0;
    majorSpacing_ = v;
    step_ = step;
    minorCount_ = 0;
    double count;
    if (h <= 1e-300 || g < 1e-300)
        count = 2;
    else if (std::fabs(h / g) <= 10)
        count = std::fabs(h - g) / step + 1;
    else
        count = std::ceil((std::floor(std::log10(1.1 * h)) - std::floor(std::log10(1.1 * g))) / v) + 2;
    count_ = holdCount(count, 2, 50);
    ax.SetRange(g, h);
    ax.Transform().SetLogicalRange(g, std::fabs(h - g));
}

void PVtickC::ComputeLinearTicks() {
    double m = 1;
    double l = 0;
    switch (mode_) {
    case kFixedMinor:
        m = minorFraction_;
        break;
    case kProportionalMinor:
        m = std::fabs(axis_->Maximum() - axis_->Minimum()) * minorFraction_;
        break;
    case kAutomatic: {
        int32_t n = 0;
        ComputeAutomatic(m, n);
        l = MinorTicksFor(m);
        break;
    }
    case kManual:
        ComputeManual(m);
        l = MinorTicksFor(m);
        break;
    default:
        break;
    }
    minorSpacing_ = axis_->Transform().GetScale() * m / (l + 1);
    minorCount_ = l;
}

void PVtickC::ComputeManual(double& m) {
    PVaxisC& ax = *axis_;
    const double range = std::fabs(ax.Maximum() - ax.Minimum());
    ax.Transform().SetLogicalRange(ax.Minimum(), range);
    m = step_;
    if (!(m > 0) || !std::isfinite(m)) {
        // No usable step (0, negative, NaN or infinite): one per unit, ten ticks.
        m = 1;
        step_ = 1;
        count_ = 10;
    } else if (range / m > 50) {
        count_ = 51;
        m = range / 50;
        step_ = m;
    } else {
        count_ = holdCount(std::floor(range / m + 0.5) + 1, 2, 501);
    }
}

void PVtickC::ComputeAutomatic(double& m, int32_t& n) {
    PVaxisC& ax = *axis_;
    if (orientation_ == 1) {
        rangeStart_ = start_.x;
        rangeEnd_ = end_.x;
    } else if (orientation_ == 2 || orientation_ == 4) {
        // World y grows downward: this order makes the length positive.
        rangeStart_ = end_.y;
        rangeEnd_ = start_.y;
    }
    const double length = rangeEnd_ - rangeStart_;
    const int32_t wanted = std::max(2, pvs_saturate_int(length / 500));
    const PVtickRangeT page = niceTickRange(0, rangeStart_ < rangeEnd_ ? length : 1, wanted);

    const double dmin = ax.DataMinimum();
    const double dmax = ax.DataMaximum();
    double t = dmin;
    double o = dmax;
    if (ax.StringLabels()) {
        // One tick per string index.
        if (t >= o) o = t + 1;
        n = std::max(1, pvs_saturate_int(std::floor(std::fabs(o + 0.5 - t))));
    } else if (page.count < 2 || !(page.hi > page.lo)) {
        n = 2;
    } else {
        const PVtickRangeT r = niceTickRange(dmin, dmax, page.count);
        t = r.lo;
        o = r.hi;
        n = r.count;
        if (!std::isfinite(o) || !std::isfinite(t)) n = 9;
    }
    if (!std::isfinite(o)) o = 1e300;
    if (!std::isfinite(t)) t = -1e300;
    if (!std::isfinite(o - t)) {
        // Wider than doubles can hold: keep the span finite so the scale and the step stay usable.
        t = std::max(t, -1e300);
        o = std::min(o, 1e300);
    }
    if (n < 1) n = 1;
    ax.SetRange(t, o);
    ax.Transform().SetLogicalRange(t, std::fabs(o - t));
    m = (o - t) / n;
    if (o != 0 && std::fabs(m / o) <= 6.661338147750939e-16 && n > 2) {
        // A step too small to show at the magnitude of the values.
        n = 2;
        m = (o - t) / 2;
    }
    count_ = holdCount(double(n) + 1, 2, 501);
    step_ = m;
}

double PVtickC::MinorTicksFor(double m) {
    const double scale = axis_->Transform().GetScale();
    majorSpacing_ = scale * (m * 100) / 100;
    if (!(m > 0) || !std::isfinite(m)) return 0;
    const int32_t e = pvs_saturate_int(majorSpacing_ / 20 + 0.5);
    const double r = m / pow10(std::floor(std::log10(m)));
    if (r < 1.5 || r > 7) return e <= 20 ? 1 : e <= 50 ? 4 : 9;
    if (r < 3.5) return 1;
    return e >= 20 ? 4 : 0;
}

double PVtickC::GetTickValue(int32_t i) const {
    if (!axis_) return 0;
    const double maximum = axis_->Maximum();
    double r = axis_->Minimum();
    if (!IsLogAxis()) return std::min(maximum, r + i * step_);

    double a = step_;
    if (!(a > 0) || !std::isfinite(a)) return std::min(maximum, r);
    const bool decadeStart = std::floor(std::log10(r + a / 10)) != std::floor(std::log10(r - a / 10));
    if (i == 0 && decadeStart) return std::min(maximum, r);
    if (std::fabs(maximum / r) <= 10) {
        // Within about a decade: 1, 2, ... 9, 10, 20 ...
        for (int32_t k = 0; k < i && r < maximum; ++k) {
            const bool crosses = std::floor(std::log10(r + 1.01 * a)) > std::floor(std::log10(r));
            r += a;
            if (crosses) a *= 10;
        }
        return std::min(maximum, r);
    }
    if (maximum <= r) return std::min(maximum, r);
    int64_t k = decadeStart ? int64_t(i) - 1 : i;
    const double v = majorSpacing_;
    for (int guard = 0; maximum > r && guard < kMaxTickWalk; ++guard) {
        const double before = r;
        if (v > 1) {
            a *= pow10(v);
            r = a;
            if (--k < 0) break;
        } else if (std::floor(std::log10(r + 1.01 * a)) > std::floor(std::log10(r + a / 100))) {
            a *= 10;
            r = a;
            if (--k < 0) break;
        } else {
            r += a;
        }
        if (!(r > before)) break;
    }
    return std::min(maximum, r);
}

int PVtickC::NextTickValue(double* value, double* step, double limit, double decadesPerLabel,
                           int32_t* isMajor) const {
    *isMajor = 1;
    const double before = *value;
    if (!IsLogAxis()) {
        *value += step_;
    } else if (decadesPerLabel > 1) {
        *step *= pow10(decadesPerLabel);
        *value = *step;
    } else if (std::floor(std::log10(*value + 1.1 * *step)) > std::floor(std::log10(*value + *step / 10))) {
        *step *= 10;
        *value = *step;
    } else {
        *value += *step;
        *isMajor = 0;
    }
    // A walk that cannot advance (step 0, NaN, below the precision of the value) is over.
    if (!(*value > before) || std::isnan(limit)) return 1;
    if (*value > limit) return 1;
    if (std::fabs(limit) <= DBL_MIN && *value >= -DBL_MIN) return 1;
    if (limit > 0 && *value / limit >= 1.0000000000000009) return 1;
    if (limit < 0 && *value / limit < 0.9999999999999991) return 1;
    return 0;
}

void PVtickC::GetLabelDigits(int32_t* width, int32_t* digits, double scale) const {
    int32_t d = 0;
    if (step_ <= 0) {
        d = 300;
    } else {
        const double c = std::log10(std::fabs(step_ * scale * 1.01));
        // log10 of 0 is -infinity: as many decimals as a step of 0 would get.
        if (c < 0) d = c < -300 ? 300 : int32_t(std::ceil(std::fabs(c)));
    }
    if (axis_ && !axis_->Autoscale()) {
        const unsigned n = std::min(unsigned(axis_->NumberFormat().digits), 1021u);
        const double values[] = {scale * axis_->Maximum(), scale * axis_->Minimum(),
                                 (axis_->Minimum() + step_) * scale};
        for (double v : values)
            d = std::max(d, fractionDigits(fixedText(v, n)));
    }
    *digits = d;
    const double lo = axis_ ? std::fabs(scale * axis_->Minimum()) : 0;
    const double hi = axis_ ? std::fabs(scale * axis_->Maximum()) : 0;
    const double w = std::floor(std::fmax(1.0, std::fmax(logOrFloor(lo), logOrFloor(hi))) * 1.01);
    // log10 of an infinite or NaN value: no wider than the widest finite double.
    *width = w >= 0 ? (std::isfinite(w) && w < 400 ? int32_t(w) : 400) : 0;
}
