// A view box (GO type 23): a box that shows a page of another page owner in its rectangle, through a
// view owner of its own. Markers and legends use one for their readouts and panels, and the view box
// passes their display properties on to the object it serves (its application owner).
#pragma once

#include "view/BoxC.h"

#include <cstdint>

class PVvoC;

class PVviewBoxC : public BoxC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVviewBoxC>() ? this : BoxC::AsKind(key);
    }
    static constexpr int32_t kGoType = 23;
    // Flags: a draw of the box is under way (a box showing its own page must not draw itself inside
    // itself); the outline is off.
    static constexpr uint32_t kDrawingE = 0x1;
    static constexpr uint32_t kBorderOffE = 0x2;

    // Line and fill from the GO type's defaults; a view owner of its own with a default scale of 1.
    PVviewBoxC();
    ~PVviewBoxC() override;
    PVviewBoxC(const PVviewBoxC&) = delete;
    PVviewBoxC& operator=(const PVviewBoxC&) = delete;

    // "ViewBoxActiveViewPageId", "ViewBoxPort", "ViewBoxExtent", "ViewLayerId", "ViewOwner",
    // "ViewBoxBorderOnOff", "ActiveViewId" and "Snapshot"; other names go to the box.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // Own names, display names passed on to the application owner, and the box's.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // Deleting a marker through its view box deletes the view box from its owner.
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    // A new view box with a copy of the view owner, attached to the same page owner; not added anywhere.
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Select(CallContextT** out, int32_t hitCode) override;

    PVvoC* ViewOwner() const { return viewOwner_; }
    // A solid fill (pattern -2) is drawn under the page the box shows, the outline over it.
    void SetFill(int32_t colour, int32_t pattern) { fillColor_ = colour, fillPattern_ = pattern; }
    uint32_t ViewBoxFlags() const { return flags_; }
    // What the view owner shows: its page owner (as a value), active page, extent, port and layer; the
    // status last given.
    PVvalT PageOwnerValue() const;
    int32_t ActiveViewPageId() const;
    PVrectT Extent() const;
    PVrectT Port() const;
    int32_t Status() const { return status_; }
    int32_t ViewLayerId() const;
    // What "ViewBoxExtent", "ViewBoxPort" and "ViewBoxBorderOnOff" do, without the look-up of the names:
    // a trace marker lays its readout box out through them at every load.
    int SetViewExtent(const PVrectT& extent);
    int SetViewPort(const PVvalT& port);
    void ShowBorder(bool on);

private:
    // The box's own names; -1 when the name is not one of them.
    int SetOwn(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    PVbaseC* LiveApplicationOwner() const;
    void SetActivated(bool on);

    PVvoC* viewOwner_ = nullptr;
    uint32_t flags_ = 0;
    int32_t status_ = 0;
    // Set while the owner writes the box's making, so that an owner handing the request back to the
    // box does not recurse.
    bool inOwnerSnapshot_ = false;
    bool inOwnerDelete_ = false;
};
