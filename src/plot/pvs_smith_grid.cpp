#include "plot/pvs_smith_grid.h"

#include "plot/pvs_smith_grid_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNoStop = 1e100;
constexpr double kArcNoStop = 10000;
constexpr double kTiny = 1e-7;

void addStatic(std::vector<PVsmithCurveT>& out, PVsmithFamilyE family, const PVsmithTableT& t, size_t first,
               size_t last, double rho) {
    for (size_t i = first; i <= last && i < t.count; ++i)
        if (pvs_smith_row_applies(t.rows[i], rho)) out.push_back({family, t.rows[i].value, t.rows[i].end});
}

struct IntervalT {
    double lo, hi;
};

// Intersects [lo, hi] with a set given as up to two intervals.
void clipInto(std::vector<IntervalT>& out, double lo, double hi, const std::vector<IntervalT>& visible) {
    for (const IntervalT& v : visible) {
        const double a = std::max(lo, v.lo);
        const double b = std::min(hi, v.hi);
        if (b > a) out.push_back({a, b});
    }
}

// A grid deep inside the unit circle: the tables hold no value near enough to the centre to cross a small
// disc, so a view zoomed in there would show the trace on an empty chart. Below this many curves of a
// family in the disc, the family gets evenly stepped values across what the disc shows.
constexpr size_t kFewCurves = 4;
constexpr double kCurvesAcross = 8;

double niceStepBelow(double span) {
    const double p = std::pow(10.0, std::floor(std::log10(span)));
    const double f = span / p;
    return (f >= 5 ? 5 : f >= 2 ? 2 : 1) * p;
}

template <typename Pieces>
size_t shownCount(const std::vector<PVsmithCurveT>& curves, double rho, Pieces pieces) {
    size_t n = 0;
    for (const PVsmithCurveT& c : curves)
        if (!pieces(c.value, c.end, rho).empty()) ++n;
    return n;
}

// Adds the values k * step in (lo, hi) that no curve of the list already has.
void addStepped(std::vector<PVsmithCurveT>& out, PVsmithFamilyE family, double lo, double hi, double end) {
    if (!(hi > lo) || !std::isfinite(hi - lo)) return;
    const double step = niceStepBelow((hi - lo) / kCurvesAcross);
    if (!(step > 0)) return;
    const std::vector<PVsmithCurveT> had = out;
    for (double k = std::ceil(lo / step); k * step < hi; ++k) {
        const double v = k * step;
        if (v <= lo || std::abs(v) < kTiny) continue;
        const bool known = std::any_of(had.begin(), had.end(),
                                       [&](const PVsmithCurveT& c) { return std::abs(c.value - v) < step / 100; });
        if (!known) out.push_back({family, v, end});
    }
}

} // namespace

std::vector<PVsmithCurveT> pvs_smith_circles(int density, double rho) {
    std::vector<PVsmithCurveT> out = pvs_smith_table_circles(density, rho);
    if (density >= 3 && rho > 0 && rho < 1 && shownCount(out, rho, pvs_smith_circle_pieces) < kFewCurves)
        addStepped(out, PVsmithFamilyE::Circle, (1 - rho) / (1 + rho), (1 + rho) / (1 - rho), kNoStop);
    return out;
}

std::vector<PVsmithCurveT> pvs_smith_arcs(int density, double rho) {
    std::vector<PVsmithCurveT> out = pvs_smith_table_arcs(density, rho);
    // Arcs come in pairs +-x: the positive values are listed.
    if (density >= 3 && rho > 0 && rho < 1 && shownCount(out, rho, pvs_smith_arc_row) < kFewCurves / 2)
        addStepped(out, PVsmithFamilyE::Arc, 0, 2 * rho / ((1 - rho) * (1 + rho)), kArcNoStop);
    return out;
}

std::vector<PVsmithCurveT> pvs_smith_table_circles(int density, double rho) {
    std::vector<PVsmithCurveT> out;
    const auto C = PVsmithFamilyE::Circle;
    switch (density) {
    case 1:
        out.push_back({C, rho > 2 ? (1 - rho) / (rho + 1) : 1.0, kNoStop});
        break;
    case 2:
        out.push_back({C, 0.0, kNoStop});
        out.push_back({C, 1.0, kNoStop});
        // (rho + 2)/(2 - rho) grows without bound towards rho = 2; from there on the other form holds.
        out.push_back({C, rho >= 2 ? (1 - rho) / (rho + 1) : (rho + 2) / (2 - rho), kNoStop});
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        const bool fine = density == 6;
        double v = 0, e = 0;
        for (int pos = 0; NextResistanceRow(rho, pos, fine, v, e);)
            out.push_back({C, v, e});
        if (density == 6) addStatic(out, C, pvs_smith_static_circles(), 0, 19, rho);
        if (density == 3 || density == 5) addStatic(out, C, pvs_smith_static_circles(), 20, 26, rho);
        break;
    }
    default:
        break;
    }
    return out;
}

