/*
 * Implements the display window: it has scripts create the framework window, graph and device, and
 * lets a view owner draw a document's pages into them. Properties arrive by name in Get and Set,
 * are looked up in two tables and go to the base class when not handled. Attaching a page owner
 * leads to ChangePage, which saves the old page's view rectangle and restores the new page's.
 * Drawing runs inside a device frame and fits a page's first view to its contents. Vertical
 * positions are kept in two opposite directions, so many rectangles are mirrored against
 * PageHeight.
 */
#include "system/PVwinC.h"

#include "model/PVnameTableT.h"
#include "plotdev/GPlot.h"
#include "system/PVsysC.h"
#include "system/pvs_first_page_view.h"
#include "system/pvs_screen_fit.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVrawViewT.h"
#include "view/PVvoC.h"
#include "zsl/Avoc.h"

#include <QLayout>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string_view>

namespace {

// Holders outlive their windows: views may still point at them after the window is gone.
std::list<std::unique_ptr<PVdeviceRefT>>& deviceHolders() {
    // Each holder is allocated on its own, so its address stays fixed while the list grows;
    // deviceRef_ and the view owner's PlotId keep that raw address.
    static std::list<std::unique_ptr<PVdeviceRefT>> holders;
    return holders;
}

int32_t defaultInt(const char* name) {
    return PVbaseC::GlobalDefault(name).AsInt();
}

// None is the answer for a name missing from the table and sends the request on to the base class.
enum class GetE {
    None,
    ActivePageViewRect,
    ActiveViewPageId,
    BackgroundColor,
    ForegroundColor,
    Frame,
    GraphID,
    HorizontalScroll,
    MarkedForRedraw,
    Name,
    NamedViewRect,
    Object,
    RawView,
    ScreenResolution,
    SelfSnapshot,
    State,
    VerticalScroll,
    WinID,
    WindowPageOrder,
    Zoom,
};

const PVnameTableT<GetE> kGetNames{
    {"ActivePageViewRect", GetE::ActivePageViewRect},
    {"ActiveViewPageId", GetE::ActiveViewPageId},
    {"BackgroundColor", GetE::BackgroundColor},
    {"ForegroundColor", GetE::ForegroundColor},
    {"Frame", GetE::Frame},
    {"GraphID", GetE::GraphID},
    {"HorizontalScroll", GetE::HorizontalScroll},
    {"MarkedForRedraw", GetE::MarkedForRedraw},
    {"Name", GetE::Name},
    {"NamedViewRect", GetE::NamedViewRect},
    {"Object", GetE::Object},
    {"RawView", GetE::RawView},
    {"ScreenResolution", GetE::ScreenResolution},
    {"SelfSnapshot", GetE::SelfSnapshot},
    {"State", GetE::State},
    {"VerticalScroll", GetE::VerticalScroll},
    {"WinID", GetE::WinID},
    {"WindowPageOrder", GetE::WindowPageOrder},
    {"Zoom", GetE::Zoom},
};

enum class SetE {
    None,
    ActiveView,
    ActiveZoom,
    ActiveToDefaultZoom,
    BringToFront,
    CheckForRedraw,
    DrawRedraw,
    Extent,
    Frame,
    HorizontalScroll,
    VerticalScroll,
    MarkForRedraw,
    Name,
    NamedViewByName,
    Object,
    PageOwner,
    Port,
    RedrawBox,
    ResetLastNamedView,
    RestoreLastView,
    ScrollBars,
    StateSet,
    StateClear,
    WindowPageOrder,
    Zoom,
};

// Two names may share one value: "CurrentPage" acts exactly as "ActiveView".
const PVnameTableT<SetE> kSetNames{
    {"ActiveView", SetE::ActiveView},
    {"CurrentPage", SetE::ActiveView},
    {"ActiveZoom", SetE::ActiveZoom},
    {"ActiveToDefaultZoom", SetE::ActiveToDefaultZoom},
    {"BringToFront", SetE::BringToFront},
    {"CheckForRedraw", SetE::CheckForRedraw},
    {"DrawRedraw", SetE::DrawRedraw},
    {"Extent", SetE::Extent},
    {"PageOwner", SetE::PageOwner},
    {"RedrawBox", SetE::RedrawBox},
    {"Frame", SetE::Frame},
    {"HorizontalScroll", SetE::HorizontalScroll},
    {"VerticalScroll", SetE::VerticalScroll},
    {"MarkForRedraw", SetE::MarkForRedraw},
    {"Name", SetE::Name},
    {"NamedViewByName", SetE::NamedViewByName},
    {"Object", SetE::Object},
    {"Port", SetE::Port},
    {"ResetLastNamedView", SetE::ResetLastNamedView},
    {"RestoreLastView", SetE::RestoreLastView},
    {"ScrollBars", SetE::ScrollBars},
    {"StateSet", SetE::StateSet},
    {"StateClear", SetE::StateClear},
    {"WindowPageOrder", SetE::WindowPageOrder},
    {"Zoom", SetE::Zoom},
};

} // namespace

