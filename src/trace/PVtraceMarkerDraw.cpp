// The trace marker on the page: a filled triangle whose tip stands on the marker's point and the marker's
// name above it. The readout lines are kids that the readout box shows; the marker does not draw them.
#include "trace/PVtraceMarkerC.h"

#include "model/PVbaseC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>

namespace {

// The triangle's half width and height in page units: 39 per 1000 units of the drawing resolution.
int32_t triangleSize() {
    const int32_t resolution = std::max(1, PVbaseC::GlobalDefault("DrawResolution").AsInt());
    return std::max(2, 39 * resolution / 1000);
}

} // namespace

PVrectT PVtraceMarkerC::GetBbox() {
    const int32_t s = triangleSize();
    return PVrectT::Init(position_.y - 2 * s, position_.x - s, position_.y, position_.x + s);
}

int PVtraceMarkerC::Draw(PVviewC* view, CallContextT* context) {
    if (!view || !dataValid_ || (Flags() & 0x400)) return 1;
    const int32_t s = triangleSize();
    int32_t colour = indicatorColor_.IsNull() ? -1 : indicatorColor_.AsInt();
    if (colour < 0)
        if (PVtraceC* trace = OwnerTrace()) colour = trace->Color();
    view->SetForegroundColor(std::max(colour, 0));
    view->SetLineWidth(0);
    view->SetLineType(0);
    if (symbolOn_) {
        const int32_t fill = view->FillPattern();
        view->SetFillPattern(1);
        view->DrawPolygon({PVpointT::Init(position_.x - s, position_.y - 2 * s),
                           PVpointT::Init(position_.x + s, position_.y - 2 * s), position_,
                           PVpointT::Init(position_.x - s, position_.y - 2 * s)});
        view->SetFillPattern(fill);
    }
    if (nameLabelVisible_ && label_ && !label_->GetString().IsEmpty()) {
        // The name sits centred just above the triangle: a box as high as the label's font and as wide
        // as its text asks.
        PVvalT size;
        const int32_t resolution = std::max(1, PVbaseC::GlobalDefault("DrawResolution").AsInt());
        const int32_t h =
            std::max(2 * s, (label_->Get("FontSize", size) ? size.AsInt() : 0) * resolution / 1000);
        const int32_t w = std::max<int32_t>(2 * h, int32_t(label_->GetString().str().size()) * h);
        const int32_t bottom = position_.y - 2 * s - std::max(1, s / 6);
        label_->SetBbox(PVrectT::Init(bottom - h, position_.x - w / 2, bottom, position_.x + w / 2));
        label_->Draw(view, context);
    }
    return 1;
}

int PVtraceMarkerC::Copy(PVgocC*& out, CallContextT*) {
    out = new PVtraceMarkerC(*this);
    return 1;
}
