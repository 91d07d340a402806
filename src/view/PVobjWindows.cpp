// The document and the windows of the root: which windows show it, the current context's page (the page
// of the active view of the current window, which keeps its own selection), the page order of the
// window tabs, titles, the page-view zoom and the default-dataset list of each window. Everything is
// asked of the root and its windows through the property protocol.
#include "view/PVobjC.h"

#include "model/PVrootLinkT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kSubKindWindow = 5;
constexpr int32_t kKindWindowWalk = 5;

PVbaseC* objectOf(const PVvalT& v) {
    const IterIdC* it = v.IterPtr();
    return it ? it->GetObject() : nullptr;
}

// The windows of the root, in its order.
std::vector<PVbaseC*> rootWindows() {
    std::vector<PVbaseC*> windows;
    PVbaseC* root = PVrootLinkT::Root();
    IterIdC it;
    if (!root) return windows;
    for (int ok = root->GetFirst("Window", it); ok && it.GetObject() && it.Issuer();
         ok = it.Issuer()->GetNext(it))
        windows.push_back(it.GetObject());
    return windows;
}

// The position of a "Window" walk of the document: the index among the root's windows.
struct WindowPosT {
    size_t index;
};

} // namespace

bool PVobjC::ShowsThis(PVbaseC* window) const {
    PVvalT shown;
    if (!window || !window->Get("Object", shown)) return false;
    PVbaseC* object = objectOf(shown);
    return object && object->Uid() == Uid();
}

std::vector<PVbaseC*> PVobjC::Windows() const {
    std::vector<PVbaseC*> windows = rootWindows();
    windows.erase(
        std::remove_if(windows.begin(), windows.end(), [this](PVbaseC* w) { return !ShowsThis(w); }),
        windows.end());
    return windows;
}

PVbaseC* PVobjC::CurrentWindow() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT window;
    return root && root->Get("CurrentWindow", window) ? objectOf(window) : nullptr;
}

PVpageC* PVobjC::ContextPage() {
    PVbaseC* window = CurrentWindow();
    PVvalT shown, pageId;
    if (!window || !window->Get("Object", shown) || !window->Get("ActiveViewPageId", pageId)) return nullptr;
    auto* document = dynamic_cast<PVobjC*>(objectOf(shown));
    return document ? document->PageOwner()->FindPage(pageId.AsInt()) : nullptr;
}

std::vector<PVpageC*> PVobjC::PagesInWindowOrder() const {
    std::vector<PVpageC*> pages = pageOwner_->Pages();
    const std::vector<PVbaseC*> windows = Windows();
    PVvalT tabs;
    if (windows.empty() || !windows.front()->Get("WindowPageOrder", tabs) || tabs.Type() != PVlistE)
        return pages;
    std::vector<PVpageC*> ordered;
    IterIdC it;
    for (int ok = windows.front()->GetFirst("PageInTabOrder", it); ok && it.GetObject() && it.Issuer();
         ok = it.Issuer()->GetNext(it)) {
        auto* page = dynamic_cast<PVpageC*>(it.GetObject());
        if (page && std::find(pages.begin(), pages.end(), page) != pages.end() &&
            std::find(ordered.begin(), ordered.end(), page) == ordered.end())
            ordered.push_back(page);
    }
    // Pages without a tab follow in page order: a document never loses a page to its tab bar.
    for (PVpageC* page : pages)
        if (std::find(ordered.begin(), ordered.end(), page) == ordered.end()) ordered.push_back(page);
    return ordered;
}

void PVobjC::UpdateWindowTitles() {
    for (PVbaseC* window : Windows())
        window->Set("Name", PVvalT::InitString(Name()));
}

int PVobjC::ZoomAllPages() {
    PVbaseC* window = CurrentWindow();
    if (!window) return 1;
    int answer = 1;
    for (PVpageC* page : pageOwner_->Pages()) {
        PVvalT box;
        if (!page->Get("ZoomAllPageBbox", box)) continue;
        answer = window->Set(StringC("PageViewRect_" + std::to_string(page->Uid())), box);
    }
    return answer;
}

int PVobjC::UpdateDefaultDatasetWindowPulldown() {
    for (PVbaseC* window : Windows()) {
        PVvalT instance, shown;
        if (!window->Get("WinID", instance) || !window->Get("Object", shown)) continue;
        AvalT* zslInstance = instance.ToZsl();
        AvalT* document = shown.ToZsl();
        const AvalT* args[] = {zslInstance, document};
        AvalT* result = nullptr;
        autil_callv("PVS_ZSL", "pvs_display_default_dataset_list", &result, 2, args);
        aval_free_value(result);
        aval_free_value(zslInstance);
        aval_free_value(document);
    }
    return 1;
}

int PVobjC::FirstWindow(IterIdC& it, size_t from) {
    const std::vector<PVbaseC*> windows = rootWindows();
    for (size_t i = from; i < windows.size(); ++i) {
        if (!ShowsThis(windows[i])) continue;
        it.Place(this, windows[i], kKindWindowWalk, "Window", new WindowPosT{i});
        it.SetSubKind(kSubKindWindow);
        it.SetSecondName("Window");
        return 1;
    }
    it.Reset();
    return 0;
}

int PVobjC::NextWindow(IterIdC& it) {
    const auto* at = static_cast<const WindowPosT*>(it.Position());
    return at ? FirstWindow(it, at->index + 1) : (it.Reset(), 0);
}

bool PVobjC::IsWindowWalk(const IterIdC& it) const {
    return it.Issuer() == this && it.Kind() == kKindWindowWalk && it.SubKind() == kSubKindWindow;
}

void* PVobjC::NewIteratorPtr(const IterIdC& it) {
    if (IsWindowWalk(it) && it.Position())
        return new WindowPosT(*static_cast<const WindowPosT*>(it.Position()));
    return PVcontainerC::NewIteratorPtr(it);
}

void PVobjC::DeleteIteratorPtr(IterIdC& it) {
    if (IsWindowWalk(it)) {
        delete static_cast<WindowPosT*>(it.Position());
        return;
    }
    PVcontainerC::DeleteIteratorPtr(it);
}
