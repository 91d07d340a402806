// Equations in views: the framed "Eqn" label coloured by the state of the expression, the equation text beside
// it, the box that grows to hold both, and erasing.
#include "view/UserExpressC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "data/PVexpressC.h"
#include "plotdev/GPlot.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include <algorithm>

namespace {

int32_t equationDefault(const char* name) {
    return pvs_get_default(UserExpressC::kGoType, name).AsInt();
}

} // namespace

// Leaves the font, size, angle and line width set on the view, and Draw relies on that for the
// label. The width has a floor of a quarter of the resolution: resolution 720, text 150 and pixel
// 10 give max(180, 170) = 180.
UserExpressC::LabelMetricsT UserExpressC::Metrics(PVviewC* view) {
    LabelMetricsT m;
    m.resolution = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    view->SetTextJustification(0);
    view->SetLineType(0);
    view->SetLineWidth(m.resolution / 72);
    view->SetFont(FontName());
    view->SetFontSize(GetFontSize());
    view->SetTextAngle(0);
    view->GetTextSize("Eqn", m.ew, m.eh);
    m.pixel = view->GetPixelSize();
    m.width = std::max(m.resolution / 4, m.ew + 2 * m.pixel);
    return m;
}

// With a view this is the strip right of the label, one label text high and centred on the box: a
// box from 100 to 300 with eh 80 gives top 160 and bottom 240.
PVrectT& UserExpressC::CalcTextRect(PVrectT& out, PVviewC* view) {
    if (!view) return out = GetTextBox();
    const LabelMetricsT m = Metrics(view);
    const PVrectT b = GetBbox();
    out.left = b.left + m.width + 2 * m.pixel;
    out.right = b.right;
    out.top = (b.top + b.bottom - m.eh) / 2;
    out.bottom = out.top + m.eh;
    if (GetOutlineOnOff()) {
        out.left += LineWidth();
        out.right -= LineWidth();
    }
    return out;
}

// While showingValue_ is 1 the box covers label and text; at 0 it stands for the text alone.
// Clearing the flag sends any nested call during the base placement straight to TextC, so the
// label is not added twice.
void UserExpressC::PlaceTextBox(PVviewC* view, int32_t width, int32_t height) {
    if (showingValue_ == 0) return TextC::PlaceTextBox(view, width, height);
    const PVrectT before = GetBbox();
    showingValue_ = 0;
    PVrectT r;
    TextC::SetBbox(CalcTextRect(r, view));
    TextC::PlaceTextBox(view, width, height);
    // The union keeps the old extent, so placing does not shrink the box. SetBbox is given the box
    // inside the outline, hence the line width taken off each side.
    PVrectT u = before.Union(GetBbox());
    if (GetOutlineOnOff()) {
        const int32_t t = LineWidth();
        u = PVrectT::Init(u.top + t, u.left + t, u.bottom - t, u.right - t);
    }
    showingValue_ = 1;
    TextC::SetBbox(u);
}

