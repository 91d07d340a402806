// The data trace's values by name: its expression's texts, values and errors, its names, kinds and
// counts, and the accessors that plots, legends and dialogs call.
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/IterIdC.h"
#include "model/NumberFormatT.h"
#include "model/PVnameTableT.h"

#include <vector>

namespace {

// Answers questions put to a data trace by name. Get first offers the name to the trace script and
// marker lookups, then turns it into a GetE through a table and answers it in one switch. Values,
// texts, errors and counts come from the expression the trace holds, while names, flags and axis
// texts come from the trace's own fields. The handler's local helpers share one sweep and point
// pair, which must pass the range check before a value is read. Names outside the table go to the
// graphic object base. The small accessors at the end read the same expression and give a neutral
// answer when there is none.
enum class GetE {
    None,
    AxisList,
    GocName,
    DisplayedTraceType,
    DependentValue,
    DSS,
    DependentAxisLabel,
    DependentExpressions,
    Expression,
    ErrorMessage,
    ErrorStackInfo,
    ErrorLocation,
    FormattedDependentValue,
    FormattedIndependentValue,
    FormattedSweepValues,
    FormattedSweepValue,
    FindMarker,
    GetPVobj,
    GraphicalTraceType,
    HistoryDepth,
    HistoryModeIndicatorValue,
    IndepVarName,
    IndependentValue,
    IndependentAxisLabel,
    IsGraphicalTrace,
    IsKindTrace,
    Invisible,
    ImplicitFunctionName,
    IsAutoPlotObject,
    IsAllContainedAutoPlotObjects,
    LegendTraceName,
    MemoryTrace,
    MaxDepData,
    MinDepData,
    MaxIndData,
    MinIndData,
    Name,
    NumPoints,
    NumSweptVariables,
    NumSubTraces,
    PlotType,
    State,
    TraceType,
    TuneStateName,
    TuneComment,
    UIIndex,
    UnformattedDepValue,
    UnformattedIndepValue,
    UnformattedSweepValue,
    UnformattedSweepValues,
    XaxisName,
    YaxisName,
    ExpName,
    ExpValue,
};

// Several names may share one GetE. Where their answers differ, the case looks at the name again
// or passes it on, so adding an alias here is enough only if its case treats both names alike.
const PVnameTableT<GetE> kNames = {
    {"AxisList", GetE::AxisList},
    {"Context", GetE::GocName},
    {"CalculatedActiveViews", GetE::GocName},
    {"DisplayedTraceType", GetE::DisplayedTraceType},
    {"DependentValue", GetE::DependentValue},
    {"DSS", GetE::DSS},
    {"DependentAxisLabel", GetE::DependentAxisLabel},
    {"DependentExpressions", GetE::DependentExpressions},
    {"DependentExpressionsHierarchyList", GetE::DependentExpressions},
    {"UsedExpressions", GetE::DependentExpressions},
    {"UsedExpressionsHierarchyList", GetE::DependentExpressions},
    {"Expression", GetE::Expression},
    {"ErrorMessage", GetE::ErrorMessage},
    {"ErrorStackInfo", GetE::ErrorStackInfo},
    {"ErrorLocation", GetE::ErrorLocation},
    {"FormattedDependentValue", GetE::FormattedDependentValue},
    {"FormattedIndependentValue", GetE::FormattedIndependentValue},
    {"FormattedSweepValues", GetE::FormattedSweepValues},
    {"FormattedSweepValue", GetE::FormattedSweepValue},
    {"FindMarker", GetE::FindMarker},
    {"GetPVobj", GetE::GetPVobj},
    {"GraphicalTraceType", GetE::GraphicalTraceType},
    {"HistoryDepth", GetE::HistoryDepth},
    {"HistoryModeIndicatorValue", GetE::HistoryModeIndicatorValue},
    {"IndepVarName", GetE::IndepVarName},
    {"IndependentValue", GetE::IndependentValue},
    {"IndependentAxisLabel", GetE::IndependentAxisLabel},
    {"IsGraphicalTrace", GetE::IsGraphicalTrace},
    {"IsBoxTrace", GetE::IsKindTrace},
    {"IsLineTrace", GetE::IsKindTrace},
    {"IsPolygonTrace", GetE::IsKindTrace},
    {"IsPointerTrace", GetE::IsKindTrace},
    {"IsPolylineTrace", GetE::IsKindTrace},
    {"IsCircleTrace", GetE::IsKindTrace},
    {"IsSimGoalTrace", GetE::IsKindTrace},
    {"IsMemoryTrace", GetE::IsKindTrace},
    {"Invisible", GetE::Invisible},
    {"ImplicitFunctionName", GetE::ImplicitFunctionName},
    {"IsAutoPlotObject", GetE::IsAutoPlotObject},
    {"IsAllContainedAutoPlotObjects", GetE::IsAllContainedAutoPlotObjects},
    {"LegendTraceName", GetE::LegendTraceName},
    {"MemoryTrace", GetE::MemoryTrace},
    {"MaxDepData", GetE::MaxDepData},
    {"MinDepData", GetE::MinDepData},
    {"MaxIndData", GetE::MaxIndData},
    {"MinIndData", GetE::MinIndData},
    {"Name", GetE::Name},
    {"NumPoints", GetE::NumPoints},
    {"NumSweptVariables", GetE::NumSweptVariables},
    {"NumSubTraces", GetE::NumSubTraces},
    {"PlotType", GetE::PlotType},
    {"State", GetE::State},
    {"TraceType", GetE::TraceType},
    {"TuneStateName", GetE::TuneStateName},
    {"TuneComment", GetE::TuneComment},
    {"UIIndex", GetE::UIIndex},
    {"UnformattedDepValue", GetE::UnformattedDepValue},
    {"UnformattedIndepValue", GetE::UnformattedIndepValue},
    {"UnformattedSweepValue", GetE::UnformattedSweepValue},
    {"UnformattedSweepValues", GetE::UnformattedSweepValues},
    {"XaxisName", GetE::XaxisName},
    {"YaxisName", GetE::YaxisName},
    {"expName", GetE::ExpName},
    {"expValue", GetE::ExpValue},
};

// The flag bit of each "Is...Trace" name.
const PVnameTableT<uint32_t> kKindBits = {
    {"IsBoxTrace", 0x2},       {"IsLineTrace", 0x4},    {"IsPolygonTrace", 0x8},  {"IsPointerTrace", 0x10},
    {"IsPolylineTrace", 0x20}, {"IsCircleTrace", 0x40}, {"IsSimGoalTrace", 0x80}, {"IsMemoryTrace", 0x1},
};

// Matches one exact bit, not a mask: 4 gives "LineTrace", but 6, with two kinds set, gives null.
// Callers must therefore remove unrelated flags first and be ready for null.
const char* graphicalKindWord(uint32_t bits) {
    switch (bits) {
    case 2:
        return "BoxTrace";
    case 4:
        return "LineTrace";
    case 8:
        return "PolygonTrace";
    case 16:
        return "PointerTrace";
    case 32:
        return "PolylineTrace";
    case 64:
        return "CircleTrace";
    case 128:
        return "SimGoalTrace";
    default:
        return nullptr;
    }
}

// Gives null both for an argument that is not a list and for a list too short, so optional
// trailing items can be probed without a length check. The pointer belongs to the argument's list
// and is not for keeping.
const PVvalT* listItem(const PVvalT& arg, size_t n) {
    const PVvalT::ListT* list = arg.GetList();
    return list && n < list->size() ? (*list)[n] : nullptr;
}

// Strict about type: an item that is not PVintE is refused rather than converted. On failure the
// output keeps its earlier value, so callers must test the result or start from a sensible
// default.
bool intItem(const PVvalT& arg, size_t n, int32_t& out) {
    const PVvalT* v = listItem(arg, n);
    if (!v || v->Type() != PVintE) return false;
    out = v->AsInt();
    return true;
}

// An index argument: an integer, or a list that starts with one.
bool indexArg(const PVvalT& arg, int32_t& out) {
    // The comma expression stores the integer and then returns true, even when the integer itself
    // is 0. Range checks are left to the caller.
    if (arg.Type() == PVintE) return out = arg.AsInt(), true;
    return intItem(arg, 0, out);
}

// A dependent data type equal to this makes the text helpers in Get switch to hexadecimal,
// whatever format was asked for.
constexpr int kWideWordType = 6;

} // namespace

