// The plot base's margins: making room for kids that stick out of the plot region, and sharing the
// manual scale of one axis with every axis of the same orientation.
#include "plot/LcsC.h"

#include "model/CallContextT.h"
#include "model/GraphObjC.h"
#include "plot/PVaxisC.h"
#include "plot/PVtickC.h"
#include "plot/PVxformLogPhysC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <algorithm>
#include <climits>

namespace {

// Narrows a 64-bit sum by clamping it: 2147483000 + 1000 gives 2147483647 instead of wrapping to a
// negative margin.
int32_t saturated(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// Tests the four sides one by one and skips a locked side. With port.left 100 and kid.left 70, the
// left margin grows by 30, box.left moves 30 to the left and port.left becomes 70. Margins only
// grow here; a kid inside the port changes nothing and gives 0.
int LcsC::FitMargins(const PVrectT& kid, PVviewC* view, CallContextT* context) {
    if (!view) return 0;
    PVrectT box = GetBbox();
    PVrectT port = view->Port();
    bool changed = false;
    // The margin grows by the overhang and the box side moves out by it (64 bits: a kid far outside
    // never wraps a margin around).
    auto widen = [&changed](int32_t& margin, int32_t& side, int64_t overhang, int64_t direction) {
        // The margin is a reference into fields_, so it is stored at once, while the side belongs
        // to the local box and takes effect only through the Set calls below.
        margin = saturated(margin + overhang);
        side = saturated(side + direction * overhang);
        changed = true;
    };
    if (kid.left < port.left && !fields_.leftMarginLock) {
        widen(fields_.leftMargin, box.left, int64_t(port.left) - kid.left, -1);
        port.left = kid.left;
    }
    if (port.right < kid.right && !fields_.rightMarginLock) {
        widen(fields_.rightMargin, box.right, int64_t(kid.right) - port.right, 1);
        port.right = kid.right;
    }
    if (kid.top < port.top && !fields_.topMarginLock) {
        widen(fields_.topMargin, box.top, int64_t(port.top) - kid.top, -1);
        port.top = kid.top;
    }
    if (port.bottom < kid.bottom && !fields_.bottomMarginLock) {
        widen(fields_.bottomMargin, box.bottom, int64_t(kid.bottom) - port.bottom, 1);
        port.bottom = kid.bottom;
    }
    if (!changed) return 0;
    // Without expandBox the larger margins stay, the local box and port are dropped, and the
    // answer is still 1.
    if (fields_.expandBox) {
        Set("Bbox", PVvalT::InitRect(box));
        // The second value 1 sets the port of the inner view itself.
        if (InnerViewOwner()) InnerViewOwner()->Set("Port", PVvalT::InitRect(port), PVvalT::InitInt(1));
        // The caller's view is brought up to date only for a plot context that has a view. The
        // inner view is composed after the new box and port have been set.
        if (context && context->objectType == kPlotContextType && context->View()) {
            if (std::unique_ptr<PVviewC> inner = MakeInnerView(context->View())) {
                view->Set("Extent", PVvalT::InitRect(inner->Extent()));
                view->Set("Port", PVvalT::InitRect(port));
            }
        }
    }
    return 1;
}

// Sides without a lock stay open to the int32 limits; a locked side ends at the port, because
// FitMargins will not widen it. A null view gives unlimited room even when sides are locked.
PVrectT LcsC::LabelRoom(PVviewC* view) {
    PVrectT room = PVrectT::Init(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    if (!view) return room;
    const PVrectT port = view->Port();
    if (fields_.leftMarginLock) room.left = port.left;
    if (fields_.rightMarginLock) room.right = port.right;
    if (fields_.topMarginLock) room.top = port.top;
    if (fields_.bottomMarginLock) room.bottom = port.bottom;
    return room;
}

// Works on a copy of the active inner view and without a context, so the step that refreshes the
// caller's view is skipped. Without an active inner view nothing happens.
void LcsC::FitMargins(const PVrectT& box) {
    PVvalT inner;
    if (!InnerViewOwner() || !InnerViewOwner()->Get("ActiveView", inner) || !inner.GetView()) return;
    PVviewC view(*inner.GetView());
    FitMargins(box, &view, nullptr);
}

// A reference that sits on the active inner page is among the axes visited, so it too loses
// autoscaling and gets manual ticks.
void LcsC::CopyAxisScale(PVaxisC* reference) {
    if (!reference) return;
    const int32_t orientation = reference->Orientation();
    for (PVaxisC* axis : Axes()) {
        if (axis->Orientation() != orientation) continue;
        axis->SetAutoscale(0);
        axis->SetRange(reference->Minimum(), reference->Maximum());
        axis->SetDataRange(reference->DataMinimum(), reference->DataMaximum());
        axis->SetLog(reference->Logarithmic());
        PVtickC* tick = axis->Tick();
        if (tick) tick->SetMode(PVtickC::kManual);
        // The transform takes a start and a length, not two ends: a range of 10 to 50 is passed as
        // 10 and 40. It reads the axis, so SetRange has to come first.
        axis->Transform().SetLogicalRange(axis->Minimum(), axis->Maximum() - axis->Minimum());
        axis->Transform().SetLog(reference->Logarithmic());
        // An axis whose reference has no tick still switches to manual mode but keeps its own step
        // and minor settings.
        if (tick && reference->Tick()) {
            tick->SetStep(reference->Tick()->Step());
            tick->SetMinorSpacing(reference->Tick()->MinorSpacing());
            tick->SetMinorCount(reference->Tick()->MinorCount());
        }
        AxisChanged(axis);
    }
}
