// The view owner's properties: the views it answers for, and the zoom, port, extent and page changes it
// applies to them.
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVrawViewT.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/PVwindowI.h"

#include <algorithm>

namespace {

enum class GetE {
    None,
    ActiveViewPageId,
    ActiveView,
    ActiveViewId,
    ActiveLayerId,
    ActiveZoom,
    ActivePort,
    CalculatedActiveViews,
    Extent,
    IsWindowVo,
    PixelSize,
    PageOwner,
    PageName,
    RawView,
    View,
    XformChangesWithExtent,
};

const PVnameTableT<GetE> kGetNames = {
    {"ActiveViewPageId", GetE::ActiveViewPageId},
    {"ActiveView", GetE::ActiveView},
    {"ActiveViewId", GetE::ActiveViewId},
    {"ActiveLayerId", GetE::ActiveLayerId},
    {"ActiveZoom", GetE::ActiveZoom},
    {"ActivePort", GetE::ActivePort},
    {"CalculatedActiveViews", GetE::CalculatedActiveViews},
    {"Extent", GetE::Extent},
    {"IsWindowVo", GetE::IsWindowVo},
    {"PixelSize", GetE::PixelSize},
    {"PageOwner", GetE::PageOwner},
    {"PageName", GetE::PageName},
    {"RawView", GetE::RawView},
    {"View", GetE::View},
    {"XformChangesWithExtent", GetE::XformChangesWithExtent},
};

// The names Set acts on. ClearViewStatus shares a value with ViewStatus, and HighliteSelected with
// UnhighliteSelected; their cases pass the original name on, so the receiver can still tell them
// apart.
enum class SetE {
    None,
    ActiveView,
    ActiveZoom,
    ActiveToDefaultZoom,
    ViewStatus,
    DefaultScale,
    Extent,
    Highlite,
    InternalResolution,
    IsWindowVo,
    LayerId,
    PixelSize,
    PlotId,
    Port,
    PageColor,
    PageDeleted,
    PageUndeleted,
    ResetPageId,
    ScreenResolution,
    ScrollBars,
    XformWithExtent,
    XformWithPort,
};

const PVnameTableT<SetE> kSetNames = {
    {"ActiveView", SetE::ActiveView},
    {"ActiveZoom", SetE::ActiveZoom},
    {"ActiveToDefaultZoom", SetE::ActiveToDefaultZoom},
    {"ClearViewStatus", SetE::ViewStatus},
    {"ViewStatus", SetE::ViewStatus},
    {"DefaultScale", SetE::DefaultScale},
    {"Extent", SetE::Extent},
    {"HighliteSelected", SetE::Highlite},
    {"UnhighliteSelected", SetE::Highlite},
    {"InternalResolution", SetE::InternalResolution},
    {"IsWindowVo", SetE::IsWindowVo},
    {"LayerId", SetE::LayerId},
    {"PixelSize", SetE::PixelSize},
    {"PlotId", SetE::PlotId},
    {"Port", SetE::Port},
    {"PageColor", SetE::PageColor},
    {"PageDeleted", SetE::PageDeleted},
    {"PageUndeleted", SetE::PageUndeleted},
    {"ResetPageId", SetE::ResetPageId},
    {"ScreenResolution", SetE::ScreenResolution},
    {"ScrollBars", SetE::ScrollBars},
    {"XformChangesWithExtent", SetE::XformWithExtent},
    {"XformChangesWithPort", SetE::XformWithPort},
};

// A second value that lets the application owner have the first say: null, or an int other than 1.
bool asksApplicationOwner(const PVvalT& arg) {
    // Null and the int 0 give true; the int 1 gives false, and so does a value of another type.
    // SetExtent and SetPort ask this, so with an int 1 they skip the owner and act on the views
    // directly.
    return arg.IsNull() || (arg.Type() == PVintE && arg.AsInt() != 1);
}

} // namespace

