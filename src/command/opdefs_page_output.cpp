#include "command/opdefs_page_output.h"

#include "model/CallContextT.h"
#include "plotdev/GPlot.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBaseContextOnly = 4;
// Pixels of margin around what goes out, so that lines on the edge are not cut.
constexpr int32_t kMarginPixels = 15;
constexpr double kScreenPixelsPerInch = 96.0;
// The longest side of the off-screen picture a page is laid out on.
constexpr double kLayoutPixels = 4096;

constexpr int32_t kBuiltInDrawResolution = 1000;

// Page units per screen pixel at the page's true size.
int32_t trueSizePixel() {
    return std::max(1, int32_t(opdefs_draw_resolution() / kScreenPixelsPerInch));
}

// The window's view rectangle in page units; a window without a graph shows what its view owner's
// active view shows.
PVrectT windowViewRect(PVwinBaseC* window, const PVctxEntryT& entry) {
    if (auto* display = dynamic_cast<PVwinC*>(window)) return display->PageViewRect();
    return entry.MainView() ? entry.MainView()->Port() : PVrectT();
}

} // namespace

int32_t opdefs_draw_resolution() {
    // One rule for every page output: a resolution of 0 or less would make pixels of page units nothing.
    const int32_t r = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    return r > 0 ? r : kBuiltInDrawResolution;
}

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
    const int32_t margin = kMarginPixels * trueSizePixel();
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
    // What is measured in pixels (label gaps, text margins) comes out as on a screen at the page's true
    // size, not as in whatever zoom the window that holds the page happens to show.
    view.Set("PixelSize", PVvalT::InitInt(trueSizePixel()));
    CallContextT call;
    call.operation = command;
    return owner->RenderPageInView(pageId, &view, &call) != 0;
}

bool opdefs_layout_page(PVwinBaseC* window, const PVctxEntryT& entry) {
    if (!entry.MainView() || !entry.pageOwner) return false;
    // A plain draw of the whole page on an off-screen picture at the page's true size, as a window's
    // first draw, so that text is measured at the scale it goes out at; a page too large for that is
    // drawn smaller.
    const PVrectT page = opdefs_print_rect(window, entry);
    const double perUnit = kScreenPixelsPerInch / opdefs_draw_resolution();
    const double w = std::abs(double(page.right) - page.left) * perUnit;
    const double h = std::abs(double(page.bottom) - page.top) * perUnit;
    const double shrink = std::max({1.0, w / kLayoutPixels, h / kLayoutPixels});
    GPlot* device = gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, std::max(1.0, std::round(w / shrink)),
                               std::max(1.0, std::round(h / shrink)));
    if (!device) return false;
    const bool drawn = opdefs_render_page(entry, device, page, 0);
    gplot_close(device);
    return drawn;
}

GridOffScopeT::GridOffScopeT(PVobjC* document) : document_(document) {
    if (!document_) return;
    document_->Get("GridOn", saved_);
    document_->Set("GridOn", PVvalT::InitInt(0));
}

GridOffScopeT::~GridOffScopeT() {
    if (document_) document_->Set("GridOn", saved_);
}
