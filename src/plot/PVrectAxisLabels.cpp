// The tick labels of a rectangular axis: built from the tick plan, laid out beside the axis line (x
// labels turned when they do not fit, crowded ones left out), drawn; and the traces' axis-label texts
// placed beyond them.
#include "plot/PVrectAxisC.h"

#include "model/PVdefaultsI.h"
#include "plot/PVaxisKids.h"
#include "plot/PVaxisTitlePlan.h"
#include "plot/PVplotUnits.h"
#include "plot/PVtickC.h"
#include "plot/PVtickLabelPlan.h"
#include "plot/PVtickTextC.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"
#include "view/TextC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kTickLabelType = 28;
constexpr int32_t kMaxStringLabelLines = 10;

std::unique_ptr<TextC> makeLabel(const StringC& text, const StringC& font, int32_t size, int32_t color) {
    auto label = std::make_unique<TextC>(text, PVrectT::Init(0, 0, 0, 0), font, size);
    label->SetTextColor(color);
    label->SetOutlineOnOff(0);
    label->SetFillPattern(-1);
    return label;
}

// True when the boxes come closer than gap to each other.
bool crowd(const PVrectT& a, const PVrectT& b, int64_t gap) {
    return int64_t(a.left) < b.right + gap && int64_t(b.left) < a.right + gap && int64_t(a.top) < b.bottom + gap &&
           int64_t(b.top) < a.bottom + gap;
}

// Which of the laid-out label boxes to draw, from the first on: the two ends always; a middle one when it
// keeps the gap to the last one kept and to the last label.
std::vector<char> showUncrowded(const std::vector<PVrectT>& boxes, const std::vector<char>& laid, int64_t gap) {
    const size_t n = boxes.size();
    std::vector<char> shown(laid);
    if (n < 3) return shown;
    const PVrectT* kept = laid.front() ? &boxes.front() : nullptr;
    const PVrectT* last = laid.back() ? &boxes.back() : nullptr;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (!laid[i]) continue;
        if ((kept && crowd(boxes[i], *kept, gap)) || (last && crowd(boxes[i], *last, gap))) {
            shown[i] = 0;
            continue;
        }
        kept = &boxes[i];
    }
    return shown;
}

// A string label of at most ten lines; more are replaced by a note.
StringC capLines(const StringC& s) {
    const std::string& text = s.str();
    size_t pos = 0;
    for (int line = 0; line < kMaxStringLabelLines; ++line) {
        pos = text.find('\n', pos);
        if (pos == std::string::npos) return s;
        ++pos;
    }
    return StringC(text.substr(0, pos - 1) + "\n\n<Additional Lines Not Displayed>");
}

// The box moved along one direction (x when horizontal) by the least that keeps it within [lo, hi]; a
// box longer than that keeps its low side at lo.
PVrectT shiftedInside(PVrectT b, int32_t lo, int32_t hi, bool horizontal) {
    int32_t& first = horizontal ? b.left : b.top;
    int32_t& last = horizontal ? b.right : b.bottom;
    int64_t d = 0;
    if (last > hi) d = int64_t(hi) - last;
    if (int64_t(first) + d < lo) d = int64_t(lo) - first;
    first = pvs_saturate_world(first + d);
    last = pvs_saturate_world(last + d);
    return b;
}

// The distance between the lines of a text in the view's current font and size.
int32_t linePitch(PVviewC* view) {
    int32_t w = 0, one = 0, two = 0;
    view->GetTextSize("X", w, one);
    view->GetTextSize("X\nX", w, two);
    return PVsatSub(two, one); // huge fonts measure near the limits
}

} // namespace

void PVrectAxisC::BuildLabels() {
    if (Orientation() == kXAxis)
        BuildXLabels();
    else if (IsYAxis())
        BuildYLabels();
}

void PVrectAxisC::BuildTickLabels() {
    auto& labels = MutableTickLabels();
    labels.clear();
    if (!Tick()) return;
    bool allow = true;
    if (Plot()) allow = Orientation() == kXAxis ? Plot()->AllowXaxisPrefix(AxisName())
                                                : Plot()->AllowYaxisPrefix(AxisName());
    const PVtickLabelPlanT plan = pvs_plan_tick_labels(*this, *Tick(), allow);
    SetPrefix(plan.prefix.letter, plan.prefix.scale);
    for (const StringC& text : plan.texts)
        labels.push_back(makeLabel(text, FontName(), TickFontSize(), 0));
}