std::vector<PVsmithCurveT> pvs_smith_table_arcs(int density, double rho) {
    std::vector<PVsmithCurveT> out;
    const auto A = PVsmithFamilyE::Arc;
    switch (density) {
    case 1:
        out.push_back({A, rho < 2 ? 1 / rho : 2 / rho, kArcNoStop});
        break;
    case 2:
        out.push_back({A, 1 / rho, kArcNoStop});
        out.push_back({A, 2 / rho, kArcNoStop});
        out.push_back({A, rho < 2 ? 0.5 / rho : 4 / rho, kArcNoStop});
        break;
    case 3:
    case 4:
    case 5:
        if (rho > 1) {
            double v = 0, e = 0;
            for (int pos = 0; NextReactanceRow(rho, pos, v, e);)
                out.push_back({A, v, e});
        } else if (density != 4) {
            addStatic(out, A, pvs_smith_static_arcs(), 20, 26, rho);
        }
        break;
    case 6:
        addStatic(out, A, pvs_smith_static_arcs(), 0, 19, rho);
        break;
    default:
        break;
    }
    return out;
}

std::vector<PVsmithPieceT> pvs_smith_circle_pieces(double r, double end, double rho) {
    std::vector<PVsmithPieceT> out;
    const double k = r + 1;
    if (std::abs(k) < kTiny || !(rho > 0) || !(end > 0)) return out;
    // |Gamma| <= rho  <=>  x^2 (1 - rho^2) <= Q with Q = rho^2 (r + 1)^2 - (r - 1)^2.
    const double rho2 = rho * rho;
    const double q = rho2 * k * k - (r - 1) * (r - 1);
    const double big = std::numeric_limits<double>::infinity();
    std::vector<IntervalT> visible;
    if (rho2 < 1) {
        if (q >= 0) {
            const double a = std::sqrt(q / (1 - rho2));
            visible.push_back({-a, a});
        }
    } else if (rho2 == 1) {
        if (q >= 0) visible.push_back({-big, big});
    } else if (q >= 0) {
        visible.push_back({-big, big});
    } else {
        const double b = std::sqrt(-q / (rho2 - 1));
        visible.push_back({-big, -b});
        visible.push_back({b, big});
    }
    std::vector<IntervalT> pieces;
    clipInto(pieces, -end, end, visible);
    // Along the circle the angle about the centre is psi0 - 2 atan(x / (r + 1)).
    const double R = 1 / k;
    const double c = 1 - R;
    const double psi0 = k > 0 ? kPi : 0.0;
    for (const IntervalT& p : pieces) {
        const double a0 = psi0 - 2 * std::atan(p.lo / k);
        const double a1 = psi0 - 2 * std::atan(p.hi / k);
        const double radius = std::abs(R);
        out.push_back({c, 0, c + radius * std::cos(a0), radius * std::sin(a0), a1 - a0, radius, p.lo, p.hi});
    }
    return out;
}

std::vector<PVsmithPieceT> pvs_smith_arc_pieces(double x, double end, double rho) {
    std::vector<PVsmithPieceT> out;
    if (std::abs(x) < kTiny || !(rho > 0) || !(end > -1)) return out;
    // Walked by s = r + 1, which stays exact near r = -1 where a deep zoom looks:
    // |Gamma| <= rho  <=>  a s^2 + 4 s + (a x^2 - 4) >= 0 with a = rho^2 - 1.
    const double a = (rho - 1) * (rho + 1);
    const double big = std::numeric_limits<double>::infinity();
    std::vector<IntervalT> visible;
    // A quarter of the discriminant, in a form without cancellation.
    const double d = 4 * rho * rho - a * a * x * x;
    if (a == 0) {
        visible.push_back({1, big});
    } else if (d < 0) {
        if (a > 0) visible.push_back({-big, big});
    } else {
        const double s1 = (-2 - std::sqrt(d)) / a;
        const double s2 = (a * x * x - 4) / (a * s1);
        const double t1 = std::min(s1, s2), t2 = std::max(s1, s2);
        if (a > 0) {
            visible.push_back({-big, t1});
            visible.push_back({t2, big});
        } else {
            visible.push_back({t1, t2});
        }
    }
    std::vector<IntervalT> pieces;
    // The arc stops at the circle r = end and at its mirror r = -end - 2.
    clipInto(pieces, -end - 1, end + 1, visible);
    // Along the arc the angle about (1, 1/x) is sign(x) pi/2 + 2 atan(s / x).
    const double radius = 1 / std::abs(x);
    const double cv = 1 / x;
    const double base = x > 0 ? kPi / 2 : -kPi / 2;
    for (const IntervalT& p : pieces) {
        const double a0 = base + 2 * std::atan(p.lo / x);
        const double a1 = base + 2 * std::atan(p.hi / x);
        out.push_back(
            {1, cv, 1 + radius * std::cos(a0), cv + radius * std::sin(a0), a1 - a0, radius, p.lo - 1, p.hi - 1});
    }
    return out;
}

std::vector<PVsmithPieceT> pvs_smith_circle_row(double r, double end, double rho) {
    std::vector<PVsmithPieceT> out = pvs_smith_circle_pieces(r, end, rho);
    if (rho > 1.01) {
        const std::vector<PVsmithPieceT> m = pvs_smith_circle_pieces(-r - 2, end, rho);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

std::vector<PVsmithPieceT> pvs_smith_arc_row(double x, double end, double rho) {
    std::vector<PVsmithPieceT> out = pvs_smith_arc_pieces(x, end, rho);
    const std::vector<PVsmithPieceT> m = pvs_smith_arc_pieces(-x, end, rho);
    out.insert(out.end(), m.begin(), m.end());
    return out;
}
