// Point creation of the rectangular trace: the plot's axes, then one segment per sweep block.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "trace/PVtracePointMaker.h"

void PVrectTraceC::CreatePoints() {
    if (IsDeactivatedGo() || !plot_) return;
    if (!graphical_) SetBbox(PlotRegion());
    PVaxisC* xAxis = PlotAxis(xAxisName_);
    PVaxisC* yAxis = PlotAxis(yAxisName_);
    if (!xAxis || !yAxis) return;
    PVtraceAxesT<PVxformLogPhysC> axes;
    axes.x = &xAxis->Transform();
    axes.y = &yAxis->Transform();
    axes.xmin = xAxis->Minimum();
    axes.xmax = xAxis->Maximum();
    axes.all = xAxis->Autoscale();
    axes.orientation = xAxis->Orientation();
    axes.pageWidth = GlobalDefault("PageWidth").AsInt();
    DeleteOldData();
    if (expression_ && expression_->ValidateHandle() &&
        pvs_make_trace_points(*expression_, axes, alwaysDisplayTransitions_, segments_, sweepOffsets_,
                              &spareStorage_))
        pointsMade_ = 1;
    // Storage the new points did not take is not kept any longer.
    spareStorage_.clear();
}
