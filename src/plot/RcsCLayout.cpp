// The rectangular plot's layout when its data changed: margins, minimum size, string axes, axis ranges
// from the traces, the default axes, label stacking on each side, the title's place, the history
// indicator and the marker box; and the re-layout that follows a change of the labels' room.
#include "plot/RcsC.h"

#include "data/DSStraceC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plot/PVrectAxisC.h"
#include "plot/RcsCTraceInfo.h"
#include "view/BoxC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int32_t kDefaultDrawResolution = 1000;
constexpr int32_t kStringData = 5;
constexpr int32_t kMaxLayoutDepth = 4;
constexpr int32_t kMarkerBoxFlags = 0x100000 | PVbaseC::FlagNotSelectableE | PVbaseC::FlagInvisibleE;
// Change bits: 1 the plot must lay out again, 0x40 its stack laid it out.
constexpr int32_t kChangeLayout = 1;
constexpr int32_t kChangeStack = 0x40;

int32_t gLayoutDepth = 0;

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    return r.IsNull() ? kDefaultDrawResolution : r.AsInt();
}

PVrectT portOf(PVviewC* view) {
    return view ? view->Port() : PVrectT();
}

PVrectT centreOf(const PVrectT& r) {
    const int32_t x = int32_t((int64_t(r.left) + r.right) / 2);
    const int32_t y = int32_t((int64_t(r.top) + r.bottom) / 2);
    return PVrectT::Init(y, x, y, x);
}

// Both string columns hold the same strings.
bool sameStrings(PVexpressC* a, PVexpressC* b) {
    if (a == b) return true;
    if (a->GetNumBlocks() != b->GetNumBlocks()) return false;
    for (int block = 0; block < a->GetNumBlocks(); ++block) {
        const int n = a->GetNumPoints(block);
        if (n != b->GetNumPoints(block)) return false;
        for (int i = 0; i < n; ++i) {
            const StringC* x = a->GetStringDataAt(block, PVexpressC::kIndependent, i);
            const StringC* y = b->GetStringDataAt(block, PVexpressC::kIndependent, i);
            if (!x || !y || *x != *y) return false;
        }
    }
    return true;
}

// The distinct strings of a side of the first block, in order of first appearance.
std::vector<StringC> stringsOf(PVexpressC* e, int side) {
    std::vector<StringC> out;
    if (e->GetNumBlocks() < 1) return out;
    for (int i = 0; i < e->GetNumPoints(0); ++i)
        if (const StringC* s = e->GetStringDataAt(0, side, i))
            if (std::find(out.begin(), out.end(), *s) == out.end()) out.push_back(*s);
    return out;
}

} // namespace

int32_t RcsC::LayoutDepth() {
    return gLayoutDepth;
}

void RcsC::InitPlotData(PVviewC* view, CallContextT* context, int32_t useXRange, double xMin, double xMax) {
    if (GetTuneMode() != 0) return;
    EnforceMinimumSize();
    DSStraceC timing("RcsC::InitPlotData");
    SetTuneMode(1);
    const int32_t bits = Fields().changeBits;
    if (bits & kChangeLayout) {
        Fields().expandBox = 1;
        InitMargins();
    }
    SetupStringAxes();
    AssignTraceColors();
    if (useXRange) SetAxisKindDataRange(XaxisE, xMin, xMax);
    std::unique_ptr<PVviewC> inner = MakeInnerView(view);
    if ((bits & (kChangeLayout | kChangeStack)) && inner) {
        const size_t before = Axes().size();
        LayoutAxes(inner->Port());
        // Axes made just now have not seen the traces' ranges yet (a plot loaded for the first time
        // with its traces would otherwise show -1 to 1 until its next change).
        if (Axes().size() != before && TuneState() == 0) InitAxisRanges();
    }
    LayoutAllTicks();
    RebuildTickLabels();
    if (historyIndicator_) PlaceHistoryIndicator(inner.get());
    if (inner && LayoutLabels(inner.get(), context)) MarkForRedraw(GetOuterBbox(), 0, 4);
    PlacePlotLogo(view, inner.get());
    inner.reset();
    if (!markerBox_) {
        auto box = std::make_unique<BoxC>();
        uint32_t low = 0, high = 0;
        PVcontainerC::KidMaskForType(kGoTypeMarker, low, high);
        box->SetKidMask(low, high);
        if (!AddKidAdmitted(box.get()).IsEmpty()) {
            markerBox_ = box.release();
            markerBox_->SetFlagBits(kMarkerBoxFlags, true);
        }
    }
    if (markerBox_) markerBox_->SetBbox(GetPlotRegion());
    Fields().changeBits &= ~kChangeLayout;
    SetTuneMode(0);
}

