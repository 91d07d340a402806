// One view of one page on one plot device: the part of the page shown (Port, page units), where it is
// shown (Extent, device world units), the scale between them (Zoom), and the current drawing attributes.
// Every drawing of the program goes through a view; see PVdrawBatch.h for the batching of primitives.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVrectT.h"
#include "sys/StringC.h"
#include "view/PVdeviceRefT.h"

#include <cstdint>
#include <memory>
#include <vector>

class GFontTable;
class GPlot;
struct GPlotLayerT;
struct GPixelRunT;
struct GPointT;
class QPixmap;

// The view's font: its name and the device font record it draws with.
struct PVviewFontT {
    StringC name;
    const GFontTable* table = nullptr;
};

class PVviewC : public PVbaseC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVviewC>() ? this : PVbaseC::AsKind(key);
    }
    enum ViewStatusE : int32_t {
        ZoomFollowsExtentE = 2,
        HighliteNoXorE = 4,
        OwnsDeviceHolderE = 8,
    };

    PVviewC();
    // The view a view owner builds: Port from the page rectangle and the Extent's size at `zoom`; the
    // extent anchor is the Extent's top-left corner when `anchorAtExtent` is non-zero.
    PVviewC(const PVrectT& extent, const PVrectT& port, double zoom, int anchorAtExtent);
    // An inner page's view seen through an outer (container) view.
    PVviewC(const PVviewC& outer, const PVviewC& inner);
    // A view of `port` (page units) of the source view on another device (printing, export).
    // The device's world keeps the page's proportions: the port fills the device across or down, from its
    // top-left corner, and the other direction shows more of the page.
    PVviewC(const PVviewC& source, GPlot* device, const PVrectT& port);
    // `r` (extent units, top-left anchored) grown across or down to the proportions of a device of that
    // size in inches; `r` unchanged for an empty rectangle or device.
    static PVrectT FitWorldToDevice(const PVrectT& r, double widthInches, double heightInches);
    PVviewC(const PVviewC& o);
    PVviewC& operator=(const PVviewC& o);
    ~PVviewC() override;

    // Views with equal view ids are the same view.
    bool operator==(const PVviewC& o) const { return viewId_ == o.viewId_; }
    bool operator!=(const PVviewC& o) const { return viewId_ != o.viewId_; }

    int32_t ViewId() const { return viewId_; }

    // Coordinate transforms.
    PVpointT PortToExtent(const PVpointT& p) const;
    // PortToExtent of `count` points into device points, in one call for a polyline's thousands.
    void PortToExtentMany(const PVpointT* points, GPointT* out, size_t count) const;
    // The same, in parts side by side for a dense curve's millions.
    void PortToExtentInParts(const PVpointT* points, GPointT* out, size_t count) const;
    PVpointT ExtentToPort(const PVpointT& e) const;
    PVrectT PortRectToExtent(const PVrectT& r) const;
    PVrectT ExtentRectToPort(const PVrectT& r) const;
    int32_t PortLengthToExtent(int32_t length) const;
    int32_t ExtentLengthToPort(int32_t length) const;
    PVpointT PortToDevice(const PVpointT& p) const;
    PVpointT DeviceToPort(const PVpointT& p) const;
    PVrectT PortRectToDevice(const PVrectT& r) const;
    PVrectT DeviceRectToPort(const PVrectT& r) const;
    bool RectFitsDevice(const PVrectT& r) const;
    void ScaleZoom(float factor);
    void SetZoom(float zoom);

    int32_t GetPixelSize() const { return pixelSize_ < 100 ? pixelSize_ : 100; }
    int32_t GetLayerId() const { return layerId_; }
    void SetLayerId(int32_t id) { layerId_ = id; }
    void SetDevice(std::shared_ptr<PVdeviceRefT> holder) { holder_ = std::move(holder); }
    const std::shared_ptr<PVdeviceRefT>& DeviceHolder() const { return holder_; }
    bool HasDrawableDevice() const;
    // The device while the holder is set and not detached.
    GPlot* Device() const { return holder_ ? holder_->Live() : nullptr; }

    // Properties by name; 1 when the name is answered, else 0 and nothing changes. A view answers only
    // its own names: nothing passes on to the base object.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Drawing batch (process-wide, see PVdrawBatch.h).
    void BeginDrawBatch();
    int EndDrawBatch();
    static void FlushPrimitiveBatch();
    static void FlushMarkerBatch(GPlot* device);

    // Primitives, in page units.
    void DrawLine(const PVpointT& p1, const PVpointT& p2);
    void MoveTo(const PVpointT& p);
    void DrawTo(const PVpointT& p);
    // DrawTo through each of `count` points in turn, joining the batch once.
    void DrawPolylineTo(const PVpointT* points, size_t count);
    bool DrawPolygon(const std::vector<PVpointT>& points);
    // Many lines and polygons at once, after what is waiting to be drawn: line k from ends[2k] to
    // ends[2k + 1], then the polygons, polygon k the next sizes[k] of `points`. A noisy trace's hundreds
    // of thousands of short lines and line ends at the plot's edges go to the device a million points a
    // call, which draws them side by side where it can.
    void DrawLinesAndPolygons(const PVpointT* ends, size_t lineCount, const PVpointT* points, size_t pointCount,
                              const uint32_t* sizes, size_t count);
    void DrawRect(const PVrectT& r);
    void DrawRect(const PVpointT& p1, const PVpointT& p2) { DrawRect(PVrectT::FromPoints(p1, p2)); }
    // An arc around `centre` from `start`, sweeping `angle` radians.
    void DrawArc(const PVpointT& centre, const PVpointT& start, double angle);
    void DrawMarker(const PVpointT& p, int32_t type, int32_t size);
    void DrawText(const StringC& text);
    void DrawPixmap(const PVpointT& topLeft, const QPixmap& pixmap);
    // Device pixels in the foreground colour, after whatever is pending (see gplot_draw_pixel_runs).
    void DrawPixelRuns(const GPixelRunT* runs, int count);

    // Kept layers of screen devices (gplot_begin_layer): what is drawn between BeginLayer and EndLayer,
    // pending primitives included, can be put back by DrawLayer. BeginLayer is false where nothing is
    // kept; EndLayer answers null when nothing could be.
    bool BeginLayer();
    std::shared_ptr<const GPlotLayerT> EndLayer();
    bool DrawLayer(const GPlotLayerT& layer);

    // Attributes.
    void SetForegroundColor(int32_t color);
    void SetForegroundToWindowColor();
    void SetBackgroundColor(int32_t color);
    // The colour the background returns to (a page's colour).
    void SetStoredBackgroundColor(int32_t color) { storedBackground_ = color; }
    void ResetBackgroundColor();
    void SetLineWidth(int32_t width);
    void SetLineType(int32_t type);
    void SetFillPattern(int32_t pattern);
    void SetTextJustification(int32_t justification) { justification_ = justification; }
    void SetFont(const StringC& name);
    void SetDrawMode(int32_t mode);
    void SetTextAngle(double radians) { textAngle_ = radians; }
    void SetFontSize(int32_t size) { fontSize_ = size; }

    int32_t ForegroundColor() const { return foreground_; }
    int32_t BackgroundColor() const { return background_; }
    int32_t StoredBackgroundColor() const { return storedBackground_; }
    int32_t LineWidth() const { return lineWidth_; }
    int32_t LineType() const { return lineType_; }
    int32_t FillPattern() const { return fill_; }
    int32_t Justification() const { return justification_; }
    int32_t DrawMode() const { return drawMode_; }
    double TextAngle() const { return textAngle_; }
    int32_t FontSize() const { return fontSize_; }
    const PVviewFontT& Font() const { return font_; }
    PVpointT PenPosition() const { return pen_; }
    float Zoom() const { return zoom_; }
    const PVrectT& Port() const { return port_; }
    const PVrectT& Extent() const { return extent_; }
    bool YInverted() const { return yInverted_ != 0; }
    int32_t ViewStatus() const { return viewStatus_; }
    int32_t PageId() const { return pageId_; }
    int32_t DefaultMarkerSize() const { return defaultMarkerSize_; }
    int32_t WindowId() const { return windowId_; }
    void SetWindowId(int32_t id) { windowId_ = id; }
    float ScreenResolution() const { return screenResolution_; }
    PVpointT ExtentXformAnchor() const { return extentAnchor_; }
    PVpointT PortXformAnchor() const { return portAnchor_; }
    // What setting "Extent" with its anchor and "Port" with its anchor does, without the look-up of the
    // names: a view owner hands every extent and port it is given to its views so.
    void SetExtentAt(const PVrectT& extent, const PVpointT* anchor) {
        SetExtentRect(extent);
        if (anchor) extentAnchor_ = *anchor;
    }
    void SetPortAt(const PVrectT& port, const PVpointT* anchor) {
        SetPortRect(port);
        if (anchor) portAnchor_ = *anchor;
    }

    // Clearing, erasing and clipping.
    void ClearClipArea();
    void ClearRect(const PVrectT& r);
    void EraseLine(const PVpointT& p1, const PVpointT& p2);
    void EraseArc(const PVpointT& centre, const PVpointT& start, double angle);
    bool ErasePolygon(const std::vector<PVpointT>& points);
    void SetClipRect(const PVrectT& r);
    void SetExtentClip(bool on);

    // Highlights: drawn in the highlight style and, unless ViewStatus has bit 4, in XOR, so drawing the
    // same outline again removes it. The view's attributes are left as they were.
    void DrawHighliteLine(const PVpointT& p1, const PVpointT& p2);
    void DrawHighliteRect(const PVrectT& r);
    void DrawHighliteRect(const PVpointT& p1, const PVpointT& p2) {
        DrawHighliteRect(PVrectT::FromPoints(p1, p2));
    }
    void DrawHighliteArc(const PVpointT& centre, const PVpointT& start, double angle);

    // Text measuring, in page units; both 0 without a device.
    void GetTextSize(const StringC& text, int32_t& width, int32_t& height) const;
    int32_t GetAverageCharWidth() const;

    // The Extent clipped to an extent rectangle, either of which may be y-inverted (around the extent
    // anchor's y); the result has the Extent's orientation.
    PVrectT ClipToExtent(const PVrectT& r) const;

    // The line width the device is given (extent units, at least 1).
    int32_t DeviceLineWidth() const;

