// The antenna trace: its angle mode, centre value and the points of a radiation pattern.
#include "trace/PVantennaTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVtriggerListT.h"
#include "model/PVworkPartsT.h"
#include "plot/AcsC.h"
#include "plot/PVantennaAxisC.h"
#include "plot/PVxformLogPhysC.h"
#include "plot/pvs_antenna_grid.h"
#include "render/PVtracePointMaker.h"
#include "trace/PVantennaPatternWide.h"
#include "trace/PVcomplexWindow.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace {

enum DataTypeE : int32_t { kInteger = 2, kReal = 3 };

// Points made in parts side by side from twice this many, several parts a processor: one that ends its
// part early takes another, where a zoom would otherwise wait for the slowest (a busy core's) part.
constexpr int64_t kPartPoints = int64_t(1) << 17;
constexpr int kPartsPerProcessor = 4;

bool isNumberType(int32_t type) {
    return type == 0 || type == kInteger || type == kReal;
}

// One side's values of a block from an index on, read as doubles; no values when they are missing.
class ValuesT {
public:
    ValuesT(PVexpressC& e, int block, int side, int64_t first) {
        if (e.GetDataType(side) == kReal)
            real_ = e.GetRealDataAt(block, side, first);
        else
            integer_ = e.GetIntDataAt(block, side, first);
    }
    bool Present() const { return real_ || integer_; }
    // The values when they are reals, else null.
    const double* Reals() const { return real_; }
    double operator[](int64_t k) const { return real_ ? real_[k] : double(integer_[k]); }

private:
    const double* real_ = nullptr;
    const int32_t* integer_ = nullptr;
};

// Makes the points of a block's values into its segment `s` (sized for them): the angles and magnitudes
// from the segment's first point on. Every zoom makes them all anew (it moves the centre value): a long
// block is made in parts side by side. The segment gets its gap count, its own extent (the extents of
// later blocks do not carry earlier ones) and, when long, its summary.
void makePattern(PVtraceSegmentC& s, const ValuesT& angles, const ValuesT& magnitudes, double offset,
                 int32_t mode, const PVxformLogPhysC& X, const PVxformLogPhysC& Y,
                 PVpointStoragePoolT& spare) {
    const int64_t m = s.Count();
    struct PartT {
        int32_t lowX = INT32_MAX, highX = INT32_MIN;
        int64_t gaps = 0;
    };
    PVpointT* const out = s.Points().data();
    // On linear axes (the common case) a point is mapped as the transform maps it, without its calls.
    pvs_points::LinearAxis onX{}, onY{};
    const bool linear =
        pvs_points::LinearAxis::From(X, false, onX) && pvs_points::LinearAxis::From(Y, true, onY);
    // A long block's summary is made part by part with its points (the parts start on its blocks),
    // into the memory the summary before gave up.
    constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
    PVpointBlockT* summary = nullptr;
    if (m >= PVtraceSegmentC::kSummarizeFrom) {
        s.GiveBlockStorage(pvs_points::takeStorage(&spare.blocks, (m + kB - 1) / kB));
        summary = s.BlocksToWrite(m);
    }
    auto makeOne = [&](int64_t k, PartT& part) {
        double x = 0, y = 0;
        pvs_antenna_point(angles[k], magnitudes[k], offset, mode, x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            out[k] = kPVgapPoint;
            ++part.gaps;
            return;
        }
        const PVpointT p =
            linear ? PVpointT{onX(x), onY(y)} : PVpointT{X.ToPhysical(x, 0), Y.ToPhysical(y, 2)};
        out[k] = p;
        part.lowX = std::min(part.lowX, p.x);
        part.highX = std::max(part.highX, p.x);
    };
    // Four at a time where the processor can, up to a value that makes no point (a gap), which is made
    // alone with the three after it.
    const double* a = angles.Reals();
    const double* v = magnitudes.Reals();
    const bool wide = linear && a && v && pvs_antenna_points_wide_available();
    auto make = [&](int64_t from, int64_t to, PartT& result) {
        PartT part; // in registers: the parts' results share cache lines
        for (int64_t k = from; k < to;) {
            if (wide)
                k += pvs_antenna_points_wide(a + k, v + k, to - k, offset, mode, onX, onY, out + k, part.lowX,
                                             part.highX);
            for (const int64_t e = std::min(to, k + 4); k < e; ++k)
                makeOne(k, part);
        }
        if (summary) pvs_summarize_points(out + from, to - from, summary + from / kB);
        result = part;
    };
    const int parts = PVworkPartsT::Count(m, kPartPoints, kPartsPerProcessor);
    std::vector<PartT> done(size_t(std::max(parts, 1)));
    if (parts <= 1)
        make(0, m, done[0]);
    else
        PVworkPartsT::Run(parts, [&](int k) {
            make(PVworkPartsT::First(m, parts, k, kB), PVworkPartsT::First(m, parts, k + 1, kB),
                 done[size_t(k)]);
        });
    PartT all;
    for (const PartT& part : done) {
        all.lowX = std::min(all.lowX, part.lowX), all.highX = std::max(all.highX, part.highX);
        all.gaps += part.gaps;
    }
    s.gapPoints = all.gaps;
    if (all.lowX <= all.highX) {
        s.minX = all.lowX;
        s.maxX = all.highX;
    }
    if (summary) s.BlocksWritten();
}

} // namespace

PVantennaTraceC::PVantennaTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVcomplexTraceC(plot, xAxisName, yAxisName, expression) {}

PVantennaTraceC::PVantennaTraceC(const PVantennaTraceC& o) : PVcomplexTraceC(o) {}

PVantennaTraceC::~PVantennaTraceC() = default;

int PVantennaTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVantennaTraceC>(out);
}

