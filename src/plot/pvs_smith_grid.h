// What a Smith chart grid draws, decided apart from drawing: the curves of a density at a display radius
// rho, and each curve as circular arcs in Gamma coordinates, clipped analytically to |Gamma| <= rho and
// stopped at the curve's end value. Every curve is walked by the other family's value (a circle by its
// reactance, an arc by its resistance), along which the angle about its centre is a closed form, so a
// deep zoom costs no more than rho = 1 and no curve is sampled.
#pragma once

#include <vector>

enum class PVsmithFamilyE { Circle, Arc };

// One grid curve: a resistance circle r (with its mirror r' = -r - 2 when rho > 1.01) or a reactance
// arc pair +-x, and its end value.
struct PVsmithCurveT {
    PVsmithFamilyE family;
    double value;
    double end;
    bool operator==(const PVsmithCurveT&) const = default;
};

// A piece of a curve: centre, start point and signed sweep (radians, counter-clockwise positive), all in
// Gamma coordinates of the impedance grid. The admittance grid mirrors u.
struct PVsmithPieceT {
    double cu, cv;
    double su, sv;
    double sweep;
    double radius;
    // The other family's values where the piece starts and ends.
    double from, to;
};

// The curves of the X axis grid (circles) and of the Y axis grid (arcs) at a density and rho: the
// tables' curves and, zoomed in so far that few of those cross the disc, evenly stepped ones.
std::vector<PVsmithCurveT> pvs_smith_circles(int density, double rho);
std::vector<PVsmithCurveT> pvs_smith_arcs(int density, double rho);
// The tables' curves alone.
std::vector<PVsmithCurveT> pvs_smith_table_circles(int density, double rho);
std::vector<PVsmithCurveT> pvs_smith_table_arcs(int density, double rho);

// The visible pieces of circle r stopped at |x| <= end (none when |r + 1| < 1e-7).
std::vector<PVsmithPieceT> pvs_smith_circle_pieces(double r, double end, double rho);
// The visible pieces of the arc of reactance x (signed), stopped where it meets the circle r = end and
// its mirror r = -end - 2 (none when |x| < 1e-7).
std::vector<PVsmithPieceT> pvs_smith_arc_pieces(double x, double end, double rho);
// The pieces a circle row draws: the circle and, when rho > 1.01, its mirror.
std::vector<PVsmithPieceT> pvs_smith_circle_row(double r, double end, double rho);
// The pieces an arc row draws: +x and -x.
std::vector<PVsmithPieceT> pvs_smith_arc_row(double x, double end, double rho);