// Makes the part that works without a framework window: colours, frame flags and view owner. There
// is no device yet, which is why later methods test deviceRef_ before using it. The sizing
// constructor delegates here first, so by the language's rules the destructor runs even if the
// rest of that constructor throws.
PVwinC::PVwinC(PlainT plain) {
    foregroundColor_ = defaultInt("WinFGColor");
    backgroundColor_ = defaultInt("WinBGColor");
    EnsureProps().AddNullProp("WindowFrame", plain.frameFlags);
    viewOwner_ = new PVvoC();
    viewOwner_->SetOwner(this);
    viewOwner_->SetApplicationOwner(this);
}

// Must run before anything reads deviceRef_. The root, if there is one, is told of the reference
// as well.
void PVwinC::TakeDevice(const AvalT* device) {
    deviceHolders().push_back(std::make_unique<PVdeviceRefT>());
    deviceRef_ = deviceHolders().back().get();
    deviceRef_->device = ui::ToDevice(device);
    if (PVsysC* root = PVsysC::Root()) root->RegisterDeviceRef(deviceRef_);
}

PVwinC::PVwinC(int32_t height, int32_t width, int32_t x, int32_t y) : PVwinC(PlainT{0}) {
    if (IsBuiltInWindowSize(width, height)) {
        // Nobody chose a size: most of the screen, so that a page is readable from the start.
        const QRect useful = pvs_useful_window_frame(QPoint(x, y), !IsUnplacedWindow(x, y));
        if (!useful.isEmpty()) x = useful.x(), y = useful.y(), width = useful.width(), height = useful.height();
    }
    // A window taller or wider than the screen would hide part of the page with no way to scroll to it.
    int fitWidth = width, fitHeight = height;
    // Negative positions are replaced by 0 only for this lookup; the script below still receives x
    // and y as they are.
    pvs_limit_size_to_screen(QPoint(std::max(x, 0), std::max(y, 0)), fitWidth, fitHeight);
    width = fitWidth, height = fitHeight;
    AvalPtrT made = pvs_call_script(
        "PVS_ZSL", "pvs_create_window_zsl",
        {aval_copy_integer(width), aval_copy_integer(height), aval_copy_integer(x), aval_copy_integer(y)});
    // The script answers with a list: item 0 is the window, item 1 the graph, item 2 the device.
    // The first two are kept by owning pointers, and the graph is needed by the calls that follow.
    AvalT* item = nullptr;
    if (made && aval_get_list_item(made.get(), 0, &item)) winInst_.reset(item);
    if (made && aval_get_list_item(made.get(), 1, &item)) graph_.reset(item);
    TakeDevice(made ? aval_nth_list(made.get(), 2) : nullptr);

    gplot_set_world_units(1);
    // The 96 remains in force if the call leaves the values untouched. The smaller of the two
    // resolutions then serves both directions.
    float ppiX = 96.0f, ppiY = 96.0f;
    gxwin_get_pixels_perinch(deviceRef_->Live(), nullptr, nullptr, &ppiX, &ppiY);
    screenResolution_ = std::min(ppiX, ppiY);
    drawResolution_ = defaultInt("DrawResolution");

    int32_t world[4] = {0, 0, 0, 0};
    const int32_t pageWidth = defaultInt("PageWidth"), pageHeight = defaultInt("PageHeight");
    // Arguments are made for the call and not freed here, so members such as graph_ are passed as
    // duplicates, never as themselves.
    pvs_call_script("PVS_ZSL", "api_set_graph_uu2db_factor",
                    {aval_dup_value(graph_.get()), aval_copy_integer(1)});
    pvs_call_script("ZSL", "api_justify_graph_db_world_rect",
                    {aval_dup_value(graph_.get()), aval_copy_integer(0), aval_copy_integer(0),
                     aval_copy_integer(pageWidth), aval_copy_integer(pageHeight)});
    worldRect_ = PVrectT::Init(pageHeight, 0, 0, pageWidth);
    AvalPtrT justified =
        pvs_call_script("PVS_ZSL", "api_get_graph_db_world_rect", {aval_dup_value(graph_.get())});
    pvs_script_ints(justified.get(), 4, world);
    int w = 0, h = 0;
    DeviceSize(w, h);
    // Turns pixels into drawing units, rounded to the nearest: with a draw resolution of 960 on a
    // 96 per inch screen, 900 pixels become 9000 units.
    const auto wu = int32_t(std::floor(w * double(drawResolution_) / screenResolution_ + 0.5));
    const auto hu = int32_t(std::floor(h * double(drawResolution_) / screenResolution_ + 0.5));
    // The first view is the top left corner of the page at natural size: with a page height of
    // 11000 and hu 8000 it spans 3000 to 11000 vertically.
    InitialView() = PVrectT::Init(pageHeight, 0, pageHeight - hu, wu);
    SendViewRect("PVS_ZSL", 0, pageHeight - hu, wu, pageHeight);

    // The fraction is cut off: 1000 over 96 gives 10.
    viewOwner_->Set("PixelSize", PVvalT::InitInt(int32_t(drawResolution_ / screenResolution_)));
    viewOwner_->Set("XformChangesWithExtent", PVvalT::InitInt(0));
    viewOwner_->Set("XformChangesWithPort", PVvalT::InitInt(0));
    viewOwner_->Set("ScreenResolution", PVvalT::InitReal(screenResolution_));
    viewOwner_->Set("InternalResolution", PVvalT::InitInt(drawResolution_));
    SetExtentAndPort(world);
    viewOwner_->Set("PlotId", PVvalT::InitVoidPtr(deviceRef_));
    viewOwner_->Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(Uid()));
    viewWidget_ = FindViewWidget();
}

