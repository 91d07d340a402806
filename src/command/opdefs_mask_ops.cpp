#include "command/opdefs_mask_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_window_entry.h"
#include "dialogs/common/PVfadingMessageBoxC.h"
#include "model/DragC.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "plot/RcsC.h"
#include "shape/PVgraphicalTraceC.h"
#include "shape/PVsimGoalC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVwinBaseC.h"
#include "view/CircleC.h"
#include "view/LineC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PolygonC.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

enum PlotTypeE : int32_t { RectPlotE = 9, PolarE = 10, SmithE = 11, StackedE = 13, AntennaE = 35, SliderE = 36 };
constexpr int32_t kCircleMaskCommand = 193;

using PlotsT = std::initializer_list<int32_t>;
constexpr PlotsT kRectangularOnly = {RectPlotE};
constexpr PlotsT kRoundPlots = {PolarE, SmithE, AntennaE};
constexpr PlotsT kPointerPlots = {RectPlotE, PolarE, SmithE, AntennaE};

bool isOneOf(int32_t type, PlotsT types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

struct MessageT {
    const char* title;
    const char* text;
};
constexpr MessageT kMaskMessage{"Insert Mask", "The first mouse click must be in a\nRectangular plot to insert a Mask."};
constexpr MessageT kCircleMessage{
    "Insert Mask", "The first mouse click must be in a\nPolar, Smith or Antenna plot to insert a Circle Mask."};
constexpr MessageT kLimitLineMessage{"Insert Limit Line",
                                     "The first mouse click must be in a\nRectangular plot to insert a Limit Line."};

// The plot the current context works in: its container when that is a plot (a context entered into a
// plot works in the plot itself), else the container's application owner; null without one.
PVbaseC* ownerPlot(const PVctxEntryT& entry) {
    PVbaseC* container = entry.contextObject;
    if (!container) return nullptr;
    if (isOneOf(container->GoTypeId(), {RectPlotE, PolarE, SmithE, StackedE, AntennaE, SliderE})) return container;
    return container->FindApplicationOwner();
}

void clearSelection(const PVctxEntryT& entry) {
    if (auto* container = dynamic_cast<PVgocC*>(entry.contextObject)) container->SetGECdirty(PVvalT::Null());
    opdefs_clear_selection(entry);
}

bool pageShown(const PVctxEntryT& entry) {
    PVvalT pageId;
    return entry.window && entry.window->Get("ActiveViewPageId", pageId);
}

// A shape needs both axes by name: its vertices are kept as values of those axes.
void showAxisNamesMissing(const char* title) {
    pvs_show_fading_message(opdefs_tr(title), opdefs_tr("The plot has no named x axis or no named y axis,\n"
                                                        "so the shape cannot be placed in it."));
}

// What makes the shape of one kind.
enum class ShapeE { Box, Line, Polygon, Polyline, Pointer, Circle };

struct MaskKindT {
    ShapeE shape;
    const char* traceKind;
    const char* firstItem;
    PlotsT plots;
    const char* undoName;
};

const MaskKindT kMasks[] = {
    {ShapeE::Box, "BoxTrace", "RectangleMask", kRectangularOnly, "Insert Rectangle Mask"},
    {ShapeE::Line, "LineTrace", "LineMask", kRectangularOnly, "Insert Line Mask"},
    {ShapeE::Polygon, "PolygonTrace", "PolygonMask", kRectangularOnly, "Insert Polygon Mask"},
    {ShapeE::Polyline, "PolylineTrace", "PolylineMask", kRectangularOnly, "Insert Polyline Mask"},
    {ShapeE::Pointer, "PointerTrace", "Pointer", kPointerPlots, "Insert Pointer"},
    {ShapeE::Circle, "CircleTrace", "CircleMask", kRoundPlots, "Insert Circle Mask"},
};

// Creates the trace of the kind in the plot with the axes' names; the trace and the record of its addition.
PVgraphicalTraceC* newShapeTrace(PVbaseC* plot, const char* kind, const char* firstItem, const StringC& x,
                                 const StringC& y, XactionIDC& record) {
    PVvalT a = PVvalT::InitString(StringC(firstItem)), b = PVvalT::InitString(x), c = PVvalT::InitString(y);
    const PVvalT args = PVvalT::InitList({&a, &b, &c});
    PVvalT added;
    IterIdC it;
    if (!plot->GetNew(StringC(kind), it, args, added)) return nullptr;
    if (const XactionIDC* x0 = added.XactionPtr()) record = *x0;
    return dynamic_cast<PVgraphicalTraceC*>(it.GetObject());
}

// The steps after the shape: the equation from the shape, the redraw, one undo step, the modified mark.
PVopResultE finishInsertion(PVgraphicalTraceC& trace, XactionIDC& record, PVctxEntryT& entry,
                            const PVcontextT& current, PVobjC* document, const char* undoName) {
    trace.WriteShapeExpression();
    if (auto* container = dynamic_cast<PVgocC*>(trace.GetOwner()))
        container->MarkForRedraw(trace.GetBbox(), 0, PVgocC::MarkRedrawE);
    if (entry.pageOwner) RedrawDocumentWindows(entry.pageOwner);
    const PVvalT where = opdefs_drag_context_value(current);
    clearSelection(entry);
    if (entry.undoStack && !record.IsEmpty()) {
        entry.undoStack->Begin(undoName);
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry.undoStack->AddRecord(record);
        entry.undoStack->End(undoName);
    }
    PVobjC* doc = document ? document : entry.document;
    if (doc) doc->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return PVopNullE;
}

// The plot keeps its traces in its own terms, offset from the page. A drag inside the plot's own
// context has its points there already; one in the page's context has page points.
PVpointT toPlot(const PVctxEntryT& entry, PVbaseC* plot, const PVpointT& p) {
    auto* rcs = dynamic_cast<RcsC*>(plot);
    if (!rcs || (entry.pageOwner && entry.pageOwner == rcs->InnerPageOwner())) return p;
    const PVpointT o = rcs->GetContentOffset();
    return PVpointT::Init(p.x - o.x, p.y - o.y);
}

// A shape stays within the plot's data area, where the user sees the plot: a point dragged beyond it
// would stretch the plot's auto-scaled axes to take the shape in. Points of plots without such an area
// are left as they are.
PVpointT inRegion(PVbaseC* plot, const PVpointT& p) {
    auto* rcs = dynamic_cast<RcsC*>(plot);
    return rcs ? opdefs_point_in_region(rcs->GetPlotRegion(), p) : p;
}

// Drops the vertices the poly entry collected; the next entry starts afresh.
void dropVertices(OpContextT* op) {
    if (!op || !op->polyPoints) return;
    delete op->polyPoints;
    op->polyPoints = nullptr;
}

bool pointerEnds(int32_t endEvent) {
    return endEvent == MouseInC::MoveE || endEvent == MouseInC::LeftClickE ||
           endEvent == MouseInC::LeftDoubleClickE || endEvent == MouseInC::LeftDragStopE ||
           endEvent == MouseInC::RightClickE;
}

PVopResultE insertMask(const MaskKindT& kind, PVobjC* document, MouseInC* mouse, OpContextT** context) {
    const bool dragged = kind.shape == ShapeE::Box || kind.shape == ShapeE::Line;
    OpContextT* op = context ? *context : nullptr;
    if (dragged && (!mouse || !op)) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    // A copy: making the shape redraws the window, which may build the root's context stack anew.
    const PVcontextT held = *current;
    PVctxEntryT entry = held.front();
    clearSelection(entry);

    const DragC* drag = op ? op->drag : nullptr;
    if (!dragged) {
        const bool poly = kind.shape == ShapeE::Polygon || kind.shape == ShapeE::Polyline;
        if (!drag) return PVopNullE;
        if (poly) {
            const size_t least = kind.shape == ShapeE::Polygon ? 3 : 2;
            if (!op->polyPoints || op->polyPoints->size() < least || drag->endEvent != DragC::DoubleClickEv)
                return PVopNullE;
        } else if (!pointerEnds(drag->endEvent)) {
            return PVopNullE;
        }
        if (!pageShown(entry)) return PVopErrorE;
    }
    if (!drag) return PVopNullE;

    PVbaseC* plot = ownerPlot(entry);
    if (!plot || !isOneOf(plot->GoTypeId(), kind.plots)) {
        dropVertices(op);
        return dragged ? PVopErrorE : PVopNullE;
    }
    StringC x, y;
    opdefs_plot_axis_names(plot, x, y);
    if (x.IsEmpty() || y.IsEmpty()) {
        showAxisNamesMissing(kind.undoName);
        return PVopErrorE;
    }
    const PVpointT start = inRegion(plot, toPlot(entry, plot, drag->startPoint));
    const PVpointT drop = inRegion(plot, toPlot(entry, plot, drag->dropPoint));
    // A click without a drag makes no box and no line: nothing is made, nothing changes.
    if ((kind.shape == ShapeE::Box && (start.x == drop.x || start.y == drop.y)) ||
        (kind.shape == ShapeE::Line && start == drop))
        return PVopNullE;
    XactionIDC record;
    PVgraphicalTraceC* trace = newShapeTrace(plot, kind.traceKind, kind.firstItem, x, y, record);
    if (!trace) {
        dropVertices(op);
        return PVopNullE;
    }
    switch (kind.shape) {
    case ShapeE::Box:
        trace->SetTraceFlag(PVgraphicalTraceC::kFreshShapeE, false);
        trace->SetTraceFlag(PVgraphicalTraceC::kGeometryDirtyE, true);
        trace->SetBbox(PVrectT::FromPoints(start, drop));
        break;
    case ShapeE::Line: {
        LineC line(start, drop);
        trace->Set("Line", PVvalT::InitGo(&line));
        break;
    }
    case ShapeE::Polygon: {
        for (PVpointT& p : *op->polyPoints)
            p = inRegion(plot, toPlot(entry, plot, p));
        PolygonC polygon(std::move(*op->polyPoints));
        dropVertices(op);
        trace->Set("Polygon", PVvalT::InitGo(&polygon));
        break;
    }
    case ShapeE::Polyline: {
        for (PVpointT& p : *op->polyPoints)
            p = inRegion(plot, toPlot(entry, plot, p));
        PolylineC polyline(std::move(*op->polyPoints));
        dropVertices(op);
        trace->Set("Polyline", PVvalT::InitGo(&polyline));
        break;
    }
    case ShapeE::Pointer:
        trace->Set("Origin", PVvalT::InitPoint(drop));
        trace->Set("String", PVvalT::InitString(StringC("Pointer")));
        break;
    case ShapeE::Circle: {
        CircleC circle(start, drop);
        trace->Set("Circle", PVvalT::InitGo(&circle));
        break;
    }
    }
    return finishInsertion(*trace, record, entry, held, document, kind.undoName);
}

PVopResultE insertLimitLine(int32_t type, PVobjC* document, MouseInC* mouse, OpContextT** context) {
    OpContextT* op = context ? *context : nullptr;
    if (!mouse || !op || !op->drag) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    // A copy: making the shape redraws the window, which may build the root's context stack anew.
    const PVcontextT held = *current;
    PVctxEntryT entry = held.front();
    clearSelection(entry);
    PVbaseC* plot = ownerPlot(entry);
    if (!plot || plot->GoTypeId() != RectPlotE) return PVopErrorE;
    const PVrectT r = opdefs_limit_line_box(type, inRegion(plot, toPlot(entry, plot, op->drag->startPoint)),
                                            inRegion(plot, toPlot(entry, plot, op->drag->dropPoint)));
    // A click without a drag makes no line and no box: nothing is made, the axes stay as they are.
    if (r.left == r.right || ((type == PVsimGoalC::InsideE || type == PVsimGoalC::OutsideE) && r.top == r.bottom))
        return PVopNullE;
    StringC x, y;
    opdefs_plot_axis_names(plot, x, y);
    if (x.IsEmpty() || y.IsEmpty()) {
        showAxisNamesMissing("Insert Limit Line");
        return PVopErrorE;
    }
    XactionIDC record;
    PVgraphicalTraceC* trace = newShapeTrace(plot, "SimGoalTrace", "LimitLine", x, y, record);
    if (!trace) return PVopNullE;
    trace->SetTraceFlag(PVgraphicalTraceC::kFreshShapeE, false);
    trace->SetTraceFlag(PVgraphicalTraceC::kGeometryDirtyE, true);
    trace->SetBbox(r);
    if (auto* goal = dynamic_cast<PVsimGoalC*>(trace)) goal->SetLimitLineType(type);
    return finishInsertion(*trace, record, entry, held, document, "Insert Limit Line");
}

// Shows the message when the plot under the first click does not take the shape; hides it otherwise.
PVopResultE checkFirstClick(const MessageT& message, PlotsT plots, MouseInC* mouse, OpContextT** context) {
    if (!mouse || !context || !*context) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    const PVctxEntryT& entry = current->front();
    clearSelection(entry);
    PVbaseC* plot = ownerPlot(entry);
    PVbaseC* owner = plot ? plot->GetOwner() : nullptr;
    // A plot inside a stacked plot refuses shapes of its own.
    while (owner && owner->AsSlot()) owner = owner->GetOwner();
    const bool refused = !plot || !isOneOf(plot->GoTypeId(), plots) || (owner && owner->GoTypeId() == StackedE);
    if (refused)
        pvs_show_fading_message(opdefs_tr(message.title), opdefs_tr(message.text));
    else
        pvs_hide_fading_message();
    return PVopNullE;
}

} // namespace

