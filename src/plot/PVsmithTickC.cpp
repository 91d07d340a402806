#include "plot/PVsmithTickC.h"

#include "plot/PVaxisC.h"
#include "plot/pvs_smith_density.h"

PVsmithTickC::PVsmithTickC() {
    SetTickLength(0);
}

PVsmithTickC::PVsmithTickC(const PVtickC& o) : PVtickC(o) {
    SetTickLength(0);
    if (auto* s = dynamic_cast<const PVsmithTickC*>(&o)) zoom_ = s->zoom_;
}

void PVsmithTickC::ComputeTicks() {
    PVaxisC* axis = Axis();
    if (!axis) return;
    double rho = axis->Maximum();
    if (axis->Autoscale()) {
        rho = pvs_smith_autoscale_rho(rho);
        axis->SetRange(-rho, rho);
        axis->Transform().SetLogicalRange(-rho, 2 * rho);
    }
    if (!(rho > 0)) rho = 1.0;
    zoom_ = rho;
    SetStep(rho);
}