// Returns the first widget in the central layout that inherits the view class, or null when there
// is no window, no layout or no match. Layout items such as spacers have no widget, hence the test
// of w. It depends on winInst_ being set.
QWidget* PVwinC::FindViewWidget() const {
    WinInstC* window = ui::ToWindow(winInst_.get());
    QLayout* layout = window && window->centralWidget() ? window->centralWidget()->layout() : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && w->inherits(ViewWidgetClass())) return w;
    return nullptr;
}

PVwinC::~PVwinC() {
    if (borrowedViewOwner_) {
        // A copy gives back what it borrowed and destroys nothing of the window it copied.
        viewOwner_->DetachContext(borrowedViewOwner_.get());
        return;
    }
    if (deviceRef_) deviceRef_->Detach();
    // The back pointers are cleared before the reset and the release, because the view owner may
    // survive this window and must not call back into it.
    if (viewOwner_) {
        viewOwner_->SetApplicationOwner(nullptr);
        viewOwner_->SetOwner(nullptr);
        // Contexts may keep the view owner a while longer; it must not point at a page owner it left.
        viewOwner_->Reset();
        viewOwner_->Release();
    }
    // The framework window goes with its object.
    if (IsWinInst()) pvs_call_script("ZSL", "api_destroy_window", {aval_dup_value(winInst_.get())});
}

