#include "app/pvs_plot_dialog_word.h"

#include "app/pvs_dataset_words.h"
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/SliderPlotDialogC.h"
#include "model/ZslValueC.h"
#include "zsl/Arun.h"

#include <QApplication>
#include <QPointer>

namespace {

template <typename DialogT>
AvalT* openPlotDialog() {
    if (arun_num_parm() < 2) return nullptr;
    const AvalT* context = arun_peek_parm(0);
    const AvalT* record = arun_peek_parm(1);
    if (ZslValueC::KindOf(record) != ZslValueC::ListE) return nullptr;
    const AvalT* directory = arun_num_parm() > 2 ? arun_peek_parm(2) : nullptr;
    const char* dir = directory ? aval_string_data(directory) : nullptr;
    // The active window may still be an earlier plot dialog on its way out: its deletion would take the
    // new dialog with it.
    QWidget* parent = QApplication::activeWindow();
    while (qobject_cast<PlotDialog*>(parent) || qobject_cast<SliderPlotDialogC*>(parent)) parent = parent->parentWidget();
    // A window without datasets still offers its equations.
    QPointer<DialogT> dialog =
        new DialogT(parent, pvs_current_dataset_link(), StringC(dir ? dir : ""), context, record);
    dialog->exec();
    // Gone now, not later, so that no later opening takes it for the active window.
    delete dialog.data();
    return aval_copy_boolean(1);
}

} // namespace

AvalT* pvs_zsl_open_plot_traces_dialog() {
    return openPlotDialog<PlotDialog>();
}

AvalT* pvs_zsl_open_slider_plot_traces_dialog() {
    return openPlotDialog<SliderPlotDialogC>();
}
