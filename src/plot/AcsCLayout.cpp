// The antenna plot's layout: the box of its two diameters, the title moved clear of the angle labels and
// the logo beyond the upper left of the circle and its labels.
#include "plot/AcsC.h"

#include "model/PVdefaultsI.h"
#include "plot/PVantennaAxisC.h"
#include "plot/PVantennaTickC.h"
#include "plot/PVplotUnits.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Each axis is a radius from the centre (start) to the rim (end), and the box mirrors it to a full
// diameter. One axis alone gives a box without height or width; no axis gives the zero box.
PVrectT AcsC::GetAxesBox() {
    PVrectT box = PVrectT::Init(0, 0, 0, 0);
    PVaxisC* x = FindAxis(XaxisE, 0);
    PVaxisC* y = FindAxis(LeftYaxisE, 0);
    if (x) {
        const PVpointT s = x->StartPoint(), e = x->EndPoint();
        box.top = e.y;
        box.bottom = s.y;
        box.right = e.x;
        // The length is taken in 64 bits because two 32-bit coordinates can lie further apart than
        // 32 bits hold. An x axis from 500 to 800 gives left 200 and right 800.
        box.left = PVsatSub(s.x, std::llabs(int64_t(e.x) - s.x));
    }
    if (y) {
        const PVpointT s = y->StartPoint(), e = y->EndPoint();
        const PVpointT reach = PVpointT::Init(s.x, PVsatAdd(s.y, std::llabs(int64_t(e.y) - s.y)));
        if (!x) box = PVrectT::Init(e.y, s.x, reach.y, e.x);
        // With both axes the box grows to hold the two diameters. A y axis from 500 up to 200 has
        // its reach at 800, so top is 200 and bottom 800.
        box.right = std::max(box.right, e.x);
        box.left = std::min(box.left, s.x);
        box.top = std::min(box.top, e.y);
        box.bottom = std::max(box.bottom, reach.y);
    }
    return box;
}

// The base class places the title first; this only lifts it when the angle labels are in its way.
// Without a view, a title text or an antenna axis with ticks, the base layout stands.
PVrectT AcsC::LayoutPlotTitle(PVviewC* view) {
    PVrectT answer = RcsC::LayoutPlotTitle(view);
    auto* title = dynamic_cast<TextC*>(GetOrCreatePlotTitle());
    const std::vector<PVaxisC*> axes = Axes();
    if (!view || !title || title->GetString().IsEmpty() || axes.empty()) return answer;
    auto* first = dynamic_cast<PVantennaAxisC*>(axes.front());
    PVantennaTickC* tick = first ? first->AntennaTick() : nullptr;
    if (!tick) return answer;
    // The view gets the tick labels' font before the extent is asked for; keep this order, as the
    // view may still hold another font.
    view->SetFont(first->FontName());
    view->SetFontSize(first->TickFontSize());
    const PVrectT a = GetAxesBox();
    const PVrectT g = tick->GetGridExtent(view);
    // y grows downward, so a difference of 0 or less means that nothing reaches above the circle.
    if (int64_t(a.top) - g.top <= 0) return answer;
    // The angle labels reach above the circle: the title goes above them.
    const int32_t k = pvs_draw_resolution() / 8;
    PVrectT t = title->GetBbox();
    // The lift that leaves a gap of k between title and labels. Title bottom 300, labels' top 280
    // and k 10 give 30, so the bottom moves to 270. A title that is already clear gives 0 or less
    // and is never moved down.
    const int64_t e = int64_t(t.bottom) - g.top + k;
    if (e <= 0) return answer;
    // Both edges move by the same amount, so the title keeps its height.
    t.top = PVsatSub(t.top, e);
    t.bottom = PVsatSub(t.bottom, e);
    title->SetTextBox(t);
    title->SetBbox(t);
    return answer.Include(t);
}

bool AcsC::GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) {
    const int32_t w = pvs_get_default(kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t h = pvs_get_default(kGoTypePlotLogo, "PlotLogoHeight").AsInt();
    const int32_t m = pvs_get_default(kGoTypePlotLogo, "PlotLogoMargin").AsInt();
    const PVrectT b = GetBbox();
    const FieldsT& f = Fields();
    // The centre is that of the bounding box inside its margins, not of GetAxesBox, so a position
    // is found even for a plot without axes. The sums are in 64 bits to avoid overflow.
    const int64_t left = int64_t(b.left) + f.leftMargin, top = int64_t(b.top) + f.topMargin;
    const int64_t cx = (left + int64_t(b.right) - f.rightMargin) / 2;
    const int64_t cy = (top + int64_t(b.bottom) - f.bottomMargin) / 2;
    int32_t th = 0;
    if (PVaxisC* axis = FindAxis(XaxisE, 0); axis && view) {
        view->SetFont(axis->FontName());
        view->SetFontSize(axis->TickFontSize());
        int32_t tw = 0;
        // Only the height is used, as the room for one line of labels; without an axis or a view
        // it stays 0.
        view->GetTextSize("Color", tw, th);
    }
    // On the diagonal toward the upper left, beyond the circle and its angle labels.
    const int64_t d = int64_t(std::trunc(double(cx - left + m + th) * 0.707));
    // Taking off the width and height puts the logo's lower right corner on the diagonal point:
    // with d 318 and width 80, x is 102.
    x = pvs_saturate_world(cx - d - w);
    y = pvs_saturate_world(cy - d - h);
    MoveLogoClearOfTitle(x, y);
    return true;
}
