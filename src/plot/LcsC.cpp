// The plot base: construction, copying, the routing of kids between the inner page and the plot's own
// list, and the plot kinds' operations that the plot base answers itself.
#include "plot/LcsC.h"

#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/PVexprTraceI.h"
#include "plot/PVaxisC.h"
#include "plot/PVaxisTraceI.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kDefaultDrawResolution = 1000;

// The high half goes into bits 32 to 63, so the masks of several types can be joined with one OR:
// low 1 and high 2 give 0x200000001. splitMask takes the value apart again for the mask setters.
uint64_t maskOf(int32_t goType) {
    uint32_t low = 0, high = 0;
    PVcontainerC::KidMaskForType(goType, low, high);
    return (uint64_t(high) << 32) | low;
}

void splitMask(uint64_t mask, uint32_t& low, uint32_t& high) {
    low = uint32_t(mask);
    high = uint32_t(mask >> 32);
}

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    return r.IsNull() ? kDefaultDrawResolution : r.AsInt();
}

} // namespace

LcsC::LcsC() {
    InitPlotBase();
}

LcsC::LcsC(PVgocFactoryC& factory) : PVpagedGoC(factory) {
    InitPlotBase();
}

// Both making constructors run this; the copy constructor does not, since it takes masks and
// margins from its source.
void LcsC::InitPlotBase() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    fields_ = FieldsT();

    uint32_t low = 0, high = 0;
    splitMask(maskOf(kGoTypeMarker) | maskOf(kGoTypeViewBox), low, high);
    SetKidMask(low, high);
    uint32_t ownLow = 0, ownHigh = 0;
    // The plot's own list is read back and widened with OR, so the types it admits already stay
    // admitted.
    PVcontainerC::GetKidMask(ownLow, ownHigh);
    PVcontainerC::SetKidMask(ownLow | low, ownHigh | high);

    // Groups on a plot belong to the plot itself, never to its inner pages (new ones included).
    uint32_t groupLow = 0, groupHigh = 0;
    splitMask(maskOf(kGoTypeGroup), groupLow, groupHigh);
    for (PVpageC* page : InnerPageOwner()->Pages()) {
        uint32_t pl = 0, ph = 0;
        page->GetKidMask(pl, ph);
        page->SetKidMask(pl & ~groupLow, ph & ~groupHigh);
    }
    uint32_t nl = 0, nh = 0;
    InnerPageOwner()->GetPageKidMask(nl, nh);
    InnerPageOwner()->SetPageKidMask(nl & ~groupLow, nh & ~groupHigh);

    // Margins are integer fractions of the drawing resolution: with the fallback of 1000, left and
    // bottom get 500, right 100 and top 125.
    const int32_t r = drawResolution();
    fields_.leftMargin = r / 2;
    fields_.rightMargin = r / 10;
    fields_.topMargin = r / 8;
    fields_.bottomMargin = r / 2;

    SetDataChanged(1);
    // The reset has to come before the plot bits are set, or it would clear them.
    ResetStateFlags();
    SetStateFlags(kPlotStateBits);
}

// The copied fields include the change reasons gathered so far. The busy count and the page of the
// last kid search are not copied and start from their initial values.
LcsC::LcsC(const LcsC& o) : PVpagedGoC(o), fields_(o.fields_) {
    // The cloned axes still name the source as their plot.
    BindAxes();
    SetDataChanged(1);
    SetStateFlags(kPlotStateBits);
    SetFlagBits(kFlagAutoPlotE, false);
    plotLogo_ = nullptr;
}

// The logo is one of the own kids, so the pointer is only dropped here and DeleteAllKids deals
// with the object.
LcsC::~LcsC() {
    plotLogo_ = nullptr;
    DeleteAllKids();
    IterIdC::InvalidateObject(this);
}

// Kids.

XactionIDC LcsC::AddKid(PVbaseC* object) {
    if (!object) return XactionIDC();
    switch (object->GoTypeId()) {
    case kGoTypeTraceMarker: {
        // The marker goes to the trace nearest to a corner of its box; a tie goes to the first trace.
        auto* marker = pvs_kind_cast<PVgocC>(object);
        const PVrectT box = marker ? marker->GetBbox() : PVrectT();
        const PVpointT probe = PVpointT::Init(box.left, box.top);
        PVviewC view;
        GraphObjC* nearest = nullptr;
        // Distances are compared by magnitude, widened to 64 bits so that the lowest 32-bit value
        // can be negated. Hits of 40, -12 and 12 pick the second trace, because the strict
        // comparison keeps the first of equals.
        int64_t best = std::numeric_limits<int32_t>::max();
        for (GraphObjC* trace : Traces()) {
            const int64_t d = std::llabs(int64_t(trace->HitTestPt(probe, &view, -1)));
            if (d < best) {
                best = d;
                nearest = trace;
            }
        }
        // On a plot without traces the marker is added nowhere and the caller gets an empty
        // record.
        return nearest ? nearest->AddKid(object) : XactionIDC();
    }
    case kGoTypeGroup:
    case kGoTypePlotLogo:
        return PVgocC::AddKid(object);
    default: {
        XactionIDC record = PVpagedGoC::AddKid(object);
        // Only an axis that was really added is bound; a refused one keeps the plot it had.
        if (auto* axis = pvs_kind_cast<PVaxisC>(object); axis && !record.IsEmpty()) axis->SetPlot(this);
        return record;
    }
    }
}

// Walks the pages directly because Axes() sees the active inner page only, and axes on the others
// need the new plot too.
void LcsC::BindAxes() {
    for (PVpageC* page : InnerPageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* axis = pvs_kind_cast<PVaxisC>(slot->GetTarget())) axis->SetPlot(this);
}

