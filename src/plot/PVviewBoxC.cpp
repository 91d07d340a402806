#include "plot/PVviewBoxC.h"

#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <cmath>

namespace {

constexpr int32_t kSolidFill = -2;

constexpr int32_t kGoTypeEquation = 8;
constexpr int32_t kGoTypeLegend = 30;
constexpr int32_t kStateDeactivated = 0x10;
constexpr int32_t kSnapshotOwnBlockOnly = 3;
// The second value 1 makes the view owner apply a port or extent to its views instead of asking its
// application owner (this box) first.
const PVvalT& applyToViews() {
    static const PVvalT one = PVvalT::InitInt(1);
    return one;
}

enum class GetE { None, Snapshot, PageId, Port, Extent, Layer, ViewOwner, Border, ActiveViewId, NotInList };

const PVnameTableT<GetE> kGetNames = {
    {"Snapshot", GetE::Snapshot},
    {"ViewBoxActiveViewPageId", GetE::PageId},
    {"ViewBoxPort", GetE::Port},
    {"ViewBoxExtent", GetE::Extent},
    {"ViewLayerId", GetE::Layer},
    {"ViewOwner", GetE::ViewOwner},
    {"ViewBoxBorderOnOff", GetE::Border},
    {"ActiveViewId", GetE::ActiveViewId},
    {"DoNotIncludeInActiveViewList", GetE::NotInList},
};

enum class SetE {
    None,
    Activate,
    Deactivate,
    Toggle,
    Box,
    Extent,
    Port,
    PageId,
    Status,
    Layer,
    Border,
    Register,
    Unregister,
    MarkWindowForDraw,
    Delete,
    PassOn,
    ScrollBars,
};

const PVnameTableT<SetE> kSetNames = {
    {"Activate", SetE::Activate},
    {"Deactivate", SetE::Deactivate},
    {"ToggleActivationState", SetE::Toggle},
    {"Bbox", SetE::Box},
    {"Bottom", SetE::Box},
    {"Left", SetE::Box},
    {"Right", SetE::Box},
    {"Top", SetE::Box},
    {"ViewBoxExtent", SetE::Extent},
    {"ViewBoxPort", SetE::Port},
    {"ViewBoxActiveViewPageId", SetE::PageId},
    {"ViewBoxStatus", SetE::Status},
    {"ViewLayerId", SetE::Layer},
    {"ViewBoxBorderOnOff", SetE::Border},
    {"RegisterPageOwner", SetE::Register},
    {"ScrollBars", SetE::ScrollBars},
    {"UnRegisterPageOwner", SetE::Unregister},
    {"MarkWindowForDraw", SetE::MarkWindowForDraw},
    {"Delete", SetE::Delete},
    // Display properties of the marker or legend the box serves.
    {"AllFonts", SetE::PassOn},
    {"AuxFormat", SetE::PassOn},
    {"AuxNumDigits", SetE::PassOn},
    {"AuxType", SetE::PassOn},
    {"AuxZ", SetE::PassOn},
    {"AuxComplexNumberFormat", SetE::PassOn},
    {"ComplexNumberFormat", SetE::PassOn},
    {"DataScript", SetE::PassOn},
    {"DeltaModeStatus", SetE::PassOn},
    {"DrawApertureOnOff", SetE::PassOn},
    {"Format", SetE::PassOn},
    {"Font", SetE::PassOn},
    {"FontSize", SetE::PassOn},
    {"FontSizeLarger", SetE::PassOn},
    {"FontSizeSmaller", SetE::PassOn},
    {"MkrLabelFont", SetE::PassOn},
    {"MkrLabelFontSize", SetE::PassOn},
    {"MkrLabelColor", SetE::PassOn},
    {"MkrLabelString", SetE::PassOn},
    {"MkrMode", SetE::PassOn},
    {"MkrModeString", SetE::PassOn},
    {"MkrModeData", SetE::PassOn},
    {"MkrReadoutColor", SetE::PassOn},
    {"MkrReadoutFont", SetE::PassOn},
    {"MkrReadoutFontSize", SetE::PassOn},
    {"MkrIndicatorColor", SetE::PassOn},
    {"MkrIndicatorSize", SetE::PassOn},
    {"MkrIndicatorType", SetE::PassOn},
    {"MkrOrigin", SetE::PassOn},
    {"MkrOffsetValue", SetE::PassOn},
    {"MkrAperturePercentX", SetE::PassOn},
    {"MkrAperturePercentY", SetE::PassOn},
    {"MkrDeltaIndicator", SetE::PassOn},
    {"MkrDontMoveReadoutWithPlot", SetE::PassOn},
    {"MkrSweepExpressionsEnabled", SetE::PassOn},
    {"MkrType", SetE::PassOn},
    {"NumDigits", SetE::PassOn},
    {"NameVisualLabel", SetE::PassOn},
    {"One5Xorigin", SetE::PassOn},
    {"One5Yorigin", SetE::PassOn},
    {"ReadoutChartVisualLabel", SetE::PassOn},
    {"ReadoutSweepVisualLabel", SetE::PassOn},
    {"ReadoutTypeVisualLabel", SetE::PassOn},
    {"ReadoutOutlineVisualLabel", SetE::PassOn},
    {"ReadoutIndeVisualLabel", SetE::PassOn},
    {"ReadoutDepeVisualLabel", SetE::PassOn},
    {"ReadoutNameVisualLabel", SetE::PassOn},
    {"ReadoutVisualLabel", SetE::PassOn},
    {"ReferenceMarkerName", SetE::PassOn},
    {"SymbolVisualLabel", SetE::PassOn},
};

int32_t roundedDefault(const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(PVviewBoxC::kGoType, name);
    return v.IsNull() ? fallback : int32_t(std::floor(v.AsReal() + 0.5));
}

// The page owner a value names: a page-owner value or an object value holding one.
PVpageOwnerC* pageOwnerOf(const PVvalT& value) {
    if (PVpageOwnerC* owner = value.GetPageOwner()) return owner;
    return dynamic_cast<PVpageOwnerC*>(value.GetGo());
}

// A handle on the object as a kid of its owner; false when there is none.
bool handleOnKid(PVbaseC& kid, IterIdC& out) {
    PVbaseC* owner = kid.GetOwner();
    return owner && owner->GetIterOn(out, StringC("Kid"), &kid) && out.IsValid();
}

} // namespace

