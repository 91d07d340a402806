// The antenna plot (GO type 35, "AntennaPlot"): a polar plot of radiation patterns. Spokes every
// "RadialGridLineAngle" degrees carry degree labels, rings carry magnitudes, and the centre stands for the
// offset of the magnitude axis rather than for zero, so patterns in dB with negative values fill the
// circle. Angles run from the top clockwise (theta, mode 1) or from the right counter-clockwise (phi,
// mode 2): as "ZeroDegreeOrientation" says, or, when it is Automatic, as the traces' angle variables say.
#pragma once

#include "plot/PcsC.h"

class PVantennaAxisC;

class AcsC : public PcsC {
public:
    static constexpr int32_t kGoType = 35;

    // The maker of the traces of antenna plots, installed by the trace layer.
    static void InstallTraceMaker(TraceMakerT maker);

    explicit AcsC(PVgocFactoryC& factory);
    explicit AcsC(const PVrectT& box);
    AcsC(const AcsC& o);
    ~AcsC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // An antenna axis with offset 0 and range 0 to 1; nothing when the name is taken.
    GraphObjC* CreateAxis(int32_t orientation, const StringC& name) override;
    GraphObjC* MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                         int32_t typeBits) override;

    // 1 (theta) or 2 (phi): the orientation when set, else the first trace whose angle variable says,
    // else 2.
    int32_t GetAngleMode();
    int32_t ZeroDegreeOrientation() const { return orientation_; }
    int32_t RadialGridLineAngle() const { return gridAngle_; }
    // The code for a value: a text by its first letter, a number as the code when it is one (else 0).
    static int32_t ParseZeroDegreeOrientation(const PVvalT& value);
    // The snapped step for a value: a number rounded to an integer; a text or anything else counts as 0.
    static int32_t SnapRadialGridLineAngle(const PVvalT& value);

    // Scaling (AcsCScale.cpp): each axis's offset is the smallest magnitude of its traces and its span
    // reaches the largest; a change of one axis goes to all, offset included; zoom about the centre.
    void AutoscaleAxes() override;
    void EqualizeAxisRanges() override {}
    int AxisChanged(PVaxisC* axis) override;
    int ZoomInPoint();
    int ZoomOutPoint();

    // Layout (AcsCLayout.cpp): the box of the two diameters, the title clear of the angle labels, the
    // logo beyond the circle's upper left.
    PVrectT GetAxesBox();
    PVrectT GetPlotRegion() override { return GetAxesBox(); }
    PVrectT LayoutPlotTitle(PVviewC* view) override;
    bool GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    PVantennaAxisC* AntennaAxis(int32_t orientation);

private:
    void MarkAsAntenna();
    void ReadDefaults();
    int SetOrientation(int32_t code);
    // The "// Antenna Plot ..." block of a document script.
    StringC AntennaBlock(const StringC& var) const;

    int32_t orientation_ = 0;
    int32_t gridAngle_ = 45;
};