// Calls the base AddKid directly, so nothing is routed to a page or trace. The widened mask stays
// even if the add yields an empty record.
XactionIDC LcsC::InsertKid(PVbaseC* object) {
    if (!object) return XactionIDC();
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    PVcontainerC::GetKidMask(low, high);
    splitMask(maskOf(object->GoTypeId()), typeLow, typeHigh);
    PVcontainerC::SetKidMask(low | typeLow, high | typeHigh);
    return PVgocC::AddKid(object);
}

XactionIDC LcsC::AddKidAdmitted(PVbaseC* object) {
    if (!object) return XactionIDC();
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    GetKidMask(low, high);
    splitMask(maskOf(object->GoTypeId()), typeLow, typeHigh);
    SetKidMask(low | typeLow, high | typeHigh);
    // This goes through the plot's own routing, so a trace marker still lands on a trace and an
    // axis is still bound. The saved mask is put back whatever the result.
    XactionIDC record = AddKid(object);
    SetKidMask(low, high);
    return record;
}

// Like InsertKid it bypasses the routing, but the mask is restored: with 0x4 admitted and a type
// bit of 0x10, it is 0x14 during the add and 0x4 afterwards.
XactionIDC LcsC::AddOwnKidAdmitted(PVbaseC* object) {
    if (!object) return XactionIDC();
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    PVcontainerC::GetKidMask(low, high);
    splitMask(maskOf(object->GoTypeId()), typeLow, typeHigh);
    PVcontainerC::SetKidMask(low | typeLow, high | typeHigh);
    XactionIDC record = PVgocC::AddKid(object);
    PVcontainerC::SetKidMask(low, high);
    return record;
}

// Change marks.

void LcsC::SetDataChanged(int32_t bits) {
    // Reasons accumulate, so 1 followed by 4 leaves 5. The base is told just 1, and not at all
    // while the plot is busy.
    fields_.changeBits |= bits;
    if (busy_ == 0) GraphObjC::SetDataChanged(1);
}

int LcsC::AxisChanged(PVaxisC* axis) {
    PVbaseC* owner = GetOwner();
    // Without an owner nothing is marked and the traces keep their points.
    if (!owner || !axis) return 1;
    // A plot in a stack is laid out by its stack, which initialises all its plots together.
    if (owner->GoTypeId() == kGoTypeStackedPlot)
        owner->Set("InitPlot", PVvalT::InitInt(1));
    else
        SetDataChanged(1);
    const StringC& name = axis->AxisName();
    for (GraphObjC* trace : Traces()) {
        StringC x, y;
        if (auto* bound = dynamic_cast<PVaxisTraceI*>(trace)) {
            x = bound->XaxisName();
            y = bound->YaxisName();
        } else {
            // Traces lacking the interface are asked by property; a name they do not answer stays
            // empty.
            PVvalT v;
            if (trace->Get("XaxisName", v)) x = v.AsString();
            if (trace->Get("YaxisName", v)) y = v.AsString();
        }
        if (x != name && y != name) continue;
        if (auto* points = dynamic_cast<PVexprTraceI*>(trace)) points->DeleteOldData();
    }
    MarkForRedraw(GetOuterBbox(), 0, GOdrawC::EraseFirstE);
    return 1;
}

// What the axes ask about the traces of the plot.

bool LcsC::OnlyBusTraces() {
    constexpr int32_t kBusTrace = 6;
    // A plot without traces answers true, so a caller that needs at least one must also ask
    // HasTraces. A trace that gives no type counts as another kind.
    for (GraphObjC* trace : Traces()) {
        PVvalT type;
        if (!trace->Get("TraceType", type) || type.AsInt() != kBusTrace) return false;
    }
    return true;
}

// What a plot without axes, traces or layout of its own answers.

GraphObjC* LcsC::CreateAxis(int32_t, const StringC&) {
    // Null tells the caller that no axis was made, so the result needs a check before use.
    return nullptr;
}

GraphObjC* LcsC::CreateTrace(PVexpressC*, const StringC&, const StringC&, int32_t, PVvalT*) {
    return nullptr;
}

void LcsC::RebuildTickLabels() {
    for (PVaxisC* axis : Axes())
        axis->BuildLabels();
}

void LcsC::LayoutAllTicks() {
    for (PVaxisC* axis : Axes())
        axis->LayoutTicks();
}

double LcsC::AxisValueToWorld(const StringC&, double) {
    return 0;
}

double LcsC::AxisWorldToValue(const StringC&, double) {
    return 0;
}

int32_t LcsC::GetAxisKind(const StringC&) {
    return 0;
}

int32_t LcsC::GetAxisBaseline(const StringC&, int32_t) {
    return 0;
}

void LcsC::UpdateLayout(PVviewC*, CallContextT*, int32_t) {}

int32_t LcsC::GetMaxAxisLineThick() {
    return 0;
}

void LcsC::LayoutAxes(const PVrectT&) {}

void LcsC::InitMargins() {}

int32_t LcsC::EnforceMinimumSize() {
    return 0;
}

int LcsC::AfterInitializePlot(PVviewC*, CallContextT*) {
    return 1;
}

void LcsC::PreInitPlotData(PVviewC*, CallContextT*, int32_t) {}

// On false the two coordinates are left unwritten and must not be read.
bool LcsC::GetPlotLogoPosition(PVviewC*, int32_t&, int32_t&) {
    return false;
}

int LcsC::DrawContents(PVviewC*, CallContextT*) {
    return 1;
}

void LcsC::DrawTraces(PVviewC*, CallContextT*) {}

void LcsC::DrawLineMarkers(PVviewC*, CallContextT*) {}
