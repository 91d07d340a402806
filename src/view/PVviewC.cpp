// Views: construction, copying, coordinate mapping and the "Get" / "Set" properties.
#include "view/PVviewC.h"

#include "model/PVnameTableT.h"
#include "plotdev/GPlot.h"
#include "view/PVdrawBatch.h"
#include "view/PVviewDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <emmintrin.h>
#include <limits>

namespace {

// Clamps a 64-bit result into 32 bits, so a coordinate far off the page sticks at the limit
// instead of wrapping round to the opposite side.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The length between two coordinates; a rectangle wider than 32 bits reach saturates instead of wrapping.
int32_t span(int32_t from, int32_t to) {
    return saturate(std::llabs(int64_t(to) - int64_t(from)));
}

// Truncation toward zero, saturating outside the 64-bit range.
// The cast truncates toward zero as std::trunc does, without a library call per point drawn.
int64_t trunc64(double v) {
    // The bounds lie just inside the 64-bit limits, since casting a double beyond them is
    // undefined. NaN fails both comparisons and becomes 0 on the next line.
    if (v > -9.2e18 && v < 9.2e18) return static_cast<int64_t>(v);
    if (!(v == v)) return 0;
    return v < 0 ? int64_t(-9.2e18) : int64_t(9.2e18);
}

// The nearest integer, halves up: a page point left of or above the anchor maps as far from it as one
// right of or below it does (truncating v + 0.5 would pull it one unit toward the anchor).
int64_t round64(double v) {
    // Adds a half and takes the floor. For v = -2.7 the sum is -2.2, which truncates to -2; that
    // is above the sum, so the result steps down to -3. For v = -2.5 the sum is exactly -2 and
    // stays.
    const int64_t t = trunc64(v + 0.5);
    return static_cast<double>(t) > v + 0.5 ? t - 1 : t;
}

int32_t pageHeight() {
    return pvs_view_global_default("PageHeight", 0);
}

// A twentieth of the drawing resolution: the fallback of 1000 gives 50.
int32_t defaultMarkerSize() {
    return pvs_view_global_default("DrawResolution", 1000) / 20;
}

} // namespace

PVviewC::PVviewC() : viewId_(Uid()) {
    pvs_install_view_layer();
    InitDefaults();
}

// The extent anchor sits at the page height so that an inverted view flips y about it: with a
// height of 1000 and zoom 1, page point (10, 20) maps to (10, 980).
void PVviewC::InitDefaults() {
    foreground_ = background_ = pvs_view_global_default("WinFGColor", 0);
    lineWidth_ = pvs_view_global_default("LineWidth", 0);
    fill_ = -1;
    justification_ = 0;
    zoom_ = 1.0f;
    extentAnchor_ = {0, pageHeight()};
    portAnchor_ = {0, 0};
    defaultMarkerSize_ = defaultMarkerSize();
}

// The extent's size and the zoom decide the port's size; the right and bottom of the port passed
// in survive only when the zoom is 0. An extent 1000 wide at zoom 2 gives a port 500 wide. A
// non-zero anchorAtExtent maps from the extent's own top left corner instead of from the page
// height.
PVviewC::PVviewC(const PVrectT& extent, const PVrectT& port, double zoom, int anchorAtExtent)
    : viewId_(Uid()) {
    pvs_install_view_layer();
    InitDefaults();
    const int32_t height = pageHeight();
    extentAnchor_ = anchorAtExtent ? PVpointT{extent.left, extent.top} : PVpointT{0, height};
    zoom_ = static_cast<float>(zoom);
    yInverted_ = extent.top > extent.bottom ? 1 : 0;
    extent_ = extent;
    extentWidth_ = span(extent.left, extent.right);
    extentHeight_ = span(extent.top, extent.bottom);
    port_ = port;
    // Must come before the bottom is derived below, which is measured from this flipped top.
    if (yInverted_) port_.top = height - port.top;
    if (zoom_ != 0) {
        port_.right = port_.left + static_cast<int32_t>(trunc64(extentWidth_ / zoom_));
        port_.bottom = port_.top + static_cast<int32_t>(trunc64(extentHeight_ / zoom_));
    }
    fontSize_ = pvs_view_type_default(4, "FontSize", 0);
    background_ = storedBackground_;
}

