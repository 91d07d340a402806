// The window's view geometry: the world rectangle around the page, showing a rectangle with the
// window's aspect, zooming about the view's centre, scrolling and the per-page view memory.
#include "model/PVrectT.h"
#include "plotdev/GPlot.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_first_page_view.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kSmallestNormal = 1.1754944e-37;
// The range reaches one unit further on the negative side: -kViewCoordinateLimit - 1 is still
// accepted, +kViewCoordinateLimit + 1 is not.
constexpr int32_t kLowest = -kViewCoordinateLimit - 1;
constexpr int32_t kHighest = kViewCoordinateLimit;
// While "SysOperation" has this value, RecordViewChange remembers nothing.
constexpr int32_t kFileOpenOperation = 6;
// View changes up to this many units count as the same view.
constexpr int32_t kViewTolerance = 10;
constexpr int32_t kDragMove = 4;

int32_t pageWidth() {
    return PVbaseC::GlobalDefault("PageWidth").AsInt();
}
// The pivot between the two y axes: page y runs down, graph y runs up, and pageHeight() - y
// converts in either direction.
int32_t pageHeight() {
    return PVbaseC::GlobalDefault("PageHeight").AsInt();
}

} // namespace

// One rectangle shared by all windows, created on first use and handed out by reference so that it
// can be overwritten.
PVrectT& PVwinC::InitialView() {
    static PVrectT view;
    return view;
}

// Page 3 gives "PageViewRect_3", the stored view itself; "_save", "_last" and kFirstViewSuffix are
// appended to it for the companion entries.
StringC PVwinC::PageViewName(int32_t pageId) {
    return StringC(("PageViewRect_" + std::to_string(pageId)).c_str());
}

// The size in pixels. Both values are zeroed first, so a call that fills in nothing reads as
// failure and callers can divide by them after a true result.
bool PVwinC::DeviceSize(int& w, int& h) const {
    w = h = 0;
    gxwin_get_pixels_perinch(deviceRef_->Live(), &w, &h, nullptr, nullptr);
    return w > 0 && h > 0;
}

// Fills out with x1, y1, x2, y2 in graph coordinates, so out[3] is the upper edge. Use the numbers
// only after a true result.
bool PVwinC::ReadViewRect(int32_t out[4]) const {
    AvalPtrT view = pvs_call_script("ZSL", "api_get_graph_db_view_rect", {aval_dup_value(graph_.get())});
    return pvs_script_ints(view.get(), 4, out);
}

// The y edges swap roles in the flip: with a page height of 11000, a graph view of (0, 1000, 8500,
// 9000) becomes top 2000, left 0, bottom 10000, right 8500.
PVrectT PVwinC::PageViewRect() const {
    int32_t v[4] = {0, 0, 0, 0};
    ReadViewRect(v);
    return PVrectT::Init(pageHeight() - v[3], v[0], pageHeight() - v[1], v[2]);
}

// Takes graph coordinates with y1 as the lower edge; callers holding a page rectangle must flip it
// first.
void PVwinC::SendViewRect(const char* vocabulary, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    pvs_call_script(vocabulary, "api_set_graph_db_view_rect",
                    {aval_dup_value(graph_.get()), aval_copy_integer(x1), aval_copy_integer(y1),
                     aval_copy_integer(x2), aval_copy_integer(y2)});
}

// The same world goes out twice: "Extent" keeps graph y, with the top as the larger number, while
// "Port" holds it flipped into page coordinates.
void PVwinC::SetExtentAndPort(const int32_t w[4]) {
    const int32_t height = pageHeight();
    viewOwner_->Set("Extent", PVvalT::InitRect(PVrectT::Init(w[3], w[0], w[1], w[2])), PVvalT::InitInt(1));
    viewOwner_->Set("Port", PVvalT::InitRect(PVrectT::Init(height - w[3], w[0], height - w[1], w[2])),
                    PVvalT::InitInt(1));
}

