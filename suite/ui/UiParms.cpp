// Reads of framework values among a native word's arguments.
#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "zsl/Arun.h"

// A dialog handle is tried before a dialog item, and out is written only on success.
bool api_get_dialog_parm(int i, QWidget*& out) {
    const AvalT* v = arun_peek_parm(i);
    QWidget* w = ui::ToDialog(v);
    if (!w) w = ui::ToDialogItem(v);
    if (!w) return false;
    out = w;
    return true;
}

bool api_get_widget_parm(int i, QWidget*& out) {
    if (api_get_dialog_parm(i, out)) return true;
    const AvalT* v = arun_peek_parm(i);
    QWidget* w = ui::ToWindow(v);
    if (!w) {
        // A graph stands for the widget that shows it; one without a widget counts as a failed
        // read.
        GraphC* g = ui::ToGraph(v);
        w = g ? g->widget() : nullptr;
    }
    if (!w) return false;
    out = w;
    return true;
}
