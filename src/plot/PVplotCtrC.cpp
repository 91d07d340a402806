// The stacked plot: construction, its title and spacer box, copying, the logo, and its drawing,
// erasing, dragging and highlighting.
#include "plot/PVplotCtrC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/LcsC.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"
#include "view/PVviewC.h"

namespace {

constexpr int32_t kGoTypeViewBox = 23;
constexpr int32_t kGoTypePlotLogo = 40;
constexpr int32_t kFlagSpacerBox = 0x120000;
constexpr int32_t kFlagTitle = 0xB000;

// The fallback steps in only when the default is null; a default of 0 is a real answer and is
// kept.
int32_t defaultInt(int32_t goType, const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(goType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

int32_t drawResolution() {
    return defaultInt(-1, "DrawResolution", 1000);
}

// The kid mask of the kinds a stacked plot holds for good: legends, markers, view boxes, line markers.
void stackKidMask(uint32_t& low, uint32_t& high) {
    low = high = 0;
    for (int32_t type : {LcsC::kGoTypeLegend, LcsC::kGoTypeMarker, kGoTypeViewBox, LcsC::kGoTypeLineMarker}) {
        uint32_t l = 0, h = 0;
        PVcontainerC::KidMaskForType(type, l, h);
        low |= l;
        high |= h;
    }
}

} // namespace

PVplotCtrC::PVplotCtrC() {
    InitStack();
    const int32_t r = drawResolution();
    PVrectT box = PVrectT::Init(0, 0, 0, 0);
    // The extra 2 * (r / 10) leaves room for the margin InitStack sets on both sides: with the
    // fallback values the box is 200 + 3000 = 3200 wide and 200 + 1854 = 2054 high.
    box.right = box.left + 2 * (r / 10) + defaultInt(-1, "PlotWidth", 3000);
    box.bottom = box.top + 2 * (r / 10) + defaultInt(-1, "PlotHeight", 1854);
    Set("Bbox", PVvalT::InitRect(box));
}

PVplotCtrC::PVplotCtrC(const PVrectT& box) {
    InitStack();
    Set("Bbox", PVvalT::InitRect(box));
}

// Shared by the two constructors that start an empty stack. The copy constructor does not run it,
// so type id, type name or state flags changed here must be changed there too.
void PVplotCtrC::InitStack() {
    uint32_t low = 0, high = 0;
    stackKidMask(low, high);
    SetKidMask(low, high);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    const int32_t r = drawResolution();
    SetStackedGap(r / 10);
    SetStackedMargin(r / 10);
    // Holds one more than the default row count, so 100 rows are kept as 101.
    legendRowLimit_ = defaultInt(LcsC::kGoTypeLegend, "LegendMaxNumberOfRows", 100) + 1;
    SetStateFlags(0x880000);
}

// The logo pointer is not taken over, because it names a kid of the source; PlacePlotLogo makes
// the copy one of its own when needed. The copy also starts activated and with its automatic plot
// flag off, whatever the source had.
PVplotCtrC::PVplotCtrC(const PVplotCtrC& o)
    : PVstackedC(o), frame_(o.frame_), lastDatasetUsed_(o.lastDatasetUsed_), lastAxisNameUsed_(o.lastAxisNameUsed_),
      readoutsAbove_(o.readoutsAbove_), logo_(nullptr), logoHidden_(o.logoHidden_),
      legendRowLimit_(o.legendRowLimit_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetStateFlags(0x880000);
    SetDeactivated(0);
    SetFlagBits(kFlagAutoPlotE, false);
}

// The logo is a kid of the stack, so the pointer is cleared before the kids go and cannot be left
// dangling.
PVplotCtrC::~PVplotCtrC() {
    logo_ = nullptr;
    DeleteAllKids();
}

// Adds a kind the lasting kid mask may not admit, by widening the mask for this one call and
// putting it back whether or not the add worked. An empty record means the object was not taken
// and still belongs to the caller.
XactionIDC PVplotCtrC::AddAdmitted(PVbaseC* object, bool adapted) {
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    GetKidMask(low, high);
    KidMaskForType(object->GoTypeId(), typeLow, typeHigh);
    SetKidMask(low | typeLow, high | typeHigh);
    XactionIDC record = adapted ? AddAdaptedKid(object) : AddKid(object);
    SetKidMask(low, high);
    return record;
}

// Searches the kids on each call instead of keeping a pointer. A title marked deleted does not
// count, so FindOrCreateTitle then makes a fresh one.
PVstackedPlotTextC* PVplotCtrC::FindTitle() const {
    if (!Kids()) return nullptr;
    for (const auto& slot : *Kids()) {
        PVbaseC* kid = slot->GetTarget();
        if (kid && !kid->IsDeleted() && kid->GoTypeId() == LcsC::kGoTypePlotTitle)
            if (auto* title = dynamic_cast<PVstackedPlotTextC*>(kid)) return title;
    }
    return nullptr;
}

// Looks after two things, the title and the spacer box, and makes whichever is absent. Null comes
// back when a new title is refused, and in that case the spacer is not looked at.
PVstackedPlotTextC* PVplotCtrC::FindOrCreateTitle() {
    PVstackedPlotTextC* title = FindTitle();
    bool made = false;
    if (!title) {
        made = true;
        auto made = std::make_unique<PVstackedPlotTextC>();
        // The unique_ptr owns the title until the stack has accepted it: a refused title is freed
        // on return, an accepted one is released to the stack.
        if (AddAdmitted(made.get(), false).IsEmpty()) return nullptr;
        title = made.release();
        title->Set("Font", pvs_get_default(LcsC::kGoType, "TitleFont"));
        title->Set("FontSize", pvs_get_default(LcsC::kGoType, "TitleFontSize"));
        title->Set("TextColor", pvs_get_default(LcsC::kGoType, "TitleColor"));
        // Placed by the stack over its slot, so its text starts at the box's left edge.
        title->SetJustification(0);
        title->SetFlagBits(kFlagTitle, true);
    }
    IterIdC box;
    if (!PVstackedC::GetFirst(StringC("Box"), box)) {
        uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
        GetKidMask(low, high);
        KidMaskForType(BoxC::kGoType, typeLow, typeHigh);
        // Boxes are not among the kinds InitStack admits, so the mask is opened just long enough
        // for GetNew to make the spacer, then restored below.
        SetKidMask(low | typeLow, high | typeHigh);
        IterIdC spacer;
        if (PVstackedC::GetNew(StringC("Box"), spacer, PVvalT::Null(), PVvalT::Null())) {
            if (PVbaseC* box = Unwrap(spacer.GetObject())) box->SetFlagBits(kFlagSpacerBox, true);
            PVgocC::SetIter("MoveToBack", PVvalT::InitInt(1), spacer, PVvalT::Null());
            made = true;
        }
        SetKidMask(low, high);
    }
    // The title and the spacer head the stack, however late they were made.
    IterIdC first;
    // The title moves after the spacer has moved, so it ends up ahead of it. This also runs when
    // only the spacer is new; when both existed already, the order is left alone.
    if (made && title && PVstackedC::GetIterOn(first, StringC("Kid"), title))
        PVgocC::SetIter("MoveToBack", PVvalT::InitInt(1), first, PVvalT::Null());
    return title;
}

std::vector<LcsC*> PVplotCtrC::Plots() const {
    std::vector<LcsC*> out;
    for (PVbaseC* member : StackedMembers())
        if (LcsC* plot = MemberPlot(member)) out.push_back(plot);
    return out;
}

// Gives the adapters around the plots, not the plots. A plot that is a member without an adapter
// is left out, so this list can be shorter than that of Plots and the two should not be paired by
// index.
std::vector<PVstackedGoAdapterC*> PVplotCtrC::PlotAdapters() const {
    std::vector<PVstackedGoAdapterC*> out;
    for (PVbaseC* member : StackedMembers())
        if (MemberPlot(member))
            if (auto* adapter = dynamic_cast<PVstackedGoAdapterC*>(member)) out.push_back(adapter);
    return out;
}

// Compares the type of the object inside an adapter, so wrapped and plain kids are both found. The
// pointers are borrowed from the stack.
std::vector<GraphObjC*> PVplotCtrC::KidsOfType(int32_t goType) const {
    std::vector<GraphObjC*> out;
    if (!Kids()) return out;
    for (const auto& slot : *Kids())
        if (slot->IsLive())
            if (auto* kid = dynamic_cast<GraphObjC*>(Unwrap(slot->GetTarget())); kid && kid->GoTypeId() == goType)
                out.push_back(kid);
    return out;
}

int PVplotCtrC::Copy(PVgocC*& out, CallContextT* context) {
    // A trigger answer of 0 lets the copy go on; HandledE ends it with 1, anything else with 0. It
    // comes before the masks are opened, so leaving here has nothing to restore, and out is
    // untouched. Draw and Erase use the same pattern.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    uint32_t low = 0, high = 0;
    GetKidMask(low, high);
    // Both masks are opened to all kinds while kids are made and added, since titles and plots are
    // not in the lasting mask. Both get the saved mask back at the end.
    SetKidMask(~0u, ~0u);
    // The members are copied below, one by one; the container's copy starts without kids.
    auto copy = std::make_unique<PVplotCtrC>(*this);
    copy->DeleteAllKids();
    copy->SetKidMask(~0u, ~0u);
    if (PVstackedPlotTextC* title = FindOrCreateTitle()) {
        PVgocC* t = nullptr;
        if (title->Copy(t, context) && t) copy->AddKid(t);
    }
    // Finds the title just copied, or makes one if that failed, and adds the spacer before any
    // plot comes in.
    copy->FindOrCreateTitle();
    for (LcsC* plot : Plots()) {
        PVgocC* p = nullptr;
        // A plot that yields no copy is skipped and the others still go in; the legends below are
        // treated alike.
        if (plot->Copy(p, context) && p) copy->AddAdaptedKid(p);
    }
    for (GraphObjC* legend : KidsOfType(LcsC::kGoTypeLegend)) {
        PVgocC* l = nullptr;
        if (!legend->Copy(l, context) || !l) continue;
        copy->AddKid(l);
        l->SetApplicationOwner(copy.get());
    }
    copy->SetKidMask(low, high);
    SetKidMask(low, high);
    copy->SetLayoutNeeded(true);
    out = copy.release();
    PostTrigger(GoCopyE);
    return 1;
}

int PVplotCtrC::GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y) {
    const PVrectT box = GetBbox();
    const int32_t m = defaultInt(kGoTypePlotLogo, "PlotLogoMargin", 0);
    const int32_t w = defaultInt(kGoTypePlotLogo, "PlotLogoWidth", 0);
    const int32_t h = defaultInt(kGoTypePlotLogo, "PlotLogoHeight", 0);
    x = box.left + m;
    y = box.top + m;
    if (PVstackedPlotTextC* title = FindOrCreateTitle(); title && !title->GetString().IsEmpty())
        if (m + x + w >= title->GetBbox().left) y = m + title->GetBbox().bottom;
    if (!PlotLogoFitsBesideAxis(view, x, y)) {
        x = box.left;
        // No room inside: the logo goes above the box, its bottom edge one margin over the top.
        // For top 0, margin 10 and height 40, it runs from -50 to -10.
        y = box.top - m - h;
    }
    return 1;
}

// Only the first plot is tested, and a stack without plots or traces in it has room. The logo fits
// if it ends above the data area, or else if the space left of the data area is wide enough.
bool PVplotCtrC::PlotLogoFitsBesideAxis(PVviewC*, int32_t, int32_t y) {
    const std::vector<LcsC*> plots = Plots();
    if (plots.empty() || plots.front()->Traces().empty()) return true;
    LcsC* plot = plots.front();
    const int32_t m = defaultInt(kGoTypePlotLogo, "PlotLogoMargin", 0);
    const int32_t w = defaultInt(kGoTypePlotLogo, "PlotLogoWidth", 0);
    const int32_t h = defaultInt(kGoTypePlotLogo, "PlotLogoHeight", 0);
    const PVrectT pb = plot->GetBbox();
    const int32_t dataLeft = pb.left + plot->Fields().leftMargin;
    const int32_t dataTop = pb.top + plot->Fields().topMargin;
    if (dataTop > y + m + h) return true;
    // The tick labels of the left y axis take the room left of the data area; the logo needs its width.
    auto* axis = dynamic_cast<PVrectAxisC*>(plot->FindAxis(LcsC::LeftYaxisE, 0));
    const int32_t labelWidth = axis ? axis->LabelWidth() : 0;
    // With the data area starting 400 from the box's left edge, labels 150 wide, logo 100 and
    // margin 10, 250 is left and 120 needed, so it fits.
    return dataLeft - GetBbox().left - labelWidth >= w + 2 * m;
}

// A hidden logo is only made invisible and stays a kid, so showing it again needs no new object.
// Either this stack's own setting or the document's is enough to hide it.
void PVplotCtrC::PlacePlotLogo(PVviewC* view) {
    PVvalT documentHides;
    PVbaseC* document = FindDocumentObject();
    const bool hidden = logoHidden_ || (document && document->Get("PlotLogoHideOnOff", documentHides) &&
                                        documentHides.AsInt() != 0);
    if (hidden) {
        if (logo_) logo_->SetFlagBits(FlagInvisibleE, true);
        return;
    }
    if (logo_ && logo_->IsDeleted()) logo_->SetFlagBits(FlagDeletedE, false);
    if (!logo_) {
        LcsC::LogoMakerT maker = LcsC::InstalledLogoMaker();
        std::unique_ptr<GraphObjC> made(maker ? maker() : nullptr);
        // The logo is no member: adding it asks for no new layout.
        const bool needed = LayoutNeeded();
        if (!made || AddAdmitted(made.get(), false).IsEmpty()) return;
        SetLayoutNeeded(needed);
        logo_ = made.release();
    }
    int32_t x = 0, y = 0;
    if (!GetPlotLogoPosition(view, x, y)) return;
    logo_->SetFlagBits(FlagInvisibleE, false);
    // The rectangle takes top, left, bottom, right, so y comes before x.
    logo_->SetBbox(PVrectT::Init(y, x, y + defaultInt(kGoTypePlotLogo, "PlotLogoHeight", 0),
                                 x + defaultInt(kGoTypePlotLogo, "PlotLogoWidth", 0)));
}

int PVplotCtrC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (int32_t t = PreTrigger(GoDrawE)) return t == PVtriggerListT::HandledE;
    const bool tuning = LcsC::TuneState() != 0;
    if (view && !tuning) {
        view->SetForegroundColor(Color());
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetFillPattern(-1);
        view->SetExtentClip(false);
        view->DrawRect(frame_);
    }
    // A copy of the list: drawing a member may change the display order.
    const DrawListT entries = DrawList();
    for (const GOdrawC& entry : entries) {
        if (!entry.IsLive()) continue;
        auto* target = dynamic_cast<PVgocC*>(entry.Kid());
        if (!target) continue;
        const int32_t type = Unwrap(target)->GoTypeId();
        if (type == BoxC::kGoType) continue;
        if (type == LcsC::kGoTypeLineMarker && Unwrap(target)->HasFlag(0x10)) continue;
        if (type == kGoTypePlotLogo && tuning) continue;
        // Kids on the view's layer draw themselves. For the others, or without a view, the base
        // class's Draw is called by name, which bypasses the kid's own override.
        if (view && target->LayerId() == view->GetLayerId()) {
            view->SetExtentClip(false);
            target->Draw(view, context);
        } else {
            target->PVgocC::Draw(view, context);
        }
    }
    PostTrigger(GoDrawE);
    return 1;
}