// The world is the union of r, the page, the view now showing and the current page's "Bbox". It is
// rebuilt on each call and not added to the previous world, so it can also shrink.
void PVwinC::UpdateWorldRect(const PVrectT& r) {
    // Wide arithmetic, the result kept in the range the view mapping takes: a shape at the 32-bit
    // limits must not wrap the world around.
    const int64_t height = pageHeight();
    // From here top and bottom are graph values, top being the larger. With a page height of
    // 11000, r.top -500 and r.bottom 12000 give top 11500 and bottom -1000.
    int64_t left = std::min(r.left, 0), right = std::max(r.right, pageWidth());
    int64_t top = height - std::min<int64_t>(r.top, 0), bottom = height - std::max<int64_t>(r.bottom, height);
    int32_t v[4];
    // The visible part is joined in, so that a new world does not cut off what the user is looking
    // at.
    if (ReadViewRect(v)) {
        left = std::min<int64_t>(left, v[0]);
        right = std::max<int64_t>(right, v[2]);
        top = std::max<int64_t>(top, v[3]);
        bottom = std::min<int64_t>(bottom, v[1]);
    }
    PVpageOwnerC* owner = viewOwner_->PageOwner();
    if (PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr) {
        PVvalT box;
        if (page->Get("Bbox", box)) {
            const PVrectT b = box.GetRect();
            left = std::min<int64_t>(left, b.left);
            right = std::max<int64_t>(right, b.right);
            bottom = std::min(bottom, height - b.bottom);
            top = std::max(top, height - b.top);
        }
    }
    const auto inRange = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, kLowest, kHighest)); };
    const PVrectT result = PVrectT::Init(inRange(top), inRange(left), inRange(bottom), inRange(right));
    // The clamped values are copied back into the wide variables, so the margin below is added to
    // in-range numbers in 64 bits before PVsaturate narrows the sum.
    left = result.left, right = result.right, top = result.top, bottom = result.bottom;
    // The comparison uses the rectangle without its margin. Until the window has been drawn, the
    // world is sent even when it is unchanged.
    if (drawn_ != 0 && result.top == worldRect_.top && result.left == worldRect_.left &&
        result.bottom == worldRect_.bottom && result.right == worldRect_.right)
        return;
    worldRect_ = result;
    // Three inches of margin on each side, 3000 units at the default drawing resolution.
    const int32_t m = 3 * drawResolution_;
    for (const char* word : {"api_set_graph_db_world_rect", "api_justify_graph_db_world_rect"})
        pvs_call_script("ZSL", word,
                        {aval_dup_value(graph_.get()), aval_copy_integer(PVsaturate(left - m)),
                         aval_copy_integer(PVsaturate(bottom - m)), aval_copy_integer(PVsaturate(right + m)),
                         aval_copy_integer(PVsaturate(top + m))});
    // The world is read back because the justify step may have changed it; "Extent" and "Port"
    // follow the answer, not the request.
    int32_t w[4];
    AvalPtrT world =
        pvs_call_script("PVS_ZSL", "api_get_graph_db_world_rect", {aval_dup_value(graph_.get())});
    if (pvs_script_ints(world.get(), 4, w)) SetExtentAndPort(w);
    UpdateScrollBars();
}

// Takes a page rectangle with its edges in either order, pads it to the window's shape, sends it
// and derives the zoom from the result. When the device has no size yet, only the world is
// updated.
void PVwinC::ShowRect(PVrectT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    // Kept in the range the view mapping takes, so that the arithmetic below cannot overflow.
    const auto inRange = [](double x) {
        // Clamped while still a double, since converting an out-of-range double to int32_t is
        // undefined.
        return int32_t(std::clamp(std::floor(x), double(kLowest), double(kHighest)));
    };
    r = PVrectT::Init(inRange(r.top), inRange(r.left), inRange(r.bottom), inRange(r.right));
    // A width of 0 at x = 100 becomes 99 to 101. This keeps the divisions by e and f below away
    // from zero.
    if (r.right - r.left < 2) ++r.right, --r.left;
    if (r.bottom - r.top < 2) ++r.bottom, --r.top;
    const PVrectT given = r;
    UpdateWorldRect(r);
    int w = 0, h = 0;
    if (!DeviceSize(w, h) || w <= 0 || h <= 0) return;
    const double d = double(w) / h, e = r.right - r.left, f = r.bottom - r.top;
    // A rectangle that has the window's shape to within a unit (a view saved from this window) is shown
    // as it is: a unit of padding is rounding, not shape.
    if (d > e / f) {
        // The window is wider than the rectangle, so the sides grow. In an 800 by 400 window (d =
        // 2) a 1000 by 1000 rectangle gets g = 500 on each side and becomes 2000 by 1000.
        const double g = std::floor((d / (e / f) - 1) * e * 0.5 + 0.5);
        if (g > 1) r.left = inRange(r.left - g), r.right = inRange(r.right + g);
    } else {
        // The window is taller in proportion, so top and bottom grow. With d = 2, a rectangle 1000
        // wide and 200 high gets g = 150 and becomes 500 high.
        const double g = std::floor((e / f / d - 1) * f * 0.5 + 0.5);
        if (g > 1) r.top = inRange(r.top - g), r.bottom = inRange(r.bottom + g);
    }
    const int32_t height = pageHeight();
    SendViewRect("PVS_ZSL", r.left, height - r.bottom, r.right, height - r.top);
    if (GPlot* device = deviceRef_->Live())
        gplot_set_world(device, r.left, height - r.bottom, r.right, height - r.top);
    // Screen inches times units per inch, over the units shown: 960 pixels at 96 per inch are 10
    // inches, so showing 5000 units at resolution 1000 gives a zoom of 2.
    zoom_ = w / double(screenResolution_) * drawResolution_ / std::abs(r.right - r.left);
    viewOwner_->Set("PixelSize",
                    PVvalT::InitInt(int32_t(drawResolution_ / double(screenResolution_) / zoom_)));
    // The first call still joined in the old view. Now that the new one has been sent, the world
    // is computed again without it.
    UpdateWorldRect(given);
}

