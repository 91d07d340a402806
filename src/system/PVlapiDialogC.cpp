/*
 * Opens a dialog through a script, finds a drawing item in it and takes over that item's plot
 * device for this view window. With a dialog name, the script's result is a window in which the
 * dialog is looked up; without one, the result is the dialog itself. A failed step leaves the
 * constructor early with the object incomplete, and Make then returns null.
 */
#include "system/PVlapiDialogC.h"

#include "plotdev/GPlot.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"
#include "view/PVvoC.h"

#include <QLayout>

#include <algorithm>
#include <tuple>

namespace {

// Graph event codes of the drawing area's exposure and size changes.
constexpr int32_t kExposeEvent = 12;
constexpr int32_t kResizeEvent = 13;
// The framework's event code of a dialog's close request.
constexpr int32_t kCloseRequest = 50012;

AvalT* text(const StringC& s) {
    return aval_copy_string(s.c_str());
}

} // namespace

PVlapiDialogC::PVlapiDialogC(const StringC& creator, const PVvalT& argument, const StringC& item,
                             const StringC* dialogName)
    : PVwinC(PlainT{PROPsnapShotExclude}) {
    ViewOwner()->Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(Uid()));
    if (!dialogName) creatorName_ = creator;
    AvalPtrT made = pvs_call_script("PVS_ZSL", creator.c_str(), {argument.ToZsl()});
    if (!made) return;
    if (dialogName) {
        // Here the creator's result is the window, and the dialog still has to be found in it.
        winInst_ = std::move(made);
        dialog_ =
            pvs_call_script("ZSL", "api_find_dialog", {aval_dup_value(winInst_.get()), text(*dialogName)});
        if (!dialog_) return;
        drawingItem_ =
            pvs_call_script("ZSL", "api_dlg_find_item", {aval_dup_value(dialog_.get()), text(item)});
    } else {
        // The dialog also stands in for the window, so later calls can pass winInst_ on both
        // paths. It must be duplicated before the move, which empties `made`.
        winInst_.reset(aval_dup_value(made.get()));
        dialog_ = std::move(made);
        drawingItem_ =
            pvs_call_script("PVS_ZSL", "api_dlg_find_item", {aval_dup_value(dialog_.get()), text(item)});
        pvs_call_script("PVS_ZSL", "api_dlg_manage", {aval_dup_value(dialog_.get())});
    }
    if (!drawingItem_) return;
    AvalPtrT drawing = pvs_call_script("PVS_ZSL", "pvs_get_dialog_drawing_data",
                                       {aval_dup_value(dialog_.get()), aval_dup_value(drawingItem_.get())});
    // Two items are needed: the graph first, then the device.
    if (!drawing || aval_list_length(drawing.get()) < 2) return;
    graph_.reset(aval_dup_value(aval_nth_list(drawing.get(), 0)));
    TakeDevice(aval_nth_list(drawing.get(), 1));
    // Must follow TakeDevice, since the value is the device just taken.
    ViewOwner()->Set("PlotId", PVvalT::InitVoidPtr(DeviceRef()));
    gplot_set_world_units(1);
    for (const auto& [code, event, callback] :
         {std::tuple{kExposeEvent, "PVS_USER_WIN_EXPOSE", "pvs_win_expose_cb"},
          std::tuple{kResizeEvent, "PVS_USER_WIN_RESIZE", "pvs_win_size_cb"}})
        pvs_call_script("ZSL", "api_add_graph_event_handler_raw",
                        {aval_dup_value(graph_.get()), aval_copy_integer(code), aval_copy_string(event),
                         aval_copy_string(callback), aval_dup_value(winInst_.get())});
    if (dialogName) {
        // The framework window asks the script library before it goes, so the dialog can close first.
        if (WinInstC* window = ui::ToWindow(winInst_.get())) {
            WinTemplateC& t = window->windowTemplate();
            pvs_call_script("PVS_ZSL", "pvs_register_lapi_window_destroy_callback",
                            {aval_copy_string(t.name().c_str()),
                             aval_copy_integer(int64_t(reinterpret_cast<intptr_t>(t.resource()))),
                             aval_copy_integer(t.type())});
            t.set_window_destroy_func("pvs_destroy_lapi_window_callback", winInst_.get());
        }
    } else {
        // Without an outer window the dialog's own close request is the event to listen for.
        pvs_call_script("ZSL", "api_dlg_add_callback",
                        {aval_dup_value(winInst_.get()), aval_copy_string("pvs_zsl_close_lapi_dialog"),
                         aval_copy_integer(kCloseRequest), aval_dup_value(winInst_.get())});
    }
    // 96 stands for an axis the call leaves unset. The smaller value is used, so 96 by 120 gives
    // 96.
    float ppiX = 96.0f, ppiY = 96.0f;
    gxwin_get_pixels_perinch(DeviceRef()->Live(), nullptr, nullptr, &ppiX, &ppiY);
    screenResolution_ = std::min(ppiX, ppiY);
    drawResolution_ = GlobalDefault("DrawResolution").AsInt();
    viewWidget_ = FindViewWidget();
    // Set last, so that every early return above leaves the object incomplete.
    complete_ = true;
}

PVlapiDialogC::~PVlapiDialogC() {
    // Released here because the remaining members, dialog_ among them, are destroyed only after
    // this body.
    drawingItem_.reset();
    creatorName_ = StringC();
}

std::unique_ptr<PVwinBaseC> PVlapiDialogC::Make(const PVvalT& creator, const PVvalT& argument,
                                                const PVvalT& item, const PVvalT* dialogName) {
    // A local that outlives the constructor call, which gets a pointer to it. An empty name still
    // selects the named path; only a null pointer selects the other.
    const StringC name = dialogName ? dialogName->AsString() : StringC();
    auto dialog = std::make_unique<PVlapiDialogC>(creator.AsString(), argument, item.AsString(),
                                                  dialogName ? &name : nullptr);
    if (!dialog->IsComplete()) return nullptr;
    return dialog;
}

int PVlapiDialogC::SetAssociatedWindow(PVwinC* window) {
    associatedWindow_ = window;
    // Cleared so that drawing done for the former window does not count for the new one.
    drawn_ = 0;
    return 1;
}

// Looks only at the direct items of the dialog's layout and returns the first match. Nested
// layouts and spacers give a null widget and are passed over; no dialog or no layout gives null.
QWidget* PVlapiDialogC::FindViewWidget() const {
    QWidget* dialog = ui::ToDialog(dialog_.get());
    QLayout* layout = dialog ? dialog->layout() : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && w->inherits(ViewWidgetClass())) return w;
    return nullptr;
}