PVviewBoxC::PVviewBoxC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetColor(roundedDefault("LineColor", Color()));
    SetLineWidth(roundedDefault("LineThick", LineWidth()));
    SetLineType(roundedDefault("LineType", LineType()));
    fillColor_ = roundedDefault("FillColor", fillColor_);
    fillPattern_ = roundedDefault("FillPattern", fillPattern_);
    viewOwner_ = new PVvoC();
    viewOwner_->SetOwner(this);
    viewOwner_->SetApplicationOwner(this);
    viewOwner_->Set("DefaultScale", PVvalT::InitReal(1.0));
}

PVviewBoxC::~PVviewBoxC() {
    if (PVvoC* vo = viewOwner_) {
        viewOwner_ = nullptr;
        vo->Release();
    }
}

PVvalT PVviewBoxC::PageOwnerValue() const {
    return viewOwner_ && viewOwner_->PageOwner() ? PVvalT::InitPageOwner(viewOwner_->PageOwner()) : PVvalT();
}

int32_t PVviewBoxC::ActiveViewPageId() const {
    // As the view owner answers "ActiveViewPageId", without the look-up of the name.
    const PVviewC* active = viewOwner_ ? viewOwner_->ActiveView() : nullptr;
    return active ? active->PageId() : 0;
}

PVrectT PVviewBoxC::Extent() const {
    return viewOwner_ ? viewOwner_->Extent() : PVrectT();
}

PVrectT PVviewBoxC::Port() const {
    PVvalT port;
    return viewOwner_ && viewOwner_->Get("ActivePort", port) ? port.GetRect() : PVrectT();
}

