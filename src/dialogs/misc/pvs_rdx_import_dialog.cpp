/*
 * Builds the RDX-to-dataset dialog, runs it modally and copies its state into a plain result that
 * outlives it. The fields are copied after a cancel too, so callers must check accepted first.
 */
#include "dialogs/misc/pvs_rdx_import_dialog.h"

#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/PVrdxToDsDialogC.h"

RdxImportResultT pvs_run_rdx_to_ds_dialog(QWidget* parent, PVobjC* document,
                                          const QString& defaultDatasetFolder, const StringC& rdxPath) {
    PVrdxToDsDialogC dialog(parent, document, defaultDatasetFolder);
    if (!rdxPath.IsEmpty()) dialog.SetRdxFileName(rdxPath);
    pvs_run_modal_dialog(dialog);
    RdxImportResultT result;
    result.accepted = dialog.IsAccepted();
    result.useAlias = dialog.UseAlias();
    result.aliasName = dialog.AliasName();
    result.datasetFileName = dialog.DatasetFileName();
    return result;
}
