// The polar plot's own properties and commands, the trace labels that show independent ranges, and the
// places of its title and logo.
#include "plot/PcsC.h"

#include "model/NumberFormatT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_point_value.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotUnits.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVpolarGeometry.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>

namespace {

// Answers the polar plot's own property names, writes the independent-range labels of its traces
// and finds the places of its title and logo. Get, Set and SetIter pick out the names they know
// and hand the rest to RcsC. BuildXaxisLabel works in two passes over the traces bound to one
// axis: the first writes each label, the second hides repeats by comparing the finished texts.
// MoveLogoClearOfTitle reads the box that LayoutPlotTitle gives the title, so the title has to be
// laid out before the logo's place is asked for.
constexpr int32_t kInvisible = 0x400;
// The values 2, 4, 8, 16, 32 and 64 together; a trace with one or more of these flags set gets its
// range label hidden.
constexpr uint32_t kShapeTraceBits = 0x7E;
constexpr int32_t kIndependentLabel = 2;
// Stands in for the measured height when LayoutPlotTitle has no view to measure with; the width is
// then 0.
constexpr int32_t kDefaultTitleHeight = 166;

// Properties whose change on one axis the X axis takes too, so both axes keep one font.
bool isSharedFontProperty(const StringC& name) {
    static const char* const names[] = {"Format", "Font", "FontSize", "FontSizeLarger", "FontSizeSmaller",
                                        "TickFont", "TickFontSize"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// Two faces of one trace, neither owned: the object carries the visibility flag, the interface the
// ranges, units and labels.
struct BoundTraceT {
    GraphObjC* object;
    PVaxisTraceI* trace;
};

// Keeps the order of Traces(), which decides which of several equal labels stays shown. Objects
// without the PVaxisTraceI interface are passed over.
std::vector<BoundTraceT> tracesOnX(const std::vector<GraphObjC*>& traces, const StringC& axisName) {
    std::vector<BoundTraceT> out;
    for (GraphObjC* t : traces)
        if (auto* tr = dynamic_cast<PVaxisTraceI*>(t); tr && tr->XaxisName() == axisName) out.push_back({t, tr});
    return out;
}

} // namespace

int PcsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "AxisList") return GetAxisList(out, arg);
    return RcsC::Get(name, out, arg);
}

int PcsC::GetAxisList(PVvalT& out, const PVvalT& arg) {
    // Without axes the call still answers 1, and out stays as the caller passed it.
    if (Axes().empty()) return 1;
    // 1 asks for the X axis, 2 for the Y axis, and 0 or an argument that is no integer for both;
    // another integer gives an empty list.
    const int32_t which = arg.Type() == PVintE ? arg.AsInt() : 0;
    std::vector<PVvalT> names;
    PVaxisC* x = PolarXaxis();
    PVaxisC* y = PolarYaxis();
    if ((which == 0 || which == 1) && x) names.push_back(PVvalT::InitString(x->AxisName()));
    if ((which == 0 || which == 2) && y) names.push_back(PVvalT::InitString(y->AxisName()));
    // The list takes pointers into names, so they are collected in a second loop: a push_back into
    // names could move its elements.
    PVvalT::ListT items;
    for (PVvalT& v : names)
        items.push_back(&v);
    out = PVvalT::InitList(items);
    return 1;
}

int PcsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "ZoomInPoint") {
        PVpointT point;
        return pvs_read_point(value, point) ? ZoomInPoint(point) : 0;
    }
    if (name == "ZoomOutPoint") return ZoomOutPoint();
    if (name == "ZoomInRect") return ZoomInRect();
    return RcsC::Set(name, value, arg, aux);
}

