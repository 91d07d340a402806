// The rectangular plot: construction, copying, the factories of its axes, tick labels and traces, its
// default axes and the placement of a plot the user has just dragged out.
#include "plot/RcsC.h"

#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/XactionIDC.h"
#include "trace/PVaxisLabelTextC.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVtickTextC.h"
#include "view/BoxC.h"
#include "view/TextC.h"

namespace {

// Builds a rectangular plot and the parts it starts with, and moves a newly dragged plot into
// place. Both box constructors set the box and then run InitPlot. LayoutAxes makes missing axes
// through CreateAxis, which adds their tick labels, while CreateTrace takes its object from
// MakeTrace and hangs two labels on it. A new part stays in a unique_ptr until adding it returns a
// record that is not empty, and is released to its container only then, so a refused part is
// destroyed.
constexpr int32_t kDefaultDrawResolution = 1000;

// A static inside a function is set up on first use, so a maker can be installed even during
// static initialisation. Until then it is null and MakeTrace returns null. The polar plot keeps a
// separate one.
RcsC::TraceMakerT& traceMaker() {
    static RcsC::TraceMakerT maker = nullptr;
    return maker;
}

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    return r.IsNull() ? kDefaultDrawResolution : r.AsInt();
}

int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

// Adds a kid to a container whose kid mask admits the kid's GO type only for this call.
XactionIDC addAdmitted(PVgocC& container, PVbaseC* kid) {
    // The mask is saved first and put back after the add, whether or not the kid was taken, so the
    // container does not go on admitting the type.
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    container.GetKidMask(low, high);
    PVcontainerC::KidMaskForType(kid->GoTypeId(), typeLow, typeHigh);
    container.SetKidMask(low | typeLow, high | typeHigh);
    XactionIDC record = container.AddKid(kid);
    container.SetKidMask(low, high);
    return record;
}

} // namespace

void RcsC::InstallTraceMaker(TraceMakerT maker) {
    traceMaker() = maker;
}

RcsC::RcsC(PVgocFactoryC& factory) : LcsC(factory) {
    PVrectT box = PVrectT::Init(0, 0, 100, 100);
    box.right = box.left + defaultInt(-1, "PlotWidth", 100);
    box.bottom = box.top + defaultInt(-1, "PlotHeight", 100);
    Set("Bbox", PVvalT::InitRect(box));
    InitPlot();
}

RcsC::RcsC(const PVrectT& box) {
    Set("Bbox", PVvalT::InitRect(box));
    InitPlot();
}

// Runs before the body of a derived constructor, so a PcsC carries this class's type and defaults
// until its own constructor replaces them.
void RcsC::InitPlot() {
    Fields().legendOn = defaultInt(kGoType, "LegendOnOff", Fields().legendOn);
    SetColor(defaultInt(kGoType, "Color", Color()));
    legendRowLimit_ = defaultInt(kGoTypeLegend, "LegendMaxNumberOfRows", 100) + 1;
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetDataChanged(1);
}