int32_t PVviewBoxC::ViewLayerId() const {
    PVvalT layer;
    return viewOwner_ && viewOwner_->Get("ActiveLayerId", layer) ? layer.AsInt() : 0;
}

int PVviewBoxC::SetViewExtent(const PVrectT& extent) {
    SetBbox(extent);
    return viewOwner_->SetExtent(PVvalT::InitRect(GetBbox()), applyToViews(), nullptr);
}

int PVviewBoxC::SetViewPort(const PVvalT& port) {
    return viewOwner_->SetPort(port, applyToViews(), nullptr);
}

void PVviewBoxC::ShowBorder(bool on) {
    if (on)
        flags_ &= ~kBorderOffE;
    else
        flags_ |= kBorderOffE;
}

PVbaseC* PVviewBoxC::LiveApplicationOwner() const {
    PVbaseC* app = ApplicationOwner();
    return app && !app->HasFlag(FlagDeletedE) ? app : nullptr;
}

int PVviewBoxC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::None:
        break;
    case GetE::Snapshot: {
        // The object the box serves writes how to make the box again, then the box its own block.
        // An owner that hands the request straight back gets nothing: the block is written once.
        if (inOwnerSnapshot_) return out = PVvalT(), 0;
        int32_t mode = SnapshotMode(arg);
        if (mode == 0) mode = PVbaseC::GlobalDefault("SysOperation").AsInt();
        StringC text;
        PVbaseC* app = ApplicationOwner();
        IterIdC handle;
        if (mode != kSnapshotOwnBlockOnly && app && handleOnKid(*this, handle)) {
            inOwnerSnapshot_ = true;
            PVvalT owned;
            if (app->GetIter(name, owned, handle, arg)) text = owned.AsString();
            inOwnerSnapshot_ = false;
        }
        PVvalT own;
        BoxC::Get(name, own, arg);
        out = PVvalT::InitString(StringC(text.str() + own.AsString().str()));
        return 1;
    }
    case GetE::PageId:
        return viewOwner_->Get("ActiveViewPageId", out);
    case GetE::Port:
        return viewOwner_->Get("ActivePort", out);
    case GetE::Extent:
        return viewOwner_->Get("Extent", out);
    case GetE::Layer:
        return viewOwner_->Get("ActiveLayerId", out);
    case GetE::ViewOwner:
        out = PVvalT::InitVo(viewOwner_);
        return 1;
    case GetE::Border:
        out.SetInt((flags_ & kBorderOffE) ? 0 : 1);
        return 1;
    case GetE::ActiveViewId:
        return viewOwner_->Get("ActiveViewId", out);
    case GetE::NotInList:
        return 0;
    }
    return BoxC::Get(name, out, arg);
}

void PVviewBoxC::SetActivated(bool on) {
    SetDeactivated(on ? 0 : 1);
    if (on)
        ClearStateFlags(kStateDeactivated);
    else
        SetStateFlags(kStateDeactivated);
}

int PVviewBoxC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const int own = SetOwn(name, value, arg, aux);
    if (own >= 0) return own;
    // Names of the legend the box serves; without a live owner they are refused.
    if (name.str().rfind("Legend", 0) == 0) {
        PVbaseC* app = LiveApplicationOwner();
        return app ? app->Set(name, value, arg, aux) : 0;
    }
    return BoxC::Set(name, value, arg, aux);
}

