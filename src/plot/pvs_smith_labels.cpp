#include "plot/pvs_smith_labels.h"

#include "model/NumberFormatT.h"
#include "plot/pvs_smith_grid_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Stroke-font digits smaller than this many pixels run together on the screen.
constexpr int32_t kLegiblePixels = 11;

struct RowValueT {
    double value;
    bool applies;
};

// The circle label of r with neighbour n (steps: fits between this circle's far point and the
// neighbour's, inside the display; the mirrored circle's label when zoomed out).
void circleLabel(std::vector<PVsmithLabelT>& out, double r, double n, double rho, const PVsmithTextMetricsT& m,
                 bool admittance) {
    if (!(r + 1 > 1e-7)) return;
    const double e = 2 / (r + 1);
    if (e > rho + 1) return;
    const double w = m.CharWidth();
    double tw = 0, t = 0;
    StringC text = FormatSmithLabel(r, rho);
    m.Size(text, tw, t);
    const double far = n + 1 > 1e-7 ? 2 / (n + 1) : 0;
    if (t < std::abs(far - e) && t < rho + 1 - e && e > 1 - rho) {
        if (admittance) out.push_back({text, e - 1, -w, -kPi / 2});
        else out.push_back({text, 1 - e, w, kPi / 2});
    }
    if (rho > 1.01) {
        StringC mirrored = FormatSmithLabel(-2 - r, rho);
        double tw2 = 0, t2 = 0;
        m.Size(mirrored, tw2, t2);
        if (t2 < rho - 1 - e) {
            if (admittance) out.push_back({mirrored, -1 - e, w, kPi / 2});
            else out.push_back({mirrored, 1 + e, -w, -kPi / 2});
        }
    }
}

// Where the arc x > 0 meets the display circle on the side away from Gamma = 1, and the arc's
// tangent there; false when the arc misses the display.
bool arcAnchor(double x, double rho, double& u, double& v, double& tangent) {
    if (std::abs(x) < 1e-7) return false;
    const double R = 1 / std::abs(x);
    const double f = std::sqrt(1 + R * R);
    if (!(R + rho > f && f + rho - R > -1e-4)) return false;
    const double phi = std::atan(R);
    double alpha = kPi;
    if (!(rho >= f + R || rho <= R - f)) alpha = std::acos(std::clamp((f * f + R * R - rho * rho) / (2 * R * f), -1.0, 1.0));
    const double psi = phi - alpha;
    u = 1 - R * std::cos(psi);
    v = R - R * std::sin(psi);
    tangent = psi + kPi / 2;
    return true;
}

bool inside(double u, double v, double rho) {
    return u * u + v * v <= rho * rho;
}

// Places the text of an arc label at an anchor on the display circle: it runs along the tangent and
// lies inside the circle, nudged inwards a quarter of its height at a time, dropped after four steps.
bool placeArcLabel(PVsmithLabelT& label, double au, double av, double tangent, double nu, double nv, bool haveNeighbour,
                   double rho, const PVsmithTextMetricsT& m) {
    double tw = 0, t = 0;
    m.Size(label.text, tw, t);
    const double w = m.CharWidth();
    // A readable angle: the text never runs upside down.
    double angle = std::remainder(tangent, 2 * kPi);
    if (angle > kPi / 2) angle -= kPi;
    if (angle <= -kPi / 2) angle += kPi;
    const double du = std::cos(angle), dv = std::sin(angle);
    const double len = std::hypot(au, av);
    if (!(len > 0)) return false;
    const double iu = -au / len, iv = -av / len;
    // Near the real axis the arcs crowd: the label must clear the neighbour's by its own height.
    if (std::abs(angle) < 0.1 && haveNeighbour && std::hypot(au - nu, av - nv) < t) return false;
    // Start one character inside the circle; text running outwards ends there instead.
    const bool runsInwards = du * iu + dv * iv >= 0;
    double pu = au + iu * w, pv = av + iv * w;
    if (!runsInwards) pu -= du * tw, pv -= dv * tw;
    const double nuu = -dv, nvv = du;
    for (int step = 0; step <= 4; ++step) {
        const double cu[4] = {pu, pu + du * tw, pu + nuu * t, pu + du * tw + nuu * t};
        const double cv[4] = {pv, pv + dv * tw, pv + nvv * t, pv + dv * tw + nvv * t};
        bool ok = true;
        for (int k = 0; k < 4; ++k)
            ok = ok && inside(cu[k], cv[k], rho);
        if (ok) {
            label.u = pu;
            label.v = pv;
            label.angle = angle;
            return true;
        }
        pu += iu * t / 4;
        pv += iv * t / 4;
    }
    return false;
}

