#include "plot/pvs_trace_failure.h"

#include "plot/LcsC.h"
#include "model/PVdefaultsI.h"
#include "plot/PVaxisC.h"
#include "view/PVviewC.h"

#include <algorithm>

namespace {

constexpr int32_t kGoTypeEquation = 8;

} // namespace

std::string pvs_failure_reason(const std::string& errorMessage) {
    std::string why = errorMessage;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ' || why.back() == '\r')) why.pop_back();
    const size_t lastBreak = why.find_last_of('\n');
    if (lastBreak != std::string::npos) why = why.substr(lastBreak + 1);
    return why.substr(std::min(why.find_first_not_of(' '), why.size()));
}

PVtraceFailureT pvs_first_failed_trace(LcsC& plot) {
    for (GraphObjC* trace : plot.Traces()) {
        PVvalT error, expression;
        if (!trace || trace->IsDeleted()) continue;
        if (!trace->Get("ErrorMessage", error) || !error.IsText() || error.AsString().IsEmpty()) continue;
        trace->Get("Expression", expression);
        return {trace, expression.IsText() ? expression.AsString().str() : std::string(),
                pvs_failure_reason(error.AsString().str())};
    }
    return {};
}

void pvs_draw_failure_reason(LcsC& plot, PVviewC* view) {
    if (!view) return;
    const PVtraceFailureT failed = pvs_first_failed_trace(plot);
    if (!failed.trace || failed.reason.empty()) return;
    const PVrectT region = plot.GetPlotRegion();
    // In the font of the axis labels, whose "<invalid>" it explains; inside the plot, so that the
    // plot's size and its labels stay as they are however long the reason.
    const PVaxisC* axis = plot.FindAxis(LcsC::LeftYaxisE, 0);
    if (!axis) axis = plot.FindAxis(LcsC::XaxisE, 0);
    if (axis) {
        view->SetFont(axis->FontName());
        view->SetFontSize(axis->FontSize());
    }
    view->SetTextAngle(0);
    view->SetTextJustification(0);
    view->SetLineType(0);
    view->SetForegroundColor(pvs_get_default(kGoTypeEquation, "BadEquationColor").AsInt());
    const StringC lines[] = {StringC(failed.expression + " <invalid>:"), StringC(failed.reason)};
    int32_t w = 0, h = 0;
    view->GetTextSize(lines[0], w, h);
    const int32_t margin = h / 2;
    const int32_t room = region.right - region.left - 2 * margin;
    if (h <= 0 || room <= 0 || region.bottom - region.top < 5 * h) return;
    // Lines a line and a half apart, the first a line below the top of the plot region.
    for (int i = 0; i < 2; ++i) {
        view->MoveTo(PVpointT::Init(region.left + margin, region.top + 2 * h + i * (3 * h / 2)));
        view->DrawText(TruncateTextKeepHead(lines[i], room, *view));
    }
}