// Composes two mappings, for a view shown inside another: the device, its resolutions and the y
// direction come from the outer view, the drawing attributes, page and port from the inner one.
// The result keeps the inner view's id.
PVviewC::PVviewC(const PVviewC& outer, const PVviewC& inner) : viewId_(inner.viewId_) {
    pixelSize_ = outer.pixelSize_;
    // The composed view shares the outer view's device holder, so the ownership bit is masked out;
    // otherwise destroying this view would detach the device that the outer one still uses.
    viewStatus_ = outer.viewStatus_ & ~OwnsDeviceHolderE;
    holder_ = outer.holder_;
    foreground_ = outer.foreground_;
    yInverted_ = outer.yInverted_;
    screenResolution_ = outer.screenResolution_;
    internalResolution_ = outer.internalResolution_;
    windowId_ = outer.windowId_;

    background_ = inner.background_;
    fill_ = inner.fill_;
    lineWidth_ = inner.lineWidth_;
    font_ = inner.font_;
    drawMode_ = inner.drawMode_;
    justification_ = inner.justification_;
    lineType_ = inner.lineType_;
    textAngle_ = inner.textAngle_;
    fontSize_ = inner.fontSize_;
    pageId_ = inner.pageId_;
    storedBackground_ = inner.storedBackground_;
    layerId_ = inner.layerId_;
    defaultMarkerSize_ = inner.defaultMarkerSize_;
    portAnchor_ = inner.portAnchor_;
    port_ = inner.port_;

    // Zooms multiply: an inner zoom of 2 within an outer zoom of 3 maps one page unit to 6.
    zoom_ = inner.zoom_ * outer.zoom_;
    // The inner extent is expressed in the outer view's port coordinates, so the outer mapping
    // carries it to the device's world.
    const PVrectT r = outer.PortRectToExtent(inner.extent_);
    extentWidth_ = span(r.left, r.right);
    extentHeight_ = span(r.top, r.bottom);
    // The anchor and the lengths above come from the unclipped rectangle. Taking them from the
    // clipped one would shift the picture whenever the inner view sticks out of the outer one;
    // only extent_ is cut.
    extentAnchor_ = {r.left, r.top};
    extent_ = outer.ClipToExtent(r);
    ClearDeviceClip();
}

// Makes a view of the same page on another device, such as a printer, by giving it a holder of its
// own and fitting the device's world to the mapped port rectangle. This view owns the holder and
// detaches it on destruction.
PVviewC::PVviewC(const PVviewC& source, GPlot* device, const PVrectT& port) : viewId_(Uid()) {
    CopyFields(source);
    pen_ = source.pen_;
    windowId_ = 0;
    // CopyFields has just overwritten the id with the source's, so a new one is drawn again.
    viewId_ = Uid();
    // A new holder rather than a change to the copied one, which the source still shares and would
    // otherwise be redirected to this device.
    holder_ = std::make_shared<PVdeviceRefT>();
    holder_->device = device;
    viewStatus_ |= OwnsDeviceHolderE;
    const PVrectT r = source.PortRectToExtent(port);
    int widthPx = 0, heightPx = 0;
    float xPpi = 0, yPpi = 0;
    gxwin_get_pixels_perinch(device, &widthPx, &heightPx, &xPpi, &yPpi);
    // Pixels divided by pixels per inch give the drawable size in inches.
    const PVrectT world = FitWorldToDevice(r, widthPx / double(xPpi), heightPx / double(yPpi));
    gplot_set_world(device, world.left, world.bottom, world.right, world.top);
    screenResolution_ = std::min(xPpi, yPpi);
    ClearDeviceClip();
}

