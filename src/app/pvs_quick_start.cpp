/*
 * Answers scripts about the quick start and shows its overlay. The mode is read from stored
 * settings, while a flag and one overlay widget are shared by the calls. Opening the overlay
 * raises the flag, which stays up until a script sets it to 0.
 */
#include "app/pvs_quick_start.h"

#include "app/SelectPlotOverlayWidgetInfo.h"
#include "app/pvs_window_of_handle.h"
#include "app/pvs_zsl_args.h"
#include "guikit/OverlayWidget.h"
#include "model/PVdefaultsI.h"
#include "model/ZslWinInstC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "zsl/Arun.h"

#include <QPointer>
#include <QSettings>

namespace {

bool overlayFlag = false;
// Made again when its parent deleted it.
QPointer<OverlayWidget> overlay;

// Null when the handle's window is no PVwinC or has no view.
QWidget* widgetOf(const AvalT* handle) {
    auto* window = dynamic_cast<PVwinC*>(pvs_window_of_handle(handle));
    QWidget* view = window ? window->ViewWidget() : nullptr;
    return view ? view->window() : nullptr;
}

} // namespace

AvalT* pvs_zsl_running_in_quick_start_mode() {
    if (pvs_get_default(-1, "IsStandAlone").IsInt(1)) return aval_copy_boolean(0);
    QSettings settings;
    settings.beginGroup("Quick Start");
    return aval_copy_boolean(settings.value("PVS", false).toBool() ? 1 : 0);
}

AvalT* pvs_zsl_get_display_plot_options_overlay() {
    return aval_copy_boolean(overlayFlag ? 1 : 0);
}

AvalT* pvs_zsl_set_display_plot_options_overlay() {
    ZslValueC flag;
    if (pvs_fetch_arg(0, flag)) overlayFlag = flag.GetInteger() != 0;
    return nullptr;
}

AvalT* pvs_zsl_open_quick_start_overlay() {
    ZslWinInstC window;
    window.Set(const_cast<AvalT*>(arun_peek_parm(0)));
    if (!window.handle() || window.IsNotWinInst()) return nullptr;
    // Raised before the parent is looked up, so the flag stays set even when no overlay can be
    // made.
    overlayFlag = true;
    // A later call for another window shows the existing overlay, still under its first parent.
    if (!overlay) {
        QWidget* parent = widgetOf(window.handle());
        if (!parent) return nullptr;
        overlay = new OverlayWidget(parent);
        overlay->setTitle("Plotview");
        overlay->setTitleFontSize(36);
        overlay->addItem(new SelectPlotOverlayWidgetInfo("Select and Place Plot", parent));
        overlay->setButtonOffset(QPoint(480, 180));
        overlay->setMouseHover(false);
    }
    overlay->show_overlay();
    return nullptr;
}

AvalT* pvs_zsl_close_lapi_dialog() {
    // Three arguments must be there, though only the second is read.
    if (arun_num_parm() < 3) return nullptr;
    PVsysC* root = PVsysC::Root();
    PVwinBaseC* window = pvs_window_of_handle(arun_peek_parm(1));
    if (root && window) root->CloseWindow(window, 1);
    return nullptr;
}