private:
    // PortToExtent, inlined into the loop of PortToExtentMany (defined in PVviewC.cpp).
    PVpointT PortToExtentInline(const PVpointT& p) const;
    struct PropRowT;
    static const std::vector<PropRowT>& PropRows();
    void SetPortRect(const PVrectT& r);
    void SetExtentRect(const PVrectT& r);
    void InitDefaults();
    void CopyFields(const PVviewC& o);
    void ClearDeviceClip();
    // Batch helpers (PVviewDraw.cpp).
    bool JoinBatch(int kind);
    void DrawLineNow(const PVpointT& p1, const PVpointT& p2);
    void DrawRectNow(const PVrectT& r);
    void DrawArcNow(const PVpointT& centre, const PVpointT& start, double angle);
    void DrawPolygonNow(const std::vector<PVpointT>& points);
    void DrawMarkerNow(const PVpointT& p, int32_t type, int32_t size);
    void StoreLine(const PVpointT& p1, const PVpointT& p2);
    void StoreRect(const PVrectT& r);
    void StoreArc(const PVpointT& centre, const PVpointT& start, double angle);
    void EnterHighliteMode();
    void LeaveHighliteMode(int32_t mode);
    // The attributes a highlight changes, kept to be put back after it.
    struct SavedStyleT {
        int32_t type, width, mode, color, fill;
        PVpointT pen;
    };
    SavedStyleT SavedStyle() const { return {lineType_, lineWidth_, drawMode_, foreground_, fill_, pen_}; }
    void ApplyHighliteStyle();
    void RestorePenAndLine(const SavedStyleT& s);
    void RestoreColorAndFill(const SavedStyleT& s);

    int32_t pageId_ = 0;
    int32_t storedBackground_ = 8;
    int32_t viewId_;
    std::shared_ptr<PVdeviceRefT> holder_;
    PVviewFontT font_;
    double textAngle_ = 0;
    int32_t fontSize_ = 0;
    int32_t justification_ = 0;
    int32_t fill_ = -1;
    int32_t lineWidth_ = 0;
    int32_t lineType_ = 0;
    int32_t foreground_ = 0;
    int32_t background_ = 0;
    int32_t drawMode_ = 0;
    PVpointT pen_;
    float zoom_ = 1.0f;
    PVrectT port_;
    int32_t yInverted_ = 0;
    int32_t extentWidth_ = 0;
    int32_t extentHeight_ = 0;
    PVrectT extent_;
    int32_t viewStatus_ = 0;
    int32_t layerId_ = 0;
    float screenResolution_ = 0;
    int32_t internalResolution_ = 0;
    PVpointT extentAnchor_;
    PVpointT portAnchor_;
    int32_t pixelSize_ = 0;
    int32_t defaultMarkerSize_ = 0;
    int32_t windowId_ = 0;
};

// Registers the view layer with the object model: the operations the model calls on views and the
// copying and releasing of view, view-list and raw-view values. Every view constructor calls it.
void pvs_install_view_layer();

// Copies of every view of a list, in order; and deleting every view of a list.
std::vector<PVviewC*> pv_copy_view_list(const std::vector<PVviewC*>& views);
void pv_delete_view_list(std::vector<PVviewC*>& views);

// The text, or its beginning (head) or end (tail) with "..." so that it fits `width` page units in the
// view's font; texts of several lines are shortened line by line.
StringC TruncateTextKeepHead(const StringC& text, int32_t width, const PVviewC& view);
StringC TruncateTextKeepTail(const StringC& text, int32_t width, const PVviewC& view);