// Keeps the left and top edges and moves the right and bottom ones outward until the rectangle has
// the paper's proportions. A rectangle 1000 wide with top 800 and bottom 0, on 10 by 10 inches,
// needs max(100, 80) = 100 units per inch, so right stays 1000 and bottom becomes -200. An empty
// rectangle or a paper without size returns the rectangle unchanged.
PVrectT PVviewC::FitWorldToDevice(const PVrectT& r, double widthInches, double heightInches) {
    const double w = std::abs(static_cast<double>(r.right) - r.left);
    const double h = std::abs(static_cast<double>(r.top) - r.bottom);
    if (!(widthInches > 0) || !(heightInches > 0) || w == 0 || h == 0) return r;
    // The same number of page units per inch across and down: the paper's other side gets room to spare.
    const double unitsPerInch = std::max(w / widthInches, h / heightInches);
    // The signs keep the rectangle's direction on each axis, so one that runs right to left or top
    // down is widened the same way round.
    const double sx = r.right >= r.left ? 1 : -1;
    const double sy = r.top >= r.bottom ? 1 : -1;
    PVrectT out = r;
    out.right = saturate(trunc64(r.left + sx * unitsPerInch * widthInches + 0.5 * sx));
    out.bottom = saturate(trunc64(r.top - sy * unitsPerInch * heightInches - 0.5 * sy));
    return out;
}

// The copy keeps the view id and shares the device holder, but gives up the ownership bit, so
// destroying it leaves the device attached for the source. CopyFields leaves out the marker size
// and window id, hence the two lines of their own.
PVviewC::PVviewC(const PVviewC& o) : PVbaseC(o), viewId_(o.viewId_) {
    CopyFields(o);
    defaultMarkerSize_ = o.defaultMarkerSize_;
    windowId_ = o.windowId_;
    viewStatus_ &= ~OwnsDeviceHolderE;
    ClearDeviceClip();
}

PVviewC& PVviewC::operator=(const PVviewC& o) {
    if (this == &o) return *this;
    CopyFields(o);
    ClearDeviceClip();
    return *this;
}

// Every field but the uid, the pen position, the default marker size and the window id.
void PVviewC::CopyFields(const PVviewC& o) {
    pageId_ = o.pageId_;
    storedBackground_ = o.storedBackground_;
    viewId_ = o.viewId_;
    holder_ = o.holder_;
    font_ = o.font_;
    textAngle_ = o.textAngle_;
    fontSize_ = o.fontSize_;
    justification_ = o.justification_;
    fill_ = o.fill_;
    lineWidth_ = o.lineWidth_;
    lineType_ = o.lineType_;
    foreground_ = o.foreground_;
    background_ = o.background_;
    drawMode_ = o.drawMode_;
    zoom_ = o.zoom_;
    port_ = o.port_;
    yInverted_ = o.yInverted_;
    extentWidth_ = o.extentWidth_;
    extentHeight_ = o.extentHeight_;
    extent_ = o.extent_;
    viewStatus_ = o.viewStatus_;
    layerId_ = o.layerId_;
    screenResolution_ = o.screenResolution_;
    internalResolution_ = o.internalResolution_;
    extentAnchor_ = o.extentAnchor_;
    portAnchor_ = o.portAnchor_;
    pixelSize_ = o.pixelSize_;
}

PVviewC::~PVviewC() {
    PVdrawBatchT& b = PVdrawBatchT::Instance();
    // The batch refers to its current view by pointer. Its queued primitives are flushed while
    // this view and its device are still there, and the pointer is cleared so that it does not
    // dangle.
    if (b.current == this) {
        FlushPrimitiveBatch();
        // What the flush could not draw (the device went away) must not land on the next view's device.
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
    }
    // Comes after the flush, which still needs the device. Views that merely share the holder skip
    // this.
    if ((viewStatus_ & OwnsDeviceHolderE) && holder_) holder_->Detach();
}

// Queued primitives were issued under the old clip, so they are flushed before it is lifted.
// Without a device nothing happens.
void PVviewC::ClearDeviceClip() {
    GPlot* dev = Device();
    if (!dev) return;
    FlushPrimitiveBatch();
    gplot_unset_clip_world(dev);
}

PVpointT PVviewC::PortToExtent(const PVpointT& p) const {
    return PortToExtentInline(p);
}