int UserExpressC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE) || !view) return 0;
    // Reports 1 although nothing is drawn, unlike the refusals around it, which report 0.
    if (DataUpdating()) return 1;
    if (GetFontSize() < 1) return 0;
    bool restore = RestoresBox(context) || (context && context->operation == kOpEquationCopyE);
    const PVrectT savedBox = GetBbox();
    const int32_t good = equationDefault("GoodEquationColor");
    const int32_t bad = equationDefault("BadEquationColor");
    const int32_t needsUpdate = equationDefault("NeedsUpdateColor");
    const int32_t upToDate = equationDefault("UpToDateColor");

    LabelMetricsT m = Metrics(view);
    int32_t w = 0, h = 0;
    MeasureText(view, w, h);
    if (w < 0) restore = true;
    const int32_t p = m.pixel;
    const int32_t ew = m.ew + 2 * p;
    const int32_t eh = m.eh + 2 * p;
    const int32_t lw = m.width;
    const int32_t lh = std::max(m.resolution / 4, eh);
    const int32_t thick = LineWidth();
    const bool outline = GetOutlineOnOff() != 0;
    const PVrectT b0 = GetBbox();
    const int32_t top = b0.top + (outline ? thick : 0);
    const int32_t left = b0.left + (outline ? thick : 0);
    // With left 0, p 10, lw 180 and w 400 the right edge is 600, or 610 with an outline. The text
    // area below starts at 200 and drops the extra p again, so it is exactly w wide either way.
    const int32_t right = left + (outline ? 3 * p : 2 * p) + lw + w;
    const PVrectT box = PVrectT::Init(top, left, top + lh, right);
    TextC::SetBbox(box);
    PVrectT label = GetBbox();
    label.right = label.left + lw;

    // A deactivated expression is woken only once its box passes the device test, and before the
    // colour is chosen, because the automatic case asks the expression itself.
    if (view->RectFitsDevice(GetBbox()) && expression_ && expression_->IsDeactivated()) {
        expression_->Activate();
    }
    int32_t color = good;
    // Only equations calculated on request show equationState_. An automatic one is good or bad,
    // and stays good while it has no expression or one with neither text nor name.
    if (autoCalculate_ == 0)
        color = equationState_ == StateFailedE
                    ? bad
                    : (equationState_ == StateNotCurrentE ? needsUpdate : upToDate);
    else if (expression_ && (!expression_->Text().IsEmpty() || !expression_->Name().IsEmpty()) &&
             !expression_->ValidateHandle())
        color = bad;
    // A frame with the word inside, both in the state's colour: filled solid, the label read as a black
    // blot heavier than the equation it marks.
    view->SetForegroundColor(color);
    view->SetFillPattern(-1);
    view->DrawRect(label);
    // Points take x first, rectangles top first. Here ew and eh already include the pixel margins,
    // so the padded text is centred in the label.
    view->MoveTo(PVpointT::Init((label.right - ew + label.left) / 2, (label.top + label.bottom + eh) / 2));
    view->SetLineWidth(1);
    view->DrawText("Eqn");

    PVrectT area = box;
    if (outline) area.right -= p;
    area.left = box.left + 2 * p + lw;
    area.top = (box.bottom - h + box.top) / 2;
    area.bottom = area.top + h;
    showingValue_ = 0;
    TextC::SetBbox(area);
    TextC::Draw(view, context);
    showingValue_ = 1;
    TextC::SetBbox(box);
    if (IsDeactivatedGo()) {
        view->SetForegroundColor(bad);
        view->DrawLine(PVpointT::Init(area.left, area.top), PVpointT::Init(area.right, area.bottom));
        view->DrawLine(PVpointT::Init(area.left, area.bottom), PVpointT::Init(area.right, area.top));
    }
    // Without restore the object keeps the box computed above, so drawing can resize it.
    if (restore) {
        PVrectT r = savedBox;
        if (outline) r = PVrectT::Init(r.top + thick, r.left + thick, r.bottom - thick, r.right - thick);
        TextC::SetBbox(r);
    }
    return 1;
}

// Repeats the layout arithmetic of Draw with p = 1, so a change to one must be made in both. The
// bound-box call returns height before width. The result lies inside the outline, and the object's
// own box is left alone.
PVrectT UserExpressC::PageBox() {
    const GFontTable* font = pvs_view_find_font(FontName().c_str());
    const int32_t resolution = PVbaseC::GlobalDefault("DrawResolution").AsInt();
    int ew = 0, eh = 0, w = 0, h = 0;
    gplot_get_ascii_text_bound_box(nullptr, font, GetFontSize(), "Eqn", &eh, &ew);
    gplot_get_ascii_text_bound_box(nullptr, font, GetFontSize(), GetString().c_str(), &h, &w);
    // One device unit per page unit: the pixel the drawing keeps around the label is one unit here.
    constexpr int32_t p = 1;
    const int32_t lw = std::max(resolution / 4, ew + 2 * p);
    const int32_t lh = std::max(resolution / 4, eh + 2 * p);
    const bool outline = GetOutlineOnOff() != 0;
    const int32_t thick = outline ? LineWidth() : 0;
    const PVrectT b = GetBbox();
    const int32_t top = b.top + thick, left = b.left + thick;
    return PVrectT::Init(top, left, top + lh, left + (outline ? 3 * p : 2 * p) + lw + w);
}

// Clears nothing while data is updating, matching Draw, which paints nothing then.
int UserExpressC::Erase(PVviewC* view, const PVvalT&) {
    if (!DataUpdating() && view) view->ClearRect(GetBbox());
    return 1;
}
