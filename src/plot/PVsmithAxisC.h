// The axis of a Smith chart: a polar axis whose grid is the impedance grid (its tick object, a
// PVsmithTickC) and, when switched on, the admittance grid (a PVysmithTickC it owns). It draws the outer
// circle |Gamma| = rho, carries the grid density the chart hands it and the font of the grid labels.
#pragma once

#include "plot/PVpolarAxisC.h"

#include <memory>

class PVsmithTickC;
class PVysmithTickC;

class PVsmithAxisC : public PVpolarAxisC {
public:
    // Largest admittance line thickness taken (world units); larger values are refused.
    static constexpr int32_t kMaxThickness = 1000;

    PVsmithAxisC();
    PVsmithAxisC(const PVsmithAxisC& o);
    ~PVsmithAxisC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    void EnsureTick() override;
    // Remakes both grids, keeping the admittance line type.
    void CreateTick();
    int LayoutTicks() override;
    PVpointT GetMidPoint(PVviewC* view) override;
    // Sets rho directly: manual scaling, range [-m, m] with m the larger magnitude.
    int SetTrialRange(double a, double b) override;
    void DrawTickLabels(PVviewC*) override {}
    int Draw(PVviewC* view, CallContextT* context) override;
    int DrawOuterCircle(PVviewC* view);
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    PVsmithTickC* ImpedanceGrid() const;
    PVysmithTickC* AdmittanceGrid() const { return admittance_.get(); }
    // The display radius of the impedance grid (1 before the first layout).
    double Zoom() const;
    int32_t ImpedanceOn() const { return impedanceOn_; }
    int32_t AdmittanceOn() const { return admittanceOn_; }
    int32_t GridDensity() const { return density_; }
    void SetGridDensity(int32_t d) { density_ = d; }
    const StringC& TickFont() const { return tickFont_; }
    int32_t FineGridLabelFontSize() const { return fineSize_; }
    int32_t CoarseGridLabelFontSize() const { return coarseSize_; }
    // The "//Smith chart axis..." block of a document script.
    StringC SmithBlock(const StringC& var) const;

private:
    int32_t AdmittanceLineType() const;
    void ApplyAdmittanceStyle(int32_t lineType);
    void SetTickFont(const StringC& name);

    std::unique_ptr<PVysmithTickC> admittance_;
    int32_t impedanceOn_ = 1;
    int32_t admittanceOn_ = 0;
    int32_t admittanceColor_ = 0;
    int32_t admittanceThickness_ = 1;
    int32_t density_ = 0;
    StringC tickFont_;
    int32_t fineSize_ = 0;
    int32_t coarseSize_ = 0;
};