// Returns 1 when the value was supplied and 0 when it was not, unless a delegate returns its own
// code. A deactivated trace passes the first test with no expression, which is why the helpers and
// cases below still check expression_ before using it.
int PVtraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // A trace that lost its expression without being deactivated is only a graphic object.
    if (!expression_ && !IsDeactivatedGo()) return GraphObjC::Get(name, out, arg);
    // The flag, not the return code, says whether a lookup took the name: a lookup may handle it
    // and still return 0. These lookups run before the table, so they can also take over a name
    // that the table lists.
    bool handled = false;
    const int script = GetTraceScript(name, out, arg, handled);
    if (handled) return script;
    if (name == "Inside") return GetInside(out, arg);
    const int marker = GetMarkerValue(name, out, arg, handled);
    if (handled) return marker;
    const GetE what = kNames.Find(name, GetE::None);
    // A sweep and point number, checked against the expression's blocks and points.
    int32_t sweep = 0, index = 0;
    // Reads the argument as a list of sweep and point, and leaves both in the shared variables for
    // the caller. The sweep is checked before GetNumPoints is asked about it, and && keeps that
    // order: with 3 blocks, (2, 0) passes if block 2 has a point, while (3, 0) stops before the
    // point count is read.
    auto sweepAndIndex = [&]() {
        if (!expression_ || !intItem(arg, 0, sweep) || !intItem(arg, 1, index)) return false;
        return sweep >= 0 && sweep < expression_->GetNumBlocks() && index >= 0 &&
               index < expression_->GetNumPoints(sweep);
    };
    auto wideDependent = [&]() {
        return expression_ && expression_->GetDataType(PVexpressC::kDependent) == kWideWordType;
    };
    // A missing expression is a success with empty text, but a bad sweep or point is a failure
    // that leaves the output alone. The format is taken by value, so the hexadecimal override does
    // not reach the caller's copy.
    auto valueText = [&](int side, NumberFormatT format) {
        if (!expression_) return out.SetString(StringC()), 1;
        if (!sweepAndIndex()) return 0;
        // Only the dependent side is forced to hexadecimal; the independent value of the same
        // point keeps the requested format.
        if (side == PVexpressC::kDependent && wideDependent()) format.type = pvsFormatHex;
        out.SetString(expression_->GetFormattedValue(sweep, index, format, side, StringC()));
        return 1;
    };
    // The argument is a list of sweep, variable and, when formatItem is set, an optional format.
    // Unlike valueText, it fails when there is no expression. The second number counts swept
    // variables, not points, so it is bounded by GetNumIndeps.
    auto sweepVariable = [&](NumberFormatT format, bool formatItem) {
        int32_t k = 0;
        if (!expression_ || !intItem(arg, 0, sweep) || !intItem(arg, 1, k)) return 0;
        if (k < 0 || k >= GetNumIndeps() || sweep < 0 || sweep >= expression_->GetNumBlocks()) return 0;
        // A missing or unsuitable third item is no error: the format passed in by the case stays
        // in force.
        if (formatItem)
            if (const PVvalT* f = listItem(arg, 2); f && f->GetNumberFormat()) format = *f->GetNumberFormat();
        if (wideDependent()) format.type = pvsFormatHex;
        format.complexForm = sweepTextFlag_;
        out.SetString(expression_->GetSweepValueText(sweep, k, format, StringC()));
        return 1;
    };
    // Takes either a bare sweep number or a list of sweep and optional format. The text covers the
    // whole sweep, so no variable number is needed.
    auto sweepLabel = [&](NumberFormatT format) {
        int32_t s = 0;
        if (!expression_) return 0;
        if (arg.Type() == PVintE) {
            s = arg.AsInt();
        } else if (intItem(arg, 0, s)) {
            if (const PVvalT* f = listItem(arg, 1); f && f->GetNumberFormat()) format = *f->GetNumberFormat();
        } else {
            return 0;
        }
        if (s < 0 || s >= expression_->GetNumBlocks()) return 0;
        out.SetString(expression_->GetSweepLabel(s, format, 0, StringC()));
        return 1;
    };
    // The defaults for the value names: automatic for the plain and formatted ones, scientific for
    // the Unformatted ones.
    const NumberFormatT automatic17 = NumberFormatT::Init(pvsFormatAutomatic, 17, 1);
    const NumberFormatT scientific17 = NumberFormatT::Init(pvsFormatScientific, 17, 1);
    switch (what) {
    case GetE::None:
        break;
    case GetE::AxisList:
        return plot_ ? plot_->Get(name, out, arg) : 0;
    case GetE::GocName:
        return PVgocC::Get(name, out, arg);
    case GetE::DisplayedTraceType:
        return out.SetInt(GetTraceType()), 1;
    case GetE::DependentValue:
        return valueText(PVexpressC::kDependent, automatic17);
    case GetE::IndependentValue:
        return valueText(PVexpressC::kIndependent, automatic17);
    case GetE::UnformattedDepValue:
        return valueText(PVexpressC::kDependent, scientific17);
    case GetE::UnformattedIndepValue:
        return valueText(PVexpressC::kIndependent, scientific17);
    case GetE::FormattedDependentValue:
    case GetE::FormattedIndependentValue: {
        if (!expression_) return out.SetString(StringC()), 1;
        // Here the format is required as the third list item, so (0, 5) alone fails, whereas
        // FormattedSweepValue would fall back to its default. Without an expression the answer is
        // empty text, before the argument is looked at.
        const PVvalT* f = listItem(arg, 2);
        if (!f || !f->GetNumberFormat()) return 0;
        return valueText(what == GetE::FormattedDependentValue ? PVexpressC::kDependent
                                                               : PVexpressC::kIndependent,
                         *f->GetNumberFormat());
    }
    case GetE::FormattedSweepValue:
        return sweepVariable(automatic17, true);
    case GetE::UnformattedSweepValue:
        return sweepVariable(scientific17, false);
    case GetE::FormattedSweepValues:
        return sweepLabel(NumberFormatT::InitDefault());
    case GetE::UnformattedSweepValues:
        // Only a bare integer is accepted, because sweepLabel would let a format in a list replace
        // the scientific one.
        return arg.Type() == PVintE ? sweepLabel(scientific17) : 0;
    case GetE::DSS:
        return out = PVvalT::InitVoidPtr(DatasetObject()), 1;
    case GetE::DependentAxisLabel:
    case GetE::IndependentAxisLabel: {
        // Kind 1 is the dependent axis label and kind 2 the independent one.
        IterIdC h = FindAxisLabel(what == GetE::DependentAxisLabel ? 1 : 2);
        if (!h.IsValid()) return 0;
        return out.SetIter(h), 1;
    }
    case GetE::DependentExpressions:
        // The name goes along unchanged because four names share this case and the expression has
        // to tell them apart.
        return expression_ ? expression_->Get(name, out, arg) : 0;
    case GetE::Expression:
        return out.SetString(expression_ ? expression_->Text() : StringC()), 1;
    case GetE::ErrorMessage:
        return out.SetString(expression_ ? expression_->GetErrorMessage() : StringC()), 1;
    case GetE::ErrorStackInfo:
        return out.SetString(expression_ ? expression_->GetErrorDetail() : StringC()), 1;
    case GetE::ErrorLocation:
        return out.SetInt(expression_ ? expression_->GetErrorLocation() : 0), 1;
    case GetE::FindMarker: {
        if (!arg.IsText()) return 0;
        for (PVbaseC* marker : LiveKidsOfType(kGoTypeMarker)) {
            PVvalT text;
            // The first marker whose text equals the argument wins. If no valid handle can be made
            // for it, the search ends with 0 and later markers with the same text are not tried.
            if (!marker->Get("expValue", text) || !(text.AsString() == arg.AsString())) continue;
            IterIdC h;
            GetIterOn(h, "Kid", marker);
            if (!h.IsValid()) return 0;
            return out.SetIter(h), 1;
        }
        return 0;
    }
    case GetE::GetPVobj: {
        // Looks two levels up, to the owner of the owner. The answer counts as a success even when
        // the pointer is null, so callers must test the pointer as well.
        PVbaseC* owner = GetOwner();
        return out = PVvalT::InitVoidPtr(owner ? owner->GetOwner() : nullptr), 1;
    }
    case GetE::GraphicalTraceType: {
        // The mask drops bit 0x1, the memory trace bit, so a line trace that is also a memory
        // trace (0x5) is still found as 4. With no kind, or more than one, the output becomes
        // empty text and the result is 0.
        const char* word = graphicalKindWord(traceFlags_ & 0xFE);
        out.SetString(StringC(word ? word : ""));
        return word ? 1 : 0;
    }
    case GetE::HistoryDepth:
        return out.SetInt(expression_ ? expression_->HistoryDepth() : 0), 1;
    case GetE::HistoryModeIndicatorValue:
        return out.SetString(StringC("H")), 1;
    case GetE::IndepVarName: {
        int32_t k = 0;
        // A failed lookup still overwrites the output, with integer 0, so the type of the value
        // differs from that of a success.
        if (!expression_ || !indexArg(arg, k) || k < 0 || k >= GetNumIndeps()) return out.SetInt(0), 0;
        return out.SetString(GetIndepNameAt(k, 0)), 1;
    }
    case GetE::IsGraphicalTrace:
        return out.SetInt(graphical_ ? 1 : 0), 1;
    case GetE::IsKindTrace:
        // The name itself selects the bit to test, so a new "Is...Trace" name needs an entry in
        // kKindBits as well as in kNames. Without one the bit is 0 and the answer is always 0.
        return out.SetInt((traceFlags_ & kKindBits.Find(name, 0)) ? 1 : 0), 1;
    case GetE::Invisible: {
        PVbaseC* app = FindApplicationOwner();
        PVbaseC* stack = app ? app->GetOwner() : nullptr;
        // Inside a stacked plot the application owner's visibility answers for the trace;
        // elsewhere the trace's own does.
        if (stack && stack->GoTypeId() == kGoTypeStackedPlot) return app->Get(name, out, arg);
        return GraphObjC::Get(name, out, arg);
    }
    case GetE::ImplicitFunctionName: {
        const StringC word = GetImplicitFunctionName();
        out.SetString(word);
        return word.IsEmpty() ? 0 : 1;
    }
    case GetE::IsAutoPlotObject:
        return out.SetInt(HasFlag(kFlagAutoPlotE) ? 1 : 0), 1;
    // Works as a logical AND over the trace and its markers, with the output as the running
    // result. Each marker overwrites it, so the test at the top of the loop must stop at the first
    // 0: for a trace with 1 and markers 1, 0, 1, the third is never asked and the answer stays 0.
    case GetE::IsAllContainedAutoPlotObjects: {
        out.SetInt(HasFlag(kFlagAutoPlotE) ? 1 : 0);
        for (PVbaseC* marker : LiveKidsOfType(kGoTypeMarker)) {
            if (!out.AsInt()) break;
            marker->Get(name, out, arg);
        }
        return 1;
    }
    case GetE::LegendTraceName:
        // The stored legend name counts only for memory or dimmed traces. Otherwise the question
        // is put again as "Name", through the whole of Get so that the script lookup still
        // applies, and with a null argument so that the caller's index is not passed on.
        if ((traceFlags_ & (kMemoryTraceE | kDimmedE)) && !legendName_.IsEmpty())
            return out.SetString(legendName_), 1;
        return Get("Name", out, PVvalT::Null());
    case GetE::MemoryTrace:
        out.SetInt((traceFlags_ & kMemoryTraceE) ? 1 : 0);
        // The result code repeats the value, so 0 here means "not a memory trace" and not that the
        // name is unknown.
        return (traceFlags_ & kMemoryTraceE) ? 1 : 0;
    case GetE::MaxDepData:
        return out.SetReal(GetYMax()), 1;
    case GetE::MinDepData:
        return out.SetReal(GetYMin()), 1;
    case GetE::MaxIndData:
        return out.SetReal(GetXMax()), 1;
    case GetE::MinIndData:
        return out.SetReal(GetXMin()), 1;
    case GetE::Name: {
        StringC suffix;
        int32_t k = 0;
        // The suffix is added only for an index within the blocks; a bad or absent index gives the
        // plain name instead of an error.
        if (expression_ && indexArg(arg, k) && k >= 0 && expression_->GetNumBlocks() > k)
            suffix = StringC(expression_->GetSweepIndexText(k).str() +
                             expression_->GetVariableName(PVexpressC::kDependent, 0).str());
        // Asking for the name has a side effect: an empty display name is filled from the
        // expression and kept for later calls. The equation text used as a last resort is not
        // stored, so the display text is tried again next time.
        if (displayName_.IsEmpty()) displayName_ = ExpressionDisplayText();
        const StringC base = displayName_.IsEmpty() ? EquationText() : displayName_;
        return out.SetString(StringC(base.str() + suffix.str())), 1;
    }
    case GetE::NumPoints: {
        int32_t s = 0;
        // Without an index the count is for sweep 0. A list must start with an integer, so an
        // empty list fails instead of falling back to sweep 0.
        if (arg.GetList() && !intItem(arg, 0, s)) return out.SetInt(0), 0;
        if (arg.Type() == PVintE) s = arg.AsInt();
        if (!expression_ || s < 0 || s >= expression_->GetNumBlocks()) return out.SetInt(0), 0;
        return out.SetInt(expression_->GetNumPoints(s)), 1;
    }
    case GetE::NumSweptVariables:
        return out.SetInt(GetNumIndeps()), 1;
    case GetE::NumSubTraces:
        return out.SetInt(GetNumSweeps()), 1;
    case GetE::PlotType: {
        PVbaseC* plot = plot_ ? plot_ : FindApplicationOwner();
        return plot ? (out.SetInt(plot->GoTypeId()), 1) : 0;
    }
    case GetE::State:
        // Goes straight to the container class, passing over whatever GraphObjC would answer for
        // this name.
        return PVcontainerC::Get(name, out, arg);
    case GetE::TraceType:
        return out.SetInt(traceType_), 1;
    case GetE::TuneStateName:
        return out.SetString(tuneStateName_), 1;
    case GetE::TuneComment:
        return out.SetString(tuneComment_), 1;
    case GetE::UIIndex:
        return out.SetInt(uiIndex_), 1;
    case GetE::XaxisName:
        return out.SetString(xAxisName_), 1;
    case GetE::YaxisName:
        return out.SetString(yAxisName_), 1;
    case GetE::ExpName:
        // With no expression this fails and leaves the output untouched, while "Expression"
        // succeeds with empty text; callers can use the difference to tell a missing expression
        // from an empty one.
        return expression_ ? (out.SetString(expression_->Name()), 1) : 0;
    case GetE::ExpValue:
        return expression_ ? (out.SetString(expression_->Text()), 1) : 0;
    }
    // Reached only for names not in the table, since the other cases all return.
    return GraphObjC::Get(name, out, arg);
}

