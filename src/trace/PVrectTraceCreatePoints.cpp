// Point creation of the rectangular trace: the plot's axes, then one segment per sweep block.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "system/pvs_user_messages.h"
#include "trace/PVtracePointMaker.h"

namespace {
// The words of a refusal for the machine's memory and of a load the user cancelled, from the equation
// or from the variable it reads.
constexpr const char* kMachineMemoryWords = "of memory this machine has";
constexpr const char* kCancelledWords = "was cancelled";
} // namespace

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
    ReportLoadRefusal();
}

void PVrectTraceC::ReportLoadRefusal() {
    // A trace too large for the machine (refused before it was read, by the equation or by the variable
    // it reads) or a load the user cancelled says so once, naming the trace.
    StringC why = expression_ ? expression_->LoadRefusal() : StringC();
    if (why.IsEmpty() && expression_) {
        const std::string& error = expression_->ErrorMessage().str();
        if (error.find(kMachineMemoryWords) != std::string::npos || error.find(kCancelledWords) != std::string::npos)
            why = expression_->ErrorMessage();
    }
    if (why.IsEmpty() || why == reportedRefusal_) {
        reportedRefusal_ = why;
        return;
    }
    reportedRefusal_ = why;
    // A trace made straight over an equation has no text of its own yet: the equation's names it.
    const StringC& name = !LegendName().IsEmpty()     ? LegendName()
                          : !DisplayName().IsEmpty()  ? DisplayName()
                          : !ExpressionText().IsEmpty() || !expression_ ? ExpressionText()
                                                                      : expression_->Text();
    showWarningNotice("Plotview Server",
                      QString::fromStdString("The trace \"" + name.str() + "\" is not drawn: " + why.str() + "."));
}
