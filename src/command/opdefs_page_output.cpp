#include "command/opdefs_page_output.h"

#include "model/CallContextT.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <algorithm>

namespace {

constexpr int32_t kBaseContextOnly = 4;
// Pixels of margin around what goes out, so that lines on the edge are not cut.
constexpr int32_t kMarginPixels = 15;
constexpr double kScreenPixelsPerInch = 96.0;

// The window's view rectangle in page units; a window without a graph shows what its view owner's
// active view shows.
PVrectT windowViewRect(PVwinBaseC* window, const PVctxEntryT& entry) {
    if (auto* display = dynamic_cast<PVwinC*>(window)) return display->PageViewRect();
    return entry.MainView() ? entry.MainView()->Port() : PVrectT();
}

} // namespace

PVctxEntryT* opdefs_base_context_entry() {
    PVsysC* root = PVsysC::Root();
    if (!root) return nullptr;
    root->SetContextFlags(kBaseContextOnly);
    PVcontextT* context = root->CurrentContext();
    if (!context || context->empty()) return nullptr;
    root->SetContextFlags(0);
    return &context->front();
}

// What goes out is the page's contents, not the part of them the window happens to show: a picture or a
// print of a zoomed-in window would otherwise lose whatever lies outside it.
PVrectT opdefs_print_rect(PVwinBaseC* window, const PVctxEntryT& entry) {
    PVvalT box;
    if (!entry.activePage || !entry.activePage->Get("Bbox", box) || box.Type() != PVrectE)
        return windowViewRect(window, entry);
    const PVrectT b = box.GetRect();
    // Screen pixels at the true size of the page, so that the margin does not change with the zoom.
    const int32_t resolution = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    const int32_t margin = kMarginPixels * std::max(1, int32_t(resolution / kScreenPixelsPerInch));
    return PVrectT::Init(b.top - margin, b.left - margin, b.bottom + margin, b.right + margin);
}

PVrectT opdefs_paper_rect(PVwinBaseC* window, const PVctxEntryT& entry) {
    const PVrectT contents = opdefs_print_rect(window, entry);
    const int32_t width = PVbaseC::GlobalDefault("PageWidth").AsInt();
    const int32_t height = PVbaseC::GlobalDefault("PageHeight").AsInt();
    if (width <= 0 || height <= 0) return contents;
    return PVrectT::Init(std::min(0, contents.top), std::min(0, contents.left),
                         std::max(height, contents.bottom), std::max(width, contents.right));
}

bool opdefs_render_page(const PVctxEntryT& entry, GPlot* device, const PVrectT& port, int32_t command) {
    const PVviewC* source = entry.MainView();
    PVpageOwnerC* owner = entry.pageOwner;
    if (!source || !owner || !device) return false;
    const int32_t pageId = entry.activePage ? entry.activePage->Uid() : source->PageId();
    PVviewC view(*source, device, port);
    CallContextT call;
    call.operation = command;
    return owner->RenderPageInView(pageId, &view, &call) != 0;
}

GridOffScopeT::GridOffScopeT(PVobjC* document) : document_(document) {
    if (!document_) return;
    document_->Get("GridOn", saved_);
    document_->Set("GridOn", PVvalT::InitInt(0));
}

GridOffScopeT::~GridOffScopeT() {
    if (document_) document_->Set("GridOn", saved_);
}