int PVviewBoxC::SetOwn(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::None:
        return -1;
    case SetE::ScrollBars:
        // Its view owner tells it of every extent, port and page it is given. A box has no scroll bars
        // and none of the graphic object's names is this one: only a property of that name would take it.
        return PVbaseC::Set(name, value, arg, aux);
    case SetE::Activate:
        SetActivated(true);
        return 1;
    case SetE::Deactivate:
        SetActivated(false);
        return 1;
    case SetE::Toggle:
        SetActivated(IsDeactivatedGo());
        return 1;
    case SetE::Box: {
        const int answer = BoxC::Set(name, value, arg, aux);
        viewOwner_->Set("Extent", PVvalT::InitRect(GetBbox()), applyToViews());
        return answer;
    }
    case SetE::Extent:
        if (value.Type() != PVrectE) return 0;
        return SetViewExtent(value.GetRect());
    case SetE::Port:
        return SetViewPort(value);
    case SetE::PageId:
        return viewOwner_->Set("ActiveView", value);
    case SetE::Status:
        status_ = value.AsInt();
        return viewOwner_->Set("ViewStatus", value);
    case SetE::Layer:
        return viewOwner_->Set("LayerId", value);
    case SetE::Border:
        ShowBorder(value.AsInt() != 0);
        return 1;
    case SetE::Register: {
        PVpageOwnerC* owner = pageOwnerOf(value);
        if (!owner) return 0;
        if (PVpageOwnerC* old = viewOwner_->PageOwner(); old && old != owner) {
            old->RemoveViewOwner(viewOwner_);
            viewOwner_->SetPageOwner(nullptr);
        }
        if (viewOwner_->PageOwner() == owner) return 1;
        return owner->AddViewOwner(viewOwner_);
    }
    case SetE::Unregister: {
        PVpageOwnerC* owner = pageOwnerOf(value);
        if (!owner) return 0;
        owner->RemoveViewOwner(viewOwner_);
        // The view owner must not reach back to a page owner that no longer lists it.
        if (viewOwner_->PageOwner() == owner) viewOwner_->SetPageOwner(nullptr);
        return 1;
    }
    case SetE::MarkWindowForDraw:
        return 0;
    case SetE::Delete: {
        IterIdC handle;
        // The owner's delete of this kid comes back here: it is told once.
        if (PVbaseC* app = ApplicationOwner(); app && !inOwnerDelete_ && handleOnKid(*this, handle)) {
            inOwnerDelete_ = true;
            app->SetIter(name, value, handle, arg, aux);
            inOwnerDelete_ = false;
        }
        // An invisible box is still deleted.
        const bool invisible = HasFlag(FlagInvisibleE);
        SetFlagBits(FlagInvisibleE, false);
        const int answer = BoxC::Set(name, value, arg, aux);
        SetFlagBits(FlagInvisibleE, invisible);
        return answer;
    }
    case SetE::PassOn: {
        PVbaseC* app = LiveApplicationOwner();
        if (app) app->Set(name, value, arg, aux);
        return 1;
    }
    }
    return -1;
}

int PVviewBoxC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                        PVvalT* aux) {
    PVbaseC* target = it.IsValid() ? it.GetObject() : nullptr;
    if (name == "Delete" && target && (target->GoTypeId() == 19 || target->GoTypeId() == 20)) {
        IterIdC handle;
        PVbaseC* owner = GetOwner();
        if (!owner || !handleOnKid(*this, handle)) return 0;
        return owner->SetIter(name, PVvalT::Null(), handle, arg, aux);
    }
    return Set(name, value, arg, aux);
}

int32_t PVviewBoxC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    const PVbaseC* owner = GetOwner();
    if (owner && owner->HasFlag(FlagInvisibleE) && owner->HasFlag(FlagNotSelectableE)) return 0;
    if (const int32_t kid = PVgocC::HitTestPt(point, view, mode)) return kid;
    return BoxC::HitTestPt(point, view, mode);
}

int PVviewBoxC::Move(const PVpointT& offset, CallContextT* context) {
    const int answer = BoxC::Move(offset, context);
    Set("ViewBoxExtent", PVvalT::InitRect(GetBbox()));
    return answer;
}

