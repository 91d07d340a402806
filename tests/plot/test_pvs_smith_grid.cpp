// The Smith grid's decisions: which curves each density draws at a zoom, the row walkers over the zoom
// tables, and each curve's pieces clipped to the display disc and stopped at its end value.
#include "plot/pvs_smith_density.h"
#include "plot/pvs_smith_grid.h"
#include "plot/pvs_smith_grid_tables.h"
#include "plot/pvs_smith_labels.h"
#include "model/NumberFormatT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using C = std::complex<double>;
constexpr double kNone = 1e100;

std::vector<double> values(const std::vector<PVsmithCurveT>& curves) {
    std::vector<double> v;
    for (const PVsmithCurveT& c : curves)
        v.push_back(c.value);
    return v;
}

// Gamma of the impedance z.
C gammaOf(C z) {
    return (z - 1.0) / (z + 1.0);
}

C pointAt(const PVsmithPieceT& p, double sweepFraction) {
    const double a0 = std::atan2(p.sv - p.cv, p.su - p.cu);
    const double a = a0 + p.sweep * sweepFraction;
    return {p.cu + p.radius * std::cos(a), p.cv + p.radius * std::sin(a)};
}

// Every piece starts and ends at the impedance its from/to values name, on the curve, and lies inside
// the disc all along.
void expectPiecesSound(const std::vector<PVsmithPieceT>& pieces, bool circle, double value, double rho) {
    for (const PVsmithPieceT& p : pieces) {
        const C start = circle ? gammaOf({value, p.from}) : gammaOf({p.from, value});
        const C stop = circle ? gammaOf({value, p.to}) : gammaOf({p.to, value});
        const double tol = 1e-7 * std::max(1.0, p.radius);
        if (std::abs(p.from) < 1e50) { EXPECT_NEAR(std::abs(pointAt(p, 0) - start), 0, tol) << value; }
        if (std::abs(p.to) < 1e50) { EXPECT_NEAR(std::abs(pointAt(p, 1) - stop), 0, tol) << value; }
        for (int k = 0; k <= 16; ++k)
            EXPECT_LE(std::abs(pointAt(p, k / 16.0)), rho * (1 + 1e-9) + tol) << value << " at " << k;
    }
}

TEST(SmithGridCurves, AtTheUnitDiscTheFineGridDrawsTwentyCirclesAndArcsEachStoppingAtItsRowsEnd) {
    const std::vector<PVsmithCurveT> circles = pvs_smith_circles(6, 1.0);
    const std::vector<double> fine = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1,
                                      1.2, 1.4, 1.6, 1.8, 2,   3,   4,   5,   10,  20};
    EXPECT_EQ(values(circles), fine);
    EXPECT_EQ(values(pvs_smith_arcs(6, 1.0)), fine);
    // r = 0.1 stops at |x| = 1: two pieces (upper, lower) joined at the far point, or one through it.
    const std::vector<PVsmithPieceT> r01 = pvs_smith_circle_row(0.1, circles[0].end, 1.0);
    ASSERT_EQ(r01.size(), 1u);
    EXPECT_DOUBLE_EQ(r01[0].from, -1);
    EXPECT_DOUBLE_EQ(r01[0].to, 1);
    expectPiecesSound(r01, true, 0.1, 1.0);
    // x = 0.1 stops at r = 1 and ends on the outer circle (r = 0); so does -0.1.
    const std::vector<PVsmithPieceT> x01 = pvs_smith_arc_row(0.1, 1, 1.0);
    ASSERT_EQ(x01.size(), 2u);
    for (const PVsmithPieceT& p : x01) {
        EXPECT_DOUBLE_EQ(p.from, 0);
        EXPECT_DOUBLE_EQ(p.to, 1);
        EXPECT_NEAR(std::abs(pointAt(p, 0)), 1.0, 1e-12);
    }
    expectPiecesSound({x01[0]}, false, 0.1, 1.0);
    expectPiecesSound({x01[1]}, false, -0.1, 1.0);
}