// Hit test: yields the handle of a kid at the point, or else of the trace itself.
int PVtraceC::GetInside(PVvalT& out, const PVvalT& arg) {
    // The point is in the argument, the tolerance in the value on entry; the answer is a handle.
    if (arg.Type() != PVptE) return 0;
    const PVpointT p = arg.GetPoint();
    // The output carries the tolerance in, so it must be read before a handle is stored there.
    // Without an integer the tolerance is 0.
    const int32_t tolerance = out.Type() == PVintE ? out.AsInt() : 0;
    IterIdC h;
    // A kid at the point (a marker, a label) comes before the trace.
    if (PVgocC::IsInside(p, h, tolerance) && h.IsValid()) return out.SetIter(h), 1;
    // The trace fills its plot region: anywhere in it, with the tolerance around, is inside.
    const PVrectT r = PlotRegion();
    // The edges count as inside: with left at 100 and a tolerance of 3, x = 97 is a hit and 96 is
    // not. The test relies on left <= right and top <= bottom.
    if (p.x < r.left - tolerance || p.x > r.right + tolerance || p.y < r.top - tolerance ||
        p.y > r.bottom + tolerance)
        return 0;
    PVbaseC* owner = GetOwner();
    // The trace's own handle can only be made through its owner's "Kid" list, so a trace without
    // an owner is not reported even when the point lies in its region.
    if (!owner || !owner->GetIterOn(h, StringC("Kid"), this) || !h.IsValid()) return 0;
    out.SetIter(h);
    return 1;
}

