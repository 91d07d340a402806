// Page drawing: one page in one view with its snap grid, the end of the redraw-marking chain, the
// two-phase redraw of marked objects with the grid repaired where they were erased, drawing one object
// directly in every view that shows its page, and the layout of every page before a save.
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plotdev/GPlot.h"
#include "view/PVpageC.h"
#include "view/PVpageGrid.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenPixelsPerInch = 96.0;
// The longest side of the off-screen picture a page is laid out on.
constexpr double kLayoutPixels = 4096;
// Screen pixels of margin around the page's contents.
constexpr int32_t kMarginPixels = 15;

bool isViewBox(const PVbaseC* object) {
    return object && object->GoTypeId() == PVpageOwnerC::kGoTypeViewBox;
}

bool showsPage(PVvoC* vo, int32_t pageId) {
    PVvalT id;
    return vo->Get("ActiveViewPageId", id) && id.AsInt() == pageId;
}

} // namespace

int PVpageOwnerC::DrawKidInView(int32_t pageId, PVviewC* view) {
    CallContextT context;
    return RenderPageInView(pageId, view, &context);
}

int PVpageOwnerC::RenderPageInView(int32_t pageId, PVviewC* view, CallContextT* context) {
    PVpageC* page = FindPage(pageId);
    if (!page) return 1;
    DrawPageSnapGrid(page, view);
    CallContextT own;
    CallContextT* k = context ? context : &own;
    k->SetView(view);
    page->LoadData(view, k);
    page->Draw(view, k);
    page->ClearRedrawMarksInLayer(view);
    return 1;
}

int PVpageOwnerC::DrawPageInViewOwners(int32_t pageId) {
    for (PVvoC* vo : ViewOwners())
        vo->DrawPage(pageId);
    return 1;
}

int PVpageOwnerC::DrawActivePages() {
    for (PVvoC* vo : ViewOwners())
        vo->DrawActivePage();
    return 1;
}

int PVpageOwnerC::EraseAll() {
    for (PVvoC* vo : ViewOwners())
        vo->EraseActivePage();
    return 1;
}

int PVpageOwnerC::SetPageColorInView(int32_t pageId, PVviewC* view) {
    PVpageC* page = FindPage(pageId);
    if (page && view) {
        view->SetBackgroundColor(page->PageColor());
        view->ClearClipArea();
    }
    return 1;
}

int RedrawDocumentWindows(PVpageOwnerC* owner) {
    if (!owner) return 1;
    std::vector<std::pair<PVvoC*, int32_t>> shown;
    for (PVvoC* vo : owner->LiveViewOwners()) {
        PVvalT id;
        if (vo->Get("ActiveViewPageId", id)) shown.emplace_back(vo, id.AsInt());
    }
    for (auto [vo, id] : shown)
        if (PVbaseC* app = vo->FindApplicationOwner()) app->Set("DrawRedraw", PVvalT::Null());
    for (auto [vo, id] : shown)
        if (PVpageC* page = owner->FindPage(id)) page->ClearRedrawMarks();
    return 1;
}

int PVpageOwnerC::MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) {
    for (PVvoC* vo : LiveViewOwners()) {
        if (!showsPage(vo, pageId)) continue;
        PVvalT active;
        PVbaseC* app = vo->FindApplicationOwner();
        if (!vo->Get("ActiveView", active) || !active.GetView() || !app || isViewBox(app)) continue;
        const PVviewC* view = active.GetView();
        PVvalListT list;
        list.Append(PVvalT::InitInt(flags));
        list.Append(PVvalT::InitRect(view->PortRectToExtent(rect)));
        list.Append(PVvalT::InitRect(view->PortRectToExtent(AuxRect())));
        app->Set("CheckForRedraw", PVvalT::InitValList(list));
    }
    return 1;
}

int PVpageOwnerC::FlushRedraw(int32_t pageId, int32_t) {
    for (PVvoC* vo : LiveViewOwners()) {
        PVbaseC* app = vo->FindApplicationOwner();
        if (showsPage(vo, pageId) && app && !isViewBox(app)) app->Set("DrawRedraw", PVvalT::Null());
    }
    if (PVpageC* page = FindPage(pageId)) page->ClearRedrawMarks();
    return 1;
}