// hw and hh are half the new view's size in graph units. All refusals come before the first
// assignment, so a false result leaves zoom and view as they were.
bool PVwinC::ApplyZoom(double newZoom, int32_t hw, int32_t hh, const PVpointT* centre) {
    int32_t v[4];
    if (!ReadViewRect(v)) return false;
    const int32_t cx = centre ? centre->x : (v[0] + v[2]) / 2, cy = centre ? centre->y : (v[1] + v[3]) / 2;
    // Wide arithmetic: a huge factor must be refused, not wrap around.
    const int64_t x1 = int64_t(cx) - hw, x2 = int64_t(cx) + hw, y1 = int64_t(cy) - hh, y2 = int64_t(cy) + hh;
    // In 64 bits this fails only for a negative half size.
    if (!(x1 <= cx && cx <= x2 && y1 <= cy && cy <= y2)) return false;
    if (x1 < kLowest || y1 < kLowest || x2 > kHighest || y2 > kHighest) return false;
    // Half sizes of 4 or less are refused, so the smallest view is 10 units across.
    if (std::llabs(2 * int64_t(hw)) <= 9 || std::llabs(2 * int64_t(hh)) <= 9) return false;
    zoom_ = newZoom;
    viewOwner_->Set("PixelSize",
                    PVvalT::InitInt(int32_t(drawResolution_ / double(screenResolution_) / zoom_)));
    const int32_t height = pageHeight();
    // While this is raised SyncViewToDevice returns at once, so a resize notice caused by these
    // calls cannot overwrite the zoom being set. The world goes first so that it already contains
    // the view.
    settingView_ = true;
    UpdateWorldRect(PVrectT::Init(height - int32_t(y2), int32_t(x1), height - int32_t(y1), int32_t(x2)));
    SendViewRect("ZSL", int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2));
    settingView_ = false;
    return true;
}

bool PVwinC::ZoomBy(double x) {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // products.
    if (!(x * zoom_ > kSmallestNormal)) return false;
    int32_t v[4];
    if (!ReadViewRect(v)) return false;
    const int32_t cx = (v[0] + v[2]) / 2, cy = (v[1] + v[3]) / 2;
    // The half sizes shrink by the factor: a view from 0 to 8000 zoomed by 2 keeps its centre
    // 4000, gets hw = 2000 and shows 2000 to 6000.
    const double hw = (cx - v[0]) / x, hh = (v[3] - cy) / x;
    if (std::abs(hw) > kHighest || std::abs(hh) > kHighest) return false;
    return ApplyZoom(x * zoom_, int32_t(hw), int32_t(hh));
}

// The inverse of ShowRect's zoom formula: 960 pixels at 96 per inch, resolution 1000 and z = 2
// give hw = 2500, a view 5000 wide. hw and hh are written only on success.
bool PVwinC::HalfSizesAt(double z, int32_t& hw, int32_t& hh) const {
    if (!(z > kSmallestNormal)) return false;
    int w = 0, h = 0;
    if (!DeviceSize(w, h)) return false;
    const double x = drawResolution_ * double(w) / (z * screenResolution_ * 2);
    const double y = drawResolution_ * double(h) / (z * screenResolution_ * 2);
    if (x > kHighest || y > kHighest || int32_t(x) <= 0 || int32_t(y) <= 0) return false;
    hw = int32_t(x), hh = int32_t(y);
    return true;
}