int PVviewBoxC::Draw(PVviewC* view, CallContextT* context) {
    if ((flags_ & kDrawingE) || HasFlag(FlagInvisibleE) || !view) return 0;
    if (IsDeactivatedGo()) {
        view->SetExtentClip(false);
        const PVrectT b = GetBbox();
        view->SetForegroundColor(pvs_get_default(kGoTypeEquation, "BadEquationColor").AsInt());
        view->SetFillPattern(-1);
        view->DrawRect(b);
        view->DrawLine(PVpointT::Init(b.left, b.top), PVpointT::Init(b.right, b.bottom));
        view->DrawLine(PVpointT::Init(b.left, b.bottom), PVpointT::Init(b.right, b.top));
        return 1;
    }
    PVvalT id, inner;
    if (!viewOwner_->Get("ActiveViewPageId", id) || !viewOwner_->Get("ActiveView", inner) || !inner.GetView())
        return 0;
    if (FillPattern() == kSolidFill) {
        // A filled box (a marker's readout) hides what lies under it before it shows its page.
        view->SetExtentClip(false);
        view->SetForegroundColor(FillColor());
        view->SetLineWidth(0);
        view->SetFillPattern(kSolidFill);
        view->DrawRect(GetBbox());
    }
    {
        PVviewC composed(*view, *inner.GetView());
        // A box showing the page it lives on meets itself in that page: the flag stops it there.
        flags_ |= kDrawingE;
        // A legend's table is the only thing in the box's layer: it draws alone, without a walk over
        // every kid of its plot's page on each redraw.
        PVbaseC* app = LiveApplicationOwner();
        auto* legend = app && app->GoTypeId() == kGoTypeLegend ? dynamic_cast<PVgocC*>(app) : nullptr;
        if (legend && legend->LayerId() == composed.GetLayerId() && legend->LayerId() == Uid())
            legend->Draw(&composed, context);
        else
            viewOwner_->DrawKidInView(id.AsInt(), &composed);
        flags_ &= ~kDrawingE;
    }
    view->SetExtentClip(false);
    if (flags_ & kBorderOffE) return 1;
    if (FillPattern() == kSolidFill) {
        // The outline only: the fill lies under the page it shows.
        view->SetForegroundColor(Color());
        view->SetLineWidth(LineWidth());
        view->SetLineType(LineType());
        view->SetFillPattern(-1);
        view->DrawRect(GetBbox());
        return 1;
    }
    return BoxC::Draw(view, context);
}

int PVviewBoxC::Erase(PVviewC* view, const PVvalT& arg) {
    const PVpageC* page = GetPage();
    if (!view || !page || page->Uid() != view->PageId()) return 1;
    return BoxC::Erase(view, arg);
}

int PVviewBoxC::Copy(PVgocC*& out, CallContextT*) {
    auto* copy = new PVviewBoxC();
    copy->CopyBoxAttributes(*this);
    copy->SetGoTypeId(kGoType);
    copy->SetTypeName(GoTypeName(kGoType));
    copy->flags_ = flags_ & ~kDrawingE;
    copy->status_ = status_;
    copy->viewOwner_->Release();
    copy->viewOwner_ = new PVvoC(*viewOwner_);
    copy->viewOwner_->SetOwner(copy);
    copy->viewOwner_->SetApplicationOwner(copy);
    if (GetOwner()) {
        if (PVpageOwnerC* shown = viewOwner_->PageOwner()) shown->AddViewOwner(copy->viewOwner_);
        IterIdC handle;
        if (PVbaseC* app = ApplicationOwner(); app && handleOnKid(*this, handle))
            app->SetIter("CopiedViewBox", PVvalT::InitGo(copy), handle, PVvalT::Null());
    } else {
        // Not attached anywhere: the copy must not reach a page owner that does not list it.
        copy->viewOwner_->SetPageOwner(nullptr);
    }
    out = copy;
    return 1;
}

int PVviewBoxC::Select(CallContextT** out, int32_t hitCode) {
    const int answer = GraphObjC::Select(out, hitCode);
    if (out && *out) {
        PVvalT id;
        viewOwner_->Get("ActiveViewId", id);
        // A view box is taken whole, wherever it was hit: its shown texts are not its own parts, and a
        // box that moves only whole (a marker's readout) must move when dragged by any of them.
        (*out)->hitCode = kHitInside;
        (*out)->extra = id.AsInt();
    }
    return answer;
}
