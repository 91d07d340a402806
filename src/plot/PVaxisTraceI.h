// What the plot asks of a trace to label and scale the axes the trace is bound to. The trace class
// answers it; the plot reaches a trace kid through dynamic_cast, so the plot needs no trace code.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class PVexpressC;
class TextC;

class PVaxisTraceI {
public:
    // Trace flags read here.
    static constexpr uint32_t kMemoryTraceE = 0x1;
    static constexpr uint32_t kNoDependentLabelE = 0x2000000;
    static constexpr uint32_t kNoIndependentLabelE = 0x4000000;
    static constexpr int32_t kBusTraceType = 6;

    virtual ~PVaxisTraceI() = default;

    virtual const StringC& XaxisName() const = 0;
    virtual const StringC& YaxisName() const = 0;
    virtual uint32_t TraceFlags() const = 0;
    virtual int32_t GetTraceType() = 0;
    // Nonzero when the trace's colour (kind 1) steps with its sweeps.
    virtual int IsAutoSequenced(int kind) const = 0;
    virtual int32_t AxisTraceColor() = 0;
    // Whether the trace's expression is valid, and its number of sweeps.
    virtual bool HasValidExpression() = 0;
    virtual int32_t SweepCount() = 0;
    // The independent variable's text and units; the dependent side's name and units.
    virtual StringC IndepVarLabelName() = 0;
    virtual StringC IndepUnits() = 0;
    virtual StringC DepLabelName() = 0;
    virtual StringC DepUnits() = 0;
    // "HistoryDepth" and the text of "HistoryModeIndicatorValue".
    virtual int32_t AxisHistoryDepth() = 0;
    virtual StringC HistoryIndicatorText() = 0;
    // The axis-label text of a side: 1 dependent (y axis), 2 independent (x axis); null when none.
    virtual TextC* AxisLabelText(int32_t kind) = 0;

    // What the rectangular plot scales its axes and makes string axes by; a trace without data answers
    // the defaults.
    // The range of the independent (x) and dependent (y) values over all sweeps.
    virtual double AxisXMin() { return -1; }
    virtual double AxisXMax() { return 1; }
    virtual double AxisYMin() { return -1; }
    virtual double AxisYMax() { return 1; }
    // The smallest x and y values above 0, what a logarithmic axis shows of data that reach 0 or below;
    // 0 when there are none.
    virtual double AxisXMinPositive() { return 0; }
    virtual double AxisYMinPositive() { return 0; }
    // The number of data points over all sweeps.
    virtual int64_t AxisPointCount() { return 0; }
    virtual PVexpressC* AxisExpression() { return nullptr; }
    // The uid of the trace a tune trace follows; 0 for any other trace.
    virtual int32_t SourceTraceUid() const { return 0; }
};
