// Point creation of the rectangular trace: the plot's axes, then one segment per sweep block.
#include "trace/PVrectTraceC.h"

#include "data/DataLoadProgressT.h"
#include "data/PVexpressC.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "render/PVtracePointMaker.h"
#include "system/pvs_user_messages.h"

namespace {
// The words of a refusal for the machine's memory and of a load the user cancelled, from the equation
// or from the variable it reads.
constexpr const char* kMachineMemoryWords = "of memory this machine has";
constexpr const char* kCancelledWords = "was cancelled";

// The name a trace goes by for the user. A trace made straight over an equation has no text of its own
// yet: the equation's names it.
StringC NameShown(const StringC& legend, const StringC& display, const StringC& text, PVexpressC* expression) {
    return !legend.IsEmpty() ? legend : !display.IsEmpty() ? display : !text.IsEmpty() || !expression ? text : expression->Text();
}

// Tells the user why a trace has no points.
void TellNotDrawn(const StringC& name, const StringC& why) {
    showWarningNotice("Plotview Server",
                      QString::fromStdString("The trace \"" + name.str() + "\" is not drawn: " + why.str() + "."));
}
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
    bool cancelled = false;
    if (expression_ && expression_->ValidateHandle()) {
        int64_t points = 0;
        for (int b = 0; b < expression_->GetNumBlocks(); ++b)
            points += std::max<int64_t>(expression_->GetNumPoints(b), 0);
        // The points of a large trace are part of its load: its dialog shows while they are made, and a
        // cancel there leaves the trace without points, saying so.
        DataLoadProgressT progress(StringC("Drawing ") + NameShown(LegendName(), DisplayName(), ExpressionText(), expression_),
                                   points);
        // Long real sweeps make their points from the data when read rather than keep them.
        if (pvs_make_trace_points(*expression_, axes, alwaysDisplayTransitions_, segments_, sweepOffsets_,
                                  &spareStorage_, true))
            pointsMade_ = 1;
        cancelled = progress.Cancelled();
        // Made, as none: the next redraw does not ask again; a change of data or axes makes them anew.
        if (cancelled) DeleteOldData(), pointsMade_ = 1;
    }
    // Storage the new points did not take is not kept any longer.
    spareStorage_.clear();
    if (!cancelled) {
        ReportLoadRefusal();
        return;
    }
    const StringC why("the drawing of its points was cancelled");
    if (why != reportedRefusal_) TellNotDrawn(NameShown(LegendName(), DisplayName(), ExpressionText(), expression_), why);
    reportedRefusal_ = why;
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
    TellNotDrawn(NameShown(LegendName(), DisplayName(), ExpressionText(), expression_), why);
}