// InitPlot is not run, so the defaults are not read again and the copy keeps the source's
// settings. The marker box is looked up among the copy's own kids by its flag, because the
// source's pointer would lead to the other plot's box.
RcsC::RcsC(const RcsC& o)
    : LcsC(o), clearRect_(o.clearRect_), legendRowLimit_(o.legendRowLimit_), readoutsAbove_(o.readoutsAbove_) {
    // The marker box came along as a kid; the copy finds it again on its first initialisation.
    for (GraphObjC* kid : InnerKids(BoxC::kGoType))
        if (kid->HasFlag(0x100000)) markerBox_ = dynamic_cast<BoxC*>(kid);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

RcsC::~RcsC() {
    // The pointer refers to one of the kids deleted next, so it is cleared first.
    markerBox_ = nullptr;
    DeleteAllKids();
}

void RcsC::SetHistoryIndicator(std::unique_ptr<TextC> text) {
    historyIndicator_ = std::move(text);
}

int RcsC::Copy(PVgocC*& out, CallContextT*) {
    // A nonzero trigger result skips the built-in copy and its post trigger: the answer is 1 when
    // the trigger handled the copy itself, else 0. A derived plot needs its own Copy, as this one
    // makes a plain RcsC.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new RcsC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

bool RcsC::InStack() const {
    const PVbaseC* owner = GetOwner();
    return owner && owner->GoTypeId() == kGoTypeStackedPlot;
}

GraphObjC* RcsC::CreateAxis(int32_t orientation, const StringC& name) {
    // Axes are looked up by name, so a taken name is refused with null.
    if (FindAxisByName(name)) return nullptr;
    auto axis = std::make_unique<PVrectAxisC>();
    axis->SetFlagBits(kMadeByPlotFlags, true);
    // Only the first axis of a side (both y sides count as one) draws a grid by default.
    if (FindAxis(orientation == RightYaxisE ? LeftYaxisE : orientation, 0)) axis->SetGridOn(0);
    // Plot, tick, orientation and name are set before the add, so the container receives an axis
    // that is already described. The geometry and the tick labels follow once it is accepted.
    axis->SetPlot(this);
    axis->EnsureTick();
    axis->SetOrientation(orientation);
    axis->SetAxisName(name);
    if (AddKidAdmitted(axis.get()).IsEmpty()) return nullptr;
    PVrectAxisC* made = axis.release();
    made->SetFlagBits(kMadeByPlotFlags, true);
    const FieldsT& f = Fields();
    // The margins go in as left, bottom, right, top.
    made->SetGeometry(GetBbox(), f.leftMargin, f.bottomMargin, f.rightMargin, f.topMargin);
    CreateTickLabels(made);
    return made;
}

void RcsC::CreateTickLabels(PVaxisC* axis) {
    if (!axis) return;
    for (int32_t kind : {1, 2}) {
        auto label = std::make_unique<PVtickTextC>(kind);
        // A refused label is destroyed with its unique_ptr, and the other kind is still tried.
        if (addAdmitted(*axis, label.get()).IsEmpty()) continue;
        label.release()->SetFlagBits(kMadeByPlotFlags, true);
    }
}

GraphObjC* RcsC::MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis, int32_t typeBits) {
    TraceMakerT maker = traceMaker();
    return maker ? maker(*this, expression, xAxis, yAxis, typeBits) : nullptr;
}

GraphObjC* RcsC::CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                             int32_t typeBits, PVvalT* undo) {
    // MakeTrace is virtual: PcsC puts its own kind of trace in here, reuses the rest of this
    // method and rescales its axes afterwards.
    std::unique_ptr<GraphObjC> trace(MakeTrace(expression, xAxis, yAxis, typeBits));
    if (!trace) return nullptr;
    // The labels of the independent side (shown at the x axis, kind 2) and the dependent side (kind 1).
    std::unique_ptr<TextC> labels[2] = {std::make_unique<PVaxisLabelTextC>(2), std::make_unique<PVaxisLabelTextC>(1)};
    XactionIDC record = AddKidAdmitted(trace.get());
    if (record.IsEmpty()) return nullptr;
    GraphObjC* made = trace.release();
    // The record covers the adding of the trace; those of the labels are not kept, as the labels
    // are kids of the trace. When no trace is made, undo is left untouched.
    if (undo) *undo = PVvalT::InitXaction(record);
    for (auto& label : labels)
        if (!addAdmitted(*made, label.get()).IsEmpty()) label.release()->SetFlagBits(kMadeByPlotFlags, true);
    // Graphical traces are movable; data traces are placed by the plot.
    const bool dataTrace = typeBits != 2 && typeBits != 4 && typeBits != 8 && typeBits != 16 &&
                           typeBits != 32 && typeBits != 64 && typeBits != 128;
    // The type is compared as a whole value, so 0 or a mixture such as 6 counts as a data trace.
    made->SetFlagBits(dataTrace ? kMadeByPlotFlags : 0x8000, true);
    SetDataChanged(1);
    return made;
}