void RcsC::InitMargins() {
    const int32_t r = drawResolution();
    FieldsT& f = Fields();
    PVrectT box = GetBbox();
    bool moved = false;
    // A margin that shrinks moves its edge inward by as much, so the plot region stays where it was.
    auto reset = [&moved](int32_t lock, int32_t& margin, int32_t value, int32_t& edge, int32_t inward) {
        if (lock) return;
        if (value < margin) {
            edge += inward * (margin - value);
            moved = true;
        }
        margin = value;
    };
    reset(f.leftMarginLock, f.leftMargin, r / 2, box.left, 1);
    reset(f.rightMarginLock, f.rightMargin, r / 10, box.right, -1);
    reset(f.topMarginLock, f.topMargin, r / 8, box.top, 1);
    reset(f.bottomMarginLock, f.bottomMargin, r / 2, box.bottom, -1);
    if (!moved) return;
    if (f.expandBox == 0) box = GetBbox();
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    Set("Bbox", PVvalT::InitRect(box));
    if (InnerViewOwner())
        InnerViewOwner()->Set("Port", PVvalT::InitRect(PVrectT::Init(0, 0, box.bottom - box.top, box.right - box.left)));
}

int32_t RcsC::EnforceMinimumSize() {
    const int32_t r = drawResolution();
    const FieldsT& f = Fields();
    auto working = [](int32_t lock, int32_t margin, int32_t least) { return lock ? margin : std::max(margin, least); };
    const int32_t left = working(f.leftMarginLock, f.leftMargin, r / 2);
    const int32_t right = working(f.rightMarginLock, f.rightMargin, r / 10);
    const int32_t top = working(f.topMarginLock, f.topMargin, r / 8);
    const int32_t bottom = working(f.bottomMarginLock, f.bottomMargin, r / 2);
    PVrectT box = GetBbox();
    const int64_t width = int64_t(left) + right + r / 3;
    if (int64_t(box.right) - box.left < width) {
        box.right = PVsatAdd(box.left, width);
        Set("Bbox", PVvalT::InitRect(box));
    }
    const int64_t height = int64_t(top) + bottom + r / 4;
    if (int64_t(box.bottom) - box.top < height) {
        box.bottom = PVsatAdd(box.top, height);
        Set("Bbox", PVvalT::InitRect(box));
    }
    return 0;
}

void RcsC::SetupStringAxes() {
    const std::vector<PVaxisC*> axes = Axes();
    for (PVaxisC* axis : axes)
        axis->SetStringLabels(0);
    const std::vector<RcsCTraceInfoT> traces = RcsCTraceInfoT::All(Traces());
    for (PVaxisC* axis : axes) {
        auto* rect = dynamic_cast<PVrectAxisC*>(axis);
        if (!rect) continue;
        const bool x = axis->Orientation() == XaxisE;
        const int side = x ? PVexpressC::kIndependent : PVexpressC::kDependent;
        PVexpressC* first = nullptr;
        bool strings = true;
        for (const RcsCTraceInfoT& t : traces) {
            PVexpressC* e = t.axisTrace ? t.axisTrace->AxisExpression() : nullptr;
            if (!e || !e->ValidateHandle() || !t.BoundTo(axis->AxisName(), x ? XaxisE : LeftYaxisE)) continue;
            if (axis->AxisName().IsEmpty() || e->GetDataType(side) != kStringData || (x && first && !sameStrings(first, e))) {
                strings = false;
                break;
            }
            if (!first) first = e;
        }
        if (strings && first) {
            const std::vector<StringC> labels = stringsOf(first, side);
            rect->BuildStringTickLabels(&labels);
            rect->SetStringLabels(1);
        }
    }
}

void RcsC::AssignTraceColors() {
    LcsC::AssignTraceColors();
    if (TuneState() == 0) InitAxisRanges();
}

void pvs_usable_axis_range(bool logarithmic, double positive, double& lo, double& hi) {
    // A logarithmic axis shows the part of the data above 0: from the smallest positive value, not from
    // the 1E-300 that stands in for 0.
    if (logarithmic && lo <= 0 && hi > 0 && positive > 0 && positive < DBL_MAX) lo = std::min(positive, hi);
    if (lo != hi || !std::isfinite(lo)) return;
    // A flat trace gets a range a reader can read around its value: a tenth of it each way (a decade
    // each way on a logarithmic axis), or -1 to 1 around 0.
    if (logarithmic && lo > 0) {
        lo /= 10;
        hi *= 10;
    } else if (lo == 0) {
        lo = -1;
        hi = 1;
    } else {
        const double d = std::fabs(lo) / 10;
        lo -= d;
        hi += d;
    }
}

void pvs_empty_axis_range(bool logarithmic, double& lo, double& hi) {
    lo = logarithmic ? 1 : -1;
    hi = logarithmic ? 10 : 1;
}

