// The value labels of a Smith chart grid, decided apart from drawing: their text, anchor (Gamma
// coordinates of the impedance grid), rotation and whether they are drawn at all. Lengths given in
// units of |Gamma| (text height and character width already divided by the world length of one unit).
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <vector>

// The size the grid labels are drawn at: the stored size, but never below a legible height on the
// device (`unitsPerPixel` page units a pixel), under which the stored size of a chart on the screen fell.
int32_t pvs_smith_label_size(int32_t stored, double unitsPerPixel);

// The label of a grid value: no decimals from 9 on; else one more than the integer part of log10 rho
// when zoomed out, else one.
StringC FormatSmithLabel(double value, double rho);

struct PVsmithLabelT {
    StringC text;
    // Anchor (Gamma coordinates, the text's baseline start) and the text angle in radians.
    double u, v;
    double angle;
    bool operator==(const PVsmithLabelT&) const = default;
};

// Measures a text in Gamma units: its width and height.
struct PVsmithTextMetricsT {
    virtual ~PVsmithTextMetricsT() = default;
    virtual void Size(const StringC& text, double& width, double& height) const = 0;
    // The average character width.
    virtual double CharWidth() const = 0;
};

// The labels of the circle rows of a density at rho (none outside densities 3-6).
std::vector<PVsmithLabelT> pvs_smith_circle_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                   bool admittance = false);
// The labels of the arc rows of a density at rho.
std::vector<PVsmithLabelT> pvs_smith_arc_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                bool admittance = false);

// The labels a grid draws, each half its height clear of the others: the circle labels, each
// dropped when it would come too near one before it; or the arc labels, which also make way for the
// circle labels (drawn first) and keep a quarter of their height off the real axis. Mirrored circle labels are placed without regard to their neighbours, and
// at a deep zoom or on a small chart the rows crowd, so without this the texts would print into each
// other.
std::vector<PVsmithLabelT> pvs_smith_placed_labels(int density, double rho, const PVsmithTextMetricsT& m,
                                                   bool admittance, bool circles);