TEST(SmithGridCurves, TheCoarseGridAndTheZoomedOutGridUseTheirTables) {
    const std::vector<double> coarse = {0.2, 0.5, 1, 2, 5, 10, 20};
    EXPECT_EQ(values(pvs_smith_circles(3, 1.0)), coarse);
    EXPECT_EQ(values(pvs_smith_arcs(3, 1.0)), coarse);
    // rho 5: the unit circle, the zoom circles, the coarse static circles; only the zoom arcs.
    EXPECT_EQ(values(pvs_smith_circles(5, 5.0)),
              (std::vector<double>{0, -0.8, -0.7, -0.6, -0.4, -0.2, 0.2, 0.5, 1, 2, 5, 10, 20}));
    EXPECT_EQ(values(pvs_smith_arcs(5, 5.0)),
              (std::vector<double>{0.2, 0.3, 0.4, 0.6, 0.8, 1, 1.2, 1.5, 2, 3, 5, 10, 20}));
    // Density 6 zoomed out: the fine zoom circles before the static ones; arcs stay static.
    EXPECT_EQ(pvs_smith_circles(6, 5.0).size(), 1u + 9u + 20u - 0u);
    EXPECT_EQ(values(pvs_smith_arcs(6, 5.0)).size(), 20u);
    // Density 4 at rho <= 1 draws nothing.
    EXPECT_TRUE(pvs_smith_circles(4, 1.0).empty());
    EXPECT_TRUE(pvs_smith_arcs(4, 1.0).empty());
}

TEST(SmithGridCurves, AtRho150TheSevenHighZoomRowsAreScaled) {
    const double rho = 150;
    const std::vector<PVsmithCurveT> circles = pvs_smith_circles(4, rho);
    ASSERT_EQ(circles.size(), 8u);
    EXPECT_EQ(circles[0], (PVsmithCurveT{PVsmithFamilyE::Circle, 0, kNone}));
    const double b[] = {10, 5, 3, 2, 1.5, 1, 0.5};
    const double e[] = {kNone, kNone, 10, 20, 4, 6, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(circles[i + 1].value, (b[i] - rho) / (b[i] + rho));
        EXPECT_DOUBLE_EQ(circles[i + 1].end, e[i] / rho);
    }
    const std::vector<PVsmithCurveT> arcs = pvs_smith_arcs(4, rho);
    ASSERT_EQ(arcs.size(), 7u);
    const double c[] = {1, 2, 3, 4, 6, 10, 20};
    const double a[] = {1.5, 3, 2, 10, 5, kNone, kNone};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(arcs[i].value, c[i] / rho);
        EXPECT_DOUBLE_EQ(arcs[i].end, (a[i] - rho) / (a[i] + rho));
    }
}

TEST(SmithGridCurves, TheLowDensitiesDrawTheirFewCurvesAndDensityTwoSurvivesRhoTwo) {
    EXPECT_EQ(values(pvs_smith_circles(1, 1.0)), std::vector<double>{1});
    EXPECT_EQ(values(pvs_smith_arcs(1, 1.0)), std::vector<double>{1});
    EXPECT_EQ(values(pvs_smith_circles(1, 3.0)), std::vector<double>{-0.5});
    EXPECT_EQ(values(pvs_smith_arcs(2, 1.0)), (std::vector<double>{1, 2, 0.5}));
    EXPECT_EQ(values(pvs_smith_circles(2, 1.0)), (std::vector<double>{0, 1, 3}));
    // Towards rho = 2 the third circle's r grows without bound; at 2 itself it takes the other form.
    const std::vector<PVsmithCurveT> at2 = pvs_smith_circles(2, 2.0);
    ASSERT_EQ(at2.size(), 3u);
    EXPECT_TRUE(std::isfinite(at2[2].value));
    EXPECT_DOUBLE_EQ(at2[2].value, -1.0 / 3);
    for (int d : {0, 7, -1}) {
        EXPECT_TRUE(pvs_smith_circles(d, 1.0).empty()) << d;
        EXPECT_TRUE(pvs_smith_arcs(d, 1.0).empty()) << d;
    }
}

