// The Smith chart (GO type 11, "SmithChart"): a polar plot of reflection coefficients whose grid is
// the impedance grid, the admittance grid or both. It picks a grid density from its size on the device
// each time it loads its data (printing keeps the density found for the screen) and hands it to its axes.
#pragma once

#include "plot/PcsC.h"

class PVsmithAxisC;

class SmithChartC : public PcsC {
public:
    static constexpr int32_t kGoType = 11;

    explicit SmithChartC(PVgocFactoryC& factory);
    explicit SmithChartC(const PVrectT& box);
    SmithChartC(const SmithChartC& o);
    ~SmithChartC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override;
    int LoadData(PVviewC* view, CallContextT* context) override;
    // The density for the chart's present width in device pixels and its zoom; stored and answered.
    int32_t ComputeGridDensity(PVviewC* view);
    int32_t GridDensity() const { return density_; }
    void SetGridDensity(int32_t d) { density_ = d; }
    // True when the first axis shows the impedance grid; false without an axis.
    bool IsImpedanceOn();

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

private:
    void MarkAsSmith();
    PVsmithAxisC* FirstSmithAxis();

    int32_t density_ = 6;
};
