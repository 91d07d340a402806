// A trace marker's readout: its six texts (kids far off the page), the view box on the plot that shows
// them, the data load that has the trace fill them and lays them out in the box, and the name label above
// the indicator.
#include "marker/PVtraceMarkerC.h"

#include "model/CallContextT.h"

#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/pvs_readout_placement.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVpropsC.h"
#include "model/XactionIDC.h"
#include "plot/LcsC.h"
#include "plot/PVviewBoxC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/PolygonC.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kOverrideType = 19;
constexpr int32_t kSmithChart = 11;
constexpr int32_t kStackedPlot = 13;
constexpr int32_t kTextType = 4;
constexpr int32_t kViewBoxStatus = 2;
constexpr int32_t kBoxFlags = 0xd800;
constexpr int32_t kFollowsPlotE = 0x200000;
constexpr int32_t kWhite = 8;
// Base flags of the laid-out lines (not movable, not selectable) and of the editable value.
constexpr int32_t kLineFlags = 0x2000 | 0x8000 | 0x10000 | 0x20000;
constexpr int32_t kValueFlags = 0x2000 | 0x8000 | 0x10000;

// The height of a line of text over its font size, as the drawing's fonts set it.
constexpr double kLineHeightOfFont = 1.3;

int32_t pixelSize() {
    const PVvalT v = PVbaseC::GlobalDefault("PVSpixelSize");
    return v.IsNull() ? 1 : std::max(0, v.AsInt());
}

void measure(TextC& text, PVviewC* view, int32_t& w, int32_t& h) {
    const PVrectT b = text.GetBbox();
    if (!view) {
        w = b.right - b.left, h = b.bottom - b.top;
        return;
    }
    const PVrectT port = view->Port(), extent = view->Extent();
    const double scale =
        port.right != port.left ? double(extent.right - extent.left) / (port.right - port.left) : 1.0;
    auto* line = PVreadoutTextC::Of(&text);
    if (line && line->CachedSize(scale, w, h)) return;
    text.MeasureText(view, w, h);
    if (line) line->KeepSize(scale, w, h);
}

// The line of each of the marker's own roles, as FindInternalTextKid finds it (the first live text kid
// that answers the role, none when that text is not a readout line), in one walk over the kids instead
// of one for each role.
struct ReadoutLinesT {
    PVreadoutTextC* line[PVreadoutTextC::RoleCountE] = {};

    explicit ReadoutLinesT(const PVcontainerC& marker) {
        const PVcontainerC::KidListT* kids = marker.Kids();
        if (!kids) return;
        uint32_t found = 0;
        constexpr uint32_t all = (1u << PVreadoutTextC::RoleCountE) - 1;
        for (auto slot = kids->begin(); slot != kids->end() && found != all; ++slot) {
            PVbaseC* kid = (*slot)->IsLive() ? (*slot)->GetTarget() : nullptr;
            if (!kid || kid->GoTypeId() != kTextType) continue;
            if (auto* t = PVreadoutTextC::Of(kid)) {
                const int role = t->RoleId();
                if (role != PVreadoutTextC::OtherRoleE && !(found & (1u << role)))
                    line[role] = t, found |= 1u << role;
                continue;
            }
            PVvalT v;
            if (!kid->Get("PVSinternalReadoutObjName", v)) continue;
            for (int role = 0; role < PVreadoutTextC::RoleCountE; ++role)
                if (v.AsString() == PVreadoutTextC::RoleName(PVreadoutTextC::RoleE(role)))
                    found |= 1u << role;
        }
    }
    PVreadoutTextC* operator[](PVreadoutTextC::RoleE role) const { return line[role]; }
};

} // namespace

PVmarkerIndicatorC* PVtraceMarkerC::Indicator() const {
    // Asked for every other marker whenever a readout is placed: the kids are read where they are.
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* i = pvs_kind_cast<PVmarkerIndicatorC>(slot->GetTarget())) return i;
    return nullptr;
}

PVreadoutTextC* PVtraceMarkerC::FindInternalTextKid(const StringC& role) const {
    const KidListT* kids = Kids();
    if (!kids) return nullptr;
    for (const auto& slot : *kids) {
        PVbaseC* kid = slot->IsLive() ? slot->GetTarget() : nullptr;
        if (!kid || kid->GoTypeId() != kTextType) continue;
        // A readout line knows its role: asked for by name, it would make a string of it.
        if (auto* line = PVreadoutTextC::Of(kid)) {
            if (line->Role() == role) return line;
            continue;
        }
        PVvalT v;
        if (kid->Get("PVSinternalReadoutObjName", v) && v.AsString() == role) return nullptr;
    }
    return nullptr;
}

