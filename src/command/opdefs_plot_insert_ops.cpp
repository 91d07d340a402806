#include "command/opdefs_plot_insert_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_script_call.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "model/PVslotC.h"
#include "model/TransactionC.h"
#include "model/ZslValueC.h"
#include "plot/AcsC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PcsC.h"
#include "plot/RcsC.h"
#include "plot/SliderPlotC.h"
#include "plot/SmithChartC.h"
#include "plot/TcsC.h"
#include "system/ActionInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <memory>
#include <vector>

namespace {

// Plot kinds: the command ids of the palette buttons that make them.
constexpr int32_t kMenuInsertGraph = 63;
constexpr int32_t kRectangular = 118, kSmith = 119, kPolar = 120, kList = 121, kStacked = 122,
                  kAntenna = 220, kSlider = 223;
constexpr int32_t kPaletteArrow = 117, kPaletteEquation = 123;
constexpr int32_t kSliderPlotType = 36;

// One program-wide copy, shared by the five operations.
int32_t plotInsertKind = kRectangular;
int32_t plotPlacementMode = 1;

bool isPlotKind(int32_t id) {
    switch (id) {
    case kRectangular: case kSmith: case kPolar: case kList: case kStacked: case kAntenna: case kSlider:
        return true;
    default:
        return false;
    }
}

struct AxisT {
    int32_t kind;
    const char* name;
};

// The candidates in the order the set-up dialog receives them, with the axes each gets.
struct CandidateKindT {
    int32_t kind;
    std::vector<AxisT> axes;
};
const CandidateKindT kCandidates[] = {
    {kPolar, {{1, "X Axis"}, {2, "Y Axis"}}},
    {kAntenna, {{1, "X Axis"}, {2, "Y Axis"}}},
    {kList, {}},
    {kSmith, {{1, "X Axis"}, {2, "Y Axis"}}},
    {kRectangular, {{1, "X Axis"}, {2, "Y Axis"}, {4, "Right Y Axis"}, {1, "Bottom X Axis"}}},
    {kStacked, {}},
    {kSlider, {{1, "X Axis"}, {2, "Y Axis"}}},
};

int32_t plotWidth() {
    return PVbaseC::GlobalDefault("PlotWidth").AsInt();
}
int32_t plotHeight() {
    return PVbaseC::GlobalDefault("PlotHeight").AsInt();
}
int32_t sliderHeight() {
    return pvs_get_default(kSliderPlotType, "PlotHeight").AsInt();
}

PVpointT snapped(PVobjC* document, PVviewC* view, PVpointT p) {
    PVpointT out = p;
    if (document) document->SnapToGrid(out, view, p, false);
    return out;
}

// A new plot of the kind over the rectangle; null for a kind this program cannot draw yet.
PVgocC* makePlot(int32_t kind, const PVrectT& r) {
    switch (kind) {
    case kRectangular: return new RcsC(r);
    case kSmith: return new SmithChartC(r);
    case kPolar: return new PcsC(r);
    case kAntenna: return new AcsC(r);
    case kList: return new TcsC(r);
    case kStacked: return new PVplotCtrC(r);
    case kSlider: return new SliderPlotC(r);
    default: return nullptr;
    }
}

// The rectangle of a candidate placed at a point: the kind's default size from the point.
PVrectT clickRect(int32_t kind, PVrectT r, PVobjC* document, PVviewC* view) {
    const int32_t w = plotWidth(), h = plotHeight();
    switch (kind) {
    case kPolar: case kAntenna: case kSmith:
        r.right = r.left + w, r.bottom = r.top + w;
        break;
    case kList: case kStacked: {
        const PVpointT p = snapped(document, view, {r.left + w, r.top + (kind == kList ? 2 : 3) * h});
        r.right = p.x, r.bottom = p.y;
        break;
    }
    case kSlider: {
        const int32_t hs = sliderHeight();
        r.right = snapped(document, view, {r.left + w, r.top + hs}).x, r.bottom = r.top + hs;
        break;
    }
    default:
        r.right = r.left + w, r.bottom = r.top + h;
    }
    return r;
}

// The candidates while the dialog runs: each plot is held by its own slot and owned by the page, not
// added to it, so scripts see it only through its handle.
struct CandidatesT {
    std::vector<std::unique_ptr<PVgocC>> plots;
    std::vector<std::unique_ptr<PVslotC>> slots;
    AvalPtrT list{aval_create_list(0)};

