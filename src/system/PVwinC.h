// A display window: binds one framework window (its instance, graph and plot device) to the object
// model. It holds the view owner that maps the document's pages onto the device, shows one page at a
// time, keeps the view of every page it showed, and writes itself into the document script.
#pragma once
#include "model/PVpropsC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_script_call.h"
#include "view/PVdeviceRefT.h"
#include "view/PVvoContextI.h"
#include "view/PVwindowI.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVpageC;
class PVpageOwnerC;
class QString;
class QWidget;

class PVwinC : public PVwinBaseC, public PVwindowI {
public:
    PVwinC(int32_t height, int32_t width, int32_t x, int32_t y);
    ~PVwinC() override;
    PVwinC(const PVwinC&) = delete;
    PVwinC& operator=(const PVwinC&) = delete;

    const void* WinInst() const override { return winInst_.get(); }
    PVvoC* ViewOwner() const override { return viewOwner_; }
    void SetDocument(PVobjC* document) override;
    void BuildPageMenu() override;
    int EraseActivePage() override;
    int DrawActivePage() override;
    // The draw itself; DrawActivePage marks it on the device as a frame being drawn.
    int DrawActivePageFrame();
    void ResetViewOwner() override;
    void Show() override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Relations of its own: "Object" (the document), "Page", "PageInTabOrder" and "PageWithoutTab".
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // Shows the same framework window, device, view owner and document as the other window. The copy
    // borrows them: it never destroys the framework window, detaches the device or releases the view
    // owner, which stays alive for it while the copy exists.
    virtual void CopyFrom(PVwinC& other);
    // True when both stand for the same framework window (or the same dialog drawing area).
    virtual bool IsSameWindow(const PVwinC& other) const;
    bool IsOtherWindow(const PVwinC& other) const { return !IsSameWindow(other); }
    // With a non-zero flag the root's window context is refreshed for this window; 0 when the view
    // owner has no active view.
    virtual int Activate(int32_t flag);
    // Shows a named view of the document, changing to its page first; false without a document or view.
    bool ShowNamedView(const StringC& name);

    int ChangePage(const PVvalT& value, const PVvalT& arg = PVvalT::Null());
    // Shows the pages of a page owner (null: none).
    void AttachPageOwner(PVpageOwnerC* owner);
    void UpdateTitle(const StringC& base);
    void SetCurrentTab();
    void RebuildTabBar() override;
    void DisplayDefaultDatasetList() override;
    void ClearToolTip();
    void SetToolTip(const QString& text);
    QWidget* ViewWidget() const { return viewWidget_; }

    // View geometry; rectangles in page coordinates (y down from the page's top edge).
    void UpdateWorldRect(const PVrectT& r);
    // The scrollable area grows to take in what a change put beside the page.
    void UpdatePageSize(const PVrectT& r) override { UpdateWorldRect(r); }
    void ShowRect(PVrectT r);
    bool ZoomBy(double factor);
    bool SetZoom(double scale);
    // The absolute zoom of the actual-size tool: about the contents in sight rather than the view's centre.
    bool SetZoomAboutContents(double scale);
    void UpdateScrollBars();
    // Takes the view the device ended up with after a redraw or resize.
    void SyncViewToDevice();
    void MarkDrawn() override { drawn_ = 1; }
    bool Drawn() const { return drawn_ != 0; }
    // Remembers a view change of the current page for "RestoreLastView".
    void RecordViewChange(const PVrectT& r);
    int AutoScroll(const MouseInC& e) override;
    bool SavePageViewRect(int32_t pageId);
    void LeavePage(int32_t pageId);
    bool RestorePageViewRect(int32_t pageId);
    // A page drawn for the first time in this window, once it has contents, is shown whole.
    void FitFirstPageView();
    // Shows the first view fitted to the page's contents, and keeps it whole while the window takes its
    // size (until the user moves or zooms the view).
    void ShowFirstFit(const PVrectT& fitted);
    bool RefitFirstView();
    void SetRectProperty(const StringC& name, const PVrectT& r, bool excluded);
    // The view rectangle in page coordinates.
    PVrectT PageViewRect() const;

    int32_t CurrentPage() const { return currentPage_; }
    double Zoom() const { return zoom_; }
    float ScreenResolution() const { return screenResolution_; }
    int32_t DrawResolution() const { return drawResolution_; }
    const AvalT* Graph() const { return graph_.get(); }
    PVdeviceRefT* DeviceRef() const { return deviceRef_; }

