/*
 * Looks up an equation or trace by its id text and brings it into view. The find operations clear
 * the selection first, then resolve the name; a hit goes through goToObject, which changes the
 * page, selects by a made-up mouse click and zooms, while a miss ends in a message. The page
 * change reads its target from the action's name, so that field is borrowed and restored. Once
 * there is a document the operations answer PVopCancelE, whether or not the name was found.
 */
#include "command/opdefs_find_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_page_ops.h"
#include "command/opdefs_select_ops.h"
#include "command/opdefs_selection_support.h"
#include "data/pvs_expression_ids.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

namespace {

// Context flags set on the root while goToObject changes page and selects; they go back to 0
// afterwards.
constexpr int32_t kBaseContextOnly = 4;
// The margin around a found object's box, in page units.
constexpr int32_t kShowMargin = 1000;

QString quoted(const StringC& name) {
    return QString("\"%1\"").arg(QString::fromLocal8Bit(name.c_str()));
}

// Reads a property through a handle as an integer, with no check that the object answered it.
int32_t intProperty(IterIdC& it, const char* name) {
    PVvalT out;
    return pvs_get_property(out, it, name, PVvalT::Null()).AsInt();
}

// A shift-click at the middle of the object's box, in the current window.
MouseInC clickAt(IterIdC& object) {
    MouseInC mouse;
    const int32_t left = intProperty(object, "Left"), top = intProperty(object, "Top");
    const int32_t right = intProperty(object, "Right"), bottom = intProperty(object, "Bottom");
    // Half the width is added to the left edge, so the point lies inside the box wherever the box
    // is: left 100 and right 301 give 100 + 100 = 200.
    mouse.x = left + (right - left) / 2;
    mouse.y = top + (bottom - top) / 2;
    PVsysC* root = PVsysC::Root();
    // Without a current window the click keeps the owner and window instance that MouseInC starts
    // with.
    if (PVwinBaseC* window = root ? root->CurrentWindow() : nullptr) {
        mouse.owner = window;
        mouse.winInst = pvs_win_inst(window->WinInst());
    }
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.eventType = MouseInC::LeftClickE;
    mouse.modifiers = MouseInC::ShiftE;
    return mouse;
}

// Shows the page named pageName in the input's window, then selects and shows the object on it.
void goToObject(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context,
                const PVvalT& pageName, IterIdC& object) {
    PVsysC* root = PVsysC::Root();
    if (root) root->SetContextFlags(kBaseContextOnly);
    // opdefs_change_page takes the page name from action->name. The searched name is put back
    // right after the call, whatever its result, because the caller still owns the action.
    const StringC searched = action->name;
    action->name = pageName.AsString();
    const PVopResultE shown = opdefs_change_page(document, mouse, action, key, context);
    action->name = searched;
    // Any other result means the page was not shown, so nothing is selected or zoomed. The context
    // flags are still reset below.
    if (shown == PVopNullE) {
        // The click is built after the page change, so it uses the window that is current by then.
        MouseInC click = clickAt(object);
        opdefs_hit_select(document, &click, nullptr, nullptr, context);
        opdefs_show_object(document, object);
    }
    if (root) root->SetContextFlags(0);
}

} // namespace

void opdefs_clear_selection_and_redraw() {
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return;
    // The selection is dropped before the redraw, so the windows are drawn without it.
    if (PVgocC* owner = opdefs_select_owner(*entry)) owner->Set("UnselectAll", PVvalT::Null());
    if (entry->pageOwner) RedrawDocumentWindows(entry->pageOwner);
}

void opdefs_show_object(PVobjC* document, IterIdC& object) {
    PVvalT bbox;
    pvs_get_property(bbox, object, "Bbox", PVvalT::Null());
    PVrectT box = bbox.GetRect();
    // A box with top 2000, left 3000, bottom 2500 and right 4000 becomes 1000, 2000, 3500 and
    // 5000.
    box.top -= kShowMargin, box.left -= kShowMargin, box.bottom += kShowMargin, box.right += kShowMargin;
    const PVctxEntryT* entry = opdefs_current_entry();
    if (!entry) return;
    PVvalT page;
    // The zoom needs an active page, a main view and a view owner, and a page that answers its
    // full box for that view. If one is missing the port stays as it was, but the document is
    // still redrawn below.
    if (entry->activePage && entry->MainView() && entry->ViewOwner() &&
        entry->activePage->Get("ZoomAllPageBbox", page, PVvalT::InitView(*entry->MainView()))) {
        PVvoC* owner = entry->ViewOwner();
        // The port is set to the whole page first and to the object's box second, so the box is
        // the one that stays. The scroll bars are updated after that, to follow the final port.
        owner->Set("Port", page);
        owner->Set("Port", PVvalT::InitRect(box));
        owner->Set("ScrollBars", PVvalT::Null());
        PVsysC* root = PVsysC::Root();
        if (PVwinBaseC* window = root ? root->CurrentWindow() : nullptr)
            window->Set("ResetLastNamedView", PVvalT::InitInt(1));
    }
    if (document) {
        document->Set("EraseAll", PVvalT::Null());
        document->Set("DrawAll", PVvalT::Null());
    }
}

PVopResultE opdefs_find_expression(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    if (!document) return PVopErrorE;
    opdefs_clear_selection_and_redraw();
    if (!action) return PVopCancelE;
    const StringC name = action->name;
    PVvalT pageName;
    IterIdC found;
    // Objects in the document are tried before predefined equations, so an id text found in the
    // document wins over a predefined one of the same name.
    if (pvs_find_object_by_id_string(name, pageName, found)) {
        goToObject(document, mouse, action, key, context, pageName, found);
        return PVopCancelE;
    }
    StringC text;
    // A predefined equation has no place on a page to go to, so its text is shown in a message
    // instead.
    if (pvs_get_predefined_expression(name, text))
        showInformationMessage("Find Equation", "The equation " + quoted(name) + " is a predefined equation:\n\n" +
                                                    QString::fromLocal8Bit(name.c_str()) + " = " +
                                                    QString::fromLocal8Bit(text.c_str()));
    else
        showCriticalMessage("Find Equation Error", "The equation " + quoted(name) + " is not found.");
    return PVopCancelE;
}

PVopResultE opdefs_find_trace(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context) {
    if (!document) return PVopErrorE;
    opdefs_clear_selection_and_redraw();
    if (!action) return PVopCancelE;
    const StringC name = action->name;
    PVvalT pageName;
    IterIdC plot, trace;
    // The lookup answers both the plot and the trace, but only the plot is handed on: the plot's
    // box is what gets clicked and zoomed.
    if (pvs_find_object_by_id_string_in(name, pageName, plot, trace))
        goToObject(document, mouse, action, key, context, pageName, plot);
    else
        showCriticalMessage("Find Trace Error", "The trace " + quoted(name) + " is not found.");
    return PVopCancelE;
}

PVopResultE opdefs_find_equation_dialog(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!document) return PVopErrorE;
    // The selection is cleared here too, before the manager opens.
    opdefs_clear_selection_and_redraw();
    showExpressionManager();
    return PVopCancelE;
}
