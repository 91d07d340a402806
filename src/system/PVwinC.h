// A display window: binds one framework window (its instance, graph and plot device) to the object
// model. It holds the view owner that maps the document's pages onto the device, shows one page at a
// time, keeps the view of every page it showed, and writes itself into the document script.
#pragma once
#include "model/PVpropsC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_script_call.h"
#include "view/PVdeviceRefT.h"
#include "view/PVwindowI.h"

#include <cstdint>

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
    void ResetViewOwner() override;
    void Show() override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    int ChangePage(const PVvalT& value, const PVvalT& arg = PVvalT::Null());
    // Shows the pages of a page owner (null: none).
    void AttachPageOwner(PVpageOwnerC* owner);
    void UpdateTitle(const StringC& base);
    void SetCurrentTab();
    void RebuildTabBar();
    void DisplayDefaultDatasetList();
    void ClearToolTip();
    void SetToolTip(const QString& text);
    QWidget* ViewWidget() const { return viewWidget_; }

    // View geometry; rectangles in page coordinates (y down from the page's top edge).
    void UpdateWorldRect(const PVrectT& r);
    void ShowRect(PVrectT r);
    bool ZoomBy(double factor);
    bool SetZoom(double scale);
    void UpdateScrollBars();
    // Takes the view the device ended up with after a redraw or resize.
    void SyncViewToDevice();
    // Remembers a view change of the current page for "RestoreLastView".
    void RecordViewChange(const PVrectT& r);
    int AutoScroll(const MouseInC& e) override;
    bool SavePageViewRect(int32_t pageId);
    void LeavePage(int32_t pageId);
    bool RestorePageViewRect(int32_t pageId);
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

private:
    bool ReadViewRect(int32_t out[4]) const;
    void SendViewRect(const char* vocabulary, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetExtentAndPort(const int32_t world[4]);
    bool DeviceSize(int& w, int& h) const;
    bool ApplyZoom(double newZoom, int32_t hw, int32_t hh);
    int SetFrame(const PVvalT& value);
    int SelfSnapshot(PVvalT& out, const PVvalT& arg);
    int SetPageViewEntry(const StringC& name, const PVvalT& value);
    bool IsWinInst() const;
    // The first item of the central widget's layout that is a drawing widget.
    QWidget* FindViewWidget() const;
    // The initial view of the last display window built, in graph coordinates; shown on pages that
    // have no stored view.
    static PVrectT& InitialView();

    PVdeviceRefT* deviceRef_ = nullptr;
    AvalPtrT winInst_;
    AvalPtrT graph_;
    int32_t foregroundColor_ = 0;
    int32_t backgroundColor_ = 0;
    PVvoC* viewOwner_ = nullptr;
    PVpageOwnerC* pageOwner_ = nullptr;
    int32_t drawn_ = 0;
    int32_t state_ = 0;
    int32_t currentPage_ = 0;
    float screenResolution_ = 96.0f;
    int32_t drawResolution_ = 1000;
    double zoom_ = 1.0;
    PVrectT worldRect_;
    int32_t suppressDraw_ = 0;
    bool lastViewLatched_ = false;
    bool resetLastNamedView_ = false;
    // Raised while a zoom sends its view, so the device's resize notice does not feed back.
    bool settingView_ = false;
    QWidget* viewWidget_ = nullptr;
};
