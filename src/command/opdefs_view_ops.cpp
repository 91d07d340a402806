/*
 * Opens second windows, repaints a document and changes the page that a window or a selected plot
 * shows. The page operations follow one path: wipe the old page through the view that still shows
 * it, set "ActiveView", then read the entry or view again and draw the new page. The second read
 * matters because a page change can replace the context that the entry pointer points into. New
 * windows take frame and colours from the current window, read before they are created. The
 * new-window and redraw operations answer PVopCancelE even after success.
 */
#include "command/opdefs_view_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_window_entry.h"
#include "model/PVdefaultsI.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <memory>

namespace {

// A new window is placed this far right of and below the window it was opened from.
constexpr int32_t kNewWindowOffset = 20;

// The current window's frame moved by the offset, with its colours; false when the root does not
// answer a current window.
struct NewWindowFrameT {
    PVwinBaseC* current = nullptr;
    // Stays null when the current window's frame is not a list of four; setWindowLook then leaves
    // the new window's frame alone.
    PVvalT frame;
    PVvalT foreground;
    PVvalT background;
};

bool readNewWindowFrame(NewWindowFrameT& out) {
    PVsysC* root = PVsysC::Root();
    out.current = root ? root->CurrentWindow() : nullptr;
    if (!out.current) return false;
    PVvalT frame;
    out.current->Get("Frame", frame);
    PVvalT::ListT items;
    if (const PVvalT::ListT* list = frame.GetList(); list && list->size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
            const int32_t v = (*list)[i] ? (*list)[i]->AsInt() : 0;
            // Only the first two items move; the last two are copied. A frame of (100, 50, 640,
            // 480) becomes (120, 70, 640, 480), and a missing item counts as 0.
            items.push_back(new PVvalT(PVvalT::InitInt(i < 2 ? v + kNewWindowOffset : v)));
        }
        out.frame.SetList(items);
    }
    out.current->Get("ForegroundColor", out.foreground);
    out.current->Get("BackgroundColor", out.background);
    return true;
}

// A new window below the root showing the document; null when the root makes none.
PVwinBaseC* newDocumentWindow(PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    IterIdC made;
    if (!root || !root->GetNew("Window", made, PVvalT::Null(), PVvalT::Null())) return nullptr;
    auto* window = dynamic_cast<PVwinBaseC*>(made.GetObject());
    IterIdC handle;
    if (window && root->GetIterOn(handle, "Object", document))
        window->Set("Object", PVvalT::InitIter(handle));
    return window;
}

void setWindowLook(PVwinBaseC* window, const NewWindowFrameT& from) {
    if (!from.frame.IsNull()) window->Set("Frame", from.frame);
    window->Set("ForegroundColor", from.foreground);
    window->Set("BackgroundColor", from.background);
}

// Steps the inner pages of the selected object and repaints them through the window view. No event
// window or main view cancels, no selection ends quietly with PVopNullE, and an object without a
// shown page, a view or pages is an error.
PVopResultE stepSelectedPage(MouseInC* mouse, ActionInC* action, KeyInC* key, int32_t step) {
    if (!opdefs_event_window(mouse, action, key)) return PVopCancelE;
    PVctxEntryT* entry = opdefs_window_entry();
    PVbaseC* selected = entry ? opdefs_selected_object(*entry) : nullptr;
    if (!selected) return PVopNullE;
    PVvoC* inner = opdefs_inner_view_owner(selected);
    int32_t pageId = 0;
    PVvalT view;
    if (!opdefs_active_page_view(inner, pageId, view)) return PVopErrorE;
    if (!entry->MainView()) return PVopCancelE;
    // A copy: the page change may rebuild the context that holds the window view.
    const PVviewC windowView = *entry->MainView();
    PVpageOwnerC* pages = opdefs_inner_page_owner(selected);
    if (!pages) return PVopErrorE;
    // Both composed views are the window view combined with the plot's inner view. This one must
    // be built and used before the step, because the second read below overwrites pageId and view
    // with those of the new page.
    PVviewC before(windowView, *view.GetView());
    before.SetExtentClip(false);
    opdefs_clear_page_view(pages, pageId, &before);
    inner->Set("ActiveView", PVvalT::InitInt(step));
    if (!opdefs_active_page_view(inner, pageId, view)) return PVopErrorE;
    PVviewC after(windowView, *view.GetView());
    after.SetExtentClip(false);
    opdefs_draw_page_kids(pages, pageId, &after);
    return PVopNullE;
}

} // namespace

