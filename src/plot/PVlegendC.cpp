/*
 * Ties a legend to its plot and keeps its position through copy and paste. AttachViewBox builds a
 * view box whose port is the legend's own box and whose extent is a rectangle of the same size on
 * the page, then hands it to the plot. ComputeOffset reads the position back from that view box,
 * Copy passes it on, and a paste turns it into a page point again through PlaceAt. Column building
 * is deferred: Refresh only raises rebuild_, and Draw calls BuildColumns once it has a view
 * carrying the legend's font.
 */
#include "plot/PVlegendC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVpropsC.h"
#include "model/pvs_page_units.h"
#include "plot/LcsC.h"
#include "plot/PVlegendColumnC.h"
#include "plot/PVlegendLayout.h"
#include "plot/PVviewBoxC.h"
#include "system/PVdefaultsC.h"
#include "system/PVfontT.h"
#include "view/PVpageC.h"
#include "view/PVviewC.h"
#include <memory>

namespace {

constexpr int32_t kGoTypePlot = 9;
constexpr int32_t kGoTypePolarPlot = 10;
constexpr int32_t kGoTypeSmithChart = 11;
constexpr int32_t kGoTypeListing = 12;
constexpr int32_t kGoTypeStackedPlot = 13;
constexpr int32_t kGoTypeAntennaPlot = 35;
constexpr int32_t kGoTypeSliderPlot = 36;
constexpr uint32_t kViewBoxStatusBits = 0xD800;
// The override property is kept but never written.
constexpr int32_t kPropNotWritten = 2;
constexpr int32_t kOpCopy = 26;
constexpr int32_t kOpPaste = 27;
constexpr int32_t kOpDelete = 30;

// Decides where the climb in Plot() stops. Listings, stacked plots and slider plots count here
// although insertsKids leaves them out.
bool isPlotType(int32_t t) {
    return t == kGoTypePlot || t == kGoTypePolarPlot || t == kGoTypeSmithChart || t == kGoTypeListing ||
           t == kGoTypeStackedPlot || t == kGoTypeAntennaPlot || t == kGoTypeSliderPlot;
}

// Plots that hold their view boxes among their own kids for good.
bool insertsKids(int32_t t) {
    return t == kGoTypePlot || t == kGoTypePolarPlot || t == kGoTypeSmithChart || t == kGoTypeAntennaPlot;
}

// 12 points in page units of a thousandth of an inch.
constexpr int32_t kBuiltInFontSize = 167;

PVvalT legendDefault(const char* name) {
    return pvs_get_default(PVlegendC::kGoType, name);
}

// Only a missing default gives the fallback; a stored 0 is kept, so a margin can be switched off.
int32_t legendInt(const char* name, int32_t fallback) {
    const PVvalT v = legendDefault(name);
    return v.IsNull() ? fallback : v.AsInt();
}

// Falls back to the given name when there is no registry or the font found has no name, so a
// failed lookup never blanks the font.
StringC resolveFont(const StringC& name) {
    if (!pvsDefaultsRegistry) return name;
    PVfontT font;
    pvsDefaultsRegistry->FindFont(font, name);
    return font.Name().IsEmpty() ? name : font.Name();
}

int32_t plotValue(GraphObjC& plot, const char* name) {
    PVvalT v;
    return plot.Get(name, v) ? v.AsInt() : 0;
}

} // namespace

PVlegendC::PVlegendC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    uint32_t low = 0, high = 0;
    KidMaskForType(PVlegendColumnC::kGoType, low, high);
    SetKidMask(low, high);
    const int32_t far = legendlayout::kFarOrigin;
    GraphObjC::SetBbox(PVrectT::Init(far, far, far, far));
    // Without a registry the built-in values apply: a 12 point font and margins of a fifth of it.
    fontSize_ = legendInt("FontSize", kBuiltInFontSize);
    // The fallback margins follow the font size just read, in integer division: 167 / 5 gives 33.
    cellMargin_ = legendInt("LegendCellMargin", fontSize_ / 5);
    interMargin_ = legendInt("LegendInterCellMargin", fontSize_ / 5);
    border_ = legendInt("LegendBorderOnOff", 1) != 0;
    // Both start from one default, but indentable_ is the setting and indented_ the outcome, which
    // BuildAllCells works out again on each rebuild.
    indentable_ = indented_ = legendInt("LegendIndentableOnOff", 1) != 0;
    cellBorder_ = legendInt("LegendCellBorderOnOff", 0) != 0;
    verticalJustify_ = legendInt("LegendCellVerticalJustify", 1);
    horizontalJustify_ = legendInt("LegendCellHorizontalJustify", 1);
    const PVvalT font = legendDefault("Font");
    if (font.IsText()) font_ = resolveFont(font.AsString());
}

