// Registers the plots and their trace makers, the trace icon, the marker and the legends.
#include "trace/pvs_plot_kinds.h"

#include "marker/PVtraceMarkerC.h"
#include "model/PVgocFactoryC.h"
#include "plot/AcsC.h"
#include "plot/PVlegendC.h"
#include "plot/PVlegendCellC.h"
#include "plot/PVlegendColumnC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVplotLogoC.h"
#include "plot/PcsC.h"
#include "plot/RcsC.h"
#include "plot/SliderPlotC.h"
#include "plot/SmithChartC.h"
#include "shape/pvs_graphical_trace_kinds.h"
#include "trace/PVantennaTraceC.h"
#include "trace/PVcomplexTraceC.h"
#include "trace/PVrectTraceC.h"
#include "trace/PVtraceIconC.h"
#include "trace/pvs_list_plot_kind.h"

namespace {

// The type bits decide the class: a graphical kind is built by pvs_make_graphical_trace, anything
// else becomes a rectangular data trace. The two other makers below follow the same pattern and
// differ only in the data trace they end with, so a change to the graphical test belongs in all
// three.
GraphObjC* makeTrace(RcsC& plot, PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                     int32_t typeBits) {
    if (pvs_is_graphical_trace_kind(typeBits)) return pvs_make_graphical_trace(plot, expression, xAxis, yAxis, typeBits);
    // The trace constructor takes the axes before the expression, while the maker's own parameters
    // have the expression first.
    return new PVrectTraceC(&plot, xAxis, yAxis, expression);
}

// Polar plots show every data trace as a complex trace.
GraphObjC* makePolarTrace(RcsC& plot, PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                          int32_t typeBits) {
    if (pvs_is_graphical_trace_kind(typeBits)) return pvs_make_graphical_trace(plot, expression, xAxis, yAxis, typeBits);
    return new PVcomplexTraceC(&plot, xAxis, yAxis, expression);
}

// Antenna plots show every data trace as a radiation pattern.
GraphObjC* makeAntennaTrace(RcsC& plot, PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                            int32_t typeBits) {
    if (pvs_is_graphical_trace_kind(typeBits)) return pvs_make_graphical_trace(plot, expression, xAxis, yAxis, typeBits);
    return new PVantennaTraceC(&plot, xAxis, yAxis, expression);
}

PVgocC* makeAntennaPlot(PVgocFactoryC& factory) {
    return new AcsC(factory);
}

PVgocC* makePolarPlot(PVgocFactoryC& factory) {
    return new PcsC(factory);
}

PVgocC* makeSmithChart(PVgocFactoryC& factory) {
    return new SmithChartC(factory);
}

PVgocC* makePlot(PVgocFactoryC& factory) {
    return new RcsC(factory);
}

PVgocC* makeSliderPlot(PVgocFactoryC& factory) {
    return new SliderPlotC(factory);
}

// PVplotCtrC is built without the factory, so the parameter is there only to fit the signature
// RegisterKind takes. The marker and legend makers below do the same.
PVgocC* makeStackedPlot(PVgocFactoryC&) {
    return new PVplotCtrC();
}

PVgocC* makeTraceIcon(PVgocFactoryC& factory) {
    return new PVtraceIconC(factory);
}

PVgocC* makeMarker(PVgocFactoryC&) {
    return new PVtraceMarkerC;
}

PVgocC* makeLegend(PVgocFactoryC&) {
    return new PVlegendC;
}

PVgocC* makeLegendColumn(PVgocFactoryC&) {
    return new PVlegendColumnC;
}

PVgocC* makeLegendCell(PVgocFactoryC&) {
    return new PVlegendCellC;
}

} // namespace

// Kept apart from pvs_register_plot_kinds, which does not install the logo maker, so start-up has
// to call both.
void pvs_register_plot_logo() {
    LcsC::InstallLogoMaker(PVplotLogoC::Make);
}

// Ties each kind name to the function that builds it. The name is the key the factory is given, so
// renaming one here also changes what callers must ask for.
void pvs_register_plot_kinds() {
    PVgocFactoryC::RegisterKind("Plot", makePlot);
    PVgocFactoryC::RegisterKind("SliderPlot", makeSliderPlot);
    PVgocFactoryC::RegisterKind("StackedPlot", makeStackedPlot);
    // Rectangular, polar and antenna plots each get their own trace maker, installed on their
    // class next to the kind. No maker is installed here for the Smith chart, slider plot or
    // stacked plot.
    RcsC::InstallTraceMaker(makeTrace);
    PVgocFactoryC::RegisterKind("PolarPlot", makePolarPlot);
    PcsC::InstallTraceMaker(makePolarTrace);
    PVgocFactoryC::RegisterKind("SmithChart", makeSmithChart);
    PVgocFactoryC::RegisterKind("AntennaPlot", makeAntennaPlot);
    AcsC::InstallTraceMaker(makeAntennaTrace);
    PVgocFactoryC::RegisterKind("TraceIcon", makeTraceIcon);
    PVgocFactoryC::RegisterKind("Marker", makeMarker);
    PVgocFactoryC::RegisterKind("Legend", makeLegend);
    PVgocFactoryC::RegisterKind("LegendColumn", makeLegendColumn);
    PVgocFactoryC::RegisterKind("LegendCell", makeLegendCell);
    // The list plot is registered in its own source file; this call brings it in with the other
    // kinds.
    pvs_register_list_plot_kind();
}
