/*
 * Writes the axis titles into label texts that the traces hand out. The builders pick the traces
 * whose axis name equals the axis's, compose text, units and colour for each, and store them
 * through applyLabel. A visibility pass then compares the finished strings and hides repeats, so
 * it has to run after the texts are written. The hide bits are set here and never cleared, so a
 * label once hidden stays hidden until other code shows it again.
 */
#include "plot/PVautoAxisLabels.h"

#include "model/GraphObjC.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"
#include "view/PVviewDefaults.h"
#include "view/TextC.h"

namespace {

constexpr int32_t kInvisible = 0x400;
// Contains kInvisible, so a label hidden with this mask also counts as hidden for invisible().
constexpr int32_t kHiddenLabelBits = 0x400 | 0x20000 | 0x100000;
constexpr int32_t kDependent = 1;
constexpr int32_t kIndependent = 2;
const char* const kSeparator = ", ";

// One trace seen two ways: the object for its flags, the interface for its names, units and
// labels. Neither pointer is owned.
struct BoundT {
    GraphObjC* object;
    PVaxisTraceI* trace;
};

// The traces of the list bound to the axis on one side, in trace order.
std::vector<BoundT> bound(const PVtraceListT& traces, const StringC& axisName, bool xSide) {
    std::vector<BoundT> out;
    for (GraphObjC* t : traces) {
        auto* tr = dynamic_cast<PVaxisTraceI*>(t);
        if (tr && (xSide ? tr->XaxisName() : tr->YaxisName()) == axisName) out.push_back({t, tr});
    }
    return out;
}

bool invisible(const PVbaseC* o) {
    return o->HasFlag(kInvisible);
}

// The axis label colour; the default text colour means "the trace's own", unless that colour steps
// through several sweeps.
int32_t labelColor(const PVaxisC& axis, PVaxisTraceI& t) {
    const int32_t c = axis.LabelColor();
    if (c != pvs_view_global_default("WinFGColor", 0)) return c;
    if (t.IsAutoSequenced(1) && t.SweepCount() > 1) return c;
    return t.AxisTraceColor();
}

// The units are stored twice, at the end of the display string and alone in the extra string:
// "freq, GHz" goes with ", GHz". For a user label the units are empty, apart from a history note
// on a y axis.
void applyLabel(TextC& label, const PVaxisC& axis, bool fixed, const StringC& text, const StringC& units,
                int32_t color) {
    label.Set("IsUserLabel", PVvalT::InitInt(fixed ? 1 : 0));
    label.Set("Font", PVvalT::InitString(axis.FontName()));
    label.Set("DisplayString", PVvalT::InitString(text));
    label.Set("ExtraString", PVvalT::InitString(units));
    label.SetFontSize(axis.FontSize());
    label.SetTextColor(color);
}

} // namespace

StringC pvs_axis_label_units(const StringC& units, char prefix) {
    StringC out;
    if (units.IsEmpty() && !prefix) return out;
    out = kSeparator;
    // The explicit length is needed because a single char has no terminating zero. Prefix G with
    // units Hz gives ", GHz".
    if (prefix) out += StringC(&prefix, 1);
    out += units;
    return out;
}

// A user label replaces the composed text for each bound trace and keeps the axis colour;
// otherwise name and units come from the trace, and the colour from labelColor.
void pvs_build_x_axis_label(PVaxisC& axis, const PVtraceListT& traces) {
    const bool fixed = !axis.UserLabel().IsEmpty();
    for (const BoundT& b : bound(traces, axis.AxisName(), true)) {
        StringC text = axis.UserLabel();
        StringC units;
        int32_t color = axis.LabelColor();
        if (!fixed) {
            units = pvs_axis_label_units(b.trace->IndepUnits(), axis.PrefixLetter());
            text = b.trace->IndepVarLabelName() + units;
            color = labelColor(axis, *b.trace);
        }
        if (TextC* label = b.trace->AxisLabelText(kIndependent)) applyLabel(*label, axis, fixed, text, units, color);
    }
    // Has to follow the loop: duplicates are found by comparing the strings just written.
    pvs_set_trace_label_visibility(1, axis, traces);
}