int32_t PVantennaTraceC::GetAngleKind() {
    return pvs_antenna_angle_kind(GetIndepVarName(0));
}

int32_t PVantennaTraceC::AngleMode() const {
    auto* plot = dynamic_cast<AcsC*>(plot_);
    return plot ? plot->GetAngleMode() : kAntennaPhiMode;
}

double PVantennaTraceC::CentreValue() const {
    auto* axis = dynamic_cast<PVantennaAxisC*>(PlotAxis(yAxisName_));
    return axis ? axis->Offset() : 0;
}

PVpointT PVantennaTraceC::CentrePoint() {
    PVaxisC* x = PlotAxis(xAxisName_);
    PVaxisC* y = PlotAxis(yAxisName_);
    if (x && y && x->Orientation() == 1)
        return PVpointT::Init(x->Transform().ToPhysical(0, 0), y->Transform().ToPhysical(0, 2));
    const PVrectT r = PlotRegion();
    return PVpointT::Init(int32_t((int64_t(r.left) + r.right) / 2), int32_t((int64_t(r.top) + r.bottom) / 2));
}

void PVantennaTraceC::CreatePoints() {
    if (IsDeactivatedGo() || !plot_) return;
    if (!graphical_) SetBbox(PlotRegion());
    PVaxisC* xAxis = PlotAxis(xAxisName_);
    PVaxisC* yAxis = PlotAxis(yAxisName_);
    if (!xAxis || !yAxis) return;
    double lo = xAxis->Minimum(), hi = xAxis->Maximum();
    if (plot_->GoTypeId() == AcsC::kGoType) {
        auto* polar = dynamic_cast<PVpolarAxisC*>(xAxis);
        if (!polar || polar->DisplayAllIndependentData()) {
            lo = -DBL_MAX;
            hi = DBL_MAX;
        } else {
            lo = polar->IndepStart();
            hi = polar->IndepStop();
        }
    }
    const bool horizontal = xAxis->Orientation() == 1;
    const int32_t mode = AngleMode();
    DeleteOldData();
    if (!expression_ || !expression_->ValidateHandle()) return;
    PVexpressC& e = *expression_;
    const int dep = PVexpressC::kDependent, indep = PVexpressC::kIndependent;
    const int blocks = e.GetNumBlocks();
    sweepOffsets_.clear();
    sweepOffsets_.reserve(size_t(std::max(blocks, 0)));
    const double off = CentreValue();
    if (!isNumberType(e.GetDataType(dep))) return;
    if (!isNumberType(e.GetDataType(indep))) {
        pointsMade_ = 1;
        return;
    }
    const PVxformLogPhysC& X = xAxis->Transform();
    const PVxformLogPhysC& Y = yAxis->Transform();
    const bool all = xAxis->Autoscale() != 0;
    for (int b = 0; b < blocks; ++b) {
        int64_t first = 0, last = 0, count = 0;
        if (all) {
            count = e.GetNumPoints(b);
            last = count - 1;
        } else {
            count = pvs_block_window(e, b, lo, hi, first, last);
        }
        // No point in the window: an empty segment, not the block's first point.
        const int64_t m = count > 0 ? std::max(last - first + 1, count) : 0;
        // The storage of the points made before takes the new ones: a zoom makes them all anew, and fresh
        // memory would be faulted in and zeroed for every point, only to be written over (every slot is
        // written below, or the points emptied).
        auto segment =
            m > 0 ? std::make_unique<PVtraceSegmentC>(m, pvs_points::takeStorage(&spareStorage_.points, m))
                  : std::make_unique<PVtraceSegmentC>();
        segment->firstIndex = int32_t(first);
        PVtraceSegmentC& s = *segment;
        segments_.push_back(std::move(segment));
        sweepOffsets_.push_back(int32_t(first));
        if (m == 0) continue;
        const ValuesT v(e, b, dep, first);
        const ValuesT theta(e, b, indep, first);
        if (!horizontal || !v.Present() || !theta.Present()) {
            s.Points().clear();
            continue;
        }
        makePattern(s, theta, v, off, mode, X, Y, spareStorage_);
    }
    spareStorage_.clear();
    pointsMade_ = 1;
}

PVpointT PVantennaTraceC::GetDataPosition(PVexpressC& e, int block, int64_t index) {
    e.Refresh();
    const int blocks = e.GetNumBlocks();
    PVaxisC* xAxis = PlotAxis(xAxisName_);
    PVaxisC* yAxis = PlotAxis(yAxisName_);
    if (blocks <= 0 || !xAxis || !yAxis) return CentrePoint();
    const int b = std::clamp(block, 0, blocks - 1);
    const int64_t n = e.GetNumPoints(b);
    const int64_t i = std::clamp<int64_t>(index, 0, std::max<int64_t>(n - 1, 0));
    const int dep = PVexpressC::kDependent, indep = PVexpressC::kIndependent;
    double x = 0, y = 0;
    if (n > 0 && isNumberType(e.GetDataType(dep)) && isNumberType(e.GetDataType(indep))) {
        const ValuesT v(e, b, dep, i);
        const ValuesT theta(e, b, indep, i);
        if (v.Present() && theta.Present())
            pvs_antenna_point(theta[0], v[0], CentreValue(), AngleMode(), x, y);
        // A value that is no number has no place on the pattern: its marker stays at the centre.
        if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    }
    if (xAxis->Orientation() != 1) return CentrePoint();
    return PVpointT::Init(xAxis->Transform().ToPhysical(x, 0), yAxis->Transform().ToPhysical(y, 2));
}

int PVantennaTraceC::GetPointAt(PVpointT& out, PVexpressC& expression, int sweep, int64_t index) {
    out = GetDataPosition(expression, sweep, index);
    return 1;
}
