#include "command/opdefs_text_entry_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_drag_support.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_onscreen_edit_ops.h"
#include "command/opdefs_onscreen_editor.h"
#include "command/opdefs_script_call.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "system/ActionInC.h"
#include "system/MouseInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"

#include <algorithm>

namespace {

constexpr int32_t kTextType = TextC::kGoType;
constexpr int32_t kEquationType = UserExpressC::kGoType;
// Tools that end the equation insertion with their own palette button handling: the arrow, the plot
// kinds, the equation button itself and the antenna plot.
constexpr int32_t kFirstPlotPaletteCommand = 117, kLastPlotPaletteCommand = 123, kAntennaCommand = 220;

// The font named by the type's "Font" default as the registry finds it (the fall-back font for a name
// it does not know).
StringC typeFont(int32_t goType) {
    PVfontT font;
    if (pvsDefaultsRegistry) pvsDefaultsRegistry->FindFont(font, pvs_get_default(goType, "Font").AsString());
    return font.Name();
}

StringC defaultFont() {
    PVfontT font;
    if (pvsDefaultsRegistry) pvsDefaultsRegistry->GetFont(font);
    return font.Name();
}

// The view of the current context when it shows a page; null otherwise.
PVviewC* pageView(PVctxEntryT*& entry) {
    PVcontextT* current = opdefs_drag_context();
    entry = current && !current->empty() ? &current->front() : nullptr;
    if (!entry || !entry->contextObject) return nullptr;
    return entry->MainView();
}

PVopResultE dragInit(int32_t goType, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    PVcontextT* current = opdefs_drag_context();
    if (!current || current->empty()) return PVopCancelE;
    PVviewC* view = current->front().MainView();
    DragC* drag = (*context)->drag;
    // DragInit runs first in every op list that places a text or an equation.
    if (!drag || !view) return PVopErrorE;
    if (goType == kEquationType && mouse && mouse->eventType == MouseInC::LeftDragStartE) {
        // A rubber box anchored at the press.
        drag->AddImage(0x1801A, PVpointT(), PVpointT(), 0);
        drag->Arm(DragC::StartOnDragE | DragC::EndOnDragStopE, *view);
    } else {
        const int32_t size = pvs_get_default(goType, "FontSize").AsInt();
        view->SetFont(typeFont(goType));
        view->SetFontSize(size);
        view->SetTextAngle(0);
        const int32_t h = opdefs_entry_image_height(*view);
        // One entry line whose both corners travel with the pointer.
        drag->AddImage(0x1E02, PVpointT(), PVpointT{10 * size, h}, 0);
        // The table's word also carries 0x20, a flag the drag controller does not know; it is left out.
        drag->Arm(DragC::StartOnMoveE | DragC::EndOnDragStartE, *view);
    }
    opdefs_install_insert_snap(mouse, action, key);
    return PVopPushDragCmdE;
}

// Hands the new object and its editor to the command; the command holds the only reference until the
// object goes onto a page.
void holdNewObject(OpContextT& op, TextC* object, AvalT* editor, const PVviewC& view) {
    // A new object still held (its editor never came up) is dropped, not leaked.
    if (op.flags & OpContextT::OnscreenEditPendingE) delete op.value.GetGo();
    if (op.editObject) aval_free_value(op.editObject);
    op.editObject = editor;
    op.redraw = opdefs_onscreen_text_edit_redraw;
    op.value.SetGo(object);
    op.editView = view;
    op.flags |= OpContextT::OnscreenEditPendingE;
}

} // namespace

PVopResultE opdefs_text_drag_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    return dragInit(kTextType, mouse, action, key, context);
}

PVopResultE opdefs_equation_drag_init(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                      OpContextT** context) {
    return dragInit(kEquationType, mouse, action, key, context);
}

PVopResultE opdefs_new_text(PVobjC*, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!mouse || !context || !*context) return PVopCancelE;
    PVwinBaseC* window = opdefs_event_window(mouse, nullptr, nullptr);
    // An edit already runs in the window: it goes on.
    if (opdefs_window_edits_on_screen(window)) return PVopNullE;
    PVctxEntryT* entry = nullptr;
    PVviewC* view = pageView(entry);
    if (!view) return PVopCancelE;
    const int32_t size = pvs_get_default(kTextType, "FontSize").AsInt();
    const PVpointT p{mouse->x, mouse->y};
    // No width until the text is measured.
    auto* text = new TextC(StringC(), PVrectT::FromPoints(p, {p.x, p.y + size}), typeFont(kTextType), size);
    PVpointT caret{p.x, p.y + size};
    AvalT* editor = opdefs_install_onscreen_editor(*text, window, *view, caret);
    holdNewObject(**context, text, editor, *view);
    return PVopNullE;
}

PVopResultE opdefs_new_equ(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC*, OpContextT** context) {
    if (!mouse || !context || !*context) return PVopCancelE;
    PVwinBaseC* window = opdefs_event_window(mouse, nullptr, nullptr);
    if (opdefs_window_edits_on_screen(window)) return PVopNullE;
    PVctxEntryT* entry = nullptr;
    PVviewC* view = pageView(entry);
    if (!view) return PVopCancelE;
    PVdssObjC* dss = entry->pageOwner ? entry->pageOwner->GetDatasetObject() : nullptr;
    const int32_t pixel = std::clamp(view->GetPixelSize(), 4, 100);
    const int32_t margin = pvs_get_default(-1, "HighliteLineWidth").AsInt() * pixel / 2;
    const int32_t size = pvs_get_default(kEquationType, "FontSize").AsInt();
    const PVpointT p{mouse->x, mouse->y};
    PVpointT corner{p.x + margin, p.y + margin};
    PVobjC* doc = entry->document ? entry->document : document;
    if (doc) doc->SnapToGrid(corner, view, PVpointT{p.x + margin, p.y + margin}, false);
    auto* equation = new UserExpressC(StringC(), PVrectT::FromPoints({p.x + margin, p.y + size}, corner),
                                      defaultFont(), size, dss);
    CallContextT fresh;
    equation->Draw(view, &fresh);
    AvalT* editor = nullptr;
    // A view this coarse gets no editor: the equation is finished in the dialog.
    if (pixel < 100) {
        PVpointT caret = p;
        editor = opdefs_install_onscreen_editor(*equation, window, *view, caret);
    }
    holdNewObject(**context, equation, editor, *view);
    return PVopNullE;
}

PVopResultE opdefs_ins_exp_action(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action) return PVopCancelE;
    const int32_t c = action->command;
    const bool ownButton = (c >= kFirstPlotPaletteCommand && c <= kLastPlotPaletteCommand) || c == kAntennaCommand;
    if (!ownButton && action->winInst.handle() && !action->winInst.IsNotWinInst())
        pvs_call_script("PVS_ZSL", "api_unpush_window_palette_item", {aval_dup_value(action->winInst.handle())});
    if (PVsysC* root = PVsysC::Root()) root->Set("UnlockCurrentContext", PVvalT::InitInt(1));
    return PVopCancelPushE;
}