void PVtraceMarkerC::CreateReadoutTexts(int32_t layer) {
    PVrectT r = PVrectT::Init(kReadoutOrigin, kReadoutOrigin, kReadoutOrigin + kReadoutFontSize,
                              kReadoutOrigin + 2000);
    const PVvalT font = readoutFont_.IsText() ? readoutFont_ : PVbaseC::GlobalDefault("DefaultFontName");
    const StringC fontName = font.IsText() ? font.AsString() : StringC();
    // The marker defaults' readout size where one is given.
    const int32_t size = readoutFontSize_.Type() == PVintE && readoutFontSize_.AsInt() > 0
                             ? readoutFontSize_.AsInt()
                             : kReadoutFontSize;
    // The lines belong to the marker: their adds are never undone on their own, and nobody records them.
    // The six lines read the same text defaults: once for all of them.
    const TextC::SharedDefaultsT defaults;
    PVrectT second = r;
    int n = 0;
    // The five laid-out lines in kid order, the live "Readout" last; the sixth is the value beside the
    // independent name.
    for (const auto role :
         {PVreadoutTextC::MarkerNameE, PVreadoutTextC::IndependentNameE, PVreadoutTextC::DependentE,
          PVreadoutTextC::OtherStuffE, PVreadoutTextC::ReadoutE}) {
        auto* text = new PVreadoutTextC(PVreadoutTextC::RoleName(role), r, fontName, size, defaults);
        const bool live = role == PVreadoutTextC::ReadoutE;
        text->SetFlagBits(kLineFlags, true);
        // What setting "FillPattern", "OutlineOnOff" and "TextColor" on a new text does, without the
        // look-up of each name.
        text->SetFillPattern(-1);
        text->SetOutlineOnOff(0);
        if (!readoutColor_.IsNull()) text->SetTextColor(readoutColor_.AsInt());
        text->SetLayerId(live ? -1 : layer);
        AdoptKid(text);
        if (n == 1) second = r;
        if (n < 4) r = PVrectT::Init(r.top + kReadoutFontSize, r.left, r.bottom + kReadoutFontSize, r.right);
        ++n;
    }
    second = PVrectT::Init(second.top, second.right, second.bottom, second.right + 100);
    auto* value = new PVreadoutTextC(PVreadoutTextC::RoleName(PVreadoutTextC::IndependentValueE), second,
                                     fontName, size, defaults);
    value->SetLayerId(layer);
    value->SetFillPattern(-1);
    value->SetOutlineOnOff(0);
    if (!readoutColor_.IsNull()) value->SetTextColor(readoutColor_.AsInt());
    value->SetFlagBits(kValueFlags, true);
    value->SetEndOfEditChars(StringC("\n"));
    AdoptKid(value);
}

void PVtraceMarkerC::SetReadoutTextLayer(int32_t layer) {
    ForLiveKids([layer](PVbaseC* kid) {
        if (auto* t = PVreadoutTextC::Of(kid)) t->SetLayerId(t->Role() == "Readout" ? -1 : layer);
    });
}

int32_t PVtraceMarkerC::ReadoutLineCount() {
    int32_t n = 5;
    StringC sweep;
    PVtraceC* trace = OwnerTrace();
    PVexpressC* e = trace ? trace->Expression() : nullptr;
    if (e && e->GetSweepDepth() > 0) ++n;
    if (GetSearchType() & kSearchNormal) --n;
    if (PlotType() == kSmithChart) ++n;
    return n;
}