// Returns 1 when the name was answered and 0 when it is unknown or there is nothing to answer
// from. IsWindowVo differs: its answer is the return value itself, and out is left alone.
int PVvoC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // The view of the active slot as it stands, without making one active; looked up by the names that
    // read it only.
    const auto ListedView = [this]() -> PVviewC* {
        return active_.empty() ? nullptr : pvs_kind_cast<PVviewC>(active_.front()->GetTarget());
    };
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::ActiveViewPageId: {
        PVviewC* v = ActiveView();
        return v ? (out.SetInt(v->PageId()), 1) : 0;
    }
    case GetE::ActiveView: {
        PVviewC* v = ActiveView();
        return v ? (out.SetView(*v), 1) : 0;
    }
    case GetE::ActiveViewId: {
        PVviewC* v = ActiveView();
        return v ? (out.SetInt(v->ViewId()), 1) : 0;
    }
    case GetE::ActiveLayerId: {
        PVviewC* listed = ListedView();
        return listed ? listed->Get("LayerId", out) : 0;
    }
    case GetE::ActiveZoom: {
        PVviewC* listed = ListedView();
        return listed ? listed->Get("Zoom", out) : 0;
    }
    case GetE::ActivePort: {
        PVviewC* listed = ListedView();
        return listed ? (out.SetRect(listed->Port()), 1) : 0;
    }
    case GetE::CalculatedActiveViews: {
        // Refused while the flag is up, so a calculation in progress is not entered a second time
        // through this name.
        if (voFlags_ & ComputingViewsE) return 0;
        std::vector<PVviewC*> views = CalculatedActiveViews();
        if (views.empty()) return 0;
        out.SetOwned(PVviewListE, new std::vector<PVviewC*>(std::move(views)));
        return 1;
    }
    case GetE::Extent:
        return out.SetRect(extent_), 1;
    case GetE::IsWindowVo:
        return (voFlags_ & WindowVoE) ? 1 : 0;
    case GetE::PixelSize: {
        PVviewC* v = ActiveView();
        return v ? v->Get("PixelSize", out) : 0;
    }
    case GetE::PageOwner:
        return pageOwner_ ? (out = PVvalT::InitPageOwner(pageOwner_), 1) : 0;
    case GetE::PageName:
        return pageOwner_ ? pageOwner_->Get(name, out, arg) : 0;
    case GetE::RawView:
        return RawView(out);
    case GetE::View: {
        // On entry out holds the page id; on success it is overwritten with the view, and when no
        // view is found it keeps the id.
        PVviewC* v = ViewOfPage(out.AsInt());
        return v ? (out.SetView(*v), 1) : 0;
    }
    case GetE::XformChangesWithExtent:
        return out.SetInt((voFlags_ & XformWithExtentE) ? 1 : 0), 1;
    case GetE::None:
        break;
    }
    return 0;
}

// The application owner's answer wins if it returns non-zero and carries a raw view. Otherwise one
// is built here from this owner and its extent. Page id and port are filled in from the active
// view; without one they keep the defaults of PVrawViewT, and the result is still 1.
int PVvoC::RawView(PVvalT& out) {
    if (PVbaseC* app = FindApplicationOwner()) {
        PVvalT answer;
        if (app->Get("RawView", answer) && answer.GetRawView()) return out = answer, 1;
    }
    PVrawViewT raw;
    raw.viewOwner = this;
    raw.extent = extent_;
    if (PVviewC* v = ActiveView()) {
        raw.pageId = v->PageId();
        raw.port = v->Port();
    }
    out = PVvalT::InitRawView(raw);
    return 1;
}

// The 0 returned without an application owner is the same as that of an owner that did not take
// the name, so callers need one test to decide whether to do the work themselves.
int PVvoC::Forward(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVbaseC* app = FindApplicationOwner();
    return app ? app->Set(name, value, arg, aux) : 0;
}

