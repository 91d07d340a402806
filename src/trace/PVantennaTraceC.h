// The data trace of antenna plots: a radiation pattern. Each value of the equation is a magnitude (for
// instance a gain in dB) at an angle, the independent value in degrees; it is drawn at that angle, at the
// distance magnitude - offset from the centre, where the offset is the magnitude the plot's radial axis
// puts at the centre (magnitudes below it lie on the centre). The angle convention is the plot's. Only
// real and integer data draw; drawing, selection and highlighting are the complex trace's.
#pragma once

#include "plot/PVantennaTraceI.h"
#include "trace/PVcomplexTraceC.h"

class PVantennaTraceC : public PVcomplexTraceC, public PVantennaTraceI {
public:
    PVantennaTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                    PVexpressC* expression);
    PVantennaTraceC(const PVantennaTraceC& o);
    ~PVantennaTraceC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // One segment per sweep block, holding the block's points inside the independent window; a value that
    // is no finite number is a gap. Nothing is made for a dependent side that is not real or integer (the
    // points stay unmade) nor for such an independent side (made, and empty). A trace bound to a vertical
    // X axis makes empty segments: its angles have no horizontal radius to count from.
    void CreatePoints() override;
    // Where the value (block, index) of an equation lies by this trace's rules: the centre for values that
    // cannot be drawn.
    int GetPointAt(PVpointT& out, PVexpressC& expression, int sweep, int64_t index) override;
    PVpointT GetDataPosition(PVexpressC& expression, int block, int64_t index);
    int32_t GetAngleKind() override;

private:
    // The plot's angle mode (2 on a plot that is not an antenna plot) and the centre value of the Y axis.
    int32_t AngleMode() const;
    double CentreValue() const;
    PVpointT CentrePoint();
};
