// Texts in views: measuring, placing the text box at the text's angle, drawing with truncation, erasing,
// hit tests, moving and copying.
#include "view/TextC.h"

#include "model/CallContextT.h"
#include "plotdev/GPlot.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

enum class SideE { Right, Up, Down, Left };

// The direction the text runs: up at pi/2, down at -pi/2, leftwards at pi, otherwise to the right.
SideE sideOf(double angle) {
    constexpr double eps = 1e-5;
    const double half = std::numbers::pi / 2;
    if (std::fabs(angle - half) <= eps) return SideE::Up;
    if (std::fabs(angle + half) <= eps) return SideE::Down;
    if (std::fabs(angle - std::numbers::pi) <= eps) return SideE::Left;
    return SideE::Right;
}

// The first or last n characters (UTF-8 aware) of a text.
StringC partOf(const StringC& s, int64_t n, bool fromEnd) {
    std::vector<size_t> starts;
    const std::string& t = s.str();
    for (size_t i = 0; i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) starts.push_back(i);
    const auto count = int64_t(starts.size());
    if (n >= count) return s;
    // A count below zero (an axis label's units longer than its text) measures nothing.
    if (n < 0) return StringC();
    if (fromEnd) return StringC(t.substr(starts[size_t(count - n)]));
    return StringC(t.substr(0, starts[size_t(n)]));
}

// How far along its box a text is anchored, by the view's justification codes 0 left, 1 centre and 2
// right: a share of the box's length in the direction the text runs.
double anchorShare(int32_t justification) {
    static const double share[3] = {0.0, 0.5, 1.0};
    return justification >= 0 && justification <= 2 ? share[justification] : 0.0;
}

} // namespace

int TextC::MeasureText(PVviewC* view, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!view) return 0;
    view->SetFont(fontName_);
    view->SetFontSize(fontSize_);
    view->SetTextAngle(0);
    view->GetTextSize(GetString(), width, height);
    return 1;
}

PVrectT& TextC::CalcTextRect(PVrectT& out, PVviewC* view) {
    out = textBox_;
    const int64_t n = subRangeLength_;
    if (n == 0 || !view) return out;
    const int32_t p = std::min(view->GetPixelSize(), 100);
    const StringC whole = string_;
    string_ = partOf(whole, n, subRangeFromEnd_ != 0);
    int32_t w = 0, h = 0;
    MeasureText(view, w, h);
    string_ = whole;
    const PVrectT b = textBox_;
    const bool fromEnd = subRangeFromEnd_ != 0;
    const int32_t w2 = w + 2 * p;
    switch (sideOf(angle_)) {
    case SideE::Up:
        out.top = b.bottom - (fromEnd ? w : w2);
        break;
    case SideE::Down:
        out.bottom = b.top + (fromEnd ? w : w2);
        break;
    case SideE::Left:
        out.left = b.right - (fromEnd ? w : w2);
        break;
    case SideE::Right:
        if (fromEnd) {
            out.left = b.right - w;
            out.right = b.right + 2 * p;
        } else {
            out.right = b.left + w2;
        }
        break;
    }
    return out;
}

void TextC::PlaceTextBox(PVviewC*, int32_t w, int32_t h) {
    if (truncationMode_ != 0) return;
    const PVrectT b = textBox_;
    // A centred text keeps the middle of its box and a right-justified one the box's far end, so that
    // fitting the box to the text does not move the text.
    const double share = anchorShare(justification_);
    // In doubles: a box not placed yet holds the 32-bit limits, whose differences overflow an int.
    auto offset = [share](int32_t from, int32_t to, int32_t length) {
        const double o = share * ((double(to) - double(from)) - length);
        return int64_t(std::clamp(std::round(o), -2147483648.0, 2147483647.0));
    };
    auto shifted = [](int32_t at, int64_t by) { return PVsaturate(int64_t(at) + by); };
    switch (sideOf(angle_)) {
    case SideE::Up: {
        const int32_t bottom = shifted(b.bottom, -offset(b.top, b.bottom, w));
        TextC::SetBbox(PVrectT::Init(shifted(bottom, -w), b.left, bottom, shifted(b.left, h)));
        break;
    }
    case SideE::Down: {
        const int32_t top = shifted(b.top, offset(b.top, b.bottom, w));
        TextC::SetBbox(PVrectT::Init(top, b.left, shifted(top, w), shifted(b.left, h)));
        break;
    }
    default: {
        const int32_t left = shifted(b.left, offset(b.left, b.right, w));
        TextC::SetBbox(PVrectT::Init(b.top, left, shifted(b.top, h), shifted(left, w)));
        break;
    }
    }
    viewFitted_ = 1;
}

