// The plot base's drawing and interaction: the size gate, erasing, the XOR selection outline with its
// handles, hit tests and moves, the bad-equation frame, the title and the plot logo.
#include "plot/LcsC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "plot/PVplotTraceI.h"
#include "view/PVviewC.h"

#include <algorithm>

namespace {

constexpr int32_t kGoTypeEquation = 8;
constexpr int32_t kGoTypePolarPlot = 10;
constexpr int32_t kGoTypeSmithChart = 11;
constexpr int32_t kGoTypeAntennaPlot = 35;
constexpr int32_t kGoTypeTraceMarkerKind = 20;
constexpr uint32_t kTuneTraceFlag = 0x1000000;

LcsC::LogoMakerT& logoMaker() {
    static LcsC::LogoMakerT maker = nullptr;
    return maker;
}

// The view's pixel size as the highlight geometry takes it.
int32_t highlightPixel(PVviewC* view) {
    return std::clamp(view ? view->GetPixelSize() : 0, 4, 100);
}

int32_t highlightWidth() {
    return PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
}

// Sets the plot's bad-equation flag when one of its traces has an equation that fails to evaluate,
// clears it otherwise.
void refreshBadEquation(LcsC& plot) {
    int32_t bad = 0;
    for (GraphObjC* trace : plot.Traces()) {
        PVplotTraceI* t = LcsC::TraceOf(trace);
        // A tune trace's equation is held (not valid) on purpose, and a deactivated trace shows its own
        // state; a trace without equation (a graphical one) has nothing to fail.
        if (!t || trace->IsDeleted() || trace->IsDeactivatedGo() || (t->TraceFlags() & kTuneTraceFlag) != 0)
            continue;
        if (!t->EquationText().IsEmpty() && !t->HasValidExpression()) {
            bad = 1;
            break;
        }
    }
    plot.Fields().badEquation = bad;
}

} // namespace

void LcsC::InstallLogoMaker(LogoMakerT maker) {
    logoMaker() = maker;
}

LcsC::LogoMakerT LcsC::InstalledLogoMaker() {
    return logoMaker();
}

int LcsC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE) || !view) return 0;
    if (TooSmallOnDevice(view)) {
        view->DrawRect(GetBbox());
        return 0;
    }
    if (HasDataChanged()) LoadData(view, context);
    // Equations fail or come right without the plot being marked changed (a trace dropped, a data set
    // loaded), so the flag is found again on every draw; the validity of an equation is kept, so this is
    // cheap.
    refreshBadEquation(*this);
    ComputeHighlightMargin(view);
    ++busy_;
    DrawContents(view, context);
    --busy_;
    // While the dataset library tunes, every draw loads again.
    if (TuneState() != 0) GraphObjC::SetDataChanged(1);
    view->SetExtentClip(false);
    return 1;
}

void LcsC::ComputeHighlightMargin(PVviewC* view) {
    const int32_t w = highlightWidth();
    const int32_t p = highlightPixel(view);
    const auto t = int32_t(LineWidth() * 0.5);
    if (p < w)
        fields_.highlightMargin = t + w;
    else if (p < 100)
        fields_.highlightMargin = t + p;
    else
        fields_.highlightMargin = t + 4 * p;
}

PVrectT LcsC::GetOuterBbox() {
    const PVrectT b = GetBbox();
    return b.Grown(fields_.highlightMargin);
}

PVrectT LcsC::GetTotalBbox() {
    PVrectT total = GetBbox();
    if (Kids())
        for (const auto& slot : *Kids())
            if (slot->IsLive())
                if (auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget());
                    kid && (kid->GoTypeId() == kGoTypeViewBox || kid->GoTypeId() == kGoTypePlotLogo))
                    total = total.Union(kid->GetBbox());
    return total;
}

int LcsC::Erase(PVviewC* view, const PVvalT& arg) {
    if (GetTuneMode() != 0 || !view) return 0;
    PVviewC copy(*view);
    const std::vector<PVgocC*> kids = [this] {
        std::vector<PVgocC*> out;
        if (Kids())
            for (const auto& slot : *Kids())
                if (slot->IsLive())
                    if (auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget())) out.push_back(kid);
        return out;
    }();
    if (TuneState() == 0) {
        for (PVgocC* kid : kids)
            kid->Erase(&copy, arg);
        ComputeHighlightMargin(&copy);
        view->ClearRect(GetOuterBbox());
        return 1;
    }
    // While tuning the plot stays on screen; only the readouts of markers and legends go.
    for (PVgocC* kid : kids) {
        if (kid->GoTypeId() != kGoTypeViewBox) continue;
        PVbaseC* app = kid->FindApplicationOwner();
        const int32_t type = app ? app->GoTypeId() : -1;
        if (type == kGoTypeMarker || type == kGoTypeTraceMarkerKind || type == kGoTypeLegend ||
            type == kGoTypeLineMarker)
            kid->Erase(&copy, arg);
    }
    return 1;
}

int LcsC::Highlite(PVviewC* view, const PVvalT& arg) {
    PVgocC::Highlite(view, arg);
    if (view) {
        const int32_t c = highlightWidth() * highlightPixel(view);
        const int32_t d = c / 2;
        const PVrectT b = GetBbox();
        view->DrawHighliteRect(PVpointT::Init(b.left - d, b.top - d),
                               PVpointT::Init(b.right + d, b.bottom + d));
        if (!HasFlag(kFlagNoHandlesE))
            for (const PVpointT& k : {PVpointT::Init(b.left, b.top), PVpointT::Init(b.left, b.bottom),
                                      PVpointT::Init(b.right, b.top), PVpointT::Init(b.right, b.bottom)})
                view->DrawHighliteRect(PVpointT::Init(k.x - c, k.y - c), PVpointT::Init(k.x + c, k.y + c));
    }
    SetFlagBits(FlagHighlightedE, true);
    return 1;
}