void RcsC::InitAxisRanges() {
    const std::vector<RcsCTraceInfoT> traces = RcsCTraceInfoT::All(Traces());
    // Shapes alone (a limit line in a plot without data) do not scale the axes: drawing one must not
    // change the range it was drawn in.
    bool anyData = false;
    for (const RcsCTraceInfoT& t : traces)
        if (t.valid && t.visible && !t.graphical && t.axisTrace && t.axisTrace->AxisPointCount() > 0) anyData = true;
    for (PVaxisC* axis : Axes()) {
        const StringC& name = axis->AxisName();
        bool bound = false;
        for (const RcsCTraceInfoT& t : traces)
            if (t.valid && t.visible && (t.xAxis == name || t.yAxis == name)) bound = true;
        if (!bound || !anyData) {
            double lo = -1, hi = 1;
            pvs_empty_axis_range(axis->Logarithmic() != 0, lo, hi);
            SetAxisDataRange(name, lo, hi);
            continue;
        }
        double xMin = DBL_MAX, xMax = -DBL_MAX, yMin = DBL_MAX, yMax = -DBL_MAX;
        // The smallest values above 0, for a logarithmic axis over data that reach 0 or below (a pass
        // over every point, which a linear axis has no use for).
        const bool logarithmic = axis->Logarithmic() != 0;
        double xPositive = DBL_MAX, yPositive = DBL_MAX;
        bool anyY = false;
        for (const RcsCTraceInfoT& t : traces) {
            if (!t.valid || !t.visible || !t.axisTrace) continue;
            if (t.xAxis == name) {
                xMin = std::min(xMin, t.axisTrace->AxisXMin());
                xMax = std::max(xMax, t.axisTrace->AxisXMax());
                if (const double p = logarithmic ? t.axisTrace->AxisXMinPositive() : 0; p > 0)
                    xPositive = std::min(xPositive, p);
            } else if (t.yAxis == name) {
                yMin = std::min(yMin, t.axisTrace->AxisYMin());
                yMax = std::max(yMax, t.axisTrace->AxisYMax());
                if (const double p = logarithmic ? t.axisTrace->AxisYMinPositive() : 0; p > 0)
                    yPositive = std::min(yPositive, p);
                anyY = true;
            }
        }
        double lo = anyY ? yMin : xMin, hi = anyY ? yMax : xMax;
        const double positive = anyY ? yPositive : xPositive;
        pvs_usable_axis_range(logarithmic, positive, lo, hi);
        SetAxisDataRange(name, lo, hi);
    }
}

int RcsC::LayoutLabels(PVviewC* view, CallContextT* context) {
    const int32_t r = drawResolution();
    PVrectT collected = centreOf(portOf(view));
    const std::vector<RcsCTraceInfoT> traces = RcsCTraceInfoT::All(Traces());
    auto hasTrace = [&traces](PVaxisC* axis, int32_t kind) {
        for (const RcsCTraceInfoT& t : traces)
            if (t.BoundTo(axis->AxisName(), kind)) return true;
        return false;
    };
    PVrectT last = collected;
    // Stacks the labelled axes of one side outward; answers whether any axis had a trace.
    auto side = [&](int32_t kind, bool layTicks) {
        int32_t offset = 0;
        bool any = false;
        for (int32_t n = 0;; ++n) {
            auto* axis = dynamic_cast<PVrectAxisC*>(FindAxis(kind, n));
            if (!axis) break;
            if (!hasTrace(axis, kind)) continue;
            any = true;
            axis->SetAxisOffset(offset);
            if (layTicks) last = axis->LayoutTickLabels(last, view);
            collected.Include(last);
            collected.Include(axis->LayoutAxisLabels(collected, view));
            offset = PVsatAdd(r / 8, axis->LabelWidth());
        }
        return any;
    };
    const int32_t type = GoTypeId();
    if (!side(XaxisE, type != kGoTypeSmithChart)) {
        if (auto* x = dynamic_cast<PVrectAxisC*>(FindAxis(XaxisE, 0))) {
            x->SetAxisOffset(0);
            last = x->LayoutTickLabels(last, view);
            collected.Include(last);
            collected.Include(x->LayoutAxisLabels(collected, view));
        }
    }
    side(LeftYaxisE, type != kGoTypePolarPlot && type != kGoTypeSmithChart);
    side(RightYaxisE, type == kGoType);
    collected.Include(LayoutPlotTitle(view));
    return FitMargins(collected, view, context);
}

