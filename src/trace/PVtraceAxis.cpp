// What a trace tells the plot about the axes it is bound to: its variable names and units for the
// automatic axis labels, its sweeps, history depth and axis-label kids, and its data for the axis ranges.
#include "trace/PVtraceC.h"

#include "data/PVexpressC.h"
#include "view/TextC.h"

namespace {

bool valid(PVexpressC* e) {
    return e && e->ValidateHandle();
}

} // namespace

int32_t PVtraceC::SweepCount() {
    return valid(expression_) ? expression_->GetNumBlocks() : 0;
}

StringC PVtraceC::IndepVarLabelName() {
    return valid(expression_) ? expression_->GetAxisVariableName(PVexpressC::kIndependent, -1) : StringC();
}

StringC PVtraceC::IndepUnits() {
    return valid(expression_) ? expression_->GetUnitString(PVexpressC::kIndependent, 0, -1) : StringC();
}

StringC PVtraceC::DepLabelName() {
    if (!displayName_.IsEmpty()) return displayName_;
    return ExpressionDisplayText();
}

StringC PVtraceC::DepUnits() {
    return valid(expression_) ? expression_->GetUnitString(PVexpressC::kDependent, 0, -1) : StringC();
}

int32_t PVtraceC::AxisHistoryDepth() {
    return expression_ ? expression_->HistoryDepth() : 0;
}

StringC PVtraceC::HistoryIndicatorText() {
    // The trace's own answer: a trace kind may show its history mode with a letter of its own.
    PVvalT text;
    return Get("HistoryModeIndicatorValue", text) ? text.AsString() : StringC();
}

TextC* PVtraceC::AxisLabelText(int32_t kind) {
    return dynamic_cast<TextC*>(AxisLabelKid(kind));
}

int64_t PVtraceC::AxisPointCount() {
    if (!valid(expression_)) return 0;
    int64_t n = 0;
    for (int block = 0; block < expression_->GetNumBlocks(); ++block)
        n += expression_->GetNumPoints(block);
    return n;
}