void TextC::FitBoxOnPage() {
    if (truncationMode_ != 0 || fontSize_ < 1) return;
    const bool shown = HasFlag(kHasReferencesE) && !HasFlag(kEditingE);
    const StringC text = shown ? displayString_ : string_;
    int h = 0, w = 0;
    gplot_get_ascii_text_bound_box(nullptr, pvs_view_find_font(fontName_.c_str()), fontSize_, text.c_str(), &h, &w);
    PlaceTextBox(nullptr, w, h);
    viewFitted_ = 0;
}

void TextC::UpdateTextBox(PVviewC* view) {
    if (truncationMode_ != 0) return;
    int32_t w = 0, h = 0;
    MeasureText(view, w, h);
    PlaceTextBox(view, w, h);
}

PVrectT TextC::GetEditRedrawRect(PVviewC* view) {
    const StringC saved = string_;
    UpdateTextBox(view);
    const PVrectT withString = GetBbox();
    string_ = displayString_;
    UpdateTextBox(view);
    const PVrectT withDisplay = GetBbox();
    string_ = saved;
    return withString.Union(withDisplay);
}

int TextC::Draw(PVviewC* view, CallContextT* context) {
    const StringC saved = string_;
    if (HasFlag(FlagInvisibleE) || fontSize_ < 1 || !view) return 0;
    const bool shown = HasFlag(kHasReferencesE) && !HasFlag(kEditingE);
    if (shown) string_ = displayString_;
    int32_t w = 0, h = 0;
    MeasureText(view, w, h);
    textMargin_ = std::max(h / 10, 10 * view->GetPixelSize());
    view->SetTextJustification(justification_);
    view->SetTextAngle(angle_);
    const PVrectT savedBox = textBox_;
    const uint8_t savedFitted = viewFitted_;
    const bool restore = RestoresBox(context);
    PlaceTextBox(view, w, h);
    const PVrectT b = textBox_;
    // The device justifies the text about the anchor: the anchor goes as far along the box as the text's
    // justification point lies along the text.
    const double share = anchorShare(justification_);
    // In 64 bits and saturated: a huge font or box measures near the coordinate limits.
    const auto along = [share](int64_t length) { return int64_t(std::llround(share * double(length))); };
    const int64_t width = int64_t(b.right) - b.left, height = int64_t(b.bottom) - b.top;
    PVpointT anchor = PVpointT::Init(PVsatAdd(b.left, along(width)), PVsatAdd(b.top, fontSize_));
    int32_t available = PVsaturate(width);
    switch (sideOf(angle_)) {
    case SideE::Up:
        anchor = PVpointT::Init(PVsatAdd(b.left, fontSize_), PVsatSub(b.bottom, along(height)));
        available = PVsaturate(height);
        break;
    case SideE::Down:
        anchor = PVpointT::Init(PVsatSub(b.right, fontSize_), PVsatAdd(b.top, along(height)));
        available = PVsaturate(height);
        break;
    case SideE::Left:
        anchor = PVpointT::Init(PVsatSub(b.right, along(width)), PVsatSub(b.bottom, fontSize_));
        break;
    case SideE::Right:
        break;
    }
    if (fillPattern_ != -1) {
        view->SetForegroundColor(fillColor_);
        view->SetFillPattern(fillPattern_);
        view->SetLineWidth(1);
        view->DrawRect(textBox_);
    }
    if (outline_) {
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetForegroundColor(Color());
        const int32_t h2 = LineWidth() / 2;
        const PVrectT o = GetBbox();
        const PVpointT c[] = {
            PVpointT::Init(o.left + h2, o.top + h2), PVpointT::Init(o.right - h2, o.top + h2),
            PVpointT::Init(o.right - h2, o.bottom - h2), PVpointT::Init(o.left + h2, o.bottom - h2)};
        for (int i = 0; i < 4; ++i)
            view->DrawLine(c[i], c[(i + 1) % 4]);
    }
    view->MoveTo(anchor);
    const int32_t mode = view->DrawMode();
    view->SetLineType(0);
    view->SetLineWidth(1);
    view->SetForegroundColor(textColor_);
    view->SetDrawMode(0);
    // The text measured is the text drawn: a title's hidden part (the mark of an automatic title) is
    // neither, else it would show and run past the box laid out for the rest.
    const StringC drawn = GetString();
    if (truncationMode_ != 0 && w > available && truncationMode_ == 2)
        view->DrawText(TruncateTextKeepHead(drawn, available, *view));
    else if (truncationMode_ != 0 && w > available && truncationMode_ == 1)
        view->DrawText(TruncateTextKeepTail(drawn, available, *view));
    else
        view->DrawText(drawn);
    if (restore) {
        TextC::SetBbox(savedBox);
        viewFitted_ = savedFitted;
    }
    if (shown) SetString(saved);
    view->SetDrawMode(mode);
    return 1;
}

