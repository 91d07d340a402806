/*
 * Sets up rubber bands for drawing shapes and turns the finished drag into a line, box, circle,
 * polyline or polygon in the current container. The init commands hand a RubberT to setUpRubber,
 * which puts the image on the context's DragC, arms it and answers PVopPushDragCmdE. The insert
 * commands read start and drop point from the context's DragC, or the collected polyPoints for
 * chains. They refuse degenerate shapes and then share insertShape, where the shape changes owner
 * and the undo record is written.
 */
#include "command/opdefs_insert_shape_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "model/DragC.h"
#include "model/TransactionC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/BoxC.h"
#include "view/CircleC.h"
#include "view/LineC.h"
#include "view/PVobjC.h"
#include "view/PolygonC.h"

#include <memory>

namespace {

// Rubber images.
constexpr int32_t kRubberLine = 0x18019;
constexpr int32_t kRubberBox = 0x1801A;
constexpr int32_t kRubberCircle = 0x1801C;
constexpr int32_t kFixedBox = 0x1E02;

// What setUpRubber does about snapping: Install adds the insert snap after arming, SwitchOff turns
// snapping off beforehand and may ask for its return, Unchanged does neither.
enum class SnapE { Install, SwitchOff, Unchanged };

struct RubberT {
    int32_t image;
    int32_t dragFlags;
    SnapE snap;
};

// Ending on a double click matters to polylines and polygons: insertChain accepts no other end
// event.
constexpr int32_t kRubberFlags =
    DragC::StartOnClickE | DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::EndOnDoubleClickE;
constexpr int32_t kPlotRubberFlags =
    DragC::StartOnClickE | DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::FreezeOnDragStartE;

constexpr RubberT kLineRubber{kRubberLine, kRubberFlags, SnapE::Install};
constexpr RubberT kBoxRubber{kRubberBox, kRubberFlags, SnapE::Install};
constexpr RubberT kCircleRubber{kRubberCircle, kRubberFlags, SnapE::Install};
constexpr RubberT kLinePlotRubber{kRubberLine, kPlotRubberFlags, SnapE::SwitchOff};
constexpr RubberT kBoxPlotRubber{kRubberBox, kPlotRubberFlags, SnapE::SwitchOff};
constexpr RubberT kCirclePlotRubber{kRubberCircle, kPlotRubberFlags, SnapE::SwitchOff};
// A horizontal line at the pointer's height from the start's x: only the first point's x stays.
constexpr RubberT kLimitLineRubber{0x18009, kPlotRubberFlags, SnapE::SwitchOff};
constexpr RubberT kBoxNoScaleRubber{
    kRubberBox, DragC::StartOnClickE | DragC::StartOnDragE | DragC::EndOnDragStopE, SnapE::SwitchOff};

// A missing current context answers PVopCancelE, a missing OpContextT or drag PVopErrorE, and
// nothing has been changed by then. After PVopPushDragCmdE a caller can rely on the context and
// its drag being non-null.
PVopResultE setUpRubber(const RubberT& rubber, const PVpointT& p0, const PVpointT& p1, MouseInC* mouse,
                        ActionInC* action, KeyInC* key, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    DragC* drag = (*context)->drag;
    // DragInit runs first in every command that sets a rubber band up.
    if (!drag) return PVopErrorE;
    drag->AddImage(rubber.image, p0, p1);
    int32_t flags = rubber.dragFlags;
    // Snapping goes off before Arm because the answer decides a flag Arm must receive:
    // RestoreSnapE is added only if the call reports true. The short circuit keeps the other
    // rubbers from touching the snap.
    if (rubber.snap == SnapE::SwitchOff && opdefs_drag_snap_off(current->front().document))
        flags |= DragC::RestoreSnapE;
    if (PVviewC* view = current->front().MainView()) drag->Arm(flags, *view);
    if (rubber.snap == SnapE::Install) opdefs_install_insert_snap(mouse, action, key);
    return PVopPushDragCmdE;
}

PVopResultE rubber(const RubberT& r, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    return setUpRubber(r, PVpointT(), PVpointT(), mouse, action, key, context);
}

// Adds the shape to the current context's container as one undo step named after the operation, draws it
// and marks the document modified; a shape nobody takes is deleted.
PVopResultE insertShape(std::unique_ptr<GraphObjC> shape, const char* undoName) {
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    PVctxEntryT& entry = current->front();
    // Only whether the page id can be read matters, and the value goes unused: without an active
    // page nothing is inserted.
    PVvalT pageId;
    if (!entry.window || !entry.window->Get("ActiveViewPageId", pageId)) return PVopErrorE;
    // The unique_ptr still owns the shape during the offer. An empty record means it was not
    // taken, and the shape is freed on return.
    XactionIDC record = opdefs_drag_add_kid(entry.contextObject, shape.get());
    if (record.IsEmpty()) return PVopNullE;
    // From here the container owns the shape; leaving it in the unique_ptr would delete it twice.
    GraphObjC* inserted = shape.release();
    const PVvalT where = opdefs_drag_context_value(*current);
    if (entry.selectOwner) entry.selectOwner->Set("UnselectAll", PVvalT::Null());
    // Without an undo stack the shape stays inserted and is merely not recorded. The contexts go
    // into the record before it is added.
    if (entry.undoStack) {
        entry.undoStack->Begin(undoName);
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry.undoStack->AddRecord(record);
        entry.undoStack->End(undoName);
    }
    inserted->Set("Draw", where);
    if (entry.document) entry.document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return PVopNullE;
}

// The mouse is only tested for presence, not read. Null also comes back when the context holds no
// drag, so callers have one test to make.
const DragC* finishedDrag(MouseInC* mouse, OpContextT** context) {
    return mouse && context && *context ? (*context)->drag : nullptr;
}

PVopResultE insertChain(bool polygon, MouseInC* mouse, OpContextT** context) {
    if (!opdefs_drag_context()) return PVopCancelE;
    const DragC* drag = finishedDrag(mouse, context);
    std::vector<PVpointT>* points = drag ? (*context)->polyPoints : nullptr;
    // Two points make a polyline but not a polygon. A chain refused for too few points or another
    // end event keeps its polyPoints in the context.
    const size_t least = polygon ? 3 : 2;
    if (!points || points->size() < least || drag->endEvent != DragC::DoubleClickEv) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    // insertShape tests this as well; testing first keeps the points in the context when there is
    // no active page.
    PVvalT pageId;
    if (!current->front().window || !current->front().window->Get("ActiveViewPageId", pageId))
        return PVopErrorE;
    std::unique_ptr<PolylineC> shape(polygon ? new PolygonC(std::move(*points))
                                             : new PolylineC(std::move(*points)));
    // The points have been moved into the shape, so the emptied vector is freed and the context's
    // pointer cleared, or a later command would use freed memory.
    delete points;
    (*context)->polyPoints = nullptr;
    const PVrectT b = shape->GetBbox();
    // A box 50 wide and 0 high passes as a polyline, which may be straight, but not as a polygon,
    // which needs area. A polyline fails only if both extents are 0.
    const bool flatX = b.right == b.left, flatY = b.bottom == b.top;
    if (polygon ? (flatX || flatY) : (flatX && flatY)) return PVopNullE;
    return insertShape(std::move(shape), polygon ? "Insert Polygon" : "Insert Polyline");
}

} // namespace