int PVtraceMarkerC::CreateReadoutViewBox(PVvalT* undo) {
    PVtraceC* o = OwnerTrace();
    PVbaseC* p = o ? o->GetOwner() : nullptr;
    auto* a = o ? pvs_kind_cast<LcsC>(o->GetApplicationOwner()) : nullptr;
    if (!o || !p || !a || !GetOwner() || readoutViewBox_) return 0;
    auto* box = new PVviewBoxC();
    box->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kOverrideType), 2);
    if (o->IsDeactivatedGo()) box->Set("Deactivate", PVvalT::InitInt(1));
    // A small box at the indicator: the first layout sizes it and places it beside the marker.
    const PVrectT first = PVrectT::Init(position_.y, position_.x, position_.y + 10, position_.x + 10);
    box->SetBbox(first);
    const PVrectT port =
        PVrectT::Init(kReadoutOrigin, kReadoutOrigin, kReadoutOrigin + 2000, kReadoutOrigin + 2000);
    PVvalT pageOwner;
    if (p->Get("PageOwner", pageOwner)) box->Set("RegisterPageOwner", pageOwner);
    // Registering made the first page's view the active one: usually the plot's page already.
    if (box->ActiveViewPageId() != p->Uid()) box->Set("ViewBoxActiveViewPageId", PVvalT::InitInt(p->Uid()));
    box->SetViewExtent(first);
    box->Set("ViewBoxStatus", PVvalT::InitInt(kViewBoxStatus));
    box->SetViewPort(PVvalT::InitRect(port));
    box->SetApplicationOwner(this);
    uint32_t low = 0, high = 0;
    PVcontainerC::KidMaskForType(kTextType, low, high);
    box->SetKidMask(low, high);
    box->Set("ViewLayerId", PVvalT::InitInt(box->Uid()));
    box->SetFlagBits(kBoxFlags, true);
    // The readout stays legible over the grid and the traces: a white box.
    box->SetFill(kWhite, -2);
    // Its add's undo lines only for a caller that keeps them.
    std::optional<UnrecordedAddsT> unrecorded;
    if (!undo) unrecorded.emplace(*a);
    XactionIDC record = a->InsertKid(box);
    unrecorded.reset();
    if (record.IsEmpty()) {
        delete box;
        return 0;
    }
    box->Set("ViewLayerId", PVvalT::InitInt(box->Uid()));
    // The add's own handle is the one a look-up on the plot's kids would find: the box is the plot's own
    // kid, never one of its page's, and the look-up walked every kid added before it.
    readoutHandle_ = std::make_unique<IterIdC>();
    readoutHandle_->Assign(record.Object());
    if (!readoutHandle_->IsValid()) a->GetIterOn(*readoutHandle_, "Kid", box);
    readoutViewBox_ = box;
    readoutPlaced_ = false;
    const StringC readoutRole("Readout");
    PVreadoutTextC* readout = FindInternalTextKid(readoutRole);
    if (readout) {
        SetReadoutTextLayer(box->Uid());
    } else {
        CreateReadoutTexts(box->Uid());
        readout = FindInternalTextKid(readoutRole);
    }
    if (readout) readout->SetBbox(port);
    if (undo) undo->SetXaction(record);
    return 1;
}

void PVtraceMarkerC::LoadMarkerData() {
    if (markerExpression_ && markerExpression_->IsDeactivated()) {
        markerExpression_->Activate();
        markerExpression_->ValidateHandle();
    }
    if (PVtraceC* trace = OwnerTrace()) trace->MarkerData(*this);
    // A marker moved to another block or point publishes it.
    RefreshSweepExpressions();
}

int PVtraceMarkerC::LoadData(PVviewC* view, CallContextT* context) {
    if (!GetOwner()) return 0;
    if (!readoutViewBox_) {
        // A pasted copy has no expressions of its own yet.
        if (!markerExpression_) RequestExpressions();
        CreateReadoutViewBox(nullptr);
    }
    // The symbol is made once; a load only puts it on the marker's point.
    if (PVmarkerIndicatorC* indicator = Indicator())
        indicator->SetOrigin(position_);
    else
        UpdateIndicator();
    LoadMarkerData();
    if (nameLabelVisible_ && dataValid_) {
        const PVrectT r = GetLabelRect(view);
        // The name of a marker the plot does not show is not drawn: it widens no margin.
        if (auto* plot = pvs_kind_cast<LcsC>(OwnerPlot()); plot && view && OnPlotRegion(plot->GetPlotRegion()))
            plot->FitMargins(r, view, context);
    }
    if (!(flags_ & kDataIndexKnownE)) SetMarkerFlag(kDataIndexKnownE | kSweepRefreshE, true);
    RefreshSweepExpressions();
    changedMark_ = false;
    SetDataChanged(0);
    return 1;
}

