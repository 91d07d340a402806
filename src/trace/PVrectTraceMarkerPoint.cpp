// The rectangular trace's world point of one value of an expression (where a marker's result lies on the
// trace's axes) and the value tool tip of the point nearest the pointer.
#include "trace/PVrectTraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "plot/RcsC.h"
#include "plot/SmithChartC.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Turns expression values into positions on the trace's axes, and a pointer position into tool tip
// text. ValueForPoint reduces a value of any data type to one double, and GetPointAt maps the two
// sides of a point through the axes to integer world coordinates. BuildDynamicReadout goes the
// other way and adds a line for each part that the tool tip's defaults switch on. It reads
// nearestSweep_ and nearestIndex_, which must already fit the pointer, as FindNearestPoint is
// called here only for string data.
constexpr int32_t kGoTypeValueToolTip = 38;
constexpr int32_t kGoTypeSmithChart = 11;
// The types GetDataType is compared with; any other type is read as integer data by the default
// case of ValueForPoint.
constexpr int kBool = 1, kReal = 3, kComplex = 4, kString = 5, kWideWord = 6;

} // namespace

// A value that cannot be fetched counts as 0, so the caller cannot tell it from a real 0.
double PVrectTraceC::ValueForPoint(PVexpressC& e, int block, int64_t i, int side) {
    switch (e.GetDataType(side)) {
    case kBool:
        if (const int32_t* v = e.GetBoolDataAt(block, side, i)) return *v;
        return 0;
    case kReal:
        if (const double* v = e.GetRealDataAt(block, side, i)) return *v;
        return 0;
    case kComplex:
        // A complex value is placed by its magnitude: 3 and 4 give 5.
        if (const double* v = e.GetComplexDataAt(block, side, i)) return std::hypot(v[0], v[1]);
        return 0;
    case kString: {
        // Where the text stands among the trace's own texts of the block.
        const StringC* text = e.GetStringDataAt(block, side, i);
        // The texts searched are those of expression_, not of e, because the result has to be a
        // position on this trace's axis. Among "a", "b", "c" the text "c" gives 2; a repeated text
        // gives its first place and an unknown one gives 0.
        if (!text || !expression_) return 0;
        const int n = expression_->GetNumPoints(block);
        for (int k = 0; k < n; ++k)
            if (const StringC* own = expression_->GetStringDataAt(block, side, k); own && *own == *text)
                return k;
        return 0;
    }
    case kWideWord:
        return 0.75;
    default:
        if (const int32_t* v = e.GetIntDataAt(block, side, i)) return *v;
        return 0;
    }
}

int PVrectTraceC::GetPointAt(PVpointT& out, PVexpressC& e, int sweep, int64_t index) {
    // The result as it is now: read again only when the store's result is no longer the one read.
    e.RefreshIfChanged();
    // Counted after the refresh, which may change the number of blocks and points.
    const int blocks = e.GetNumBlocks();
    if (blocks <= 0) return out = PVpointT(), 0;
    // The early return above ensures at least one block, which the clamp needs: sweep 9 of 3
    // becomes 2. The point index is limited in the same way.
    const int a = std::clamp(sweep, 0, blocks - 1);
    const int n = e.GetNumPoints(a);
    if (n <= 0) return out = PVpointT(), 0;
    const int64_t i = std::clamp<int64_t>(index, 0, n - 1);
    const double y = ValueForPoint(e, a, i, PVexpressC::kDependent);
    const double x = ValueForPoint(e, a, i, PVexpressC::kIndependent);
    const double wx = AxisValueToWorld(xAxisName_, x);
    const double wy = AxisValueToWorld(yAxisName_, y);
    // Converting a double outside the int32_t range is undefined, so the value is limited first:
    // 3e9 becomes 2147483647, and NaN or infinity becomes 0.
    auto clampInt = [](double v) {
        return int32_t(std::clamp(std::isfinite(v) ? v : 0.0, -2147483647.0, 2147483647.0));
    };
    out = PVpointT::Init(clampInt(wx), clampInt(wy));
    return 1;
}