TEST(SmithGridWalkers, AnswerTheUnitCircleFirstThenTheRowsWhoseWindowHoldsRho) {
    int pos = 0;
    double v = 0, e = 0;
    EXPECT_FALSE(NextResistanceRow(1.0, pos, false, v, e));
    pos = 0;
    ASSERT_TRUE(NextResistanceRow(12.0, pos, false, v, e));
    EXPECT_EQ(v, 0);
    std::vector<double> rows;
    while (NextResistanceRow(12.0, pos, false, v, e))
        rows.push_back(v);
    EXPECT_EQ(rows, (std::vector<double>{-0.99, -0.95, -0.9, -0.86, -0.8, -0.7, -0.5}));
    pos = 0;
    std::vector<double> arcs;
    while (NextReactanceRow(99.9, pos, v, e))
        arcs.push_back(v);
    EXPECT_EQ(arcs, (std::vector<double>{0.0125, 0.025, 0.025, 0.036, 0.05, 0.07, 0.1, 0.2, 0.2, 1, 5}));
    // At the end the walker keeps answering false.
    EXPECT_FALSE(NextReactanceRow(99.9, pos, v, e));
}

TEST(SmithGridPieces, EveryCurveIsClippedToTheDiscAndStoppedAtItsEnd) {
    struct Case {
        double rho;
        int density;
    } cases[] = {{0.1, 6}, {0.5, 6}, {1, 6}, {1, 3}, {1.5, 6}, {5, 5}, {25, 5}, {150, 4}, {1e6, 4}};
    for (const Case& k : cases) {
        for (const PVsmithCurveT& c : pvs_smith_circles(k.density, k.rho)) {
            const std::vector<PVsmithPieceT> pieces = pvs_smith_circle_row(c.value, c.end, k.rho);
            for (const PVsmithPieceT& p : pieces) {
                EXPECT_LE(std::max(std::abs(p.from), std::abs(p.to)), c.end) << c.value;
                EXPECT_LE(std::abs(p.sweep), 2 * std::numbers::pi + 1e-12);
            }
            expectPiecesSound(pvs_smith_circle_pieces(c.value, c.end, k.rho), true, c.value, k.rho);
            if (k.rho > 1.01)
                expectPiecesSound(pvs_smith_circle_pieces(-c.value - 2, c.end, k.rho), true, -c.value - 2, k.rho);
        }
        for (const PVsmithCurveT& c : pvs_smith_arcs(k.density, k.rho)) {
            for (double x : {c.value, -c.value}) {
                const std::vector<PVsmithPieceT> pieces = pvs_smith_arc_pieces(x, c.end, k.rho);
                for (const PVsmithPieceT& p : pieces) {
                    EXPECT_LE(p.to, c.end);
                    EXPECT_GE(p.from, -c.end - 2);
                }
                expectPiecesSound(pieces, false, x, k.rho);
            }
        }
    }
}

TEST(SmithGridPieces, DegenerateAndUnreachableCurvesGiveNothing) {
    EXPECT_TRUE(pvs_smith_circle_pieces(-1, kNone, 5).empty());
    EXPECT_TRUE(pvs_smith_arc_pieces(0, 10000, 5).empty());
    // Zoomed in to rho 0.1 the circle r = 20 (near Gamma = 1) is out of sight, and so is r = 0.
    EXPECT_TRUE(pvs_smith_circle_pieces(20, kNone, 0.1).empty());
    EXPECT_TRUE(pvs_smith_circle_pieces(0, kNone, 0.1).empty());
    // The unit circle at rho 1 is whole.
    const std::vector<PVsmithPieceT> unit = pvs_smith_circle_pieces(0, kNone, 1);
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_NEAR(std::abs(unit[0].sweep), 2 * std::numbers::pi, 1e-9);
}

} // namespace