PVlegendC::~PVlegendC() {
    DeleteAllKids();
}

// The application owner wins whatever its type; only without one are the owners climbed, up to the
// nearest plot type. Callers must expect null.
GraphObjC* PVlegendC::Plot() const {
    if (auto* app = dynamic_cast<GraphObjC*>(ApplicationOwner()); app && app != this) return app;
    for (PVbaseC* o = GetOwner(); o; o = o->GetOwner())
        if (auto* g = dynamic_cast<GraphObjC*>(o); g && isPlotType(g->GoTypeId())) return g;
    return nullptr;
}

// Answers kid order, hidden columns included. The order on screen comes from the draw list, see
// ShownColumnsInDrawOrder.
std::vector<PVlegendColumnC*> PVlegendC::Columns() const {
    std::vector<PVlegendColumnC*> out;
    if (Kids())
        for (const auto& slot : *Kids())
            if (slot->IsLive())
                if (auto* c = dynamic_cast<PVlegendColumnC*>(slot->GetTarget())) out.push_back(c);
    return out;
}

int PVlegendC::AttachViewBox(const PVpointT& at, PVvalT* undo) {
    PVpageC* page = GetPage();
    GraphObjC* plot = Plot();
    if (!page || !plot) return 0;
    auto box = std::make_unique<PVviewBoxC>();
    const PVrectT b = GetBbox();
    box->Set("ViewBoxBorderOnOff", PVvalT::InitInt(border_ ? 1 : 0));
    box->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kGoType), kPropNotWritten);
    PVvalT pageOwner;
    page->Get("PageOwner", pageOwner);
    box->Set("RegisterPageOwner", pageOwner);
    box->Set("ViewBoxActiveViewPageId", PVvalT::InitInt(page->Uid()));
    // The rectangle takes top, left, bottom, right. A legend 300 wide and 100 high placed at x
    // 2000, y 500 gives 500, 2000, 600, 2300. Extent and port have equal sizes, so the table is
    // shown unscaled.
    box->Set("ViewBoxExtent", PVvalT::InitRect(PVrectT::Init(at.y, at.x, at.y + (b.bottom - b.top),
                                                             at.x + (b.right - b.left))));
    box->Set("ViewBoxPort", PVvalT::InitRect(b));
    box->SetApplicationOwner(this);
    // The legend's layer and the layer the box views must be the same id, otherwise the box would
    // not show the legend.
    SetLayerId(box->Uid());
    box->Set("ViewLayerId", PVvalT::InitInt(box->Uid()));
    box->SetFlagBits(kViewBoxStatusBits, true);
    XactionIDC record;
    if (auto* lcs = dynamic_cast<LcsC*>(plot); lcs && insertsKids(plot->GoTypeId()))
        record = lcs->InsertKid(box.get());
    else
        record = plot->AddKid(box.get());
    if (record.IsEmpty()) {
        // Refused by the plot: no view box, and the page owner must not keep the box's view owner.
        box->Set("UnRegisterPageOwner", pageOwner);
        SetLayerId(0);
        return 0;
    }
    // Ownership passes to the plot only after it has accepted the box; on the refusal path above,
    // the unique_ptr still deletes it and viewBox_ is untouched.
    viewBox_ = box.release();
    if (undo) undo->SetXaction(record);
    offset_ = at;
    Refresh(false);
    return 1;
}

// The sums are made in 64 bits so that they cannot wrap before the clamp. A plot corner at 1000,
// 2000 with offset 4500, 250 gives the point 5500, 2250.
PVpointT PVlegendC::PlaceAt(const PVrectT& plotBox, const PVpointT& offset) {
    return PVpointT::Init(pvs_clamp_page_units(int64_t(plotBox.left) + offset.x),
                          pvs_clamp_page_units(int64_t(plotBox.top) + offset.y));
}