StringC PVrectTraceC::BuildDynamicReadout(const PVpointT& point) {
    if (!expression_) return StringC();
    PVexpressC& e = *expression_;
    auto defaultInt = [](const char* name) { return pvs_get_default(kGoTypeValueToolTip, name).AsInt(); };
    NumberFormatT g = NumberFormatT::Init(defaultInt("Format"), defaultInt("NumDigits"), 1);
    g.complexForm = defaultInt("ComplexNumberFormat");
    const bool strings = e.GetDataType(PVexpressC::kDependent) == kString ||
                         e.GetDataType(PVexpressC::kIndependent) == kString;
    PVpointT p = point;
    // For text, valueText derives the point index from the world position, so p is replaced by the
    // nearest point. This has to come before nearestSweep_ is read.
    if (strings) FindNearestPoint(p, point, 0, 0, 0, true);
    const int s = nearestSweep_;
    // Point indices of a segment count from the sweep's first point made.
    const int64_t f = SweepOffset(size_t(std::max(s, 0)));
    auto valueText = [&](int side, double worldValue) {
        if (e.GetDataType(side) == kString) {
            // Rounds to the nearest index, so 2.6 gives 3; f then makes it an index into the whole
            // sweep.
            const auto r = int64_t(std::trunc(worldValue + 0.5));
            return StringC("\"" + e.GetFormattedValue(s, f + r, g, side, StringC()).str() + "\"");
        }
        // A copy for each call, so that the display attributes of one side do not carry over to
        // the other.
        NumberFormatT shown = g;
        e.SetDisplayAttributes(shown, side, 0);
        StringC text = e.GetFormattedValue(s, f + nearestIndex_, shown, side, StringC());
        const StringC unit = e.GetUnitString(side, 0, 0);
        if (g.type != pvsFormatEngineering && !unit.IsEmpty()) text += unit;
        return text;
    };
    std::string lines;
    auto add = [&lines](const std::string& line) {
        if (!lines.empty()) lines += "\n";
        lines += line;
    };
    if (defaultInt("ReadoutIndeVisualLabel"))
        add(e.GetVariableName(PVexpressC::kIndependent, 0).str() + "=" +
            valueText(PVexpressC::kIndependent, AxisWorldToValue(xAxisName_, p.x)).str());
    if (defaultInt("ReadoutDepeVisualLabel")) {
        // Memory and dimmed traces show their legend name.
        const StringC name = (traceFlags_ & (kMemoryTraceE | kDimmedE)) ? legendName_ : DisplayName();
        add(name.str() + "=" + valueText(PVexpressC::kDependent, AxisWorldToValue(yAxisName_, p.y)).str());
    }
    if (defaultInt("ReadoutSweepVisualLabel")) {
        StringC sweepText;
        GetIndepValueText(sweepText, s, g, 0);
        if (!sweepText.IsEmpty()) add(sweepText.str());
    }
    auto* smith = dynamic_cast<SmithChartC*>(plot_);
    if (smith && smith->GoTypeId() == kGoTypeSmithChart && defaultInt("ReadoutChartVisualLabel") &&
        e.GetDataType(PVexpressC::kDependent) != kWideWord) {
        NumberFormatT a = NumberFormatT::Init(defaultInt("Format"), defaultInt("NumDigits"), 1);
        a.complexForm = defaultInt("AuxComplexNumberFormat");
        e.SetDisplayAttributes(a, PVexpressC::kDependent, 0);
        // The value goes into the temporary expression as text, and 17 digits let a double survive
        // that trip unchanged.
        NumberFormatT exact = NumberFormatT::Init(pvsFormatScientific, 17, 1);
        exact.complexForm = 5;
        const std::string v =
            e.GetFormattedValue(s, f + nearestIndex_, exact, PVexpressC::kDependent, StringC()).str();
        const bool impedance = smith->IsImpedanceOn();
        std::string line = impedance ? "impedance = Z0 * " : "admittance = Y0 * ";
        // The admittance is the reciprocal of the same zin term: where that gives 2, the line
        // shows 0.5.
        const std::string text = impedance ? "zin(" + v + ", 1)" : "1/(zin(" + v + ", 1))";
        // A temporary expression that goes with this tool tip.
        if (PVdssObjC* dss = DatasetObject()) {
            // The checks run in order: name and text are set, then the handle is validated, then a
            // block must exist. If one fails, the line keeps only its opening words.
            auto temporary = std::make_unique<PVexpressC>(dss->GetLink());
            if (temporary->SetNameAndText(dss->MakeUniqueExpressionName("DynamicReadoutExpression"),
                                          StringC(text)) &&
                temporary->ValidateHandle() && temporary->GetNumBlocks() > 0)
                line += "(" + temporary->GetFormattedValue(0, 0, a, PVexpressC::kDependent, StringC()).str() +
                        ")";
        }
        add(line);
    }
    return StringC(lines);
}

StringC PVrectTraceC::ReadoutTextAt(const PVpointT& point) {
    return BuildDynamicReadout(point);
}