void PVrectAxisC::BuildXLabels() {
    if (!StringLabels()) {
        MutableTickLabels().clear();
        BuildTickLabels();
    }
    if (Plot()) Plot()->BuildXaxisLabel(AxisName());
}

void PVrectAxisC::BuildYLabels() {
    if (!StringLabels()) {
        MutableTickLabels().clear();
        // Bus traces show their own level texts: numbers only when some trace is not a bus.
        if (Plot() && !Plot()->OnlyBusTraces()) BuildTickLabels();
    }
    if (Plot()) Plot()->BuildYaxisLabel(AxisName());
}

void PVrectAxisC::BuildStringTickLabels(const std::vector<StringC>* strings) {
    auto& labels = MutableTickLabels();
    labels.clear();
    if (!strings) {
        SetStringLabels(0);
        return;
    }
    const PVvalT size = pvs_get_default(kGoType, "TickFontSize");
    const int32_t color = pvs_view_global_default("ForegroundColor", 0);
    for (const StringC& s : *strings)
        labels.push_back(makeLabel(capLines(s), FontName(), size.AsInt(), color));
    SetStringLabels(1);
}

TextC* PVrectAxisC::LabelForTick(int32_t i) {
    const auto& labels = TickLabels();
    double index = i;
    if (StringLabels()) {
        if (!Tick()) return nullptr;
        index = std::floor(Tick()->GetTickValue(i) + 0.5);
    }
    if (!(index >= 0 && index < double(labels.size()))) return nullptr;
    return labels[size_t(index)].get();
}

void PVrectAxisC::SetLabelPen(PVviewC* view) {
    view->SetFont(FontName());
    view->SetFontSize(TickFontSize());
    view->SetForegroundColor(LabelColor());
    view->SetLineWidth(pvs_draw_resolution() / 72);
}

bool PVrectAxisC::TickLabelsFit(PVviewC* view) {
    if (Orientation() != kXAxis || !Tick()) return true;
    const int64_t p = view->GetPixelSize();
    const auto n = int32_t(TickLabels().size());
    for (int32_t i = 0; i < n; ++i) {
        TextC* label = LabelForTick(i);
        if (!label) continue;
        int32_t w = 0;
        int32_t h = 0;
        label->MeasureText(view, w, h);
        int64_t d = 0;
        if (n == 1) {
            d = 2 * (int64_t(GetBbox().right) - GetBbox().left);
        } else {
            const int32_t j = i + 1 < n ? i + 1 : i - 1;
            d = std::llabs(int64_t(Transform().ToPhysical(Tick()->GetTickValue(j), 1)) -
                           Transform().ToPhysical(Tick()->GetTickValue(i), 1));
        }
        if (d - 4 * p < w) return false;
    }
    return true;
}

int PVrectAxisC::GetLabelStart(PVviewC*, PVrectT& box, int32_t* position) {
    const int32_t D = pvs_draw_resolution();
    const PVpointT s = StartPoint();
    const bool ticks = TicksOn() != 0;
    const bool labels = LabelsOn() != 0;
    const int32_t t = Tick() ? Tick()->TickLength() : 0;
    int64_t gap = 0;
    if (labels)
        gap = Orientation() == kXAxis ? D / 36 : D / 72;
    else if (ticks)
        gap = t;
    const int64_t base = Orientation() == kXAxis ? s.y : s.x;
    const int64_t sign = Orientation() == kLeftYAxis ? -1 : 1;
    *position = pvs_saturate_world(base + sign * gap);
    if (ticks && labels) return 1;
    switch (Orientation()) {
    case kLeftYAxis:
        box.left = *position;
        break;
    case kRightYAxis:
        box.right = *position;
        break;
    case kXAxis:
        box.bottom = *position;
        break;
    default:
        break;
    }
    return 0;
}