// A name outside the table is accepted with 1 and changes nothing, whereas Get answers 0 for one.
// Several cases also return 1 without a view to act on, so a result of 1 does not prove that
// something changed.
int PVvoC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Only some names act on the active slot's view: it is looked up for those.
    const SetE which = kSetNames.Find(name, SetE::None);
    PVviewC* listed = nullptr;
    const auto ListedView = [this]() -> PVviewC* {
        return active_.empty() ? nullptr : pvs_kind_cast<PVviewC>(active_.front()->GetTarget());
    };
    switch (which) {
    case SetE::ActiveZoom:
    case SetE::ActiveToDefaultZoom:
    case SetE::ViewStatus:
    case SetE::LayerId:
    case SetE::PixelSize:
        listed = ListedView();
        break;
    default:
        break;
    }
    switch (which) {
    case SetE::ActiveView:
        return SetActiveView(value, arg, aux);
    case SetE::ActiveZoom:
        // The view is scaled here just when the application owner did not take the change, or the
        // zoom could be applied twice. The contexts are notified in both cases, with page 0 when
        // the active slot has no view.
        if (!Forward(name, value, arg, aux) && listed) listed->ScaleZoom(static_cast<float>(value.AsReal()));
        NotifyContexts(NotifyZoomE, listed ? listed->PageId() : 0);
        return 1;
    case SetE::ActiveToDefaultZoom:
        // The caller's value is ignored: defaultScale_ is what goes to the owner or, if the owner
        // does not take it, to the view.
        if (!Forward(name, PVvalT::InitReal(defaultScale_), arg, aux) && listed)
            listed->SetZoom(defaultScale_);
        NotifyContexts(NotifyZoomE, listed ? listed->PageId() : 0);
        return 1;
    case SetE::ViewStatus:
        if (listed) listed->Set(name, value, arg, aux);
        return 1;
    case SetE::DefaultScale:
        defaultScale_ = static_cast<float>(value.AsReal());
        return 1;
    case SetE::Extent:
        return SetExtent(value, arg, aux);
    case SetE::Highlite: {
        PVviewC* v = ActiveView();
        PVpageC* page = v && pageOwner_ ? pageOwner_->FindPage(v->PageId()) : nullptr;
        return page ? page->Set(name, value, arg, aux) : 0;
    }
    case SetE::InternalResolution:
        internalResolution_ = value.AsInt();
        for (PVviewC* v : Views())
            v->Set(name, value);
        return 1;
    case SetE::IsWindowVo:
        // A value of 1 sets the flag and takes the window id from arg. Another value clears both,
        // but leaves windowId_ alone if the flag was not set.
        if (value.AsInt() == 1) {
            voFlags_ |= WindowVoE;
            windowId_ = arg.AsInt();
        } else if (voFlags_ & WindowVoE) {
            voFlags_ &= ~WindowVoE;
            windowId_ = 0;
        }
        return 1;
    case SetE::LayerId:
        if (listed) listed->SetLayerId(value.AsInt());
        return 1;
    case SetE::PixelSize: {
        PVviewC* v = listed;
        if (!v) return 0;
        PVvalT current;
        v->Get("PixelSize", current);
        // An unchanged size does nothing, which spares the contexts an extent notice. A new size
        // also becomes the global default if there is a registry.
        if (current.AsInt() != value.AsInt()) {
            v->Set("PixelSize", value);
            if (PVdefaultsI* registry = pvs_defaults())
                registry->SetGlobalDefault("PVSpixelSize", PVvalT::InitInt(value.AsInt()));
            NotifyContexts(NotifyExtentE, 0);
        }
        return 1;
    }
    case SetE::PlotId: {
        // The holder belongs to its window; the views only borrow it.
        auto* raw = static_cast<PVdeviceRefT*>(value.GetPointer());
        // The deleter is empty, so dropping the last shared copy leaves the device to its window.
        // The holder must therefore not be used once the window has released the device. A null
        // pointer clears it.
        holder_ = raw ? std::shared_ptr<PVdeviceRefT>(raw, [](PVdeviceRefT*) {}) : nullptr;
        return 1;
    }
    case SetE::Port:
        return SetPort(value, arg, aux);
    case SetE::PageColor: {
        if (arg.IsNull()) return 0;
        if (PVviewC* v = ViewOfPage(arg.AsInt())) v->SetStoredBackgroundColor(value.AsInt());
        return 1;
    }
    case SetE::PageDeleted:
        return PageDeleted(value.AsInt());
    case SetE::PageUndeleted:
        return PageUndeleted(value.AsInt());
    case SetE::ResetPageId: {
        const std::vector<PVviewC*> views = Views();
        if (views.empty()) return 0;
        // arg is the old page id and value the new one. The loop has no break, so each listed view
        // with the old id is renumbered.
        for (PVviewC* v : views)
            if (v->PageId() == arg.AsInt()) v->Set("PageId", value);
        return 1;
    }
    case SetE::ScreenResolution:
        screenResolution_ = static_cast<float>(value.AsReal());
        for (PVviewC* v : Views())
            v->Set(name, PVvalT::InitReal(screenResolution_));
        return 1;
    case SetE::ScrollBars:
        Forward(name, value, arg, aux);
        return 1;
    case SetE::XformWithExtent:
        voFlags_ = value.IsInt(1) ? (voFlags_ | XformWithExtentE) : (voFlags_ & ~XformWithExtentE);
        return 1;
    case SetE::XformWithPort:
        voFlags_ = value.IsInt(1) ? (voFlags_ | XformWithPortE) : (voFlags_ & ~XformWithPortE);
        return 1;
    case SetE::None:
        break;
    }
    return 1;
}