int PVtraceMarkerC::LoadViewboxData(PVviewC* view) {
    if (!GetOwner()) return 0;
    // Laid out: later lines lay it out again unless a document is being opened then.
    openingPending_ = false;
    if (PVmarkerIndicatorC* indicator = Indicator())
        if (GraphObjC* symbol = indicator->GetSymbol()) symbol->SetFlagBits(FlagInvisibleE, !symbolOn_);
    auto show = [](PVreadoutTextC* t, bool on) {
        if (t) t->SetFlagBits(FlagInvisibleE, !on);
    };
    const ReadoutLinesT lines(*this);
    PVreadoutTextC* name = lines[PVreadoutTextC::MarkerNameE];
    PVreadoutTextC* indName = lines[PVreadoutTextC::IndependentNameE];
    PVreadoutTextC* dep = lines[PVreadoutTextC::DependentE];
    PVreadoutTextC* value = lines[PVreadoutTextC::IndependentValueE];
    show(name, Shows(NameE));
    show(dep, Shows(DepeE));
    show(indName, Shows(IndeE));
    show(value, Shows(IndeE));
    if (value && !Shows(IndeE)) value->SetFlagBits(FlagNotSelectableE, true);
    auto* box = pvs_kind_cast<PVviewBoxC>(readoutViewBox_);
    // After a drag's live readout the lines are shown again.
    if (box && liveReadout_) SetReadoutTextLayer(box->Uid());
    if (box) box->ShowBorder(Shows(OutlineE));
    // The lines that show, stacked from the first one's top.
    int64_t smallestTop = 2000000000, smallestLeft = 2000000000, total = 0, widest = 0,
            previousBottom = -2000000000;
    bool emptyExtra = false;
    // Read in place: laying a line out changes its box, never the marker's kids.
    ForLiveKids([&](PVbaseC* kid) {
        auto* t = PVreadoutTextC::Of(kid);
        if (!t || t->RoleId() == PVreadoutTextC::ReadoutE || t == value) return;
        if (t == indName && !Shows(IndeE)) return;
        if (t->HasFlag(FlagInvisibleE)) return;
        const StringC& s = t->HeldString();
        if (t->RoleId() == PVreadoutTextC::OtherStuffE && s.IsEmpty()) emptyExtra = true;
        if (s.IsEmpty()) return;
        PVrectT r = t->GetBbox();
        smallestTop = std::min<int64_t>(smallestTop, r.top);
        if (r.top != smallestTop) r.top = int32_t(previousBottom);
        smallestLeft = std::min<int64_t>(smallestLeft, r.left);
        int32_t w = 0, h = 0;
        measure(*t, view, w, h);
        // A line is never shorter than its font's own line height: a size measured on another view than
        // the one the box is drawn through stacked the lines into each other.
        h = std::max<int32_t>(h, int32_t(std::lround(t->GetFontSize() * kLineHeightOfFont)));
        r.right = PVsatAdd(r.left, w);
        total += h;
        r.bottom = PVsatAdd(r.top, h);
        previousBottom = r.bottom;
        widest = std::max<int64_t>(widest, w);
        t->SetBbox(r);
    });
    if (value && indName && Shows(IndeE)) {
        int32_t w = 0, h = 0;
        measure(*value, view, w, h);
        const PVrectT n = indName->GetBbox();
        value->SetBbox(PVrectT::Init(n.top, n.right, n.bottom, n.right + w));
        value->SetFlagBits(FlagNotSelectableE, false);
        widest = std::max<int64_t>(widest, int64_t(n.right) + w - n.left);
    } else if (value) {
        value->SetFlagBits(FlagNotSelectableE, true);
    }
    if (!box) return 1;
    // The margin round the lines is in page units, as the lines are: the same box whatever view lays it
    // out, so that a saved box reads back as it was.
    const int32_t px = PVtraceMarkerC::kReadoutMargin;
    if (total == 0) smallestTop = smallestLeft = kReadoutOrigin;
    const PVrectT port =
        PVrectT::Init(PVsaturate(smallestTop - 2 * px), PVsaturate(smallestLeft - 2 * px),
                      PVsaturate(smallestTop + total + 2 * px), PVsaturate(smallestLeft + widest + 2 * px));
    PVrectT extent = box->Extent();
    extent.bottom = PVsaturate(extent.top + total + 4 * px);
    extent.right = PVsaturate(extent.left + widest + 4 * px);
    extent = PlaceReadoutExtent(extent);
    box->SetViewExtent(extent);
    box->SetViewPort(PVvalT::InitRect(port));
    box->SetBbox(box->Extent());
    liveReadout_ = false;
    const bool nothing = !Shows(NameE) && !Shows(IndeE) && !Shows(DepeE) && emptyExtra;
    const bool hidden = !Shows(ReadoutE) || nothing;
    box->SetFlagBits(FlagInvisibleE, hidden);
    if (hidden && value) value->SetFlagBits(FlagNotSelectableE, true);
    box->SetFlagBits(kFollowsPlotE, !Shows(DontMoveE));
    NoteLaidOutInPass();
    return 1;
}