int TextC::Erase(PVviewC* view, const PVvalT& arg) {
    if (!view) return 1;
    PVviewC copy(*view);
    const bool restore = RestoresBox(arg.GetContext());
    const PVrectT savedBox = textBox_;
    const uint8_t savedFitted = viewFitted_;
    const StringC saved = string_;
    PVrectT area;
    if (!HasFlag(kHasReferencesE)) {
        UpdateTextBox(&copy);
        area = GetBbox();
    } else if (!HasFlag(kEditingE)) {
        string_ = displayString_;
        UpdateTextBox(&copy);
        area = GetBbox();
    } else {
        area = GetEditRedrawRect(&copy);
    }
    if (outline_) {
        copy.SetLineType(LineType());
        copy.SetLineWidth(LineWidth());
        const int32_t h2 = LineWidth() / 2;
        const PVrectT o = GetBbox();
        const PVpointT c[] = {
            PVpointT::Init(o.left + h2, o.top + h2), PVpointT::Init(o.right - h2, o.top + h2),
            PVpointT::Init(o.right - h2, o.bottom - h2), PVpointT::Init(o.left + h2, o.bottom - h2)};
        for (int i = 0; i < 4; ++i)
            copy.EraseLine(c[i], c[(i + 1) % 4]);
    }
    int32_t w = 0, h = 0;
    MeasureText(&copy, w, h);
    textMargin_ = std::max(h / 10, 10 * copy.GetPixelSize());
    const int32_t m = textMargin_;
    copy.ClearRect(PVrectT::Init(area.top - m, area.left - m, area.bottom + m, area.right + m));
    if (restore) {
        TextC::SetBbox(savedBox);
        viewFitted_ = savedFitted;
    }
    if (HasFlag(kHasReferencesE)) string_ = saved;
    return 1;
}

int32_t TextC::HitTestPt(const PVpointT& p, PVviewC*, int32_t mode) {
    if (mode >= OpAutoscaleFirstE && mode <= OpZoomRectE) return 0;
    if (HasFlag(FlagNotSelectableE | FlagInvisibleE)) return 0;
    const PVrectT b = GetBbox();
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom ? kHitInside : 0;
}

int32_t TextC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    if (HasFlag(FlagNotSelectableE | FlagInvisibleE)) return 0;
    return GraphObjC::HitTestRect(rect, view, mode) ? kHitInside : 0;
}

int TextC::Move(const PVpointT& d, CallContextT*) {
    // A move keeps how the box was fitted.
    const uint8_t fitted = viewFitted_;
    PVrectT r = textBox_;
    r.Offset(d.x, d.y);
    TextC::SetBbox(r);
    viewFitted_ = fitted;
    return 1;
}

int TextC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new TextC(*this);
    PostTrigger(GoCopyE);
    return out != nullptr;
}
