// The complex trace: construction, its position of a complex value, marker positions and independent values.
#include "trace/PVcomplexTraceC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVtriggerListT.h"
#include "plot/PVaxisC.h"
#include "plot/PVxformLogPhysC.h"

namespace {

constexpr int32_t kLinear = 1;
constexpr int32_t kScatter = 4;
// Data type codes as GetDataType answers them. Code 0 has no name here; the switches below treat
// it as integer.
enum DataTypeE : int32_t { kBoolean = 1, kInteger = 2, kReal = 3, kComplex = 4, kString = 5, kWide = 6 };

PVvalT pointInfoList(const PVcomplexTraceC::PointInfoT& p) {
    PVvalT s = PVvalT::InitInt(p.segment), i = PVvalT::InitInt(p.point), v = PVvalT::InitReal(p.value),
           im = PVvalT::InitReal(p.imaginary), t = PVvalT::InitInt(p.dataType), ok = PVvalT::InitInt(p.valid);
    return PVvalT::InitList({&s, &i, &v, &im, &t, &ok});
}

} // namespace

PVcomplexTraceC::PVcomplexTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                                 PVexpressC* expression)
    : PVrectTraceC(plot, xAxisName, yAxisName, expression) {}

// Only the base is copied: extremes_ starts empty in the copy, and CreatePoints works them out
// again for the blocks that need them.
PVcomplexTraceC::PVcomplexTraceC(const PVcomplexTraceC& o) : PVrectTraceC(o) {}

PVcomplexTraceC::~PVcomplexTraceC() = default;

int PVcomplexTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVcomplexTraceC>(out);
}

int32_t PVcomplexTraceC::GetTraceType() {
    const int32_t t = PVrectTraceC::GetTraceType();
    return t == kLinear || t == kScatter ? t : kLinear;
}

// Uses the same mapping as writePoints does for CreatePoints, so that a value and its made point
// coincide; the two must change together. Without both axes out is left as it came.
bool PVcomplexTraceC::ValuePosition(double re, double im, PVpointT& out) {
    PVaxisC* xAxis = PlotAxis(xAxisName_);
    PVaxisC* yAxis = PlotAxis(yAxisName_);
    if (!xAxis || !yAxis) return false;
    const PVxformLogPhysC& X = xAxis->Transform();
    const PVxformLogPhysC& Y = yAxis->Transform();
    // With a vertical X axis the real part still runs across the page and the imaginary part up it, as
    // the points are made.
    if (xAxis->Orientation() == 1)
        out = PVpointT::Init(X.ToPhysical(re, 0), Y.ToPhysical(im, 2));
    else
        out = PVpointT::Init(Y.ToPhysical(re, 0), X.ToPhysical(im, 2));
    return true;
}

PVpointT PVcomplexTraceC::GetMarkerPosition(PVexpressC* e, int32_t block, int64_t index) {
    PVpointT out{0, 0};
    if (!e || e->GetNumBlocks() < 1) return out;
    block = std::min(block, e->GetNumBlocks() - 1);
    const int64_t n = e->GetNumPoints(block);
    // The upper limit comes first: with n = 0 the index becomes -1 and is then raised to 0. With n
    // = 10, index 12 becomes 9.
    if (index > n - 1) index = n - 1;
    if (index < 0) index = 0;
    double re = 0, im = 0;
    const int side = PVexpressC::kDependent;
    // A case that finds no data leaves re and im at 0, so the marker goes where the value 0 lies.
    switch (e->GetDataType(side)) {
    case 0:
    case kInteger:
        if (const int32_t* p = e->GetIntDataAt(block, side, index)) re = *p;
        break;
    case kBoolean:
        if (const int32_t* p = e->GetBoolDataAt(block, side, index)) re = *p ? 1 : 0;
        break;
    case kReal:
        if (const double* p = e->GetRealDataAt(block, side, index)) re = *p;
        break;
    case kComplex:
        if (const double* p = e->GetComplexDataAt(block, side, index)) re = p[0], im = p[1];
        break;
    case kString: {
        const StringC* s = e->GetStringDataAt(block, side, index);
        // The real part of a string is the index of the first equal string in the same block of
        // this trace's own expression. Among a, b, b the string b gives 1; one that is not found
        // gives 0.
        if (s && expression_)
            for (int64_t k = 0; k < expression_->GetNumPoints(block); ++k)
                if (const StringC* mine = expression_->GetStringDataAt(block, side, k); mine && *mine == *s) {
                    re = double(k);
                    break;
                }
        break;
    }
    case kWide:
        re = 0.75;
        break;
    default:
        break;
    }
    ValuePosition(re, im, out);
    return out;
}

// Failure is -1 and not 0, since 0 is a data type that has values. A failure writes neither output
// and imaginary is written for complex data only, so the caller sets both beforehand.
int32_t PVcomplexTraceC::GetIndependentValue(int32_t s, int32_t i, double& value, double& imaginary) {
    if (!expression_ || s < 0 || size_t(s) >= sweepOffsets_.size()) return -1;
    // Made points count from the window's first value, the dataset from the block's: with an
    // offset of 40, point 3 is index 43. CreatePoints stores one offset per block, so s serves as
    // both segment and block.
    const int64_t k = int64_t(sweepOffsets_[size_t(s)]) + i;
    const int side = PVexpressC::kIndependent;
    const int32_t type = expression_->GetDataType(side);
    switch (type) {
    case 0:
    case kInteger:
        if (const int32_t* p = expression_->GetIntDataAt(s, side, k)) return value = *p, type;
        return -1;
    case kBoolean:
        if (const int32_t* p = expression_->GetBoolDataAt(s, side, k)) return value = *p ? 1 : 0, type;
        return -1;
    case kReal:
        if (const double* p = expression_->GetRealDataAt(s, side, k)) return value = *p, type;
        return -1;
    case kComplex:
        if (const double* p = expression_->GetComplexDataAt(s, side, k)) return value = p[0], imaginary = p[1], type;
        return -1;
    default:
        return -1;
    }
}

// Reads the segment and point last stored by FindNearestPoint. Without an independent value the
// record keeps its defaults, type -1 and valid 0.
PVcomplexTraceC::PointInfoT PVcomplexTraceC::PointInfo() {
    PointInfoT info;
    double value = 0, imaginary = 0;
    const int32_t type = GetIndependentValue(nearestSweep_, nearestIndex_, value, imaginary);
    if (type == -1) return info;
    info.segment = nearestSweep_;
    info.point = nearestIndex_;
    info.value = value;
    if (type == kComplex) info.imaginary = imaginary;
    info.dataType = type;
    info.valid = 1;
    return info;
}

int PVcomplexTraceC::Select(CallContextT** out, int32_t hitCode) {
    CallContextT* record = nullptr;
    GraphObjC::Select(&record, hitCode);
    // With no record from the base, *out is left untouched and the answer is still 1.
    if (!record) return 1;
    const PVvalT info = pointInfoList(PointInfo());
    const PVvalT cancel = PVvalT::InitString("CANCEL");
    record->SetValue(6, &info);
    record->SetValue(2, &cancel);
    record->SetValue(3, &cancel);
    // The record passes to the caller through out; a null out leaves no one to take it, so it is
    // deleted here.
    if (out)
        *out = record;
    else
        delete record;
    return 1;
}

int PVcomplexTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "cpxInfo") {
        // The record goes back to the caller: nothing is kept or lost.
        out = pointInfoList(PointInfo());
        return 1;
    }
    return PVrectTraceC::Get(name, out, arg);
}
