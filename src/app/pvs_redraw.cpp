// Redraw requests. A guard keeps a redraw that scripts start during a redraw from nesting.
#include "app/pvs_redraw.h"

#include "app/pvs_input_values.h"
#include "app/pvs_window_of_handle.h"
#include "data/DSStraceC.h"
#include "model/ZslWinInstC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "zsl/Arun.h"

namespace {

bool gRedrawing = false;

// Reads argument i as an integer; false when it is missing or not a number.
bool intArg(int i, int32_t& out) {
    return pvs_value_to_int32(arun_peek_parm(i), out);
}

} // namespace

PVrectT pvs_redraw_rect(int32_t a, int32_t b, int32_t c, int32_t d) {
    return PVrectT::Init(b, a, d - 1, c + 1);
}

void pvs_redraw_window(const AvalT* window, bool whole, const PVrectT& rect) {
    PVsysC* root = PVsysC::Root();
    PVwinBaseC* w = pvs_window_of_handle(window);
    if (!root || !w || !w->Document()) return;
    DSStraceC trace("pvsRedraw");
    if (gRedrawing) return;
    gRedrawing = true;
    root->RefreshWindowContext(w, 0);
    if (whole) {
        if (auto* display = dynamic_cast<PVwinC*>(w)) display->SyncViewToDevice();
    } else {
        w->Set("RedrawBox", PVvalT::InitRect(rect));
    }
    w->MarkDrawn();
    ZslWinInstC value;
    value.Set(const_cast<AvalT*>(window));
    // Capturing the frame makes sense for framework windows only, not for dialog drawing areas.
    if (!value.IsNotWinInst()) w->Set("Frame", PVvalT());
    gRedrawing = false;
}

AvalT* pvsRedraw2C() {
    const AvalT* window = arun_peek_parm(0);
    const AvalT* whole = arun_peek_parm(2);
    int32_t v[4] = {0, 0, 0, 0};
    if (!window || !arun_peek_parm(1) || !whole || !intArg(3, v[0]) || !intArg(4, v[1])) return nullptr;
    int flag = 0;
    const bool isWhole = aval_boolean_value(whole, &flag) && flag;
    if (!isWhole && (!intArg(5, v[2]) || !intArg(6, v[3]))) return nullptr;
    pvs_redraw_window(window, isWhole, pvs_redraw_rect(v[0], v[1], v[2], v[3]));
    return nullptr;
}