int PcsC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* target = it.IsValid() ? it.GetObject() : nullptr;
    if (target && target->GoTypeId() == kGoTypeAxis && isSharedFontProperty(name)) {
        // One font for the labels of every axis. A change on another axis goes to the X axis too, and one
        // on the X axis goes to the others: else a saved document, whose axis blocks replay in order,
        // would reopen with the X axis's font replaced by the later axes'.
        PVaxisC* x = FindAxis(XaxisE, 0);
        // The addressed axis is skipped here and left to RcsC::SetIter below, the one call that
        // receives aux. The copies go through Set on the axis itself, so they do not come back
        // into this method.
        if (x && x != target) x->Set(name, value, arg);
        if (x && x == target)
            for (PVaxisC* axis : Axes())
                if (axis != x) axis->Set(name, value, arg);
    }
    return RcsC::SetIter(name, value, it, arg, aux);
}

void PcsC::BuildXaxisLabel(const StringC& axisName) {
    auto* axis = dynamic_cast<PVpolarAxisC*>(FindAxisByName(axisName));
    if (!axis) return RcsC::BuildXaxisLabel(axisName);
    const std::vector<BoundTraceT> bound = tracesOnX(Traces(), axisName);
    const bool whole = axis->Autoscale() || axis->DisplayAllIndependentData();
    const int32_t winFg = pvs_view_global_default("WinFGColor", 0);
    for (const BoundTraceT& b : bound) {
        StringC text = axis->UserLabel();
        StringC extra;
        // A label given by the user replaces both name and range, and ExtraString is then set
        // empty.
        if (text.IsEmpty()) {
            text = b.trace->IndepVarLabelName();
            const double lo = b.trace->AxisXMin();
            const double hi = b.trace->AxisXMax();
            // Unless the whole range is shown, the trace's range is cut to the axis's window: a
            // trace from 1 to 10 under a window from 2 to 20 reads "2 to 10".
            const double start = whole ? lo : std::max(lo, axis->IndepStart());
            const double stop = whole ? hi : std::min(hi, axis->IndepStop());
            const StringC units = b.trace->IndepUnits();
            extra = StringC(" (") + pvs_polar_range_value_text(start, axis->NumberFormat(), units) + " to " +
                    pvs_polar_range_value_text(stop, axis->NumberFormat(), units) + ")";
            text += extra;
        }
        int32_t colour = axis->LabelColor();
        // An axis label colour equal to the window foreground counts as not chosen, so the label
        // takes its trace's colour; an auto-sequenced trace with more than one sweep keeps the
        // foreground. Another label colour applies to all the labels alike.
        if (colour == winFg && !(b.trace->IsAutoSequenced(1) && b.trace->SweepCount() > 1))
            colour = b.trace->AxisTraceColor();
        if (TextC* label = b.trace->AxisLabelText(kIndependentLabel)) {
            label->Set("Font", PVvalT::InitString(axis->FontName()));
            label->Set("DisplayString", PVvalT::InitString(text));
            label->Set("ExtraString", PVvalT::InitString(extra));
            label->SetFontSize(axis->FontSize());
            label->SetTextColor(colour);
        }
    }
    // One label per shown text; shape traces and hidden traces show none.
    for (size_t i = 0; i < bound.size(); ++i) {
        TextC* q = bound[i].trace->AxisLabelText(kIndependentLabel);
        if (!q || q->HasFlag(kInvisible)) continue;
        if ((bound[i].trace->TraceFlags() & kShapeTraceBits) || bound[i].object->HasFlag(kInvisible)) {
            q->SetFlagBits(kInvisible, true);
            continue;
        }
        bool hidden = false;
        // The first label of a text stays and later equal ones are hidden. With three equal
        // labels, i = 0 hides the other two, and the flag test above then skips them at i = 1 and
        // i = 2.
        for (size_t j = i + 1; j < bound.size(); ++j) {
            // A hidden trace does not count as sharing the text, so it cannot change the colour of
            // q; its own label is hidden when i reaches it.
            if (bound[j].object->HasFlag(kInvisible)) continue;
            TextC* other = bound[j].trace->AxisLabelText(kIndependentLabel);
            if (!other || !(other->GetString() == q->GetString())) continue;
            other->SetFlagBits(kInvisible, true);
            other->SetTextColor(axis->LabelColor());
            hidden = true;
        }
        // A label that speaks for several traces takes the axis's colour, since one trace's colour
        // would tie it to that trace alone.
        if (hidden) q->SetTextColor(axis->LabelColor());
    }
}