// A missing label leaves the handle invalid, so callers test IsValid.
IterIdC PVtraceC::FindAxisLabel(int32_t kind) {
    IterIdC h;
    if (GraphObjC* label = GetAxisLabel(kind)) GetIterOn(h, "Kid", label);
    return h;
}

GraphObjC* PVtraceC::GetAxisLabel(int32_t kind) const {
    // The cast gives null when there is no such kid or when it is not a GraphObjC, which lets
    // callers use one null check for both.
    return dynamic_cast<GraphObjC*>(AxisLabelKid(kind));
}

StringC PVtraceC::GetDepUnits() {
    return expression_ ? expression_->GetUnitString(PVexpressC::kDependent, 0, 0) : StringC();
}

StringC PVtraceC::GetIndepUnits() {
    return expression_ ? expression_->GetUnitString(PVexpressC::kIndependent, 0, 0) : StringC();
}

StringC PVtraceC::GetDepName(int expand) {
    return expression_ ? expression_->GetVariableName(PVexpressC::kDependent, expand) : StringC();
}

StringC PVtraceC::GetIndepVarName(int expand) {
    return expression_ ? expression_->GetVariableName(PVexpressC::kIndependent, expand) : StringC();
}

StringC PVtraceC::GetIndepNameAt(int variable, int) {
    return expression_ ? expression_->GetVariableNameAt(variable, PVexpressC::kIndependent) : StringC();
}

// A sweep without a stored offset counts as not shifted: with offsets {0, 10}, sweep 1 gives 10,
// and sweeps 2 and -1 give 0.
int32_t PVtraceC::GetSweepOffset(int sweep) const {
    return sweep >= 0 && size_t(sweep) < sweepOffsets_.size() ? sweepOffsets_[size_t(sweep)] : 0;
}

// Sweeps are the expression's blocks, so valid sweep numbers run from 0 to this count less one.
int PVtraceC::GetNumSweeps() {
    return expression_ ? expression_->GetNumBlocks() : 0;
}

int PVtraceC::IsScalar() {
    // A trace without an expression counts as scalar, as it has no independent variable to offer.
    return expression_ ? expression_->HasNoIndep() : 1;
}