void arcLabel(std::vector<PVsmithLabelT>& out, double x, double n, double rho, const PVsmithTextMetricsT& m,
              bool admittance) {
    double au = 0, av = 0, tangent = 0;
    if (!arcAnchor(x, rho, au, av, tangent)) return;
    double nu = 0, nv = 0, nt = 0;
    const bool haveNeighbour = arcAnchor(n, rho, nu, nv, nt);
    const StringC text = FormatSmithLabel(std::abs(x), rho);
    const double s = admittance ? -1.0 : 1.0;
    // The upper label, then the lower one ("-" and mirrored about the real axis).
    for (int lower = 0; lower < 2; ++lower) {
        const double vs = lower ? -1.0 : 1.0;
        PVsmithLabelT label{lower ? StringC("-") + text : text, 0, 0, 0};
        // Mirroring u (admittance) or v (lower arc) turns the tangent's direction accordingly.
        double tu = std::cos(tangent) * s, tv = std::sin(tangent) * vs;
        if (placeArcLabel(label, s * au, vs * av, std::atan2(tv, tu), s * nu, vs * nv, haveNeighbour, rho, m))
            out.push_back(label);
    }
}

// The box a label covers: from its anchor along its angle by its width and up by its height, and a
// quarter of its height round it. Boxes that merely touched let the strokes of two labels run into one
// another (the pen is drawn outside the measured box), which on a small chart read as one number.
struct QuadT {
    double u[4], v[4];
};

QuadT boxOf(const PVsmithLabelT& l, const PVsmithTextMetricsT& m) {
    double w = 0, h = 0;
    m.Size(l.text, w, h);
    const double g = h / 4;
    const double du = std::cos(l.angle), dv = std::sin(l.angle);
    const double along[4] = {-g, w + g, w + g, -g}, up[4] = {-g, -g, h + g, h + g};
    QuadT q;
    for (int k = 0; k < 4; ++k) {
        q.u[k] = l.u + du * along[k] - dv * up[k];
        q.v[k] = l.v + dv * along[k] + du * up[k];
    }
    return q;
}

// Two boxes overlap unless an edge normal of one of them separates them (touching is no overlap).
bool overlap(const QuadT& a, const QuadT& b) {
    for (const QuadT* q : {&a, &b})
        for (int k = 0; k < 4; ++k) {
            const double nu = q->v[k] - q->v[(k + 1) % 4], nv = q->u[(k + 1) % 4] - q->u[k];
            double amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
            for (int i = 0; i < 4; ++i) {
                const double pa = a.u[i] * nu + a.v[i] * nv, pb = b.u[i] * nu + b.v[i] * nv;
                amin = std::min(amin, pa), amax = std::max(amax, pa);
                bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
            }
            if (amax <= bmin || bmax <= amin) return false;
        }
    return true;
}

// Keeps each label that covers none kept before it (those of `placed` first) and none of the obstacles.
std::vector<PVsmithLabelT> keepApart(const std::vector<PVsmithLabelT>& labels, const std::vector<PVsmithLabelT>& placed,
                                     const PVsmithTextMetricsT& m, std::vector<QuadT> taken = {}) {
    for (const PVsmithLabelT& l : placed)
        taken.push_back(boxOf(l, m));
    std::vector<PVsmithLabelT> out;
    for (const PVsmithLabelT& l : labels) {
        const QuadT q = boxOf(l, m);
        if (std::any_of(taken.begin(), taken.end(), [&](const QuadT& t) { return overlap(q, t); })) continue;
        taken.push_back(q);
        out.push_back(l);
    }
    return out;
}

} // namespace