bool PVvoC::PageShown(const PVviewC* view) const {
    return pageOwner_ && !pageOwner_->IsPageHidden(view->PageId());
}

// value picks the view: 0 takes the first live one, a positive number the first live view of that
// page, -1 the next shown page and -2 the previous one, both wrapping round. On failure the result
// is 0 and active_ stays as it was; on success it holds exactly one slot and the scroll bars are
// told.
int PVvoC::SetActiveView(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const int32_t v = value.AsInt();
    if (v >= 0) {
        // The first view, or the first of the page, as ViewOfPage finds it: read in place, since every
        // view box made activates its page so and a list of the views cost an allocation.
        PVslotC* chosen = nullptr;
        if (const KidListT* kids = Kids())
            for (const auto& slot : *kids)
                if (auto* view = slot->IsLive() ? pvs_kind_cast<PVviewC>(slot->GetTarget()) : nullptr;
                    view && (v == 0 || view->PageId() == v)) {
                    chosen = SlotOfView(view);
                    break;
                }
        if (!chosen) return 0;
        active_.clear();
        active_.push_back(chosen);
        Set("ScrollBars", value, arg, aux);
        return 1;
    }
    const std::vector<PVviewC*> views = Views();
    if (views.empty()) return 0;
    PVviewC* chosen = nullptr;
    if (v == -1 || v == -2) {
        PVviewC* active = ActiveView();
        std::vector<PVviewC*> shown;
        for (PVviewC* view : views)
            if (PageShown(view)) shown.push_back(view);
        // With every page hidden or missing nothing qualifies: the active view stays.
        if (shown.empty()) return 0;
        const size_t at = size_t(std::find(views.begin(), views.end(), active) - views.begin());
        if (v == -1) {
            // k runs up to the number of views, so the active view is tried last and stays if it
            // is the only one shown. With four views and the last one active, the first try is (3
            // + 1) % 4 = 0.
            for (size_t k = 1; k <= views.size() && !chosen; ++k)
                if (PageShown(views[(at + k) % views.size()])) chosen = views[(at + k) % views.size()];
        } else {
            // Each shown view replaces the one found before it, so the nearest to the active view
            // is left. With views 0 and 2 shown and view 3 active the result is 2. If none
            // precedes it, the last shown view is taken, which is the wrap.
            for (size_t k = 0; k < at && k < views.size(); ++k)
                if (PageShown(views[k])) chosen = views[k];
            if (!chosen) chosen = shown.back();
        }
    } else {
        // The first view of the page, as ViewOfPage finds it.
        for (PVviewC* view : views)
            if (view->PageId() == v) {
                chosen = view;
                break;
            }
    }
    if (!chosen) return 0;
    active_.clear();
    active_.push_back(SlotOfView(chosen));
    Set("ScrollBars", value, arg, aux);
    return 1;
}

