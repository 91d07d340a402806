// The impedance grid of a Smith chart axis. Its zoom rho is the display radius: an autoscaled axis
// shows the unit disc unless its data reach beyond |Gamma| = 1.01.
#pragma once

#include "plot/PVtickC.h"

class PVsmithTickC : public PVtickC {
public:
    PVsmithTickC();
    PVsmithTickC(const PVtickC& o);

    void ComputeTicks() override;
    void DrawXTicks(PVviewC*) override {}
    void DrawYTicks(PVviewC*) override {}
    double Zoom() const { return zoom_; }

private:
    double zoom_ = 1.0;
};

// The admittance grid: the impedance grid mirrored about the imaginary axis.
class PVysmithTickC : public PVsmithTickC {
public:
    PVysmithTickC() = default;
    PVysmithTickC(const PVtickC& o) : PVsmithTickC(o) {}
};