PVrectT opdefs_limit_line_box(int32_t type, const PVpointT& start, const PVpointT& drop) {
    PVrectT r = PVrectT::FromPoints(start, drop);
    // The one-sided goals are a line at the drop's height from the start's x to the drop's x.
    if (type == PVsimGoalC::GreaterThanE || type == PVsimGoalC::LessThanE || type == PVsimGoalC::EqualE)
        r.top = r.bottom;
    return r;
}

PVpointT opdefs_point_in_region(PVrectT region, const PVpointT& p) {
    if (region.left > region.right) std::swap(region.left, region.right);
    if (region.top > region.bottom) std::swap(region.top, region.bottom);
    return PVpointT::Init(std::clamp(p.x, region.left, region.right), std::clamp(p.y, region.top, region.bottom));
}

void opdefs_plot_axis_names(PVbaseC* plot, StringC& x, StringC& y) {
    x = StringC();
    y = StringC();
    const int32_t type = plot ? plot->GoTypeId() : 0;
    if (!isOneOf(type, {RectPlotE, PolarE, SmithE, AntennaE, SliderE})) return;
    bool haveX = false, haveY = false;
    IterIdC it;
    for (int more = plot->GetFirst("Axis", it); more && it.IsValid(); more = plot->GetNext(it)) {
        PVbaseC* axis = it.GetObject();
        PVvalT orientation, name;
        if (!axis || !axis->Get("Orientation", orientation)) continue;
        if (orientation.AsInt() == 1 && !haveX && axis->Get("Name", name)) x = name.AsString(), haveX = true;
        if (orientation.AsInt() == 2 && !haveY && axis->Get("Name", name)) y = name.AsString(), haveY = true;
    }
}