int PVvoC::SetExtent(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const PVrectT r = value.GetRect();
    // Stored before the owner is asked, so extent_ is up to date even when the owner takes over
    // the rest.
    extent_ = r;
    if (asksApplicationOwner(arg) && Forward("Extent", value, arg, aux)) {
        NotifyContexts(NotifyExtentE, 0);
        return 1;
    }
    const PVpointT anchor{r.left, r.top};
    // The anchor is the top left corner of the new extent; without the flag the views get a null
    // pointer instead.
    const PVpointT* anchored = (voFlags_ & XformWithExtentE) ? &anchor : nullptr;
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (auto* v = slot->IsLive() ? pvs_kind_cast<PVviewC>(slot->GetTarget()) : nullptr)
                v->SetExtentAt(r, anchored);
    Forward("ScrollBars", value, PVvalT::Null(), aux);
    NotifyContexts(NotifyExtentE, 0);
    return 1;
}

int PVvoC::SetPort(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const PVrectT r = value.GetRect();
    if (asksApplicationOwner(arg) && Forward("Port", value, arg, aux)) {
        PVviewC* active = ActiveView();
        NotifyContexts(NotifyZoomE, active ? active->PageId() : 0);
        return 1;
    }
    // Without a view of a live page nothing is set, whatever the active slot still names.
    bool anyView = false;
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive() && pvs_kind_cast<PVviewC>(slot->GetTarget())) {
                anyView = true;
                break;
            }
    if (!anyView) return 0;
    PVviewC* target = nullptr;
    // Null or an int selects the active view, since an int here is the switch tested by
    // asksApplicationOwner and not a page id. A value of another type is read as a page id, and
    // the last view with that id is the one used.
    if (arg.IsNull() || arg.Type() == PVintE) {
        target = ActiveView();
    } else {
        for (PVviewC* v : Views()) {
            PVvalT id;
            v->Get("PageId", id);
            if (id.AsInt() == arg.AsInt()) target = v;
        }
    }
    if (!target) return 0;
    const PVpointT anchor{r.left, r.top};
    target->SetPortAt(r, (voFlags_ & XformWithPortE) ? &anchor : nullptr);
    Forward("ScrollBars", value, PVvalT::Null(), aux);
    NotifyContexts(NotifyZoomE, target->PageId());
    return 1;
}

int PVvoC::PageDeleted(int32_t pageId) {
    PVviewC* view = ViewOfPage(pageId);
    if (!view) return 1;
    // If the page is the active one, the step to the next shown page comes first, while the slot
    // is still live, so that the search starts from the view being left. With WindowVoE set the
    // window makes the step and then erases and redraws; otherwise this owner steps by itself.
    if (view == ActiveView()) {
        if (voFlags_ & WindowVoE) {
            PVbaseC* window = FindApplicationOwner();
            if (window) {
                window->Set("ActiveView", PVvalT::InitInt(-1));
                if (auto* w = dynamic_cast<PVwindowI*>(window)) {
                    w->EraseActivePage();
                    w->DrawActivePage();
                }
            }
        } else {
            Set("ActiveView", PVvalT::InitInt(-1));
        }
    }
    NotifyContexts(NotifyPageE, view->PageId());
    // The slot is made dormant rather than removed, so PageUndeleted can bring the same view back.
    // It comes after the notification, so the contexts hear of the page while its slot is still
    // live.
    if (PVslotC* slot = SlotOfView(view)) slot->SetDormant(true);
    return 1;
}

int PVvoC::PageUndeleted(int32_t pageId) {
    // IsLive is not tested here, unlike in the other loops over the kids, because the slot being
    // sought is normally dormant. The first view of the page is revived; an unknown page changes
    // nothing and still gives 1.
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (auto* view = pvs_kind_cast<PVviewC>(slot->GetTarget()); view && view->PageId() == pageId) {
                slot->SetDormant(false);
                NotifyContexts(NotifyPageE, pageId);
                break;
            }
    return 1;
}