PVopResultE opdefs_line_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context) {
    return rubber(kLineRubber, mouse, action, key, context);
}

PVopResultE opdefs_box_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    return rubber(kBoxRubber, mouse, action, key, context);
}

PVopResultE opdefs_circle_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT** context) {
    return rubber(kCircleRubber, mouse, action, key, context);
}

PVopResultE opdefs_line_trace_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    return rubber(kLinePlotRubber, mouse, action, key, context);
}

PVopResultE opdefs_box_trace_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                         OpContextT** context) {
    return rubber(kBoxPlotRubber, mouse, action, key, context);
}

PVopResultE opdefs_circle_trace_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context) {
    return rubber(kCirclePlotRubber, mouse, action, key, context);
}

PVopResultE opdefs_limit_line_rubber_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context) {
    return rubber(kLimitLineRubber, mouse, action, key, context);
}

PVopResultE opdefs_box_rubber_no_scale_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context) {
    // Only PVopPushDragCmdE guarantees a context with a drag, so the width is set under that
    // result alone.
    const PVopResultE result = rubber(kBoxNoScaleRubber, mouse, action, key, context);
    // The thinnest line while the box is dragged.
    if (result == PVopPushDragCmdE) (*context)->drag->Set("LineWidth", PVvalT::InitInt(0));
    return result;
}

PVopResultE opdefs_box_fixed_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    // The box is centred on the origin: 400 by 300 gives corners (-200, -150) and (200, 150).
    // Halves are cut towards zero, so a width of 401 also gives -200 and 200.
    const int32_t w = PVbaseC::GlobalDefault("PlotWidth").AsInt();
    const int32_t h = PVbaseC::GlobalDefault("PlotHeight").AsInt();
    constexpr RubberT kFixed{kFixedBox, DragC::StartOnMoveE, SnapE::Unchanged};
    return setUpRubber(kFixed, PVpointT::Init(-w / 2, -h / 2), PVpointT::Init(w / 2, h / 2), mouse, action,
                       key, context);
}

PVopResultE opdefs_circle_fixed_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    return PVopNullE;
}

PVopResultE opdefs_insert_line(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    const DragC* drag = finishedDrag(mouse, context);
    // Only a line of length 0 is refused; a horizontal or vertical one is accepted, unlike a box
    // without width or height.
    if (!drag || drag->startPoint == drag->dropPoint) return PVopNullE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    auto line = std::make_unique<LineC>();
    line->Set("StartX", PVvalT::InitInt(drag->startPoint.x));
    line->Set("StartY", PVvalT::InitInt(drag->startPoint.y));
    line->Set("EndX", PVvalT::InitInt(drag->dropPoint.x));
    line->Set("EndY", PVvalT::InitInt(drag->dropPoint.y));
    return insertShape(std::move(line), "Insert Line");
}

PVopResultE opdefs_insert_box(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    // Both coordinates must differ: a drag from (10, 10) to (10, 80) has no width and inserts
    // nothing.
    const DragC* drag = finishedDrag(mouse, context);
    if (!drag || drag->startPoint.x == drag->dropPoint.x || drag->startPoint.y == drag->dropPoint.y)
        return PVopNullE;
    auto box = std::make_unique<BoxC>();
    box->SetBbox(PVrectT::FromPoints(drag->startPoint, drag->dropPoint));
    return insertShape(std::move(box), "Insert Box");
}

PVopResultE opdefs_insert_circle(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*,
                                 OpContextT** context) {
    const DragC* drag = finishedDrag(mouse, context);
    if (!drag || drag->startPoint == drag->dropPoint) return PVopNullE;
    const PVopResultE result =
        insertShape(std::make_unique<CircleC>(drag->startPoint, drag->dropPoint), "Insert Circle");
    // An answer other than PVopCancelE means insertShape found a current context, so front() may
    // be used when no document was passed.
    if (result != PVopCancelE)
        opdefs_drag_update_page_sizes(document ? document : opdefs_drag_context()->front().document);
    return result;
}

PVopResultE opdefs_insert_polyline(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    return insertChain(false, mouse, context);
}

PVopResultE opdefs_insert_polygon(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    return insertChain(true, mouse, context);
}