// Offset from the port anchor, times zoom, rounded, then added to the extent anchor. With port
// anchor (0, 0), extent anchor (0, 1000), zoom 2 and inverted y, point (100, 50) maps to (200,
// 900). The differences are taken in 64 bits so that far apart coordinates cannot overflow.
// PortToExtentMany must give the same results, so change both together.
inline PVpointT PVviewC::PortToExtentInline(const PVpointT& p) const {
    const float dx = static_cast<float>(static_cast<int64_t>(p.x) - portAnchor_.x) * zoom_;
    const int64_t x = round64(static_cast<double>(dx)) + extentAnchor_.x;
    const float fy = static_cast<float>(static_cast<int64_t>(p.y) - portAnchor_.y) * zoom_;
    const int64_t dy = round64(static_cast<double>(fy));
    const int64_t y = yInverted_ ? extentAnchor_.y - dy : extentAnchor_.y + dy;
    return {saturate(x), saturate(y)};
}

void PVviewC::PortToExtentMany(const PVpointT* points, GPointT* out, size_t count) const {
    // A point's x and y side by side in the vector unit, rounded at each step as PortToExtentInline
    // rounds: the difference is exact in a double, so it becomes a float as the 64-bit integer does; a
    // sum within 32 bits truncates there as in 64, and the anchor's sum is exact before it saturates.
    // Every cast on its own costs a polyline of thousands of points most of its mapping time.
    const __m128d port = _mm_set_pd(double(portAnchor_.y), double(portAnchor_.x));
    const __m128d extent = _mm_set_pd(double(extentAnchor_.y), double(extentAnchor_.x));
    // Lane 0 holds x and lane 1 holds y; only y changes sign in an inverted view.
    const __m128d sign = _mm_set_pd(yInverted_ ? -1.0 : 1.0, 1.0);
    const __m128 zoom = _mm_set1_ps(zoom_);
    const __m128d half = _mm_set1_pd(0.5), reach = _mm_set1_pd(2147483648.0), magnitude = _mm_set1_pd(-0.0);
    const __m128d low = _mm_set1_pd(-2147483648.0), high = _mm_set1_pd(2147483647.0);
    for (size_t i = 0; i < count; ++i) {
        // Loads one point as two adjacent 32-bit integers, so both point types must keep x
        // directly followed by y.
        const __m128d p = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(points + i)));
        const __m128d v = _mm_add_pd(_mm_cvtps_pd(_mm_mul_ps(_mm_cvtpd_ps(_mm_sub_pd(p, port)), zoom)), half);
        // Clearing the sign bit gives the absolute value. Unless both sums are below 2^31 the
        // 32-bit conversion further down would fail, so the point takes the scalar path; NaN
        // compares false and goes there too.
        if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(magnitude, v), reach)) != 3) [[unlikely]] {
            const PVpointT e = PortToExtentInline(points[i]);
            out[i] = {e.x, e.y};
            continue;
        }
        // Down to the integer below, as round64: the truncation of a negative sum is one above it.
        const __m128d cut = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
        // Subtracts 1 where truncation went up: -2.2 is cut to -2, which is greater, and becomes
        // -3.
        const __m128d below = _mm_sub_pd(cut, _mm_and_pd(_mm_cmpgt_pd(cut, v), _mm_set1_pd(1.0)));
        const __m128d t = _mm_mul_pd(below, sign);
        // Clamping to the 32-bit limits before the conversion does the work of saturate.
        const __m128d e = _mm_min_pd(_mm_max_pd(_mm_add_pd(extent, t), low), high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_cvttpd_epi32(e));
    }
}

// The inverse of PortToExtent, but truncating toward zero instead of rounding, so a round trip
// need not return the same point: at zoom 0.5 a port offset of 1 maps to 0.5, rounds to 1 and
// comes back as 2. A zero zoom yields infinities or NaN, which trunc64 turns into limits or 0.
PVpointT PVviewC::ExtentToPort(const PVpointT& e) const {
    const float fx = static_cast<float>(static_cast<int64_t>(e.x) - extentAnchor_.x) / zoom_;
    const int64_t dy = yInverted_ ? static_cast<int64_t>(extentAnchor_.y) - e.y
                                  : static_cast<int64_t>(e.y) - extentAnchor_.y;
    const float fy = static_cast<float>(dy) / zoom_;
    return {saturate(trunc64(fx) + portAnchor_.x), saturate(trunc64(fy) + portAnchor_.y)};
}