// False for a missing instance and for any other kind of value, such as a drawing area in a
// dialog; such windows are neither shown nor destroyed through the framework calls here.
bool PVwinC::IsWinInst() const {
    return winInst_ && std::string_view(aval_type_name(winInst_.get())) == "WinInst";
}

void PVwinC::Show() {
    Set("BringToFront", PVvalT::InitInt(1));
}

// The document is stored first because attaching reads its name for the title. A null document
// detaches only.
void PVwinC::SetDocument(PVobjC* document) {
    PVwinBaseC::SetDocument(document);
    AttachPageOwner(document ? document->PageOwner() : nullptr);
}

// The old owner is left completely before the new one is joined. Setting currentPage_ to 0 keeps
// ChangePage from saving a view rectangle for a page of the former owner.
void PVwinC::AttachPageOwner(PVpageOwnerC* owner) {
    if (pageOwner_) {
        pageOwner_->RemoveViewOwner(viewOwner_);
        viewOwner_->Reset();
        currentPage_ = 0;
    }
    pageOwner_ = nullptr;
    if (!owner) return;
    owner->AddViewOwner(viewOwner_);
    PVvalT page;
    if (viewOwner_->Get("ActiveViewPageId", page)) ChangePage(page);
    pageOwner_ = owner;
    PVvalT extent;
    viewOwner_->Get("Extent", extent);
    // The port is the extent mirrored vertically: with a page height of 11000, top 0 and bottom
    // 8000 become top 11000 and bottom 3000.
    const PVrectT e = extent.GetRect();
    const int32_t pageHeight = defaultInt("PageHeight");
    viewOwner_->Set(
        "Port", PVvalT::InitRect(PVrectT::Init(pageHeight - e.top, e.left, pageHeight - e.bottom, e.right)),
        PVvalT::InitInt(1));
    // Nothing of the new document has been drawn yet.
    drawn_ = 0;
    if (Document()) UpdateTitle(Document()->Name());
    DisplayDefaultDatasetList();
    BuildPageMenu();
    UpdateWorldRect(PVrectT());
}

// Takes a page number or an iterator on a page; an iterator on anything else gives 0. Asking for
// the page already shown succeeds without any work.
int PVwinC::ChangePage(const PVvalT& value, const PVvalT& arg) {
    int32_t id = value.AsInt();
    if (value.Type() == PViterE) {
        auto* page = dynamic_cast<PVpageC*>(value.IterPtr()->GetObject());
        if (!page) return 0;
        id = page->Uid();
    }
    if (id == currentPage_) return 1;
    // Page 0 means that no page is shown, so there is no view to save. Saving must happen before
    // the view owner changes, while the device still shows the old page.
    if (currentPage_ != 0) {
        SavePageViewRect(currentPage_);
        LeavePage(currentPage_);
    }
    viewOwner_->Set("ActiveView", PVvalT::InitInt(id), arg);
    // The number is read back from the view owner rather than taken from the request, so
    // currentPage_ follows what is really active. The title, tab and saved view below all depend
    // on it.
    PVvalT shown;
    if (!viewOwner_->Get("ActiveViewPageId", shown)) return 0;
    currentPage_ = shown.AsInt();
    if (Document()) UpdateTitle(Document()->Name());
    SetCurrentTab();
    RestorePageViewRect(currentPage_);
    UpdateWorldRect(PVrectT());
    return 1;
}

int PVwinC::EraseActivePage() {
    // The image lacks the page until it is drawn again: a repaint now would show it half drawn.
    GPlot* device = deviceRef_ ? deviceRef_->Live() : nullptr;
    if (device) gplot_set_frame_pending(device, true);
    return viewOwner_->EraseActivePage();
}

// A suppressed draw reports success and opens no frame. Otherwise one frame encloses the whole of
// DrawActivePageFrame, including its possible second draw, and is closed on the same device
// pointer that opened it.
int PVwinC::DrawActivePage() {
    if (suppressDraw_) return 1;
    GPlot* device = deviceRef_ ? deviceRef_->Live() : nullptr;
    if (device) gplot_begin_frame(device);
    const int drawn = DrawActivePageFrame();
    if (device) gplot_end_frame(device);
    return drawn;
}

