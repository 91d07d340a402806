// Loading a trace's points when its plot loads, the changes that follow a new expression, the events a
// trace answers, and the tune trace made from another trace.
#include "trace/PVrectTraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"

#include <cmath>

namespace {

// The program's one tune-trace counter: each number is taken once.
int64_t gTuneCounter = 0;

// The number is taken even if the caller drops the name. A tune trace made without a name uses two
// numbers, one made with a name uses one.
StringC nextTuneNumber() { return StringC(std::to_string(gTuneCounter++)); }

} // namespace

int PVtraceC::LoadData(PVviewC*, PVviewC* innerView, CallContextT* context) {
    // Points come before markers, because ReplaceMarker only marks a marker as pending while the
    // trace has no points.
    if (!pointsMade_) CreatePoints();
    int answer = 0;
    const std::vector<PVbaseC*> markers = LiveKidsOfType(kGoTypeMarker);
    // While this is set WaitsForLoad answers false, so a pending marker is placed now instead of
    // being put off to another load.
    loadingMarkers_ = true;
    for (PVbaseC* kid : markers) {
        kid->Set("ExprChanged", PVvalT::InitInt(3));
        if (auto* g = pvs_kind_cast<GraphObjC>(kid))
            if (g->LoadData(innerView, context)) answer = 1;
    }
    loadingMarkers_ = false;
    // The readouts once every marker stands on its point: a box is placed clear of all of them.
    const PVtraceMarkerC::ReadoutPassC pass;
    for (PVbaseC* kid : markers)
        // A readout a drag shows live stays until the drop lays it out.
        if (auto* m = pvs_kind_cast<PVtraceMarkerC>(kid); m && !m->ShowsLiveReadout()) m->LoadViewboxData(innerView);
    SetDataChanged(0);
    return answer;
}

int PVrectTraceC::LoadData(PVviewC* view, PVviewC* innerView, CallContextT* context) {
    // Read before the base call, which makes missing points and so can change what this test sees.
    const bool pending = (autoSequenceFlags_ & kBucketsStaleE) || !pointsMade_;
    const int answer = PVtraceC::LoadData(view, innerView, context);
    if (pending) UpdateAutoSequenceBuckets();
    return answer;
}

void PVtraceC::ExpressionChanged(int32_t colour) {
    displayName_ = ExpressionDisplayText();
    if (!colourLocked_) SetColor(colour);
    PVdefaultsI* d = pvs_defaults();
    // While the datasets are busy the name and colour are already updated, but the axis labels are
    // not refreshed.
    if (d && d->DatasetBusyState() != 0) return;
    for (PVbaseC* label : LiveKidsOfType(kGoTypeAxisLabel))
        label->Set("RefreshLabelText", PVvalT::InitInt(1));
}

void PVrectTraceC::ExpressionChanged(int32_t colour) {
    PVtraceC::ExpressionChanged(colour);
    ComputeIndepSteps();
}

// Finds the spacing of the first two and of the last two points within the x axis range, each as
// the largest over all blocks. Blocks 0, 1, 4 and 0, 2, 3 give a first step of 2 and a last step
// of 3.
void PVrectTraceC::ComputeIndepSteps() {
    PVtraceAxisRangeT axis;
    // Without an axis range the former steps stay. Without an expression both become 0.
    if (xAxisName_.IsEmpty() || !XAxisRange(axis)) return;
    double first = 0, last = 0;
    if (expression_) {
        PVexpressC& e = *expression_;
        const int32_t type = e.GetDataType(PVexpressC::kIndependent);
        const int blocks = e.GetNumBlocks();
        for (int b = 0; b < blocks; ++b) {
            int64_t f = 0, l = e.GetNumPoints(b) - 1, count = l + 1;
            if (!axis.all) count = e.FindIndexRange(b, axis.minimum, axis.maximum, f, l);
            // Both f + 1 and l - 1 are read below, so a block needs two points in range to count.
            if (count <= 1 || l - f < 1) continue;
            double d1 = 0, d2 = 0;
            if (type == 1 || type == 2) {
                const int32_t* x = type == 1 ? e.GetBoolData(b, 1) : e.GetIntData(b, 1);
                if (!x) continue;
                d1 = std::fabs(double(x[f + 1]) - x[f]), d2 = std::fabs(double(x[l]) - x[l - 1]);
            } else if (type == 3) {
                const double* x = e.GetRealData(b, 1);
                if (!x) continue;
                d1 = std::fabs(x[f + 1] - x[f]), d2 = std::fabs(x[l] - x[l - 1]);
            } else {
                // Other data types add nothing to the steps.
                continue;
            }
            first = std::max(first, d1);
            last = std::max(last, d2);
        }
    }
    firstStep_ = first;
    lastStep_ = last;
}

// A null context counts as code 0 and still reaches the base class, whose answer is not passed on:
// the result is 1 in every case.
int PVtraceC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    if (code == 27) {
        // Sets the trace's own text again, taken from the live expression if there is one and
        // otherwise from the stored text.
        Set("Expression", PVvalT::InitString(expression_ ? expression_->Text() : expressionText_));
    } else if (code >= 36 && code <= 39) {
        PVvalT event;
        event.SetContext(context);
        Set("InitPlot", PVvalT::Null(), event);
    }
    GraphObjC::HandleEvent(context);
    return 1;
}

bool PVrectTraceC::CreateTuneTrace(PVtraceC* source, PVdssObjC* datasets, const StringC& name) {
    if (!source || !datasets) return false;
    expressionText_ = StringC();
    const StringC text = source->Expression() ? source->Expression()->Text() : source->ExpressionText();
    StringC constantName = name;
    std::unique_ptr<PVexpressC> constant;
    // Without a name, a new constant expression holds the source's text and the work expression
    // refers to it by name. With a name, no constant is made and the work expression refers to the
    // given one.
    if (constantName.IsEmpty()) {
        constantName = StringC("_OptimizationTuneTraceExpName") + nextTuneNumber();
        constant = std::make_unique<PVexpressC>(datasets->GetLink(), constantName, text, PVexpressC::ConstantE);
    }
    const StringC workName =
        datasets->MakeUniqueExpressionName(StringC("LcsGetNewExpName") + "OptTune" + nextTuneNumber());
    auto work = std::make_unique<PVexpressC>(datasets->GetLink(), workName, constantName, PVexpressC::OrdinaryE);
    for (PVexpressC* e : {constant.get(), work.get()}) {
        // The constant is null when the caller gave a name.
        if (!e) continue;
        e->ValidateHandle();
        e->Deactivate();
        e->SetUsageKind(0);
    }
    if (constant) datasets->AddExpression(constant.release());
    // Taken before release, which leaves work empty. The constant it names has been added first.
    expression_ = work.get();
    datasets->AddExpression(work.release());
    traceFlags_ |= kDimmedE;
    // The source is remembered by id and text, not by pointer.
    sourceTraceId_ = source->Uid();
    sourceExpressionText_ = legendName_ = text;
    source->SetHasTuneTraces(1);
    return true;
}