PVrectT PVviewC::PortRectToExtent(const PVrectT& r) const {
    return PVrectT::FromPoints(PortToExtent({r.left, r.top}), PortToExtent({r.right, r.bottom}));
}

PVrectT PVviewC::ExtentRectToPort(const PVrectT& r) const {
    return PVrectT::FromPoints(ExtentToPort({r.left, r.top}), ExtentToPort({r.right, r.bottom}));
}

// Scales a size, so neither the anchors nor the y direction take part. Length 3 at zoom 0.5 gives
// 1.5 and rounds to 2, while -3 gives -1, since a half is added whatever the sign.
int32_t PVviewC::PortLengthToExtent(int32_t length) const {
    return saturate(trunc64(static_cast<double>(static_cast<float>(length) * zoom_) + 0.5));
}

int32_t PVviewC::ExtentLengthToPort(int32_t length) const {
    return saturate(trunc64(static_cast<double>(static_cast<float>(length) / zoom_) + 0.5));
}

// Goes from page to world through the view and from world to pixels through the plot library.
// Without a device the point comes back unconverted, so the caller cannot tell the two cases apart
// by the result.
PVpointT PVviewC::PortToDevice(const PVpointT& p) const {
    GPlot* dev = Device();
    if (!dev) return p;
    const PVpointT e = PortToExtent(p);
    const GPointT d = gplot_world_to_device(dev, {e.x, e.y});
    return {d.x, d.y};
}

PVpointT PVviewC::DeviceToPort(const PVpointT& p) const {
    GPlot* dev = Device();
    if (!dev) return p;
    const GPointT w = gplot_device_to_world(dev, {p.x, p.y});
    return ExtentToPort({w.x, w.y});
}

PVrectT PVviewC::PortRectToDevice(const PVrectT& r) const {
    return PVrectT::FromPoints(PortToDevice({r.left, r.top}), PortToDevice({r.right, r.bottom}));
}

PVrectT PVviewC::DeviceRectToPort(const PVrectT& r) const {
    return PVrectT::FromPoints(DeviceToPort({r.left, r.top}), DeviceToPort({r.right, r.bottom}));
}

// True as soon as the rectangle overlaps or touches the visible world; it need not lie wholly
// inside. Devices other than a screen accept every rectangle, and a view without a device accepts
// none.
bool PVviewC::RectFitsDevice(const PVrectT& r) const {
    GPlot* dev = Device();
    if (!dev) return false;
    if (gplot_get_kind(dev) != GPLOT_SCREEN) return true;
    const PVrectT e = PortRectToExtent(r);
    int32_t x0, y0, x1, y1;
    gplot_get_world(dev, &x0, &y0, &x1, &y1);
    return !(e.left > x1 || e.right < x0 || e.top < y0 || e.bottom > y1);
}

// Multiplies the zoom and resizes the port about its centre while the extent stays put. With an
// extent 1000 wide and a port from 0 to 1000, going from zoom 1 to 2 gives w = 500 and a port from
// 250 to 750.
void PVviewC::ScaleZoom(float factor) {
    // Primitives already queued go out before the mapping changes.
    FlushPrimitiveBatch();
    const float zoom = zoom_ * factor;
    if (zoom == 0 || !std::isfinite(zoom))
        return; // a zero or endless zoom would divide by zero below and in every transform
    zoom_ = zoom;
    const int32_t w = static_cast<int32_t>(trunc64(extentWidth_ / zoom_));
    port_.left = port_.left + (port_.right - port_.left) / 2 - w / 2;
    port_.right = port_.left + w;
    const int32_t h = static_cast<int32_t>(trunc64(extentHeight_ / zoom_));
    port_.top = port_.top + (port_.bottom - port_.top) / 2 - h / 2;
    port_.bottom = port_.top + h;
    if (GPlot* dev = Device()) gplot_unset_clip_world(dev);
}