PVopResultE opdefs_window_change_page(MouseInC* mouse, ActionInC* action, KeyInC* key, const PVvalT& page) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    // The selection goes first, while the contexts and the page it was highlighted in are still
    // current.
    opdefs_clear_selection(*entry, opdefs_context_list_copy());
    window->EraseActivePage();
    window->Set("ActiveView", page);
    // The root needs no null check here: an entry was found above, and that takes a root. The
    // refresh may replace the entry, so it is fetched again before drawing.
    PVsysC::Root()->RefreshWindowContext(window, 1);
    entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    int32_t shown = 0;
    if (opdefs_shown_page(*entry, shown)) opdefs_draw_page_kids(entry->pageOwner, shown, entry->MainView());
    return PVopNullE;
}

// Unlike opdefs_window_change_page, this does not clear the selection, and it wipes the old page
// by filling the main view with the page colour. When no page is shown the wipe is skipped but the
// step is still made.
PVopResultE opdefs_view_step_page(MouseInC* mouse, ActionInC* action, KeyInC* key, int32_t step) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    int32_t shown = 0;
    if (opdefs_shown_page(*entry, shown)) opdefs_clear_page_view(entry->pageOwner, shown, entry->MainView());
    // Through the window, which steps its view owner and keeps its page, title and tab in step.
    window->Set("ActiveView", PVvalT::InitInt(step));
    PVsysC::Root()->RefreshWindowContext(window, 0);
    entry = opdefs_window_entry();
    if (!entry) return PVopCancelE;
    if (opdefs_shown_page(*entry, shown)) opdefs_draw_page_kids(entry->pageOwner, shown, entry->MainView());
    return PVopNullE;
}

PVopResultE opdefs_view_new_window(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    NewWindowFrameT from;
    if (!document || !readNewWindowFrame(from)) return PVopCancelE;
    PVvalT page;
    from.current->Get("ActiveViewPageId", page);
    if (PVwinBaseC* window = newDocumentWindow(document)) {
        setWindowLook(window, from);
        if (!page.IsNull()) window->Set("CurrentPage", page);
    }
    from.current->RebuildTabBar();
    return PVopCancelE;
}

PVopResultE opdefs_view_new_window_selected(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    NewWindowFrameT from;
    if (!document || !readNewWindowFrame(from)) return PVopCancelE;
    PVctxEntryT* entry = opdefs_window_entry();
    if (PVbaseC* selected = entry ? opdefs_selected_object(*entry) : nullptr) {
        PVvoC* inner = opdefs_inner_view_owner(selected);
        int32_t pageId = 0;
        PVvalT view, pages;
        // Checked before a window is made, so a plot without a shown page or pages leaves no
        // half-set window behind.
        if (!opdefs_active_page_view(inner, pageId, view) || !inner->Get("PageOwner", pages) ||
            !pages.GetPageOwner())
            return PVopErrorE;
        if (PVwinBaseC* window = newDocumentWindow(document)) {
            window->Set("PageOwner", pages);
            setWindowLook(window, from);
        }
    }
    // Also reached when nothing is selected or no window could be made.
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    return PVopCancelE;
}

PVopResultE opdefs_view_redraw_view(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopCancelE;
    // Highlights come off before the erase and go back on after the drawing, so they are not
    // painted over.
    document->Set("UnhighliteSelected", PVvalT::Null());
    document->Set("EraseAll", PVvalT::Null());
    PVdefaultsI* registry = pvs_defaults();
    if (registry) {
        // NeedsInitializeString is 1 just for the span of DrawAll and is set to 0 after it,
        // whatever it was before; OptimizationTuneMode is left at 0. Without a registry the redraw
        // runs all the same.
        registry->SetGlobalDefault("NeedsInitializeString", PVvalT::InitInt(1));
        registry->SetGlobalDefault("OptimizationTuneMode", PVvalT::InitInt(0));
    }
    document->Set("DrawAll", PVvalT::Null());
    if (registry) registry->SetGlobalDefault("NeedsInitializeString", PVvalT::InitInt(0));
    document->Set("HighliteSelected", PVvalT::Null());
    return PVopCancelE;
}

PVopResultE opdefs_view_next_page(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return opdefs_view_step_page(mouse, action, key, kNextPageStep);
}

PVopResultE opdefs_view_prev_page(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    return opdefs_view_step_page(mouse, action, key, kPrevPageStep);
}

PVopResultE opdefs_view_next_page_selected(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT**) {
    return stepSelectedPage(mouse, action, key, kNextPageStep);
}

PVopResultE opdefs_view_prev_page_selected(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                           OpContextT**) {
    return stepSelectedPage(mouse, action, key, kPrevPageStep);
}
