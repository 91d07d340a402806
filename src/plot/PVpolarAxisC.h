// The axis of a polar plot: a diameter of the plot square (orientation 1 the real part, horizontal; 2
// the imaginary part, vertical), always linear and always symmetric about 0. It keeps the independent
// window its traces show ("IndepStart" .. "IndepStop", or all of it), draws the rings of its grid through
// a PVpolarTickC and only the X axis shows tick labels. The Smith chart's axis builds on it.
#pragma once

#include "plot/PVrectAxisC.h"

class PVpolarAxisC : public PVrectAxisC {
public:
    PVpolarAxisC();
    PVpolarAxisC(const PVpolarAxisC& o);
    ~PVpolarAxisC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // Makes the polar tick object when the axis has none.
    void EnsureTick() override;
    // The axis line across the middle of the box (a diameter of the plot square). Answers 1.
    int SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top) override;
    PVpointT GetMidPoint(PVviewC* view) override;
    // The range asked for, made symmetric: [-m, m] with m the larger magnitude.
    int SetTrialRange(double a, double b) override;
    int SetMinValue(const PVvalT& value) override;
    int SetMaxValue(const PVvalT& value) override;
    void DrawTickLabels(PVviewC* view) override;
    // As the rectangular axis, but the centre's label stands beside the vertical diameter, not across it.
    PVrectT LayoutTickLabels(const PVrectT& box, PVviewC* view) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    double IndepStart() const { return indepStart_; }
    double IndepStop() const { return indepStop_; }
    int32_t DisplayAllIndependentData() const { return displayAll_; }
    // Stored as the plot's autoscale finds them; no notice.
    void SetIndepWindow(double start, double stop) {
        indepStart_ = start;
        indepStop_ = stop;
    }
    void SetDisplayAllIndependentData(int32_t on) { displayAll_ = on; }
    // The "//Polar axis..." block of a document script.
    StringC PolarBlock(const StringC& var) const;

private:
    int SetBound(const PVvalT& value, bool isMin);
    int SetIndep(double& field, const PVvalT& value);

    double indepStart_ = -1.0;
    double indepStop_ = -1.0;
    int32_t displayAll_ = 1;
};