// Expresses the wanted zoom as a factor so that ScaleZoom keeps the port centred. A zoom that is
// already 0 has no such factor and stays as it is; asking for 0 is turned down in ScaleZoom.
void PVviewC::SetZoom(float zoom) {
    FlushPrimitiveBatch();
    if (zoom_ != 0) ScaleZoom(zoom / zoom_);
}

bool PVviewC::HasDrawableDevice() const {
    GPlot* dev = Device();
    return dev && gplot_is_ready(dev);
}

// Intersects in a y-down frame: a rectangle whose top exceeds its bottom is mirrored about the
// extent anchor first, and the result is mirrored back when the view's extent was. With the anchor
// at 1000, a top of 1000 and bottom of 0 become 0 and 1000.
PVrectT PVviewC::ClipToExtent(const PVrectT& r) const {
    const int32_t k = extentAnchor_.y;
    auto flip = [k](PVrectT& x) {
        x.top = PVsatSub(k, x.top);
        x.bottom = PVsatSub(k, x.bottom);
    };
    PVrectT a = extent_;
    PVrectT b = r;
    const bool aInverted = a.bottom < a.top;
    if (aInverted) flip(a);
    if (b.bottom < b.top) flip(b);
    PVrectT out = a.Intersection(b);
    if (aInverted) flip(out);
    return out;
}

// The names of "Get" and "Set"; a null reader or writer means the name is not answered that way.
struct PVviewC::PropRowT {
    const char* name;
    int (*get)(const PVviewC&, PVvalT&);
    int (*set)(PVviewC&, const PVvalT&);
};

// Each entry returns 1 for a handled name. Setting Extent or Port runs the full setter, which
// recomputes zoom or port, while the anchors are merely stored. Zoom can only be read here, and
// ViewStatus adds bits to those already set.
const std::vector<PVviewC::PropRowT>& PVviewC::PropRows() {
    using V = PVvalT;
    static const std::vector<PropRowT> rows = {
        {"Extent", [](const PVviewC& v, V& o) { return o.SetRect(v.extent_), 1; },
         [](PVviewC& v, const V& x) { return v.SetExtentRect(x.GetRect()), 1; }},
        {"ExtentXformAnchor", nullptr,
         [](PVviewC& v, const V& x) { return v.extentAnchor_ = x.GetPoint(), 1; }},
        {"InternalResolution", [](const PVviewC& v, V& o) { return o.SetInt(v.internalResolution_), 1; },
         [](PVviewC& v, const V& x) { return v.internalResolution_ = x.AsInt(), 1; }},
        {"LayerId", [](const PVviewC& v, V& o) { return o.SetInt(v.layerId_), 1; }, nullptr},
        {"PageId", [](const PVviewC& v, V& o) { return o.SetInt(v.pageId_), 1; },
         [](PVviewC& v, const V& x) { return v.pageId_ = x.AsInt(), 1; }},
        {"PixelSize", [](const PVviewC& v, V& o) { return o.SetInt(v.pixelSize_), 1; },
         [](PVviewC& v, const V& x) { return v.pixelSize_ = x.AsInt(), 1; }},
        {"Port", [](const PVviewC& v, V& o) { return o.SetRect(v.port_), 1; },
         [](PVviewC& v, const V& x) { return v.SetPortRect(x.GetRect()), 1; }},
        {"PortXformAnchor", nullptr, [](PVviewC& v, const V& x) { return v.portAnchor_ = x.GetPoint(), 1; }},
        {"ScreenResolution", [](const PVviewC& v, V& o) { return o.SetReal(v.screenResolution_), 1; },
         [](PVviewC& v, const V& x) { return v.screenResolution_ = static_cast<float>(x.AsReal()), 1; }},
        {"Zoom", [](const PVviewC& v, V& o) { return o.SetReal(v.zoom_), 1; }, nullptr},
        {"ViewStatus", nullptr, [](PVviewC& v, const V& x) { return v.viewStatus_ |= x.AsInt(), 1; }},
        {"ClearViewStatus", nullptr,
         [](PVviewC& v, const V& x) {
             const int32_t bits = x.AsInt();
             if (v.viewStatus_ & bits) v.viewStatus_ ^= bits;
             return 1;
         }},
    };
    return rows;
}