bool PVwinC::SetZoom(double z) {
    int32_t hw = 0, hh = 0;
    return HalfSizesAt(z, hw, hh) && ApplyZoom(z, hw, hh);
}

// Same view size as SetZoom, but a different centre. Without a current page or a rectangle for its
// contents, it zooms about the view's centre.
bool PVwinC::SetZoomAboutContents(double z) {
    int32_t hw = 0, hh = 0;
    if (!HalfSizesAt(z, hw, hh)) return false;
    PVpageOwnerC* owner = viewOwner_ ? viewOwner_->PageOwner() : nullptr;
    PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr;
    PVvalT box;
    if (!page || !page->Get("ZoomAllPageBbox", box) || box.Type() != PVrectE) return ApplyZoom(z, hw, hh);
    // A tenth of an inch of the page beside the contents' edge stays in sight.
    const PVpointT at =
        pvs_actual_size_centre(PageViewRect(), box.GetRect(), 2 * hw, 2 * hh, drawResolution_ / 10);
    // The centre was computed in page coordinates, while ApplyZoom expects graph coordinates.
    const PVpointT centre = PVpointT::Init(at.x, pageHeight() - at.y);
    return ApplyZoom(z, hw, hh, &centre);
}

void PVwinC::UpdateScrollBars() {
    pvs_call_script("PVS_ZSL", "pvs_set_scroll", {aval_dup_value(graph_.get())});
    if (PVsysC* root = PVsysC::Root()) root->RefreshWindowContext(this, 1);
}

// Works in the opposite direction to ShowRect: the device's world is the source, and the view, its
// history and "PixelSize" follow it.
void PVwinC::SyncViewToDevice() {
    if (settingView_ || !viewOwner_) return;
    // Must run before the world is read below, so that a refitted first view is what gets
    // recorded.
    RefitFirstView();
    GPlot* device = deviceRef_->Live();
    int w = 0, h = 0;
    int32_t x1, y1, x2, y2;
    if (!device || !DeviceSize(w, h) || gplot_get_world(device, &x1, &y1, &x2, &y2) != 0) return;
    // A resized device keeps its world and stretches it over the new pixels, so a circle on the page
    // would show as an oval: the world's height follows the device's shape, its width (the zoom), left
    // and top edges kept.
    const int64_t height = std::llround(double(int64_t(x2) - x1) * h / w);
    // A world of 8000 by 6000 on 800 by 400 pixels needs a height of 4000, so y1 rises to y2 -
    // 4000. A difference of one unit is left alone as rounding.
    if (std::llabs(int64_t(y2) - y1 - height) > 1 && height > 0 && int64_t(y2) - height >= kLowest) {
        y1 = int32_t(int64_t(y2) - height);
        gplot_set_world(device, x1, y1, x2, y2);
    }
    SendViewRect("PVS_ZSL", x1, y1, x2, y2);
    const int32_t page = pageHeight();
    RecordViewChange(PVrectT::Init(page - y2, x1, page - y1, x2));
    viewOwner_->Set("PixelSize", PVvalT::InitInt(std::abs(x2 - x1) / w));
}

// "_save" holds the latest view, "_last" the one to go back to. Starting at A, zooming to B leaves
// last = A; scrolling to C and then D leaves last = C; zooming to E then leaves last = D.
void PVwinC::RecordViewChange(const PVrectT& r) {
    if (GlobalDefault("SysOperation").AsInt() == kFileOpenOperation) return;
    if (r.right == r.left || r.bottom == r.top) return;
    const StringC name = PageViewName(currentPage_);
    const PVpropValC* saved = EnsureProps().FindProp(name + "_save");
    if (!saved) {
        SetRectProperty(name + "_save", r, true);
        SetRectProperty(name + "_last", r, true);
        lastViewLatched_ = resetLastNamedView_ = false;
        return;
    }
    // Copied by value, because "_save" is overwritten before p is stored as "_last".
    const PVrectT p = saved->Value().GetRect();
    const auto differs = [](int32_t a, int32_t b) { return std::abs(a - b) > kViewTolerance; };
    // A changed size means a zoom. Differences up to kViewTolerance are not stored, so small
    // drifts are measured from the last recorded view and count once their sum exceeds 10.
    if (differs(r.right - r.left, p.right - p.left) || differs(r.bottom - r.top, p.bottom - p.top)) {
        SetRectProperty(name + "_save", r, true);
        SetRectProperty(name + "_last", p, true);
        lastViewLatched_ = resetLastNamedView_ = false;
    } else if (differs(r.top, p.top) || differs(r.left, p.left)) {
        // The size is unchanged here, so this is a scroll. Only the first scroll of a run moves
        // "_last"; the latch then holds it until a zoom or a page change.
        if (resetLastNamedView_) {
            SetRectProperty(name + "_save", r, true);
            SetRectProperty(name + "_last", p, true);
            resetLastNamedView_ = false;
        } else if (lastViewLatched_) {
            SetRectProperty(name + "_save", r, true);
        } else {
            SetRectProperty(name + "_save", r, true);
            SetRectProperty(name + "_last", r, true);
            lastViewLatched_ = true;
        }
    }
}