int PVplotCtrC::Erase(PVviewC* view, const PVvalT& arg) {
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    // While tuning, only the plots and the view boxes and logos that belong to a legend or line
    // marker are erased; otherwise the whole box is.
    if (LcsC::TuneState() != 0) {
        for (LcsC* plot : Plots())
            plot->Erase(view, arg);
        for (int32_t type : {kGoTypeViewBox, kGoTypePlotLogo})
            for (GraphObjC* kid : KidsOfType(type)) {
                PVbaseC* app = kid->ApplicationOwner();
                if (app && (app->GoTypeId() == LcsC::kGoTypeLegend || app->GoTypeId() == LcsC::kGoTypeLineMarker))
                    kid->Erase(view, arg);
            }
    } else {
        BoxC::Erase(view, arg);
    }
    PostTrigger(GoEraseE);
    return 1;
}

int PVplotCtrC::Drag(DragC* drag, CallContextT* context) {
    const int answer = BoxC::Drag(drag, context);
    // Only this hit code adds the view boxes to the drag picture. They are shifted by the snap
    // offset, and the base class's answer is returned either way.
    if (!drag || !context || context->hitCode != 100000001) return answer;
    const PVpointT s = SnapOffset();
    for (GraphObjC* box : KidsOfType(kGoTypeViewBox)) {
        if (box->HasFlag(FlagInvisibleE)) continue;
        const PVrectT b = box->GetBbox();
        drag->AddImage(2, PVpointT::Init(b.left + s.x, b.top + s.y), PVpointT::Init(b.right + s.x, b.bottom + s.y));
    }
    for (LcsC* plot : Plots())
        if (!plot->HasFlag(FlagInvisibleE)) plot->AddViewBoxDragImages(drag);
    return answer;
}