int32_t pvs_smith_label_size(int32_t stored, double unitsPerPixel) {
    if (!(unitsPerPixel > 0) || !std::isfinite(unitsPerPixel)) return stored;
    const double floor = std::ceil(kLegiblePixels * unitsPerPixel);
    return floor > stored ? int32_t(std::min(floor, 1e9)) : stored;
}

StringC FormatSmithLabel(double value, double rho) {
    NumberFormatT format;
    format.type = pvsFormatAutomatic;
    if (std::abs(value) >= 9.0) format.digits = 0;
    else if (rho > 1.01) format.digits = int32_t(std::floor(std::log10(rho))) + 1;
    else format.digits = 1;
    return formatRealValue(value, format, StringC(""));
}

std::vector<PVsmithLabelT> pvs_smith_circle_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                   bool admittance) {
    std::vector<PVsmithLabelT> out;
    if (density < 3 || density > 6) return out;
    const bool fine = density == 6;
    if (rho > 1) {
        std::vector<double> rows;
        double v = 0, e = 0;
        for (int pos = 0; NextResistanceRow(rho, pos, fine, v, e);)
            rows.push_back(v);
        for (size_t i = 0; i < rows.size(); ++i)
            circleLabel(out, rows[i], i + 1 < rows.size() ? rows[i + 1] : 0.0, rho, m, admittance);
    }
    if (density == 4) return out;
    const PVsmithTableT t = pvs_smith_static_circles();
    const size_t first = fine ? 0 : 20, last = fine ? 19 : 26;
    bool seen = false;
    for (size_t i = first; i <= last; ++i) {
        if (!pvs_smith_row_applies(t.rows[i], rho)) continue;
        if (!seen) circleLabel(out, t.rows[i].value, 0, rho, m, admittance);
        else if (pvs_smith_row_applies(t.rows[i - 1], rho)) circleLabel(out, t.rows[i].value, t.rows[i - 1].value, rho, m, admittance);
        seen = true;
    }
    return out;
}

std::vector<PVsmithLabelT> pvs_smith_arc_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                bool admittance) {
    std::vector<PVsmithLabelT> out;
    if (density < 3 || density > 6) return out;
    if (density != 6 && rho > 1) {
        double v = 0, e = 0, previous = 0;
        bool first = true;
        for (int pos = 0; NextReactanceRow(rho, pos, v, e);) {
            arcLabel(out, v, first ? v / 1000 : previous, rho, m, admittance);
            previous = v;
            first = false;
        }
        return out;
    }
    if (density == 4) return out;
    const PVsmithTableT t = pvs_smith_static_arcs();
    const size_t first = density == 6 ? 0 : 20, last = density == 6 ? 19 : 26;
    for (size_t i = last; i > first; --i)
        arcLabel(out, t.rows[i].value, t.rows[i - 1].value, rho, m, admittance);
    arcLabel(out, t.rows[first].value, t.rows[first].value / 1000, rho, m, admittance);
    return out;
}

std::vector<PVsmithLabelT> pvs_smith_placed_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                   bool admittance, bool circles) {
    const std::vector<PVsmithLabelT> round = keepApart(pvs_smith_circle_labels(density, rho, m, admittance), {}, m);
    if (circles) return round;
    // The real axis is drawn over the whole diameter: an arc label near Gamma = 1, lying almost along it,
    // would be crossed by it.
    const double e = rho * 1e-9;
    const QuadT axis{{-rho, rho, rho, -rho}, {-e, -e, e, e}};
    return keepApart(pvs_smith_arc_labels(density, rho, m, admittance), round, m, {axis});
}