int PVwinC::DrawActivePageFrame() {
    const StringC mark = PageViewName(currentPage_) + kFirstViewSuffix;
    // Read before the fit, which removes the mark. If it was there before and is gone afterwards,
    // the first fit happened in this very call; if it is still there, the page was empty and the
    // next draw tries again.
    const bool first = currentPage_ != 0 && EnsureProps().FindProp(mark);
    FitFirstPageView();
    int drawn = viewOwner_->DrawActivePage();
    // Plots place their titles and labels as they draw (a polar plot's title stands right of its
    // circle): the first view, fitted to what the page held before, is widened to what the draw laid out.
    if (first && !EnsureProps().FindProp(mark)) {
        PVpageOwnerC* owner = viewOwner_ ? viewOwner_->PageOwner() : nullptr;
        PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr;
        PVvalT box;
        if (page && page->Get("ZoomAllPageBbox", box) && box.Type() == PVrectE) {
            const PVrectT shown = PageViewRect();
            const PVrectT fitted = pvs_fit_view_to_contents(shown, box.GetRect());
            if (!(fitted == shown)) {
                SetRectProperty(PageViewName(currentPage_), fitted, false);
                ShowFirstFit(fitted);
                drawn = viewOwner_->DrawActivePage();
            }
        }
    }
    // Bit 1 is the one MarkForRedraw sets; a finished draw clears it.
    state_ &= ~1;
    return drawn;
}

void PVwinC::FitFirstPageView() {
    if (currentPage_ == 0) return;
    const StringC mark = PageViewName(currentPage_) + kFirstViewSuffix;
    const PVpropValC* first = EnsureProps().FindProp(mark);
    PVpageOwnerC* owner = viewOwner_ ? viewOwner_->PageOwner() : nullptr;
    PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr;
    PVvalT box;
    // An empty page (a document still loading into it) keeps the mark for its next draw.
    if (!first || !page || !page->Get("ZoomAllPageBbox", box) || box.Type() != PVrectE) return;
    // Copied out before RemoveProp, since first points into the property being removed. Removing
    // the mark makes this fit happen once, even when the rectangle turns out not to need a change.
    const PVrectT shown = first->Value().GetRect();
    EnsureProps().RemoveProp(mark);
    const PVrectT fitted = pvs_fit_view_to_contents(shown, box.GetRect());
    if (fitted == shown) return;
    SetRectProperty(PageViewName(currentPage_), fitted, false);
    ShowFirstFit(fitted);
}

// After showing the rectangle, remembers the device's world and pixel size so that RefitFirstView
// can tell a resize from a move by the user. If either cannot be read, fitPage_ becomes 0 and no
// refit takes place.
void PVwinC::ShowFirstFit(const PVrectT& fitted) {
    ShowRect(fitted);
    GPlot* device = deviceRef_ ? deviceRef_->Live() : nullptr;
    fitPage_ = device && gplot_get_world(device, &fitWorld_[0], &fitWorld_[1], &fitWorld_[2], &fitWorld_[3]) == 0
                   ? currentPage_
                   : 0;
    if (!DeviceSize(fitPixels_[0], fitPixels_[1])) fitPage_ = 0;
}

