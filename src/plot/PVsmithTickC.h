// The impedance grid of a Smith chart axis. Its zoom rho is the display radius: an autoscaled axis
// shows the unit disc unless its data reach beyond |Gamma| = 1.01.
#pragma once

#include "plot/PVtickC.h"

class PVsmithTickC : public PVtickC {
public:
    PVsmithTickC();
    PVsmithTickC(const PVtickC& o);

    void ComputeTicks() override;
    // The X axis grid draws the circles and their labels, the Y axis grid the arcs and theirs.
    void DrawXTicks(PVviewC* view) override;
    void DrawYTicks(PVviewC* view) override;
    double Zoom() const { return zoom_; }
    // The grid density of the axis (0 without one).
    int32_t Density() const;
    // The admittance grid mirrors every curve and label about the imaginary axis.
    virtual bool IsAdmittance() const { return false; }
    // The curves without their value labels (a picture compared without its text); shown by default.
    void SetLabelsShown(bool on) { labelsShown_ = on; }
    // The size the value labels are drawn at on the view's device (page units).
    int32_t LabelFontSize(PVviewC* view) const;

private:
    // Page point of Gamma (u, v) and the page length of one unit of |Gamma|; false without a size.
    bool Frame(double& x0, double& y0, double& unit) const;
    void SetStyle(PVviewC* view) const;
    void DrawLabels(PVviewC* view, bool circles);

    double zoom_ = 1.0;
    bool labelsShown_ = true;
};

// The admittance grid: the impedance grid mirrored about the imaginary axis.
class PVysmithTickC : public PVsmithTickC {
public:
    PVysmithTickC() = default;
    PVysmithTickC(const PVtickC& o) : PVsmithTickC(o) {}
    bool IsAdmittance() const override { return true; }
};
