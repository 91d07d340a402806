// The data trace of polar plots and Smith charts: a complex-valued equation drawn as the curve of its
// values in the complex plane (real part along the plot's horizontal axis, imaginary part along its
// vertical one); real, integer and boolean results lie on the real axis. The independent variable only
// selects which points are shown: those inside the X axis's independent window. Drawing, markers and
// highlighting are the rectangular trace's.
#pragma once

#include "render/PVcomplexExtremesT.h"
#include "trace/PVrectTraceC.h"

#include <vector>

class PVcomplexTraceC : public PVrectTraceC {
public:
    // The complex point record of a selection (the last nearest-point search).
    struct PointInfoT {
        int32_t segment = 0;
        int32_t point = 0;
        double value = 0;
        double imaginary = 0;
        int32_t dataType = -1;
        int32_t valid = 0;
    };

    PVcomplexTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVcomplexTraceC(const PVcomplexTraceC& o);
    ~PVcomplexTraceC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // One segment per sweep block (segment and block indices stay equal), holding the block's points
    // inside the independent window.
    void CreatePoints() override;
    // Linear or scatter: every other trace type draws as a connected curve.
    int32_t GetTraceType() override;
    // The curve of complex values turns any way across the plot.
    bool DecimatesByCells() const override { return true; }
    // The made point nearest to reference + (dx, dy): -3 when one was found, 0 when not. Only the first
    // point of a segment is found outside the axes box.
    int FindNearestPoint(PVpointT& out, const PVpointT& reference, double dx, double dy, int direction,
                         bool includeHidden) override;
    // The selection record with the complex point of the last search (value 6, a list: segment, point,
    // value, imaginary part, data type, valid) and both action values "CANCEL". Always 1.
    int Select(CallContextT** out, int32_t hitCode) override;
    // "cpxInfo": the complex point record of the last search as that list.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;

    // The independent value of a made point: the data type, or -1 without a value.
    int32_t GetIndependentValue(int32_t segment, int32_t point, double& value, double& imaginary);
    PointInfoT PointInfo();
    // Where a value of the equation (block, index) lies on this trace's axes.
    PVpointT GetMarkerPosition(PVexpressC* equation, int32_t block, int64_t index);
    // Where the complex value re + j im lies on this trace's axes; false without both axes.
    bool ValuePosition(double re, double im, PVpointT& out);

private:
    // Per sweep block, the extremes of its values its summary is made from at every zoom (not copied).
    std::vector<PVcomplexExtremesT> extremes_;
};
