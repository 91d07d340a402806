// The band-pass example over its real data in a real window with the real controller: the example's
// document read from a copy beside a dataset imported from the simulator's raw file, so its gain and
// phase traces have points and its equations values.
#pragma once
#include "PlotDialogWorldTest.h"

#include <QTemporaryDir>

class RcsC;
class PVrectTraceC;

class BandPassWorldTest : public PlotDialogWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The plot drawn in the window's view, as the window shows it.
    void Redraw();
    // The page point over the gain trace's n-th point (in page units, as the mouse gives them).
    PVpointT OnGain(size_t n);
    // The page point of the gain point nearest to the n-th that none of the example's marker readout boxes
    // covers (a click or a rest there reaches the trace).
    PVpointT OnGainClear(size_t n);
    // The live memory traces of a plot (any kind), in trace order.
    static std::vector<PVbaseC*> MemoryTraces(PVbaseC* plot);

    QTemporaryDir dir;
    RcsC* plot = nullptr;
    PVrectTraceC* gain = nullptr;
    PVrectTraceC* phase = nullptr;
};