namespace {

// Text of n characters: each 0.02 wide and 0.03 high in units of |Gamma|.
struct FixedMetricsT : PVsmithTextMetricsT {
    double scale = 1;
    void Size(const StringC& text, double& width, double& height) const override {
        width = 0.02 * scale * double(text.str().size());
        height = 0.03 * scale;
    }
    double CharWidth() const override { return 0.02 * scale; }
};

TEST(SmithGridLabels, TextDigitsFollowTheValueAndTheZoom) {
    EXPECT_EQ(FormatSmithLabel(10, 1).str(), formatRealValue(10, NumberFormatT::Init(pvsFormatAutomatic, 0, 1)).str());
    EXPECT_EQ(FormatSmithLabel(0.5, 1).str(), formatRealValue(0.5, NumberFormatT::Init(pvsFormatAutomatic, 1, 1)).str());
    EXPECT_EQ(FormatSmithLabel(0.25, 25).str(), formatRealValue(0.25, NumberFormatT::Init(pvsFormatAutomatic, 2, 1)).str());
}

TEST(SmithGridLabels, DensitiesOneAndTwoHaveNoneAndEveryLabelLiesInsideTheDisc) {
    FixedMetricsT m;
    for (int d : {0, 1, 2, 7}) {
        EXPECT_TRUE(pvs_smith_circle_labels(d, 1, m).empty()) << d;
        EXPECT_TRUE(pvs_smith_arc_labels(d, 1, m).empty()) << d;
    }
    struct Case {
        int density;
        double rho;
    } cases[] = {{6, 1}, {3, 1}, {5, 5}, {4, 150}, {6, 0.5}};
    for (const Case& k : cases) {
        for (bool admittance : {false, true}) {
            const std::vector<PVsmithLabelT> circles = pvs_smith_circle_labels(k.density, k.rho, m, admittance);
            const std::vector<PVsmithLabelT> arcs = pvs_smith_arc_labels(k.density, k.rho, m, admittance);
            EXPECT_FALSE(arcs.empty() && circles.empty()) << k.rho;
            for (const PVsmithLabelT& l : arcs)
                EXPECT_LE(std::hypot(l.u, l.v), k.rho * (1 + 1e-9)) << l.text.str() << " at " << k.rho;
            for (const PVsmithLabelT& l : circles)
                EXPECT_LE(std::abs(l.u), k.rho + 1e-9) << l.text.str();
        }
    }
}

TEST(SmithGridLabels, CircleLabelsSitAtTheFarPointAndLargeTextIsDropped) {
    FixedMetricsT m;
    const std::vector<PVsmithLabelT> coarse = pvs_smith_circle_labels(3, 1, m);
    ASSERT_FALSE(coarse.empty());
    // r = 0.2: far point 1 - 2/1.2, one character above the axis, reading upwards.
    EXPECT_EQ(coarse[0].text.str(), FormatSmithLabel(0.2, 1).str());
    EXPECT_NEAR(coarse[0].u, 1 - 2 / 1.2, 1e-12);
    EXPECT_NEAR(coarse[0].v, 0.02, 1e-12);
    EXPECT_NEAR(coarse[0].angle, std::numbers::pi / 2, 1e-12);
    // The admittance label mirrors it.
    const std::vector<PVsmithLabelT> y = pvs_smith_circle_labels(3, 1, m, true);
    ASSERT_FALSE(y.empty());
    EXPECT_NEAR(y[0].u, -coarse[0].u, 1e-12);
    // Text taller than the gaps between circles leaves them unlabelled.
    m.scale = 100;
    EXPECT_TRUE(pvs_smith_circle_labels(6, 1, m).empty());
    EXPECT_TRUE(pvs_smith_arc_labels(6, 1, m).empty());
}

} // namespace