// A marker of a pass and its readout box as the others see it: shown once placed and visible.
struct PVtraceMarkerC::PassMarkerT {
    PVtraceMarkerC* marker = nullptr;
    bool boxShown = false;
    PVrectT box{};
};

namespace {

using PassMarkerT = PVtraceMarkerC::PassMarkerT;

// The readout pass running (0: none) and the last one given out.
uint64_t gReadoutPass = 0;
uint64_t gReadoutPasses = 0;

// The markers of a plot, in the order its traces and their kids give them, as the running pass found
// them: every marker of the pass places its box against all the others, so they are gathered once, and
// each one's box is noted again when it is laid out (nothing else moves a box during a pass).
struct PassMarkersT {
    uint64_t pass = 0;
    const LcsC* plot = nullptr;
    std::vector<PassMarkerT> markers;
    // What the markers' placements avoid, in their order: each one's shown box, then its symbol and label
    // while it stands on its point; marker k's run starts at starts[k]. Made at the first placement.
    bool made = false;
    std::vector<PVrectT> rects;
    std::vector<uint32_t> starts;
    // Where the last look-up found its marker: a pass lays its markers out in their order, so the next
    // one asked for is usually the one after it.
    size_t cursor = 0;

    // The marker's place in the list, or the list's size when it is not in it.
    size_t Find(const PVtraceMarkerC* m) {
        const size_t n = markers.size();
        for (size_t step = 0; step < n; ++step) {
            const size_t k = (cursor + step) % n;
            if (markers[k].marker == m) return cursor = k;
        }
        return n;
    }