PVrectT RcsC::LayoutPlotTitle(PVviewC* view) {
    const PVrectT port = portOf(view);
    auto* title = dynamic_cast<TextC*>(GetOrCreatePlotTitle());
    if (!title || title->GetString().IsEmpty()) return port;
    int32_t w = 0, h = 0;
    title->MeasureText(view, w, h);
    const int32_t r = drawResolution();
    const PVrectT region = GetPlotRegion();
    // Wide arithmetic, saturated: a title in a huge font must not wrap around.
    PVrectT box;
    box.top = PVsaturate(int64_t(region.top) - r / 8 - h);
    box.bottom = PVsaturate(int64_t(region.top) - r / 8);
    box.left = PVsaturate((int64_t(region.left) + region.right) / 2 - w / 2);
    box.right = PVsatAdd(box.left, w);
    title->SetTextBox(box);
    title->SetBbox(box);
    return port.Union(box);
}

void RcsC::UpdateLayout(PVviewC* view, CallContextT* context, int32_t) {
    struct DepthT {
        DepthT() { ++gLayoutDepth; }
        ~DepthT() { --gLayoutDepth; }
    } depth;
    FieldsT& f = Fields();
    if (!f.layoutNeeded) return;
    f.layoutNeeded = 0;
    std::unique_ptr<PVviewC> inner = MakeInnerView(view);
    if (!inner) return;
    if (LayoutLabels(inner.get(), context) && f.expandBox == 0) {
        double xMin = 0, xMax = 0;
        GetAxisKindDataRange(XaxisE, xMin, xMax);
        InitPlotData(view, context, 1, xMin, xMax);
    }
    if (f.layoutNeeded && gLayoutDepth < kMaxLayoutDepth) UpdateLayout(inner.get(), context, 0);
    if (gLayoutDepth == 1 && f.tempLockBox == 1) {
        f.expandBox = 1;
        f.tempLockBox = 0;
    }
}

void RcsC::PlaceHistoryIndicator(PVviewC* view) {
    if (!historyIndicator_) return;
    int32_t w = 0, s = 166;
    if (view) historyIndicator_->MeasureText(view, w, s);
    PVrectT box = GetPlotRegion();
    box.top += s / 2;
    box.left = box.right - s;
    historyIndicator_->SetBbox(box);
}

void RcsC::ComputeClearRect(PVviewC* view) {
    int32_t h = 0;
    if (auto* title = dynamic_cast<TextC*>(FindPlotTitle()); title && !title->GetString().IsEmpty() && view) {
        int32_t w = 0;
        title->MeasureText(view, w, h);
    }
    const PVrectT box = GetBbox();
    clearRect_ = PVrectT::Init(box.top + h, box.left + Fields().leftMargin, box.bottom - Fields().bottomMargin,
                               box.right);
}

bool RcsC::GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) {
    // The position follows the left axis's labels as a view lays them out; a load without a view (the
    // plot base's, or one off every device) leaves the logo where it was.
    if (!view) return false;
    const int32_t w = pvs_get_default(kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t h = pvs_get_default(kGoTypePlotLogo, "PlotLogoHeight").AsInt();
    const int32_t m = pvs_get_default(kGoTypePlotLogo, "PlotLogoMargin").AsInt();
    int32_t e = 0;
    for (int32_t n = 0;; ++n) {
        auto* axis = dynamic_cast<PVrectAxisC*>(FindAxis(LeftYaxisE, n));
        if (!axis) break;
        if (!AxisHasTrace(axis)) continue;
        const PVrectT t = axis->LayoutTickLabels(PVrectT(), view);
        const PVrectT a = axis->LayoutAxisLabels(t, view);
        e = t.right - t.left;
        const PVrectT region = GetPlotRegion();
        if (a.top - m - h < region.top) e = region.left - a.left;
        break;
    }
    const PVrectT box = GetBbox();
    x = box.left + Fields().leftMargin - e - m - w;
    y = box.top + Fields().topMargin;
    return true;
}

bool RcsC::AxisHasTrace(PVaxisC* axis) {
    if (!axis) return false;
    const int32_t kind = axis->Orientation();
    for (GraphObjC* trace : Traces())
        if (RcsCTraceInfoT::Of(trace).BoundTo(axis->AxisName(), kind)) return true;
    return false;
}

bool RcsC::AxisShown(PVaxisC* axis) {
    if (!axis) return false;
    if (AxisHasTrace(axis)) return true;
    auto anyWithTrace = [this](int32_t kind) {
        for (int32_t n = 0;; ++n) {
            PVaxisC* other = FindAxis(kind, n);
            if (!other) return false;
            if (AxisHasTrace(other)) return true;
        }
    };
    // Without traces on a direction the plot still shows the first axis of that direction, bare.
    switch (axis->Orientation()) {
    case XaxisE:
        return axis == FindAxis(XaxisE, 0) && !anyWithTrace(XaxisE);
    case LeftYaxisE:
        return axis == FindAxis(LeftYaxisE, 0) && !anyWithTrace(LeftYaxisE) && !anyWithTrace(RightYaxisE);
    default:
        return false;
    }
}