namespace {

// Text as a screen shows it: a chart `pixels` across at display radius rho, characters 6 px wide and
// labels 9 px high, given in units of |Gamma|.
struct ScreenMetricsT : PVsmithTextMetricsT {
    double unit;
    ScreenMetricsT(double pixels, double rho) : unit(pixels / (2 * rho)) {}
    void Size(const StringC& text, double& width, double& height) const override {
        width = 6 * double(text.str().size()) / unit;
        height = 9 / unit;
    }
    double CharWidth() const override { return 6 / unit; }
};

struct QuadT {
    double u[4], v[4];
};

// The box a label covers: from its anchor along its angle by its width, and up from there by its height.
QuadT boxOf(const PVsmithLabelT& l, const PVsmithTextMetricsT& m) {
    double w = 0, h = 0;
    m.Size(l.text, w, h);
    const double du = std::cos(l.angle), dv = std::sin(l.angle);
    QuadT q;
    const double along[4] = {0, w, w, 0}, up[4] = {0, 0, h, h};
    for (int k = 0; k < 4; ++k) {
        q.u[k] = l.u + du * along[k] - dv * up[k];
        q.v[k] = l.v + dv * along[k] + du * up[k];
    }
    return q;
}

// Two convex boxes overlap unless one of their edge normals separates them (shrunk by `slack` so that
// boxes that merely touch do not count).
bool overlap(const QuadT& a, const QuadT& b, double slack) {
    for (const QuadT* q : {&a, &b}) {
        for (int k = 0; k < 4; ++k) {
            const double nu = -(q->v[(k + 1) % 4] - q->v[k]), nv = q->u[(k + 1) % 4] - q->u[k];
            const double len = std::hypot(nu, nv);
            if (!(len > 0)) continue;
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (int i = 0; i < 4; ++i) {
                const double pa = (a.u[i] * nu + a.v[i] * nv) / len, pb = (b.u[i] * nu + b.v[i] * nv) / len;
                amin = std::min(amin, pa), amax = std::max(amax, pa);
                bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
            }
            if (amax - slack <= bmin || bmax - slack <= amin) return false;
        }
    }
    return true;
}

// Each label stands clear of every other by at least half its height (less half a pixel):
// labels whose boxes only touched ran into each other through the strokes' width on a small chart.
TEST(SmithGridLabels, NoTwoLabelsCoverEachOtherAtAnyZoomOrSize) {
    struct Case {
        double pixels;
        double rho;
    } cases[] = {{400, 1},    {1000, 1},  {400, 0.1}, {1000, 0.01}, {1000, 2}, {1000, 5}, {1000, 25},
                 {400, 60},   {1000, 99}, {1000, 150}, {400, 1e3},  {1000, 1e6}, {150, 1}, {200, 1},
                 {250, 1},    {300, 1},   {450, 1},   {250, 3},     {200, 0.5}};
    size_t raw = 0, placed = 0;
    for (const Case& k : cases) {
        const ScreenMetricsT m(k.pixels, k.rho);
        const int density = pvs_smith_grid_density(int32_t(k.pixels), k.rho);
        for (bool admittance : {false, true}) {
            std::vector<PVsmithLabelT> all = pvs_smith_placed_labels(density, k.rho, m, admittance, true);
            const std::vector<PVsmithLabelT> arcs = pvs_smith_placed_labels(density, k.rho, m, admittance, false);
            // The crowding that makes the dropping matter is there: more labels than are placed.
            raw += pvs_smith_circle_labels(density, k.rho, m, admittance).size() +
                   pvs_smith_arc_labels(density, k.rho, m, admittance).size();
            placed += all.size() + arcs.size();
            all.insert(all.end(), arcs.begin(), arcs.end());
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    EXPECT_FALSE(overlap(boxOf(all[i], m), boxOf(all[j], m), 0.5 / m.unit - 9 / m.unit / 2))
                        << "\"" << all[i].text.str() << "\" and \"" << all[j].text.str() << "\" at rho " << k.rho
                        << ", " << k.pixels << " px, density " << density << (admittance ? ", admittance" : "");
        }
    }
    EXPECT_LT(placed, raw);
    EXPECT_GT(placed, raw / 2);
}

// The real axis runs over the whole diameter: no arc label lies across it (near Gamma = 1 the arcs'
// labels run almost along it).
TEST(SmithGridLabels, ArcLabelsKeepOffTheRealAxis) {
    for (double pixels : {150.0, 250.0, 400.0, 1000.0})
        for (double rho : {1.0, 3.0, 25.0}) {
            const ScreenMetricsT m(pixels, rho);
            const int density = pvs_smith_grid_density(int32_t(pixels), rho);
            for (bool admittance : {false, true})
                for (const PVsmithLabelT& l : pvs_smith_placed_labels(density, rho, m, admittance, false)) {
                    const QuadT q = boxOf(l, m);
                    const double low = *std::min_element(q.v, q.v + 4), high = *std::max_element(q.v, q.v + 4);
                    EXPECT_TRUE(low > 0 || high < 0) << "\"" << l.text.str() << "\" at rho " << rho << ", " << pixels
                                                     << " px" << (admittance ? ", admittance" : "");
                }
        }
}

} // namespace
