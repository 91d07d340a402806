// The shape traces the plots' trace makers build, by type bits.
#include "shape/pvs_graphical_trace_kinds.h"

#include "shape/PVboxTraceC.h"
#include "shape/PVcircleTraceC.h"
#include "shape/PVlineTraceC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVpolylineTraceC.h"
#include "shape/PVsimGoalC.h"

namespace {

// Gives every constructor the one signature the table needs; the expression moves from second
// argument here to last in the constructor.
template <class T>
GraphObjC* make(GraphObjC& plot, PVexpressC* e, const StringC& x, const StringC& y) {
    return new T(&plot, x, y, e);
}

using MakerT = GraphObjC* (*)(GraphObjC&, PVexpressC*, const StringC&, const StringC&);

// Both functions below read this table, so a new row makes a kind recognised and buildable at
// once.
const struct {
    int32_t bits;
    MakerT make;
} kKinds[] = {
    {2, make<PVboxTraceC>},      {4, make<PVlineTraceC>},   {8, make<PVpolygonTraceC>},
    {16, make<PVpointerTraceC>}, {32, make<PVpolylineTraceC>}, {64, make<PVcircleTraceC>},
    {128, make<PVsimGoalC>},
};

} // namespace

bool pvs_is_graphical_trace_kind(int32_t typeBits) {
    // Compared as a whole word, not masked: 6, which is 2 and 4 together, matches no row.
    for (const auto& k : kKinds)
        if (k.bits == typeBits) return true;
    return false;
}

GraphObjC* pvs_make_graphical_trace(GraphObjC& plot, PVexpressC* expression, const StringC& xAxis,
                                    const StringC& yAxis, int32_t typeBits) {
    // The first equal row builds the trace, so the bits must stay unique across rows.
    for (const auto& k : kKinds)
        if (k.bits == typeBits) return k.make(plot, expression, xAxis, yAxis);
    return nullptr;
}