void PVplotCtrC::HighliteKids(PVviewC* view, const PVvalT& arg) {
    for (const GOdrawC& entry : DrawList()) {
        if (!entry.IsLive()) continue;
        auto* target = dynamic_cast<PVgocC*>(entry.Kid());
        const int32_t type = target ? Unwrap(target)->GoTypeId() : 0;
        if (type == kGoTypeViewBox || type == LcsC::kGoType) target->Highlite(view, arg);
    }
}

int PVplotCtrC::Highlite(PVviewC* view, const PVvalT& arg) {
    HighliteKids(view, arg);
    DrawHighliteOutline(view);
    DrawResizeHandles(view);
    return 1;
}

// Undoes Highlite in reverse order: handles, outline, then kids.
int PVplotCtrC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    EraseResizeHandles(view);
    EraseHighliteOutline(view);
    UnhighliteKids(view, arg);
    return 1;
}

// View boxes, the logo and plots can reach outside the stack's own box, as a logo placed above it
// does. MarkForRedraw rejects regions by this union, so a kind left out here could miss its
// redraw.
PVrectT PVplotCtrC::GetExtendedBbox() {
    PVrectT box = GetBbox();
    for (int32_t type : {kGoTypeViewBox, kGoTypePlotLogo})
        for (GraphObjC* kid : KidsOfType(type))
            box = box.Union(kid->GetExtendedBbox());
    for (LcsC* plot : Plots())
        box = box.Union(plot->GetExtendedBbox());
    return box;
}

int PVplotCtrC::MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) {
    // A region that misses the stack, its plots and their view boxes damages nothing here.
    if (rect.left == rect.right && rect.top == rect.bottom) return 0;
    const PVrectT reach = GetExtendedBbox();
    // Touching edges count as a hit: with the reach ending at 500, a region starting at 500 goes
    // on and one starting at 501 is dropped.
    if (rect.right < reach.left || rect.left > reach.right || rect.bottom < reach.top || rect.top > reach.bottom)
        return 0;
    return PVstackedC::MarkForRedraw(rect, pageId, flags);
}

int PVplotCtrC::UpdateExpression(const PVvalT& arg) {
    int any = 0;
    // Does not stop at the first plot that changed, because each one has to update its own
    // expression; one change is enough to ask for a new layout.
    for (LcsC* plot : Plots())
        if (plot->UpdateExpression(arg)) any = 1;
    if (any) SetLayoutNeeded(true);
    return any;
}