void RcsC::LayoutAxes(const PVrectT& box) {
    if (!FindAxis(XaxisE, 0)) CreateAxis(XaxisE, "X Axis");
    if (!FindAxis(LeftYaxisE, 0)) CreateAxis(LeftYaxisE, "Y Axis");
    // A plot in a stack shares its stack's other sides.
    if (!InStack()) {
        // The second argument of FindAxis counts within a side, so 1 asks for a second X axis; "X
        // Axis" has to exist before this test. On a new plot outside a stack this gives four axes,
        // and CreateAxis turns the grid off for the right and bottom ones because their sides
        // already have an axis.
        if (!FindAxis(RightYaxisE, 0)) CreateAxis(RightYaxisE, "Right Y Axis");
        if (!FindAxis(XaxisE, 1)) CreateAxis(XaxisE, "Bottom X Axis");
    }
    const FieldsT& f = Fields();
    for (PVaxisC* axis : Axes())
        axis->SetGeometry(box, f.leftMargin, f.bottomMargin, f.rightMargin, f.topMargin);
}

PVpointT RcsC::GetContentOffset() {
    const int32_t r = drawResolution();
    const PVrectT box = GetBbox();
    // Maps the content point (r / 2, r / 8) to the inner area's top left corner. With r 1000,
    // box.left 3000 and a left margin of 700, the x offset is 3200, and content x 500 lands on
    // 3700.
    return PVpointT::Init(box.left + Fields().leftMargin - r / 2, box.top + Fields().topMargin - r / 8);
}

PVrectT RcsC::OffsetKidBox(const PVrectT& box) {
    PVrectT moved = box;
    const PVpointT o = GetContentOffset();
    moved.Offset(o.x, o.y);
    return moved;
}

void RcsC::PlaceNewPlot(CallContextT* context, const PVrectT& box, bool keepSize) {
    PVviewC* view = context ? context->View() : nullptr;
    auto snapped = [this, view](int32_t x, int32_t y) {
        const PVpointT p = PVpointT::Init(x, y);
        // The result is left in SnapOffset(), which the next call overwrites, so it is read at
        // once and the corners are snapped one by one.
        ComputeSnapOffset(view, p);
        return PVpointT::Init(p.x + SnapOffset().x, p.y + SnapOffset().y);
    };
    auto inPage = [this](const PVpointT& p) {
        // Asked for anew on each call: the first Move shifts the box, and the second corner must
        // be measured from where the plot then stands.
        const PVpointT o = GetContentOffset();
        return PVpointT::Init(p.x + o.x, p.y + o.y);
    };
    // Move reads its mode from the context's hitCode, so a local context serves when the caller
    // passes none.
    CallContextT scratch;
    CallContextT& c = context ? *context : scratch;
    const PVrectT region = GetPlotRegion();
    const PVpointT p = snapped(box.left, box.top);
    const PVpointT corner = inPage(PVpointT::Init(region.left, region.top));
    c.hitCode = kMoveWhole;
    // First the whole plot moves until its region's top left corner meets the snapped corner of
    // the box.
    Move(PVpointT::Init(p.x - corner.x, p.y - corner.y), &c);
    if (keepSize) return;
    const PVpointT q = snapped(box.right, box.bottom);
    const PVpointT d = inPage(PVpointT::Init(region.right, region.bottom));
    c.hitCode = kMoveBottomRight;
    // Then the lower right corner is dragged by the remaining difference: from (4000, 3000) to a
    // snapped (5000, 3500) is a move of (1000, 500). The order matters, since this difference
    // holds only once the first corner is in place.
    Move(PVpointT::Init(q.x - d.x, q.y - d.y), &c);
}