// The window's drawing area changed size before the user moved or zoomed the first view (a window
// takes its final size after its first draw): the page is fitted again to the new shape from the
// natural size, as if it had been shown in it first.
bool PVwinC::RefitFirstView() {
    GPlot* device = deviceRef_ ? deviceRef_->Live() : nullptr;
    int32_t x1, y1, x2, y2;
    if (fitPage_ == 0 || fitPage_ != currentPage_ || !device || gplot_get_world(device, &x1, &y1, &x2, &y2) != 0)
        return false;
    // A different world means that the view was moved or zoomed since the fit, so refitting stops
    // until ShowFirstFit records a new one. The second coordinate is not compared, so a change in
    // it alone does not count as a move.
    if (x1 != fitWorld_[0] || x2 != fitWorld_[2] || y2 != fitWorld_[3]) {
        fitPage_ = 0;
        return false;
    }
    int w = 0, h = 0;
    if (!DeviceSize(w, h)) return false;
    PVpageOwnerC* owner = viewOwner_ ? viewOwner_->PageOwner() : nullptr;
    PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr;
    PVvalT box;
    if (!page || !page->Get("ZoomAllPageBbox", box) || box.Type() != PVrectE) return false;
    // The same size over the same contents would give the same view: fitting it again at every redraw
    // made far-out contents (a view at the edge of its range) swap two views for ever. Contents that grew
    // as the page was laid out (a plot's first draw) are fitted again.
    if (w == fitPixels_[0] && h == fitPixels_[1] && box.GetRect() == fitContents_) return false;
    fitContents_ = box.GetRect();
    const double units = drawResolution_ / double(screenResolution_);
    // The natural size of the drawing area in drawing units: at 10 units per pixel, 960 by 800
    // pixels give a right edge of 9600 and a bottom of 8000.
    const PVrectT natural = PVrectT::Init(0, 0, int32_t(std::lround(h * units)), int32_t(std::lround(w * units)));
    const PVrectT fitted = pvs_fit_view_to_contents(natural, box.GetRect());
    SetRectProperty(PageViewName(currentPage_), fitted, false);
    // Also records the new pixel size, which with fitContents_ makes the next call return false
    // unless something changed.
    ShowFirstFit(fitted);
    return true;
}

void PVwinC::ResetViewOwner() {
    viewOwner_->Reset();
}

// Returns 1 when the property was answered and 0 when it has no value. Most rectangle requests
// start from ReadViewRect, which fills v with left, lower, right and upper positions, and give up
// if it fails.
int PVwinC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const int32_t pageHeight = defaultInt("PageHeight");
    int32_t v[4] = {0, 0, 0, 0};
    // A change of the page waits for the next flush to be drawn.
    if (name == "RedrawPending") return out.SetInt(redrawPending_ ? 1 : 0), 1;
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::ActivePageViewRect: {
        if (!ReadViewRect(v)) return 0;
        PVvalT::ListT items;
        // Mirrors the vertical pair and swaps it to keep the smaller value first: 0, 3000, 9000,
        // 11000 on a page 11000 high becomes 0, 0, 9000, 8000.
        for (int32_t n : {v[0], pageHeight - v[3], v[2], pageHeight - v[1]})
            items.push_back(new PVvalT(PVvalT::InitInt(n)));
        out.SetList(items);
        return 1;
    }
    case GetE::ActiveViewPageId:
        return viewOwner_->Get(name, out, arg);
    case GetE::BackgroundColor:
        return out.SetInt(backgroundColor_), 1;
    case GetE::ForegroundColor:
        return out.SetInt(foregroundColor_), 1;
    case GetE::Frame:
        out = EnsureProps().GetProp("WindowFrame");
        return 1;
    case GetE::GraphID:
        return out.SetFromZsl(graph_.get()), 1;
    case GetE::HorizontalScroll:
        return ReadViewRect(v) ? (out.SetInt(v[0]), 1) : 0;
    case GetE::VerticalScroll:
        return ReadViewRect(v) ? (out.SetInt(v[1]), 1) : 0;
    case GetE::MarkedForRedraw:
        // The bit is both the value and the result, so an unmarked window returns 0 although out
        // has been set.
        out.SetInt(state_ & 1);
        return state_ & 1;
    case GetE::Name:
        if (!Document()) return 0;
        return out.SetString(Document()->Name()), 1;
    case GetE::NamedViewRect:
        if (!ReadViewRect(v)) return 0;
        // Top and bottom come out the other way round from the port in RawView: lower 3000 and
        // upper 11000 on a page 11000 high give top 8000 and bottom 0 here, but top 0 and bottom
        // 8000 there.
        out.SetRect(PVrectT::Init(pageHeight - v[1], v[0], pageHeight - v[3], v[2]));
        return 1;
    case GetE::Object: {
        PVsysC* root = PVsysC::Root();
        AvalT* handle = root && Document() ? root->MakeHandle(Document(), "Object") : nullptr;
        // Without a root or a document the request goes on to the base class instead of failing
        // here.
        if (!handle) break;
        out.SetFromZsl(handle);
        aval_free_value(handle);
        return 1;
    }
    case GetE::RawView: {
        if (!ReadViewRect(v)) return 0;
        AvalPtrT world =
            pvs_call_script("PVS_ZSL", "api_get_graph_db_world_rect", {aval_dup_value(graph_.get())});
        int32_t w[4] = {0, 0, 0, 0};
        pvs_script_ints(world.get(), 4, w);
        PVrawViewT raw;
        raw.viewOwner = viewOwner_;
        raw.pageId = currentPage_;
        raw.extent = PVrectT::Init(w[3], w[0], w[1], w[2]);
        raw.port = PVrectT::Init(pageHeight - v[3], v[0], pageHeight - v[1], v[2]);
        out = PVvalT::InitRawView(raw);
        return 1;
    }
    case GetE::ScreenResolution:
        return out.SetReal(screenResolution_), 1;
    case GetE::SelfSnapshot:
        return SelfSnapshot(out, arg);
    case GetE::State:
        // An integer argument asks whether any of its bits is set: with state 5, argument 6 gives
        // 1 and argument 2 gives 0. Without one the whole state is returned.
        out.SetInt(arg.Type() == PVintE ? ((state_ & arg.AsInt()) ? 1 : 0) : state_);
        return 1;
    case GetE::WinID:
        return out.SetFromZsl(winInst_.get()), 1;
    case GetE::WindowPageOrder: {
        AvalPtrT tabs = pvs_call_script("ZSL", "api_tabbar_get_tabs", {aval_dup_value(winInst_.get())});
        if (!tabs) return 0;
        return out.SetFromZsl(tabs.get()), 1;
    }
    case GetE::Zoom:
        return out.SetReal(zoom_), 1;
    case GetE::None:
        break;
    }
    return PVwinBaseC::Get(name, out, arg);
}

