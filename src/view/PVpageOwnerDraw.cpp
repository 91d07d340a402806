// Page drawing: one page in one view with its snap grid, the end of the redraw-marking chain, the
// two-phase redraw of marked objects with the grid repaired where they were erased, and drawing one
// object directly in every view that shows its page.
#include "model/CallContextT.h"
#include "view/PVpageC.h"
#include "view/PVpageGrid.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

namespace {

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
