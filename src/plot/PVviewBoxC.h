// A view box (GO type 23): a box that shows a page of another page owner in its rectangle. Markers use
// one to show their readout. It keeps the page owner it shows, the page, the extent and port of its view,
// its status and the layer it shows.
#pragma once

#include "view/BoxC.h"

class PVviewBoxC : public BoxC {
public:
    static constexpr int32_t kGoType = 23;

    PVviewBoxC();

    // "RegisterPageOwner", "ViewBoxActiveViewPageId", "ViewBoxExtent", "ViewBoxStatus", "ViewBoxPort",
    // "ViewLayerId"; other names go to the box.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    const PVvalT& PageOwnerValue() const { return pageOwner_; }
    int32_t ActiveViewPageId() const { return activeViewPageId_; }
    const PVrectT& Extent() const { return extent_; }
    const PVrectT& Port() const { return port_; }
    int32_t Status() const { return status_; }
    int32_t ViewLayerId() const { return viewLayerId_; }

private:
    PVvalT pageOwner_;
    int32_t activeViewPageId_ = 0;
    PVrectT extent_{};
    PVrectT port_{};
    int32_t status_ = 0;
    int32_t viewLayerId_ = 0;
};