PVrectT PVrectAxisC::LayoutTickLabels(const PVrectT&, PVviewC* view) {
    PVrectT answer = GetBbox();
    int32_t position = 0;
    if (!GetLabelStart(view, answer, &position)) {
        labelExtent_ = position;
        return answer;
    }
    int64_t extent = position;
    SetLabelPen(view);
    const bool fits = TickLabelsFit(view);
    const int64_t D = pvs_draw_resolution();
    const int64_t t = Tick() ? Tick()->TickLength() : 0;
    const int64_t o = AxisOffset();
    const PVpointT s = StartPoint();
    const PVrectT room = Plot() ? Plot()->LabelRoom(view) : PVrectT::Init(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const auto n = int32_t(TickLabels().size());
    std::vector<PVrectT> boxes(static_cast<size_t>(n));
    std::vector<char> laid(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        TextC* label = LabelForTick(i);
        if (!label || !Tick()) continue;
        const double v = Tick()->GetTickValue(i);
        int32_t w = 0;
        int32_t h = 0;
        label->MeasureText(view, w, h);
        PVrectT b;
        if (IsYAxis()) {
            const int64_t f = Transform().ToPhysical(v, 2);
            if (Orientation() == kLeftYAxis) {
                b.right = pvs_saturate_world(s.x - t - D / 72 - o);
                b.left = pvs_saturate_world(int64_t(b.right) - w);
                extent = std::min<int64_t>(extent, b.left);
            } else {
                b.left = pvs_saturate_world(s.x + t + D / 72 + o);
                b.right = pvs_saturate_world(int64_t(b.left) + w);
                extent = std::max<int64_t>(extent, b.right);
            }
            b.bottom = pvs_saturate_world(f + h / 2);
            b.top = pvs_saturate_world(int64_t(b.bottom) - h);
        } else {
            const int64_t f = Transform().ToPhysical(v, 1);
            b.top = pvs_saturate_world(s.y + t + D / 36 + o);
            // Labels that would overlap their neighbours are turned to run downward.
            const int32_t across = fits ? w : h;
            b.bottom = pvs_saturate_world(int64_t(b.top) + (fits ? h : w));
            b.left = pvs_saturate_world(f - across / 2);
            b.right = pvs_saturate_world(int64_t(b.left) + across);
            label->SetAngle(fits ? 0.0 : -std::numbers::pi / 2);
            extent = std::max<int64_t>(extent, b.bottom);
        }
        // The labels at the ends stand half beyond the axis: where the plot cannot make room for them
        // they move inward rather than be cut off by the plot's box.
        if (IsYAxis())
            b = shiftedInside(b, room.top, room.bottom, false);
        else
            b = shiftedInside(b, room.left, room.right, true);
        label->SetBbox(b);
        if (i == 0) PlaceTickLabel(*label, PVtickTextC::kFirst);
        if (i == n - 1) PlaceTickLabel(*label, PVtickTextC::kLast);
        answer.Include(b);
        boxes[size_t(i)] = b;
        laid[size_t(i)] = 1;
    }
    labelExtent_ = pvs_saturate_world(extent);
    // The room labels that fit keep between them (TickLabelsFit).
    labelShown_ = showUncrowded(boxes, laid, 4 * int64_t(view ? view->GetPixelSize() : 1));
    return answer;
}

bool PVrectAxisC::TickLabelShown(int32_t i) const {
    return i < 0 || size_t(i) >= labelShown_.size() || labelShown_[size_t(i)] != 0;
}

void PVrectAxisC::PlaceTickLabel(TextC& label, int32_t kind) {
    for (PVtickTextC* kid : pvs_live_kids<PVtickTextC>(*this)) {
        if (kid->Kind() != kind) continue;
        kid->CopyTextAttributes(label);
        kid->SetEndOfEditChars("\n");
        kid->SetBbox(label.GetBbox());
        return;
    }
}

void PVrectAxisC::DrawTickLabels(PVviewC* view) {
    SetLabelPen(view);
    if (!TicksOn()) return;
    // The first and last numbers are shown by the two editable labels.
    const auto n = int32_t(TickLabels().size());
    for (int32_t i = 1; i < n - 1; ++i)
        if (TextC* label = LabelForTick(i); label && TickLabelShown(i)) label->Draw(view, nullptr);
    for (GraphObjC* kid : pvs_live_kids<GraphObjC>(*this))
        if (kid->GoTypeId() == kTickLabelType) kid->Draw(view, nullptr);
}

PVrectT PVrectAxisC::LayoutAxisLabels(const PVrectT&, PVviewC* view) {
    if (!LabelsOn() || !Plot() || !Plot()->HasTraces()) return GetBbox();
    const int64_t D = pvs_draw_resolution();
    const PVpointT m = GetMidPoint(view);
    const PVpointT s = StartPoint();
    const PVpointT e = EndPoint();
    std::vector<TextC*> shown;
    std::vector<PVaxisTitleSizeT> sizes;
    std::vector<int32_t> heights;
    for (TextC* label : Plot()->AxisLabelTexts(AxisName(), IsYAxis() ? 1 : 2)) {
        if (label->HasFlag(FlagInvisibleE)) continue;
        label->SetAngle(GetTitleAngle());
        int32_t w = 0;
        int32_t h = 0;
        label->MeasureText(view, w, h);
        shown.push_back(label);
        heights.push_back(h);
        // Further lines lie a line pitch of the label's font apart, so that the descenders of one clear
        // the capitals of the next.
        sizes.push_back({w, std::max(h, linePitch(view))});
    }
    if (shown.empty()) return GetBbox();
    const int64_t length = IsYAxis() ? std::llabs(int64_t(e.y) - s.y) : std::llabs(int64_t(e.x) - s.x);
    const PVaxisTitlePlanT plan = pvs_plan_axis_titles(sizes, length, D / 8, Plot()->TruncatesAxisLabels());
    // The inner side of the first line: a D/8 gap beyond the tick labels.
    const int64_t inner = Orientation() == kLeftYAxis ? m.x - D / 8 : Orientation() == kRightYAxis ? m.x + D / 8 : m.y + D / 8;
    const int64_t outer = Orientation() == kLeftYAxis ? inner - plan.depth : inner + plan.depth;
    labelWidth_ = pvs_saturate_world(Orientation() == kLeftYAxis ? s.x - outer : outer - (IsYAxis() ? s.x : s.y));
    PVrectT answer;
    for (size_t i = 0; i < shown.size(); ++i) {
        const PVaxisTitlePlaceT& p = plan.places[i];
        const int64_t h = heights[i];
        PVrectT b;
        switch (Orientation()) {
        case kLeftYAxis:
            // Read upward: the line starts at the bottom.
            b.bottom = pvs_saturate_world(m.y - p.start);
            b.top = pvs_saturate_world(int64_t(b.bottom) - p.length);
            b.right = pvs_saturate_world(inner - p.depth);
            b.left = pvs_saturate_world(int64_t(b.right) - h);
            break;
        case kRightYAxis:
            // Read downward: the line starts at the top.
            b.top = pvs_saturate_world(m.y + p.start);
            b.bottom = pvs_saturate_world(int64_t(b.top) + p.length);
            b.left = pvs_saturate_world(inner + p.depth);
            b.right = pvs_saturate_world(int64_t(b.left) + h);
            break;
        default:
            b.left = pvs_saturate_world(m.x + p.start);
            b.right = pvs_saturate_world(int64_t(b.left) + p.length);
            b.top = pvs_saturate_world(inner + p.depth);
            b.bottom = pvs_saturate_world(int64_t(b.top) + h);
            break;
        }
        shown[i]->SetBbox(b);
        answer = i == 0 ? b : answer.Union(b);
    }
    return answer;
}

StringC PVrectAxisC::FormatAxisValue(double value, int32_t extraDigits) {
    NumberFormatT f = NumberFormat();
    if (Tick()) {
        const PVaxisPrefixT p = pvs_axis_prefix(std::fmax(std::fabs(Minimum()), std::fabs(Maximum())));
        f = pvs_tick_label_format(*this, *Tick(), PrefixScale(), p.exponent);
    }
    f.digits = pvs_saturate_world(int64_t(f.digits) + extraDigits);
    return formatRealValue(PrefixLetter() ? value * PrefixScale() : value, f);
}
