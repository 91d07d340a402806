// One run of the RDX-to-dataset dialog for an opener that needs only its outcome.
#pragma once

#include "sys/StringC.h"

#include <QString>

class PVobjC;
class QWidget;

struct RdxImportResultT {
    bool accepted = false;
    bool useAlias = false;
    QString aliasName;
    QString datasetFileName;
};

// Builds the dialog over the document and its default dataset folder, puts the RDX path into it when
// not empty and runs it modally (dialogs/common/pvs_dialog_runner.h).
RdxImportResultT pvs_run_rdx_to_ds_dialog(QWidget* parent, PVobjC* document,
                                          const QString& defaultDatasetFolder, const StringC& rdxPath);
