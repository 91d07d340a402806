// The rectangular trace's searches by name: the data point at a position, the nearest point in a
// direction, and the next or previous data point of a sweep.
#include "trace/PVrectTraceC.h"

namespace {

const PVvalT* item(const PVvalT& list, size_t n) {
    const PVvalT::ListT* items = list.GetList();
    return items && n < items->size() ? (*items)[n] : nullptr;
}

bool pointItem(const PVvalT& list, size_t n, PVpointT& out) {
    const PVvalT* v = item(list, n);
    if (!v || v->Type() != PVptE) return false;
    out = v->GetPoint();
    return true;
}

bool numberItem(const PVvalT& list, size_t n, double& out) {
    const PVvalT* v = item(list, n);
    if (!v || !(v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE)) return false;
    out = v->AsReal();
    return true;
}

bool intItem(const PVvalT& list, size_t n, int32_t& out) {
    const PVvalT* v = item(list, n);
    if (!v || v->Type() != PVintE) return false;
    out = v->AsInt();
    return true;
}

} // namespace

int PVrectTraceC::GetSearchValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    handled = true;
    if (name == "DataIndexFromGraph") {
        // Anything but a point asks nothing: answered, the value as it was.
        if (arg.Type() != PVptE) return 1;
        PVpointT point = arg.GetPoint();
        int32_t index = 0;
        if (!DataIndexFromGraph(point, index)) return 0;
        out.SetInt(index);
        return 1;
    }
    if (name == "NextPoint") {
        // (point, reference point, dx, dy): the value is the point found.
        PVpointT point{}, reference{};
        double dx = 0, dy = 0;
        if (!pointItem(arg, 0, point) || !pointItem(arg, 1, reference) || !numberItem(arg, 2, dx) ||
            !numberItem(arg, 3, dy))
            return 0;
        if (!FindNearestPoint(point, reference, dx, dy, 0, false)) return 0;
        out.SetPoint(point);
        return 1;
    }
    if (name == "NextDataPoint") {
        // (sweep, dataset index, direction 1 forward, else back): the value is (sweep, index, point).
        int32_t sweep = 0, index = 0, direction = 0;
        if (!intItem(arg, 0, sweep) || !intItem(arg, 1, index) || !intItem(arg, 2, direction)) return 0;
        PVpointT point{};
        int32_t outSweep = 0, outIndex = 0;
        if (!StepDataPoint(sweep, index, point, direction, outSweep, outIndex)) return 0;
        PVvalT s = PVvalT::InitInt(outSweep), i = PVvalT::InitInt(outIndex), p = PVvalT::InitPoint(point);
        out = PVvalT::InitList({&s, &i, &p});
        return 1;
    }
    handled = false;
    return 0;
}