// Without a plot the last stored offset is answered. With a view box the offset is its corner less
// the plot's: an extent starting at x 5500 over a plot starting at 1000 gives 4500.
PVpointT PVlegendC::ComputeOffset() {
    GraphObjC* plot = Plot();
    if (!plot) return offset_;
    const PVrectT b = plot->GetBbox();
    if (viewBox_) {
        PVvalT extent;
        viewBox_->Get("ViewBoxExtent", extent);
        const PVrectT e = extent.GetRect();
        offset_ = PVpointT::Init(e.left - b.left, e.top - b.top);
        return offset_;
    }
    // The default place clears the plot's right edge by its line width and a tenth of
    // DrawResolution: for a plot 4000 wide, a line width of 10 and a resolution of 1000, x is
    // 4110.
    offset_.x = PVbaseC::GlobalDefault("DrawResolution").AsInt() / 10 + b.right - b.left + plot->LineWidth();
    offset_.y = insertsKids(plot->GoTypeId()) ? plotValue(*plot, "TopMargin") : 0;
    return offset_;
}

// Passing false does not cancel a rebuild already pending. Both places are marked because the
// legend's own box lies away from the page, where only the view box is seen.
void PVlegendC::Refresh(bool rebuild) {
    if (rebuild) rebuild_ = true;
    MarkForRedraw(GetBbox(), 0, 0);
    if (viewBox_) viewBox_->MarkForRedraw(viewBox_->GetOuterBbox(), 0, 0);
}

// A trigger that answers nonzero ends the draw, with 1 only if it handled it. An invisible legend
// returns before the rebuild, so rebuild_ stays raised until it is next drawn visibly.
int PVlegendC::Draw(PVviewC* view, CallContextT* context) {
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    if (HasFlag(FlagInvisibleE)) return 0;
    if (!view) return 0;
    // Font and clipping are changed on a copy of the view, leaving the caller's view as it was.
    // The font must be set before BuildColumns, which receives this same copy.
    PVviewC own(*view);
    own.SetFont(font_);
    own.SetFontSize(fontSize_);
    own.SetExtentClip(false);
    if (rebuild_) BuildColumns(&own, context, Plot());
    PVgocC::Draw(&own, context);
    PostTrigger(GoDrawE);
    return 1;
}

int PVlegendC::Copy(PVgocC*& out, CallContextT*) {
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    auto* copy = new PVlegendC();
    copy->SetBbox(GetBbox());
    copy->SetColor(Color());
    copy->SetLineWidth(LineWidth());
    copy->SetLineType(LineType());
    copy->SetLayerId(LayerId());
    copy->SetDeactivated(IsDeactivatedGo() ? 1 : 0);
    // The copy must not start out deleted or highlighted because its source was.
    copy->SetFlagBits(Flags() & ~(FlagDeletedE | FlagHighlightedE), true);
    copy->offset_ = offset_;
    copy->border_ = border_;
    copy->rowHeight_ = rowHeight_;
    copy->cellMargin_ = cellMargin_;
    copy->interMargin_ = interMargin_;
    copy->indented_ = indented_;
    copy->indentable_ = indentable_;
    copy->font_ = font_;
    copy->fontSize_ = fontSize_;
    copy->rebuild_ = true;
    copy->cellBorder_ = cellBorder_;
    copy->verticalJustify_ = verticalJustify_;
    copy->horizontalJustify_ = horizontalJustify_;
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}

int PVlegendC::PreHandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    // The view box may have moved since the offset was stored, and the copy has no view box to
    // work it out from, so it is refreshed before Copy reads it.
    if (code == kOpCopy && viewBox_) ComputeOffset();
    if (code == kOpDelete && viewBox_) viewBox_->MarkForRedraw(viewBox_->GetOuterBbox(), 0, 12);
    return 1;
}

int PVlegendC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    if (code == kOpPaste) {
        if (GraphObjC* plot = Plot()) {
            // The owner must be set before AttachViewBox, which finds its plot through it.
            SetApplicationOwner(plot);
            const PVrectT b = plot->GetBbox();
            AttachViewBox(PlaceAt(b, offset_), nullptr);
        }
    }
    if (code == kOpDelete && viewBox_) viewBox_->MarkForRedraw(viewBox_->GetOuterBbox(), 0, 0);
    return 1;
}