int PVwinC::AutoScroll(const MouseInC& e) {
    if (e.eventType != kDragMove || !viewOwner_) return 0;
    PVvalT pixel;
    viewOwner_->Get("PixelSize", pixel);
    // The border is configured in pixels and converted to graph units: 10 pixels at a "PixelSize"
    // of 10 make a band of 100 units.
    const int32_t b = PVsaturate(int64_t(GlobalDefault("ScrollBorderWidth").AsInt()) * pixel.AsInt());
    int32_t v[4];
    if (!ReadViewRect(v)) return 0;
    const auto scroll = [this](bool vertical, int step) {
        pvs_call_script("ZSL", "api_scroll_graph_view",
                        {aval_dup_value(graph_.get()), aval_copy_boolean(vertical), aval_copy_integer(0),
                         aval_copy_integer(step), aval_copy_integer(0)});
    };
    int scrolled = 0;
    // The distance is absolute, so the band lies on both sides of the edge. The axes are tested
    // separately, and a drag in a corner scrolls both ways.
    if (std::abs(e.x - v[0]) < b)
        scroll(false, -1), scrolled = 1;
    else if (std::abs(e.x - v[2]) < b)
        scroll(false, 1), scrolled = 1;
    if (std::abs(e.y - v[1]) < b)
        scroll(true, 1), scrolled = 1;
    else if (std::abs(e.y - v[3]) < b)
        scroll(true, -1), scrolled = 1;
    return scrolled;
}

void PVwinC::SetRectProperty(const StringC& name, const PVrectT& r, bool excluded) {
    PVpropsC& props = EnsureProps();
    // The excluded flag counts only when the entry is created; an existing entry just gets a new
    // value.
    if (props.FindProp(name))
        props.Set(name, PVvalT::InitRect(r));
    else
        props.AddProp(name, PVvalT::InitRect(r), excluded ? 2 : 0);
}

// Page id 0 stands for no page. The entry written here is the one RestorePageViewRect shows again.
bool PVwinC::SavePageViewRect(int32_t pageId) {
    if (pageId == 0) return false;
    SetRectProperty(PageViewName(pageId), PageViewRect(), false);
    return true;
}

// Copies the stored entry, not the live view, so SavePageViewRect has to run first for the current
// view to count. "_save" then matches what a return to the page will show, and the first scroll
// afterwards sets "_last" anew.
void PVwinC::LeavePage(int32_t pageId) {
    const PVpropValC* entry = EnsureProps().FindProp(PageViewName(pageId));
    lastViewLatched_ = false;
    if (entry) SetRectProperty(PageViewName(pageId) + "_save", entry->Value().GetRect(), true);
}

bool PVwinC::RestorePageViewRect(int32_t pageId) {
    if (pageId == 0) return false;
    const StringC name = PageViewName(pageId);
    if (!EnsureProps().FindProp(name)) {
        // Only the size of the initial view is used, moved to the page's top left corner. Its y
        // runs up, so the height is top - bottom: 11000 - 3000 gives 8000.
        const PVrectT& v = InitialView();
        const PVrectT first = PVrectT::Init(0, 0, v.top - v.bottom, v.right - v.left);
        SetRectProperty(name, first, false);
        // Fitted to the page's contents at the page's first draw, when its objects are there.
        SetRectProperty(name + kFirstViewSuffix, first, true);
    }
    ShowRect(EnsureProps().FindProp(name)->Value().GetRect());
    return true;
}