    static StringC PageViewName(int32_t pageId);
    // The defaults' built-in "WinWidth" by "WinHeight": a window asked for this size was given none.
    static constexpr int32_t kBuiltInWindowSide = 500;
    static bool IsBuiltInWindowSize(int32_t width, int32_t height) {
        return width == kBuiltInWindowSide && height == kBuiltInWindowSide;
    }
    // The positions that mean "no place asked": the defaults' "WinXLoc"/"WinYLoc" without a setting, and a
    // script's window made without a frame.
    static bool IsUnplacedWindow(int32_t x, int32_t y) { return (x == -1 && y == -1) || (x == -1000 && y == -1000); }

protected:
    // The common part of every window without a framework window yet: fields, colours, the frame
    // entry (with its property flags) and a view owner that knows the window.
    struct PlainT {
        int32_t frameFlags;
    };
    explicit PVwinC(PlainT plain);
    // The device the framework handed over, kept in a holder the root lists.
    void TakeDevice(const AvalT* device);
    // The class name of the drawing widget in the central widget's layout.
    virtual const char* ViewWidgetClass() const { return "ViewWidgetC"; }
    // The first item of the central widget's layout that is a drawing widget.
    virtual QWidget* FindViewWidget() const;
    bool IsWinInst() const;

    AvalPtrT winInst_;
    AvalPtrT graph_;
    float screenResolution_ = 96.0f;
    int32_t drawResolution_ = 1000;
    int32_t drawn_ = 0;
    QWidget* viewWidget_ = nullptr;
    // Empty for display windows; the window a dialog's drawing area belongs to.
    PVwinC* associatedWindow_ = nullptr;

private:
    bool ReadViewRect(int32_t out[4]) const;
    void SendViewRect(const char* vocabulary, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetExtentAndPort(const int32_t world[4]);
    bool DeviceSize(int& w, int& h) const;
    // The zoom about the view's centre, or about `centre` (graph coordinates) when given.
    bool ApplyZoom(double newZoom, int32_t hw, int32_t hh, const PVpointT* centre = nullptr);
    bool HalfSizesAt(double scale, int32_t& hw, int32_t& hh) const;
    int SetFrame(const PVvalT& value);
    int SelfSnapshot(PVvalT& out, const PVvalT& arg);
    int SetPageViewEntry(const StringC& name, const PVvalT& value);
    std::vector<PVpageC*> Pages() const;
    // Places the iterator on the page (null: resets it); true when placed.
    bool PlacePage(IterIdC& it, int32_t kind, PVpageC* page);
    // The first page at or after `from` in the tab list that the document finds by name.
    PVpageC* PageInTabs(const std::vector<StringC>& tabs, size_t from) const;
    std::vector<StringC> TabNames();

    // The initial view of the last display window built, in graph coordinates; shown on pages that
    // have no stored view.
    static PVrectT& InitialView();

    PVdeviceRefT* deviceRef_ = nullptr;
    int32_t foregroundColor_ = 0;
    int32_t backgroundColor_ = 0;
    PVvoC* viewOwner_ = nullptr;
    PVpageOwnerC* pageOwner_ = nullptr;
    int32_t state_ = 0;
    int32_t currentPage_ = 0;
    double zoom_ = 1.0;
    PVrectT worldRect_;
    int32_t suppressDraw_ = 0;
    bool lastViewLatched_ = false;
    bool resetLastNamedView_ = false;
    // The page whose first view was fitted, and the device world that fit left (x1, y1, x2, y2).
    int32_t fitPage_ = 0;
    int32_t fitWorld_[4] = {0, 0, 0, 0};
    // The drawing area's size in pixels when the first view was fitted.
    int fitPixels_[2] = {0, 0};
    // The page's contents when the first view was last fitted again.
    PVrectT fitContents_ = PVrectT::Init(0, 0, 0, 0);
    // Raised while a zoom sends its view, so the device's resize notice does not feed back.
    bool settingView_ = false;
    // A change of the page asked for its redraw; the next "DrawRedraw" draws the page again.
    bool redrawPending_ = false;
    // Set by CopyFrom: the framework window, device and view owner belong to another window.
    std::unique_ptr<PVvoContextI> borrowedViewOwner_;
};