namespace {

// The rows that answer Get (reading) or Set (writing), found by name: a view owner sets its views' extent,
// port and anchors on every change, and a walk over the rows compared the name with each one before.
template <class RowT> PVnameTableT<const RowT*> rowTable(const std::vector<RowT>& rows, bool reading) {
    // The table keeps pointers to the rows, so they must outlive it; the static vector in PropRows
    // does.
    std::vector<std::pair<std::string_view, const RowT*>> named;
    for (const RowT& row : rows)
        if (reading ? row.get != nullptr : row.set != nullptr) named.emplace_back(row.name, &row);
    return PVnameTableT<const RowT*>(named);
}

} // namespace

// The lookup table is built on the first call. An unknown or write-only name returns 0 and leaves
// out untouched.
int PVviewC::Get(const StringC& name, PVvalT& out, const PVvalT&) {
    static const PVnameTableT<const PropRowT*> readers = rowTable(PropRows(), true);
    const PropRowT* row = readers.Find(name, nullptr);
    return row ? row->get(*this, out) : 0;
}

int PVviewC::Set(const StringC& name, const PVvalT& value, const PVvalT&, PVvalT*) {
    static const PVnameTableT<const PropRowT*> writers = rowTable(PropRows(), false);
    const PropRowT* row = writers.Find(name, nullptr);
    return row ? row->set(*this, value) : 0;
}

// Takes the smaller of the two ratios so that the whole port fits the extent: an extent of 1000 by
// 800 and a port of 500 by 200 give 2 and 4, so the zoom is 2. An extent without area resets the
// zoom to 1.
void PVviewC::SetPortRect(const PVrectT& r) {
    port_ = r;
    if (extentWidth_ == 0 || extentHeight_ == 0) {
        zoom_ = 1.0f;
        return;
    }
    const int32_t w = saturate(int64_t(r.right) - r.left);
    const int32_t h = saturate(int64_t(r.bottom) - r.top);
    if (w == 0 || h == 0) return; // an empty Port keeps the Zoom rather than dividing by zero
    zoom_ = std::min(static_cast<float>(extentWidth_) / static_cast<float>(w),
                     static_cast<float>(extentHeight_) / static_cast<float>(h));
}

// Either the zoom or the port gives way. With ZoomFollowsExtentE the port stays: 500 wide in an
// extent of 1000 makes zoom 2. Otherwise the zoom stays and the port's right and bottom are
// recomputed. The extent anchor is not moved, so a caller that needs it elsewhere sets
// ExtentXformAnchor as well.
void PVviewC::SetExtentRect(const PVrectT& r) {
    extent_ = r;
    yInverted_ = r.bottom < r.top ? 1 : 0;
    extentHeight_ = span(r.top, r.bottom);
    extentWidth_ = span(r.left, r.right);
    if (viewStatus_ & ZoomFollowsExtentE) {
        const int32_t w = port_.right - port_.left;
        if (w != 0) zoom_ = static_cast<float>(extentWidth_) / static_cast<float>(w);
        return;
    }
    if (zoom_ != 0) {
        port_.right = port_.left + static_cast<int32_t>(trunc64(extentWidth_ / zoom_));
        port_.bottom = port_.top + static_cast<int32_t>(trunc64(extentHeight_ / zoom_));
    }
    ClearDeviceClip();
}

// The caller owns the new views and can release them with pv_delete_view_list. Entries must not be
// null, as each is dereferenced. The copies keep their sources' ids and device holders.
std::vector<PVviewC*> pv_copy_view_list(const std::vector<PVviewC*>& views) {
    std::vector<PVviewC*> out;
    out.reserve(views.size());
    for (const PVviewC* v : views)
        out.push_back(new PVviewC(*v));
    return out;
}

// Empties the list too, so the caller is not left with pointers to deleted views.
void pv_delete_view_list(std::vector<PVviewC*>& views) {
    for (PVviewC* v : views)
        delete v;
    views.clear();
}