bool PcsC::AllowXaxisPrefix(const StringC& axisName) {
    // One bound trace without dependent units is enough to refuse the prefix; an axis with no
    // bound traces allows it.
    for (const BoundTraceT& b : tracesOnX(Traces(), axisName))
        if (b.trace->DepUnits().IsEmpty()) return false;
    return true;
}

PVrectT PcsC::LayoutPlotTitle(PVviewC* view) {
    const PVrectT port = view ? view->Port() : PVrectT();
    auto* title = dynamic_cast<TextC*>(GetOrCreatePlotTitle());
    if (!title || title->GetString().IsEmpty()) return port;
    int32_t w = 0, h = kDefaultTitleHeight;
    if (view) title->MeasureText(view, w, h);
    const PVrectT box = pvs_polar_title_box(plotSquare_, w, h, pvs_draw_resolution() / 8);
    title->SetTextBox(box);
    title->SetBbox(box);
    // The title can lie outside the port, so the area handed back is widened to take it in.
    return port.Union(box);
}

bool PcsC::GetPlotLogoPosition(PVviewC*, int32_t& x, int32_t& y) {
    const int32_t w = pvs_get_default(kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t h = pvs_get_default(kGoTypePlotLogo, "PlotLogoHeight").AsInt();
    const int32_t m = pvs_get_default(kGoTypePlotLogo, "PlotLogoMargin").AsInt();
    const PVrectT b = GetBbox();
    const FieldsT& f = Fields();
    const int32_t left = b.left + f.leftMargin, top = b.top + f.topMargin;
    const int32_t right = b.right - f.rightMargin, bottom = b.bottom - f.bottomMargin;
    // Summed in 64 bits, as two large page coordinates could overflow 32.
    const int32_t cx = int32_t((int64_t(left) + right) / 2);
    const int32_t cy = int32_t((int64_t(top) + bottom) / 2);
    // Half the inner width is taken as the radius, and 0.707 is the cosine of 45 degrees. With
    // left 1000, cx 2000 and m 100, d is 777, which puts the logo's lower right corner on the
    // upper left diagonal, about m outside the circle.
    const int32_t d = int32_t(std::trunc((double(cx) - left + m) * 0.707));
    x = cx - d - w;
    y = cy - d - h;
    MoveLogoClearOfTitle(x, y);
    return true;
}

void PcsC::MoveLogoClearOfTitle(int32_t& x, int32_t& y) {
    auto* title = dynamic_cast<TextC*>(FindPlotTitle());
    if (!title || title->GetString().IsEmpty()) return;
    const int32_t w = pvs_get_default(kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t m = pvs_get_default(kGoTypePlotLogo, "PlotLogoMargin").AsInt();
    const PVrectT b = GetBbox();
    const int32_t left = b.left + Fields().leftMargin, top = b.top + Fields().topMargin;
    const PVrectT a = GetPlotRegion();
    const PVrectT t = title->GetBbox();
    // The title's box is measured from the plot region and the logo's place from the page, so the
    // bottom is carried over by its distance from the region's top: top 2000, a.top 500 and
    // t.bottom 450 give 1950.
    const int32_t tb = top + (t.bottom - a.top);
    // Moves the logo when the title's bottom comes within m of the logo's top and the title also
    // reaches it sideways: it starts at or left of the region's left edge, or no further right
    // than m past the logo's right edge. The logo then sits m below the title, its right edge on
    // the inner area's left edge.
    if (tb >= y - m && (a.left >= t.left || left + (t.left - a.left) <= x + m + w)) {
        y = tb + m;
        x = left - w;
    }
}