    // Takes the plot of the kind out of the set; null when there is none.
    PVgocC* Take(int32_t kind) {
        for (size_t i = 0; i < plots.size(); ++i)
            if (kCandidates[i].kind == kind) return plots[i].release();
        return nullptr;
    }
};

void buildCandidates(CandidatesT& c, int32_t mode, PVrectT r, PVgocC* page, PVobjC* document, PVviewC* view) {
    for (const CandidateKindT& k : kCandidates) {
        PVrectT box = r;
        if (mode == 1)
            box = clickRect(k.kind, r, document, view);
        else if (k.kind == kSlider)
            box.bottom = box.top + sliderHeight();
        std::unique_ptr<PVgocC> plot(makePlot(k.kind, box));
        if (auto* axes = dynamic_cast<LcsC*>(plot.get()))
            for (const AxisT& a : k.axes) axes->CreateAxis(a.kind, a.name);
        AvalPtrT handle{aval_create_null()};
        auto slot = std::make_unique<PVslotC>(plot.get(), 0);
        if (plot && page) {
            plot->SetOwner(page);
            IterIdC it;
            if (page->GetIterOn(it, "GOtempId", slot.get())) handle.reset(ZslValueC::FromIterId(it).Release());
        }
        // A kind this program cannot draw yet is a NULL entry: the dialog keeps it disabled.
        c.list.reset(aval_append_list_item(c.list.release(), handle.get()));
        c.plots.push_back(std::move(plot));
        c.slots.push_back(std::move(slot));
    }
}

PVgocC* pageOf(PVctxEntryT& entry, int32_t pageId) {
    if (!entry.pageOwner) return dynamic_cast<PVgocC*>(entry.contextObject);
    IterIdC it;
    entry.pageOwner->FindKidIterById(pageId, it);
    auto* page = dynamic_cast<PVgocC*>(it.GetObject());
    return page ? page : dynamic_cast<PVgocC*>(entry.contextObject);
}

// Adds the plot to the page as one undo step "Insert Plot", then lays it out, loads and draws it.
void insertPlot(std::unique_ptr<PVgocC> plot, int32_t kind, PVctxEntryT& entry, const PVcontextT& current,
                PVviewC* view) {
    XactionIDC record = opdefs_drag_add_kid(entry.contextObject, plot.get());
    // Nobody took it: no undo step and the document stays as it was.
    if (record.IsEmpty()) return;
    PVgocC* inserted = plot.release();
    const PVvalT where = opdefs_drag_context_value(current);
    if (entry.undoStack) {
        entry.undoStack->Begin("Insert Plot");
        record.SetUndoContexts(where);
        record.SetRedoContexts(where);
        entry.undoStack->AddRecord(record);
        entry.undoStack->End("Insert Plot");
    }
    if (entry.document) entry.document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    // A plot dragged out beside the page widens the area the window draws before it is drawn there.
    opdefs_drag_update_page_sizes(entry.document);
    CallContextT context;
    const PVrectT box = inserted->GetBbox();
    inserted->LoadData(view, &context);
    if (auto* rcs = dynamic_cast<RcsC*>(inserted)) {
        if (kind == kSlider) context.SetView(view);
        rcs->PlaceNewPlot(&context, box, false);
        if (kind == kSlider) inserted->Set("LocateMarkerReadout", PVvalT::InitInt(1));
    }
    inserted->Draw(view, &context);
}

} // namespace

int32_t opdefs_plot_insert_kind() {
    return plotInsertKind;
}

int32_t opdefs_plot_placement_mode() {
    return plotPlacementMode;
}

bool opdefs_is_plot_rect_large_enough(PVrectT& r) {
    r = PVrectT::Init(std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
                      std::max(r.left, r.right));
    const int32_t half = PVbaseC::GlobalDefault("DrawResolution").AsInt() / 2;
    return r.right - r.left >= half && r.bottom - r.top >= half;
}

PVopResultE opdefs_ins_plot_dlg(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action) return PVopCancelE;
    plotInsertKind = action->command;
    return PVopNullE;
}

PVopResultE opdefs_kill_plot_dlg(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    pvs_call_script("PVS_ZSL", "kill_edit_plot_window", {});
    return PVopNullE;
}

