/*
 * Connects the data layer to the windows and documents through a table of plain function pointers.
 * The functions keep no state: those that need a document look it up through the root object when
 * they are called, and do nothing while there is no root. Installing fills the table, lets the
 * dataset notices add their callbacks, and hands it over once.
 */
#include "app/pvs_data_hooks.h"

#include "app/pvs_dataset_notices.h"
#include "app/pvs_startup.h"
#include "data/DataHooksT.h"
#include "data/PVdssObjC.h"
#include "model/pvs_zsl_calls.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_progress_dialog.h"
#include "system/pvs_trace_colors.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

namespace {

void beginWorkingCursor() {
    pvs_begin_working_cursor(0);
}

void endWorkingCursor() {
    pvs_end_working_cursor(0);
}

int32_t dimTraceColor(int32_t colour) {
    int32_t dimmed = colour;
    return pvs_get_dim_trace_color(colour, dimmed);
}

void redrawCurrentDocument() {
    PVsysC* root = PVsysC::Root();
    // The context list can be missing or empty, and its front may have no page owner; each is
    // tested because the data layer can ask for a redraw at such a time.
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    if (context && !context->empty() && context->front().pageOwner)
        RedrawDocumentWindows(context->front().pageOwner);
}

void displayDefaultDatasetList(PVbaseC* datasetObject) {
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    for (const auto& window : root->Windows()) {
        PVobjC* document = window->Document();
        PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
        // Datasets are compared by address as base objects, since that is the type the hook
        // passes. Every window on a matching document is served, not just the first.
        if (owner && static_cast<PVbaseC*>(owner->GetDatasetObject()) == datasetObject)
            window->DisplayDefaultDatasetList();
    }
}

void defaultDatasetChanged(PVbaseC* datasetObject) {
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    for (const auto& document : root->Documents()) {
        PVpageOwnerC* owner = document->PageOwner();
        if (!owner || static_cast<PVbaseC*>(owner->GetDatasetObject()) != datasetObject) continue;
        // The expressions are updated before the redraw, so that the windows draw the new values.
        owner->UpdateAllExpressions(0);
        RedrawDocumentWindows(owner);
    }
}

void sendToDatasetMonitor(const StringC& text) {
    pvs_tell_dataset_monitor(text.str());
}

void showResultMessage(const StringC& text) {
    showSimulationResultMessage(QString::fromStdString(text.str()));
}

void openProgress(const StringC& label, int maximum, int value) {
    pvs_open_progress(QString::fromStdString(label.str()), maximum, value);
}

} // namespace

void pvs_install_data_hooks() {
    DataHooksT hooks;
    hooks.beginWorkingCursor = beginWorkingCursor;
    hooks.endWorkingCursor = endWorkingCursor;
    hooks.dimTraceColor = dimTraceColor;
    hooks.redrawCurrentDocument = redrawCurrentDocument;
    hooks.displayDefaultDatasetList = displayDefaultDatasetList;
    hooks.defaultDatasetChanged = defaultDatasetChanged;
    hooks.sendToDatasetMonitor = sendToDatasetMonitor;
    hooks.showSimulationResultMessage = showResultMessage;
    hooks.openProgress = openProgress;
    hooks.advanceProgress = pvs_advance_progress;
    hooks.closeProgress = pvs_close_progress;
    // Added before Install, so that the table handed over already holds the notice callbacks.
    pvs_add_dataset_notice_hooks(hooks);
    DataHooksT::Install(hooks);
}