int LcsC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    // The same XOR figures again remove them.
    Highlite(view, arg);
    SetFlagBits(FlagHighlightedE, false);
    return 1;
}

int32_t LcsC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    if (const int32_t kid = PVgocC::HitTestPt(point, view, mode)) return kid;
    return BoxC::HitTestPt(point, view, mode);
}

int LcsC::Move(const PVpointT& offset, CallContextT* context) {
    const int32_t hit = context ? context->hitCode : kHitInside;
    if (hit == kHitInside)
        PVgocC::Move(offset, context);
    else if (IsResizeHit(hit))
        SetDataChanged(1);
    return PVpagedGoC::Move(offset, context);
}

int LcsC::Unselect(HitRecordT* record) {
    GraphObjC::Unselect(record);
    return 1;
}

namespace {

void addBoxImage(DragC* drag, const PVrectT& box, const PVpointT& offset) {
    drag->AddImage(DragC::RectE, PVpointT::Init(box.left + offset.x, box.top + offset.y),
                   PVpointT::Init(box.right + offset.x, box.bottom + offset.y));
}

} // namespace

void LcsC::AddDragImage(DragC* drag) {
    if (drag && plotLogo_ && !plotLogo_->HasFlag(FlagInvisibleE) && !plotLogo_->IsDeleted())
        addBoxImage(drag, plotLogo_->GetBbox(), SnapOffset());
}

void LcsC::AddViewBoxDragImages(DragC* drag) {
    if (!drag || !Kids()) return;
    for (const auto& slot : *Kids())
        if (slot->IsLive())
            if (auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget());
                kid && kid->GoTypeId() == kGoTypeViewBox && !kid->HasFlag(FlagInvisibleE))
                addBoxImage(drag, kid->GetBbox(), SnapOffset());
}

void LcsC::DrawBadEquationFrame(PVviewC* view) {
    if (!view) return;
    const PVrectT b = GetBbox();
    view->SetForegroundColor(pvs_get_default(kGoTypeEquation, "BadEquationColor").AsInt());
    view->SetFillPattern(-1);
    view->DrawRect(b);
    view->DrawLine(PVpointT::Init(b.left, b.top), PVpointT::Init(b.right, b.bottom));
    view->DrawLine(PVpointT::Init(b.left, b.bottom), PVpointT::Init(b.right, b.top));
}

void LcsC::DrawPlotTitle(PVviewC* view) {
    GraphObjC* title = FindPlotTitle();
    PVvalT text;
    if (title && title->Get("String", text) && !text.AsString().IsEmpty()) title->Draw(view, nullptr);
}

bool LcsC::IsPlotLogoShown() {
    PVbaseC* document = FindDocumentObject();
    PVvalT hidden;
    if (document) document->Get("PlotLogoHideOnOff", hidden);
    if (fields_.plotLogoHidden == 0 && hidden.AsInt() == 0) return true;
    if (plotLogo_) plotLogo_->SetFlagBits(FlagInvisibleE, true);
    return false;
}

void LcsC::PlacePlotLogo(PVviewC*, PVviewC* innerView) {
    const int32_t type = GoTypeId();
    if (type != kGoType && type != kGoTypePolarPlot && type != kGoTypeSmithChart &&
        type != kGoTypeAntennaPlot)
        return;
    PVbaseC* owner = GetOwner();
    if (type == kGoType && owner && owner->GoTypeId() == kGoTypeStackedPlot) return;
    // A copy carries a clone of the logo kid without knowing it; it takes that one.
    if (!plotLogo_ && Kids())
        for (const auto& slot : *Kids())
            if (auto* kid = pvs_kind_cast<GraphObjC>(slot->GetTarget());
                kid && kid->GoTypeId() == kGoTypePlotLogo)
                plotLogo_ = kid;
    if (!IsPlotLogoShown()) return;
    if (plotLogo_) {
        plotLogo_->SetFlagBits(FlagDeletedE, false);
    } else {
        GraphObjC* made = logoMaker() ? logoMaker()() : nullptr;
        if (!made) return;
        if (AddOwnKidAdmitted(made).IsEmpty()) {
            delete made;
            return;
        }
        plotLogo_ = made;
    }
    int32_t x = 0, y = 0;
    if (!GetPlotLogoPosition(innerView, x, y)) return;
    plotLogo_->SetFlagBits(FlagInvisibleE, false);
    const int32_t w = pvs_get_default(kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t h = pvs_get_default(kGoTypePlotLogo, "PlotLogoHeight").AsInt();
    plotLogo_->SetBbox(PVrectT::Init(y, x, y + h, x + w));
}

void LcsC::RedrawViewBoxesAndLogos() {
    if (!Kids()) return;
    for (const auto& slot : *Kids())
        if (slot->IsLive())
            if (auto* kid = pvs_kind_cast<PVgocC>(slot->GetTarget());
                kid && (kid->GoTypeId() == kGoTypeViewBox || kid->GoTypeId() == kGoTypePlotLogo))
                kid->MarkForRedraw(kid->GetOuterBbox(), 0, GOdrawC::EraseFirstE);
}
