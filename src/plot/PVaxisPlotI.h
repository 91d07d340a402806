// What an axis asks of the plot that owns it. The plot base answers it; tests answer it with a small
// stand-in, so axes can be laid out, scaled and labelled without a whole plot.
#pragma once

#include "model/PVrectT.h"
#include "sys/StringC.h"

#include <cstdint>
#include <vector>

class PVaxisC;
class PVbaseC;
class PVviewC;
class TextC;

class PVaxisPlotI {
public:
    virtual ~PVaxisPlotI() = default;

    // The plot as an object (its GO type, its property protocol).
    virtual PVbaseC* PlotObject() = 0;
    // The axis's range or scale changed: re-initialise and drop the points of its traces.
    virtual int AxisChanged(PVaxisC* axis) = 0;
    virtual void SetDataChanged(int32_t bits) = 0;
    // Whether the tick labels of the named axis may use an engineering prefix.
    virtual bool AllowXaxisPrefix(const StringC& axisName) = 0;
    virtual bool AllowYaxisPrefix(const StringC& axisName) = 0;
    // Fill the traces' axis-label texts of the named axis.
    virtual void BuildXaxisLabel(const StringC& axisName) = 0;
    virtual void BuildYaxisLabel(const StringC& axisName) = 0;
    virtual bool HasTraces() = 0;
    // True when the plot has no trace or every trace is a bus trace.
    virtual bool OnlyBusTraces() = 0;
    // The axis-label texts (kind 1 dependent, 2 independent) of the traces bound to the named axis, in
    // trace order.
    virtual std::vector<TextC*> AxisLabelTexts(const StringC& axisName, int32_t kind) = 0;
    // Widen the margins so that the box is inside the plot.
    virtual void FitMargins(const PVrectT& box) = 0;
    // Whether axis-label texts longer than their axis are shortened to its length (a plot whose margins
    // a stack fixes cannot make room for them).
    virtual bool TruncatesAxisLabels() = 0;
    // Where the axis's labels must stay in the view: the plot's box on the sides whose margin is locked,
    // unbounded on the others (there the plot widens its margin to hold them).
    virtual PVrectT LabelRoom(PVviewC* view) = 0;
};