    // Marker k's run now holds `run`.
    void ReplaceRun(size_t k, const PVrectT* run, size_t n) {
        const auto from = rects.begin() + starts[k], to = rects.begin() + starts[k + 1];
        const ptrdiff_t grow = ptrdiff_t(n) - (to - from);
        if (grow == 0) {
            std::copy(run, run + n, from);
            return;
        }
        rects.insert(rects.erase(from, to), run, run + n);
        for (size_t j = k + 1; j < starts.size(); ++j)
            starts[j] = uint32_t(ptrdiff_t(starts[j]) + grow);
    }
};
PassMarkersT gPassMarkers;

// The plot's data area on the page and the view that maps its inner world there: the markers of a pass
// stand still and only their readout boxes move, so one look serves the whole pass.
struct PassAreaT {
    uint64_t pass = 0;
    const LcsC* plot = nullptr;
    // The active view comes as a copy that this value owns.
    PVvalT active;
    PVrectT area{};
    const PVviewC* Map() const { return active.GetView(); }
};
PassAreaT gPassArea;

// The pass's area, or, outside a pass, `local` filled.
const PassAreaT& plotArea(LcsC& plot, PassAreaT& local) {
    if (gReadoutPass != 0 && gPassArea.pass == gReadoutPass && gPassArea.plot == &plot) return gPassArea;
    PassAreaT& out = gReadoutPass != 0 ? gPassArea : local;
    out.pass = gReadoutPass, out.plot = &plot;
    // Page points of the inner (data) world: the plot's inner view maps them.
    out.active = PVvalT();
    if (!plot.InnerViewOwner() || !plot.InnerViewOwner()->Get("ActiveView", out.active)) out.active = PVvalT();
    const PVviewC* map = out.Map();
    auto toPage = [map](const PVpointT& p) { return map ? map->PortToExtent(p) : p; };
    const PVrectT region = plot.GetPlotRegion();
    const PVpointT a = toPage(PVpointT::Init(region.left, region.top));
    const PVpointT b = toPage(PVpointT::Init(region.right, region.bottom));
    out.area = PVrectT::Init(std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
    return out;
}

} // namespace

PVtraceMarkerC::PassMarkerT PVtraceMarkerC::PassEntry() {
    // Only a placed box counts: the others are not looked at.
    auto* box = readoutPlaced_ ? pvs_kind_cast<PVviewBoxC>(readoutViewBox_) : nullptr;
    const bool shown = box && !box->HasFlag(FlagInvisibleE);
    return PassMarkerT{this, shown, shown ? box->Extent() : PVrectT{}};
}

void PVtraceMarkerC::NoteLaidOutInPass() {
    if (gReadoutPass == 0 || gPassMarkers.pass != gReadoutPass) return;
    PassMarkersT& all = gPassMarkers;
    const size_t k = all.Find(this);
    if (k == all.markers.size()) return;
    all.markers[k] = PassEntry();
    if (!all.made) return;
    // Its symbol stands still during the pass: worked out when the list was made.
    if (dataValid_ && passBoxPass_ != gReadoutPass) {
        all.made = false;
        return;
    }
    PVrectT run[2];
    size_t n = 0;
    if (all.markers[k].boxShown) run[n++] = all.markers[k].box;
    if (dataValid_) run[n++] = passBox_;
    all.ReplaceRun(k, run, n);
}

PVtraceMarkerC::ReadoutPassC::ReadoutPassC() : outer_(gReadoutPass) {
    gReadoutPass = ++gReadoutPasses;
}

PVtraceMarkerC::ReadoutPassC::~ReadoutPassC() {
    // The copy of the view goes with the pass that read it.
    if (outer_ == 0) gPassArea = PassAreaT{};
    // An enclosing pass goes on under a new number: what was worked out before this one may have moved.
    gReadoutPass = outer_ == 0 ? 0 : ++gReadoutPasses;
}

PVrectT PVtraceMarkerC::PlaceReadoutExtent(const PVrectT& extent) {
    auto* plot = pvs_kind_cast<LcsC>(OwnerPlot());
    if (!plot) return extent;
    PassAreaT local;
    const PassAreaT& where = plotArea(*plot, local);
    const PVviewC* map = where.Map();
    auto toPage = [map](const PVpointT& p) { return map ? map->PortToExtent(p) : p; };
    const PVrectT& area = where.area;
    // The symbol and name label of a marker on the page.
    auto markerBox = [&toPage](PVtraceMarkerC& m) {
        if (gReadoutPass != 0 && m.passBoxPass_ == gReadoutPass) return m.passBox_;
        PVrectT symbol = PVrectT::Init(m.position_.y, m.position_.x, m.position_.y, m.position_.x);
        if (PVmarkerIndicatorC* indicator = m.Indicator()) symbol = indicator->SymbolBbox();
        const PVrectT label = m.labelRect_.right > m.labelRect_.left ? m.labelRect_ : symbol;
        const PVpointT s0 =
            toPage(PVpointT::Init(std::min(symbol.left, label.left), std::min(symbol.top, label.top)));
        const PVpointT s1 = toPage(
            PVpointT::Init(std::max(symbol.right, label.right), std::max(symbol.bottom, label.bottom)));
        const PVrectT box = PVrectT::Init(std::min(s0.y, s1.y), std::min(s0.x, s1.x), std::max(s0.y, s1.y),
                                          std::max(s0.x, s1.x));
        if (gReadoutPass != 0) m.passBox_ = box, m.passBoxPass_ = gReadoutPass;
        return box;
    };
    // The plot's markers: its traces' kids read where they are, in the order their "Marker" walk gives
    // them; within a pass, once for all its markers.
    auto plotMarkers = [plot]() -> const std::vector<PassMarkerT>& {
        if (gReadoutPass != 0 && gPassMarkers.pass == gReadoutPass && gPassMarkers.plot == plot)
            return gPassMarkers.markers;
        std::vector<PassMarkerT> found;
        for (GraphObjC* g : plot->Traces()) {
            auto* trace = pvs_kind_cast<PVtraceC>(g);
            const KidListT* kids = trace ? trace->Kids() : nullptr;
            if (!kids) continue;
            for (const auto& slot : *kids) {
                PVbaseC* kid = slot->IsLive() ? slot->GetTarget() : nullptr;
                if (!kid || kid->GoTypeId() != PVtraceC::kGoTypeMarker) continue;
                if (auto* m = pvs_kind_cast<PVtraceMarkerC>(kid)) found.push_back(m->PassEntry());
            }
        }
        gPassMarkers = PassMarkersT{};
        gPassMarkers.pass = gReadoutPass, gPassMarkers.plot = plot, gPassMarkers.markers = std::move(found);
        return gPassMarkers.markers;
    };
    // The other markers' boxes and symbols on the plot, in the markers' order: the plot's list before and
    // after this marker's run.
    struct OthersT {
        std::span<const PVrectT> before, after;
    };
    auto otherBoxes = [&]() -> OthersT {
        plotMarkers();
        PassMarkersT& all = gPassMarkers;
        if (!all.made) {
            all.rects.clear();
            all.starts.clear();
            for (const PassMarkerT& m : all.markers) {
                all.starts.push_back(uint32_t(all.rects.size()));
                if (m.boxShown) all.rects.push_back(m.box);
                if (m.marker->dataValid_) all.rects.push_back(markerBox(*m.marker));
            }
            all.starts.push_back(uint32_t(all.rects.size()));
            // Outside a pass the list serves this placement only.
            all.made = gReadoutPass != 0;
        }
        size_t from = all.rects.size(), to = from;
        if (const size_t k = all.Find(this); k < all.markers.size()) from = all.starts[k], to = all.starts[k + 1];
        const std::span<const PVrectT> rects(all.rects);
        return OthersT{rects.first(from), rects.subspan(to)};
    };
    // Where the box goes by the usual rules (a box a document placed is looked at first, below).
    auto place = [&](const PVrectT& from) {
        const PVrectT marker = markerBox(*this);
        PVrectT out = from;
        // A box the user has not moved since it was last placed follows its marker.
        const bool followsMarker = !readoutPlaced_ || (from.top == lastPlaced_.top && from.left == lastPlaced_.left);
        const bool hasOffsetPlace = !readoutPlaced_ && hasReadoutOffset_;
        if (hasOffsetPlace) {
            // A pasted marker's box keeps the offset from its plot that the copied one had.
            const PVrectT r = plot->GetBbox();
            const int32_t w = from.right - from.left, h = from.bottom - from.top;
            out = PVrectT::Init(r.top + readoutOffset_.y, r.left + readoutOffset_.x, r.top + readoutOffset_.y + h,
                                r.left + readoutOffset_.x + w);
            hasReadoutOffset_ = false;
        } else if (followsMarker) {
            out = pvs_place_readout_beside(from, marker, area);
            // Below the boxes and symbols of the plot's other markers that it would cover.
            const OthersT others = otherBoxes();
            out = pvs_place_readout_clear_of(out, others.before, area, others.after);
        }
        readoutPlaced_ = true;
        out = pvs_keep_readout_inside(out, area);
        // Only a placement remembers where it put the box: a box the user moved stays moved.
        if (followsMarker || hasOffsetPlace) lastPlaced_ = out;
        return out;
    };
    // Not on its point yet: a box a document placed waits where it is.
    if (readoutRestored_ && !dataValid_) return extent;
    if (readoutRestored_) {
        // A box a document placed: where a new box would go, it follows its marker as before. Elsewhere
        // the user had moved it, and it stays, unless it covers another marker's box or symbol (a box
        // saved before its marker was ever laid out).
        readoutRestored_ = false;
        readoutPlaced_ = false;
        hasReadoutOffset_ = false;
        const PVrectT automatic = place(extent);
        if (automatic.top == extent.top && automatic.left == extent.left) return automatic;
        const PVrectT inside = pvs_keep_readout_inside(extent, area);
        const OthersT others = otherBoxes();
        const PVrectT clear = pvs_place_readout_clear_of(inside, others.before, area, others.after);
        if (!(clear.top == inside.top && clear.left == inside.left)) return automatic;
        return inside;
    }
    return place(extent);
}

PVpointT PVtraceMarkerC::GetIndicatorAnchor() {
    PVmarkerIndicatorC* indicator = Indicator();
    PVvalT v;
    if (!indicator || !indicator->Get("MkrIndicatorBbox", v) || v.Type() != PVrectE) return position_;
    const PVrectT b = v.GetRect();
    return PVpointT::Init(b.left + (b.right - b.left) / 2, std::min(b.top, b.bottom));
}

PVrectT PVtraceMarkerC::GetLabelRect(PVviewC* view) {
    const PVpointT at = GetIndicatorAnchor();
    SetMarkerFlag(kLabelMovedE, false);
    if (!label_) return PVrectT();
    int32_t w = 0, h = 0;
    measure(*label_, view, w, h);
    if (!view) {
        // Without a view the label keeps the size its font asks for.
        const int32_t size = label_->GetFontSize() > 0 ? label_->GetFontSize() : kReadoutFontSize;
        h = size;
        w = int32_t(label_->GetString().str().size()) * size * 6 / 10;
    }
    const int32_t gap = std::max(2, int32_t(double(pixelSize()) * 1.5));
    PVrectT out;
    out.left = at.x - w / 2;
    out.right = out.left + w;
    out.bottom = at.y - gap;
    out.top = out.bottom - h;
    // Above the data area the name would run into the plot's title: it goes beside the symbol instead.
    auto* plot = pvs_kind_cast<LcsC>(OwnerPlot());
    const PVrectT region = plot ? plot->GetPlotRegion() : PVrectT();
    if (plot && region.bottom > region.top && out.top < region.top) {
        PVrectT symbol = PVrectT::Init(at.y, at.x, at.y, at.x);
        PVvalT v;
        if (PVmarkerIndicatorC* indicator = Indicator(); indicator && indicator->Get("MkrIndicatorBbox", v))
            symbol = v.GetRect();
        out.left = std::max(symbol.left, symbol.right) + gap;
        out.right = out.left + w;
        out.top = std::max(region.top, std::min(symbol.top, symbol.bottom));
        out.bottom = out.top + h;
    }
    label_->SetBbox(out);
    labelRect_ = out;
    return out;
}

bool PVtraceMarkerC::GetModeText(StringC& out) const {
    bool written = true;
    switch (GetSearchType()) {
    case kSearchPeak:
        out = StringC("Peak");
        break;
    case kSearchValley:
        out = StringC("Valley");
        break;
    case kSearchMax:
        out = StringC("Max");
        break;
    case kSearchMin:
        out = StringC("Min");
        break;
    default:
        written = false;
        break;
    }
    if (mode_ == kModeDelta) {
        out = written ? out + ", Delta Mode ON" : StringC("Delta Mode ON");
        return true;
    }
    if (mode_ == kModeOffset) {
        out = StringC("Offset Mode ON");
        return true;
    }
    return written;
}

bool PVtraceMarkerC::GetSmithReadout(StringC& out) {
    const bool admittance = auxType_ == 1;
    std::string line = mode_ == kModeDelta ? (admittance ? "admit delta = " : "imped delta = ")
                                           : (admittance ? "admittance = " : "impedance = ");
    PVvalT v;
    const StringC value = Get("AuxFormattedValue", v) && v.IsText() ? v.AsString() : StringC();
    if (auxZ_ == "1")
        line += (admittance ? "Y0 * (" : "Z0 * (") + value.str() + ")";
    else
        line += value.str();
    out = out + StringC(line);
    return true;
}

bool PVtraceMarkerC::GetFormattedSweepValues(StringC& out) {
    if (!Shows(SweepE)) return false;
    PVtraceC* trace = OwnerTrace();
    PVexpressC* e = trace ? trace->Expression() : nullptr;
    if (!e || e->GetSweepDepth() <= 0) return false;
    out = e->GetSweepLabel(subIndex_, mainFormat_, 0, StringC());
    return !out.IsEmpty();
}

void PVtraceMarkerC::DrawReadout(PVviewC* view) {
    PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"));
    auto* box = pvs_kind_cast<PVviewBoxC>(readoutViewBox_);
    if (!readout || !box) return;
    int32_t w = 0, h = 0;
    measure(*readout, view, w, h);
    PVrectT r = readout->GetBbox();
    r.bottom = r.top + h;
    r.right = r.left + w;
    readout->SetBbox(r);
    const int32_t p = pixelSize();
    PVrectT extent = box->Extent();
    extent.bottom = std::max<int32_t>(extent.bottom, extent.top + h + 4 * p);
    extent.right = std::max<int32_t>(extent.right, extent.left + w + 4 * p);
    box->SetViewExtent(extent);
    box->SetViewPort(
        PVvalT::InitRect(PVrectT::Init(r.top - 2 * p, r.left - 2 * p, r.bottom + 2 * p, r.right + 2 * p)));
    box->SetBbox(box->Extent());
    // The box shows the live text alone until the lines are laid out again.
    readout->SetLayerId(box->Uid());
    for (PVbaseC* kid : LiveKids())
        if (auto* t = PVreadoutTextC::Of(kid); t && t != readout) t->SetLayerId(-1);
    liveReadout_ = true;
    // The screen shows the new values now, not at the drop: the box is drawn again with the page under
    // it (the drag's outline is off the page while a motion is taken; the trace's load keeps a live
    // readout as it is).
    if (view && box->MarkForRedraw(box->GetBbox(), 0, MarkEraseFirstE)) box->FlushRedraw(0, 0);
}

void PVtraceMarkerC::EndLiveReadout() {
    if (!liveReadout_) return;
    auto* box = pvs_kind_cast<PVviewBoxC>(readoutViewBox_);
    const PVrectT before = box ? box->GetBbox() : PVrectT();
    LoadViewboxData(nullptr);
    // Laid out, or without a box to lay out: either way the drag's text is gone.
    liveReadout_ = false;
    if (!box) return;
    box->MarkForRedraw(before, 0, MarkEraseFirstE);
    if (box->MarkForRedraw(box->GetBbox(), 0, MarkEraseFirstE)) box->FlushRedraw(0, 0);
}