PVopResultE opdefs_ins_plot_action(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action) return PVopCancelE;
    if (isPlotKind(action->command)) {
        plotInsertKind = action->command;
        return PVopNullE;
    }
    // The arrow and the equation button pop the plot button themselves.
    if (action->command != kPaletteArrow && action->command != kPaletteEquation && action->winInst.handle() &&
        !action->winInst.IsNotWinInst())
        pvs_call_script("PVS_ZSL", "api_unpush_window_palette_item", {aval_dup_value(action->winInst.handle())});
    if (PVsysC* root = PVsysC::Root()) root->Set("UnlockCurrentContext", PVvalT::InitInt(1));
    return PVopCancelPushE;
}

PVopResultE opdefs_plot_drag_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    DragC* drag = (*context)->drag;
    // DragInit runs first in every op list that places a plot.
    if (!drag) return PVopErrorE;
    PVctxEntryT& entry = current->front();
    PVviewC* view = entry.MainView();
    if (mouse && mouse->eventType == MouseInC::LeftDragStartE) {
        // A rubber box anchored at the press.
        drag->AddImage(0x1801A, PVpointT(), PVpointT(), 0);
        if (view) drag->Arm(DragC::StartOnDragE | DragC::EndOnDragStopE, *view);
        plotPlacementMode = 2;
    } else {
        const int32_t kind = action ? action->command : 0;
        const int32_t w = plotWidth(), h = plotHeight();
        PVpointT corner{w, h};
        switch (kind) {
        case kSmith: case kPolar: case kAntenna: corner.y = w; break;
        case kList: corner.y = 2 * h; break;
        case kStacked: corner.y = 3 * h; break;
        case kSlider: corner.y = sliderHeight(); break;
        default: break;
        }
        if (kind != kSlider) corner = snapped(entry.document, view, corner);
        // A box of the plot's size whose both corners travel with the pointer.
        drag->AddImage(0x1E02, PVpointT(), corner, 0);
        // The table's word also carries 0x20, a flag the drag controller does not know; it is left out.
        if (view) drag->Arm(DragC::StartOnMoveE | DragC::EndOnDragStartE, *view);
        plotPlacementMode = 1;
    }
    opdefs_install_insert_snap(mouse, action, key);
    return PVopPushDragCmdE;
}

PVopResultE opdefs_new_plot(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                            OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current) return PVopCancelE;
    DragC* drag = (*context)->drag;
    if (!drag) return PVopErrorE;
    PVctxEntryT& entry = current->front();
    PVviewC* view = entry.MainView();
    PVvalT pageId;
    if (!entry.window || !entry.window->Get("ActiveViewPageId", pageId)) return PVopErrorE;
    PVobjC* doc = document ? document : entry.document;

    PVrectT r = PVrectT::FromPoints(drag->dropPoint, drag->dropPoint);
    if (plotPlacementMode == 2) {
        r = PVrectT::FromPoints(drag->startPoint, drag->dropPoint);
        if (!opdefs_is_plot_rect_large_enough(r)) {
            // Too small to mean a size: placed as a click at the press.
            plotPlacementMode = 1;
            drag->dropPoint = drag->startPoint;
            return opdefs_new_plot(document, mouse, action, key, context);
        }
    }

    CandidatesT candidates;
    buildCandidates(candidates, plotPlacementMode, r, pageOf(entry, pageId.AsInt()), doc, view);
    if (plotInsertKind == kMenuInsertGraph) plotInsertKind = kRectangular;
    AvalT* window = mouse && mouse->winInst.handle() ? aval_dup_value(mouse->winInst.handle())
                                                      : aval_copy_integer(0);
    AvalPtrT answer = pvs_call_script(
        "PVS_ZSL", plotInsertKind == kSlider ? "edit_slider_plot_window" : "edit_plot_window",
        {window, aval_copy_integer(plotInsertKind), pvs_document_handle_value(doc), aval_create_null(),
         aval_dup_value(candidates.list.get())});
    if (!answer || aval_type(answer.get()) == AvalNull) return PVopCancelE;
    const AvalT* first = aval_type(answer.get()) == AvalList ? aval_nth_list(answer.get(), 0) : answer.get();
    const int32_t kind = int32_t(pvs_script_integer(first, 0));
    std::unique_ptr<PVgocC> kept(isPlotKind(kind) ? candidates.Take(kind) : nullptr);
    // The handles die with the slots before the plot is given to the page.
    candidates.slots.clear();
    if (!kept) return PVopErrorE;
    kept->SetOwner(nullptr);
    insertPlot(std::move(kept), kind, entry, *current, view);
    opdefs_drag_update_page_sizes(doc);
    return PVopNullE;
}