int PVpageOwnerC::RedrawMarked(PVviewC* view, int32_t) {
    PVpageC* page = view ? FindPage(view->PageId()) : nullptr;
    if (!page) return 1;
    if (!(flags_ & DrawSnapGridE)) {
        page->RedrawMarked(view, 1);
        view->SetExtentClip(false);
        page->RedrawMarked(view, 0);
        return 1;
    }
    std::vector<PVrectT> damaged;
    page->CollectMarkedRects(view, damaged, false);
    page->RedrawMarked(view, 1);
    page->CollectMarkedRects(view, damaged, true);
    view->SetExtentClip(false);
    PVgridSettingsT grid;
    if (view->GetLayerId() == 0 && !damaged.empty() && GetSnapGridSettings(page, view, grid))
        DrawGridInRects(view, grid, damaged.data(), damaged.size());
    page->RedrawMarked(view, 0);
    return 1;
}

int PVpageOwnerC::NakedDraw(const PVvalT& value, IterIdC& it, const PVvalT& arg) {
    const int32_t pageId = value.AsInt();
    CallContextT k;
    for (PVvoC* vo : LiveViewOwners()) {
        if (!showsPage(vo, pageId)) continue;
        std::vector<PVviewC*> views = vo->CalculatedActiveViews();
        for (PVviewC* u : views) {
            auto* x = dynamic_cast<PVgocC*>(it.GetObject());
            if (it.IsNull() || !x || x->LayerId() != u->GetLayerId()) continue;
            k.SetView(u);
            PVvalT contextArg;
            contextArg.SetContext(&k);
            x->Erase(k.View(), contextArg);
            if (arg.AsInt() != 0x8000) {
                x->LoadData(k.View(), &k);
                x->Draw(k.View(), &k);
            }
        }
        pv_delete_view_list(views);
    }
    return 1;
}

int PVpageOwnerC::LayOutPages() {
    const int32_t resolution = std::max(1, pvs_view_global_default("DrawResolution", 1000));
    // Page units per screen pixel at the page's true size: what is measured in pixels comes out as on a
    // screen at that size, not as in whatever zoom a window happens to show.
    const int32_t pixel = std::max(1, int32_t(resolution / kScreenPixelsPerInch));
    int laidOut = 0;
    // The sheet of paper, as a window shows the whole page: not the box of what the page holds, which an
    // object far out would make so large that the page came out a few pixels small.
    const int32_t width = pvs_view_global_default("PageWidth", 0);
    const int32_t height = pvs_view_global_default("PageHeight", 0);
    // Every plot initialises, as a full redraw of a view makes it: what it lays out (readout boxes
    // measured in this view among them) does not depend on the view that drew it last.
    PVdefaultsI* registry = pvs_defaults();
    const PVvalT initialise = PVbaseC::GlobalDefault("NeedsInitializeString");
    if (registry) registry->SetGlobalDefault("NeedsInitializeString", PVvalT::InitInt(1));
    for (PVpageC* page : Pages()) {
        PVrectT port = PVrectT::Init(0, 0, height, width);
        if (width <= 0 || height <= 0) {
            PVvalT box;
            if (!page->Get("Bbox", box) || box.Type() != PVrectE) continue;
            const PVrectT b = box.GetRect();
            const int32_t margin = kMarginPixels * pixel;
            port = PVrectT::Init(b.top - margin, b.left - margin, b.bottom + margin, b.right + margin);
        }
        const double w = std::abs(double(port.right) - port.left) / pixel;
        const double h = std::abs(double(port.bottom) - port.top) / pixel;
        if (!(w >= 1 && h >= 1)) continue;
        const double shrink = std::max({1.0, w / kLayoutPixels, h / kLayoutPixels});
        GPlot* device = gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, std::max(1.0, std::round(w / shrink)),
                                   std::max(1.0, std::round(h / shrink)));
        if (!device) continue;
        {
            // A view of its own at scale 1, whatever zoom a window shows the page at.
            const PVviewC plain;
            PVviewC view(plain, device, port);
            view.Set("PageId", PVvalT::InitInt(page->Uid()));
            view.Set("PixelSize", PVvalT::InitInt(pixel));
            // Twice: a box laid out from the sizes its texts got when they were last drawn (a line marker's
            // readout) has them from this view the second time.
            for (int pass = 0; pass < 2; ++pass) {
                CallContextT context;
                context.SetView(&view);
                page->LoadData(&view, &context);
                page->Draw(&view, &context);
                PVviewC::FlushPrimitiveBatch();
            }
        }
        gplot_close(device);
        ++laidOut;
    }
    if (registry)
        registry->SetGlobalDefault("NeedsInitializeString", initialise.IsNull() ? PVvalT::InitInt(0) : initialise);
    return laidOut;
}