// Unlike the x axis builder, this one runs the visibility pass only for a user label, switched-off
// labels or a hidden axis. In other cases equal texts stay visible until
// pvs_set_trace_label_visibility is called for side 0.
void pvs_build_y_axis_label(PVaxisC& axis, const PVtraceListT& traces) {
    const bool fixed = !axis.UserLabel().IsEmpty();
    bool history = true;
    for (const BoundT& b : bound(traces, axis.AxisName(), false)) {
        TextC* label = b.trace->AxisLabelText(kDependent);
        // A label hidden by an earlier pass is not rewritten, so it keeps its old text while the
        // hide bit is set.
        if (!b.trace->HasValidExpression() || !label || invisible(label)) continue;
        StringC text = axis.UserLabel();
        StringC units;
        int32_t color = axis.LabelColor();
        if (!fixed) {
            units = pvs_axis_label_units(b.trace->DepUnits(), axis.PrefixLetter());
            text = b.trace->DepLabelName() + units;
            color = labelColor(axis, *b.trace);
        }
        // The note joins both strings, so that the units remain the tail of the text: "gain, dB"
        // with indicator H becomes "gain, dB  (H)", and its units ", dB  (H)".
        if (history && b.trace->AxisHistoryDepth() != 0) {
            const StringC note = StringC("  (") + b.trace->HistoryIndicatorText() + ")";
            text += note;
            units += note;
            // With a user label only the first history trace adds its note.
            if (fixed) history = false;
        }
        applyLabel(*label, axis, fixed, text, units, color);
        if (b.trace->TraceFlags() & PVaxisTraceI::kNoDependentLabelE) label->SetFlagBits(kInvisible, true);
    }
    // An axis without labels (a slider plot's held y axis) or a hidden one shows none of its traces'
    // labels: they would be drawn where nothing placed them.
    if (fixed || !axis.LabelsOn() || invisible(&axis)) pvs_set_trace_label_visibility(0, axis, traces);
}

// Goes through the bound traces in order and decides about each label that is still visible. The
// first trace of a group with equal texts keeps its label: for texts A, B, A the third is hidden
// while the first is handled, and is then skipped on its own turn.
void pvs_set_trace_label_visibility(int32_t side, PVaxisC& axis, const PVtraceListT& traces) {
    const int32_t kind = side == 1 ? kIndependent : kDependent;
    const int32_t c = axis.LabelColor();
    const std::vector<BoundT> list = bound(traces, axis.AxisName(), side == 1);
    for (size_t i = 0; i < list.size(); ++i) {
        PVaxisTraceI& t = *list[i].trace;
        TextC* q = t.AxisLabelText(kind);
        if (!q || invisible(q)) continue;
        if (side == 1 && (t.TraceFlags() & PVaxisTraceI::kNoIndependentLabelE)) {
            q->SetFlagBits(kInvisible, true);
        } else if ((t.TraceFlags() & PVaxisTraceI::kMemoryTraceE) || invisible(list[i].object)) {
            q->SetFlagBits(kHiddenLabelBits, true);
        } else if (axis.LabelsOn() && !invisible(&axis)) {
            // Later traces showing the same text hide theirs; the one shown takes the axis colour.
            const StringC text = q->GetString();
            bool hidden = false;
            for (size_t j = i + 1; j < list.size(); ++j) {
                // A hidden trace's label is left for its own turn. Setting kInvisible here would
                // make that turn skip it before the full kHiddenLabelBits could be set.
                if (invisible(list[j].object)) continue;
                TextC* other = list[j].trace->AxisLabelText(kind);
                if (!other || !(other->GetString() == text)) continue;
                other->SetFlagBits(kInvisible, true);
                other->SetTextColor(c);
                hidden = true;
            }
            // A label now standing for several traces gives up the colour of a single trace; one
            // without duplicates keeps the colour it has.
            if (hidden) q->SetTextColor(c);
        } else {
            q->SetFlagBits(kInvisible, true);
        }
    }
}

// One trace without units forbids the prefix for the whole axis: units Hz and none together answer
// false. Traces without a valid expression or with their independent label suppressed have no say,
// and with no bound traces the answer is true.
bool pvs_allow_x_axis_prefix(const StringC& axisName, const PVtraceListT& traces) {
    for (const BoundT& b : bound(traces, axisName, true))
        if (b.trace->HasValidExpression() && !(b.trace->TraceFlags() & PVaxisTraceI::kNoIndependentLabelE) &&
            b.trace->IndepUnits().IsEmpty())
            return false;
    return true;
}

// Here a trace with its dependent label suppressed still counts, unlike in the x axis test.
bool pvs_allow_y_axis_prefix(const StringC& axisName, const PVtraceListT& traces) {
    for (const BoundT& b : bound(traces, axisName, false))
        if (b.trace->HasValidExpression() && b.trace->DepUnits().IsEmpty()) return false;
    return true;
}