PVopResultE opdefs_insert_box_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[0], d, m, c);
}
PVopResultE opdefs_insert_line_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[1], d, m, c);
}
PVopResultE opdefs_insert_polygon_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[2], d, m, c);
}
PVopResultE opdefs_insert_polyline_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[3], d, m, c);
}
PVopResultE opdefs_insert_pointer_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[4], d, m, c);
}
PVopResultE opdefs_insert_circle_trace(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertMask(kMasks[5], d, m, c);
}

PVopResultE opdefs_check_mask_insert_first_click(PVobjC*, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    // The circle tool shares the check: it accepts the plots its insertion accepts.
    if (c && *c && (*c)->command == kCircleMaskCommand) return checkFirstClick(kCircleMessage, kRoundPlots, m, c);
    return checkFirstClick(kMaskMessage, kRectangularOnly, m, c);
}

PVopResultE opdefs_check_limit_line_insert_first_click(PVobjC*, MouseInC* m, ActionInC*, KeyInC*,
                                                       OpContextT** c) {
    return checkFirstClick(kLimitLineMessage, kRectangularOnly, m, c);
}

PVopResultE opdefs_remove_insert_message(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_hide_fading_message();
    return PVopNullE;
}

PVopResultE opdefs_insert_limit_line_inside(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertLimitLine(PVsimGoalC::InsideE, d, m, c);
}
PVopResultE opdefs_insert_limit_line_outside(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertLimitLine(PVsimGoalC::OutsideE, d, m, c);
}
PVopResultE opdefs_insert_limit_line_greater_than(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*,
                                                  OpContextT** c) {
    return insertLimitLine(PVsimGoalC::GreaterThanE, d, m, c);
}
PVopResultE opdefs_insert_limit_line_less_than(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertLimitLine(PVsimGoalC::LessThanE, d, m, c);
}
PVopResultE opdefs_insert_limit_line_equal(PVobjC* d, MouseInC* m, ActionInC*, KeyInC*, OpContextT** c) {
    return insertLimitLine(PVsimGoalC::EqualE, d, m, c);
}