int PVwinC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // 13 is the length of the prefix. These names go on after it, so the table, which matches
    // whole names, could not find them.
    if (name.str().compare(0, 13, "PageViewRect_") == 0) return SetPageViewEntry(name, value);
    int32_t v[4] = {0, 0, 0, 0};
    // The conversion to double keeps the fraction; scroll positions arrive in pixels and are
    // multiplied by this.
    const double unitsPerPixel = drawResolution_ / double(screenResolution_);
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::ActiveView:
        return ChangePage(value, arg);
    case SetE::ActiveZoom:
        ZoomBy(value.AsReal());
        return 1;
    case SetE::ActiveToDefaultZoom:
        SetZoomAboutContents(value.AsReal());
        return 1;
    case SetE::Zoom:
        SetZoom(value.AsReal());
        return 1;
    case SetE::BringToFront: {
        if (!IsWinInst()) return 1;
        // The script layer's own constant is used if it is defined, otherwise 1.
        const AvocWordC* word = avoc_find_word(avoc_find("ZSL"), "API_WINDOW_VISIBLE");
        const AvalT* visible = word ? avoc_word_value(word) : nullptr;
        pvs_call_script(
            "ZSL", "api_show_window",
            {aval_dup_value(winInst_.get()), visible ? aval_dup_value(visible) : aval_copy_integer(1)});
        return 1;
    }
    // Accepted without effect, so a caller setting it gets success rather than the base class's
    // handling.
    case SetE::Extent:
        return 1;
    case SetE::CheckForRedraw:
        // The page changed under the window: what it shows is drawn again at the flush that follows.
        redrawPending_ = true;
        return 1;
    case SetE::DrawRedraw:
        // Only a page that changed is drawn again, and always on a cleared page (its snap grid comes
        // with it): smoothed text edges drawn over themselves would grow darker with every redraw.
        if (redrawPending_) {
            // Cleared before drawing, so that a change reported while the page is drawn marks it
            // again for the next flush. Several changes between two flushes cost one redraw.
            redrawPending_ = false;
            EraseActivePage();
            DrawActivePage();
            // The page is drawn into the device's image; the screen shows it only once the widget is
            // painted again, which nothing else asks for after a change made by a script.
            if (GPlot* device = deviceRef_ ? deviceRef_->Live() : nullptr) gplot_force_display_repaint_now(device);
        }
        return 1;
    case SetE::PageOwner:
        if (!value.GetPageOwner()) break;
        AttachPageOwner(value.GetPageOwner());
        return 1;
    case SetE::RedrawBox:
        // With no active view there is nothing to redraw, which counts as success.
        if (!viewOwner_->ActiveView()) return 1;
        SyncViewToDevice();
        EraseActivePage();
        DrawActivePage();
        return 1;
    case SetE::Frame:
        return SetFrame(value);
    case SetE::HorizontalScroll: {
        if (!ReadViewRect(v)) return 0;
        const auto x = int32_t(value.AsReal() * unitsPerPixel);
        // The width is kept: at 10 units per pixel, position 50 moves a view from 0 to 9000 to one
        // from 500 to 9500.
        SendViewRect("ZSL", x, v[1], x + (v[2] - v[0]), v[3]);
        return 1;
    }
    case SetE::VerticalScroll: {
        if (!ReadViewRect(v)) return 0;
        const int32_t pageHeight = defaultInt("PageHeight");
        const auto y = int32_t(value.AsReal() * unitsPerPixel);
        // The position counts down from the top of the page and the height is kept: at 10 units
        // per pixel, 50 on a page 11000 high moves a view 8000 tall to 2500 up to 10500.
        SendViewRect("ZSL", v[0], pageHeight - y - (v[3] - v[1]), v[2], pageHeight - y);
        return 1;
    }
    case SetE::MarkForRedraw:
        // Any value other than 1 removes the mark.
        state_ = value.IsInt(1) ? (state_ | 1) : (state_ & ~1);
        return 1;
    case SetE::Name:
        if (!value.IsText() || value.AsString().str().empty()) return 0;
        UpdateTitle(value.AsString());
        return 1;
    case SetE::NamedViewByName:
        return ShowNamedView(value.AsString()) ? 1 : 0;
    case SetE::Object: {
        const IterIdC* it = value.IterPtr();
        auto* document = it ? dynamic_cast<PVobjC*>(it->Designated()) : nullptr;
        // Anything that is not an iterator on a document goes to the base class and leaves the
        // current document attached.
        if (!document) break;
        SetDocument(document);
        return 1;
    }
    case SetE::Port:
        ShowRect(value.GetRect());
        return 1;
    case SetE::ResetLastNamedView:
        resetLastNamedView_ = true;
        return 1;
    case SetE::RestoreLastView: {
        // The rectangle is kept per page under the page's view name with "_last" added. A page
        // without one keeps its view, and the call still succeeds. Both flags are set before
        // ShowRect runs.
        const PVpropValC* last = EnsureProps().FindProp(PageViewName(currentPage_) + "_last");
        if (last) {
            lastViewLatched_ = false;
            resetLastNamedView_ = true;
            ShowRect(last->Value().GetRect());
        }
        return 1;
    }
    case SetE::ScrollBars:
        UpdateScrollBars();
        return 1;
    case SetE::StateSet:
        state_ |= value.AsInt();
        return 1;
    case SetE::StateClear:
        // Only the named bits are cleared; bits of the value that are clear stay clear.
        state_ &= ~value.AsInt();
        return 1;
    case SetE::WindowPageOrder: {
        AvalT* list = value.ToZsl();
        // A value with no script form is sent as a script null rather than a null pointer. The
        // current tab is set again afterwards because the whole list was replaced.
        pvs_call_script("ZSL", "api_tabbar_set_tabs",
                        {aval_dup_value(winInst_.get()), list ? list : aval_create_null()});
        SetCurrentTab();
        return 1;
    }
    case SetE::None:
        break;
    }
    return PVwinBaseC::Set(name, value, arg, aux);
}
