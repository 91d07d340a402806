/*
 * Makes a dataset file from an RDX file in two steps: an execute dialog translates into a
 * temporary file, then a dataset link renames that file to the wanted name. Both steps report
 * failure through the same error text and a result of 0.
 */
#include "dialogs/misc/pvs_rdx_translation.h"

#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "dialogs/misc/PVrdxToDsExecuteDialogC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Null when the root, the document or its page owner is missing; the caller then makes its own
// object.
PVdssObjC* currentDatasetObject() {
    PVsysC* root = PVsysC::Root();
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

StringC toStringC(const QString& text) {
    return StringC(text.toUtf8().constData());
}

} // namespace

int pvs_translate_rdx_dataset(const StringC& rdxFile, const StringC& datasetFile, StringC& error,
                              bool& shown) {
    shown = false;
    PVrdxToDsExecuteDialogC execute(rdxFile, datasetFile);
    if (!execute.Execute()) {
        const QString text = execute.TakeErrorText();
        // A text from the dialog counts as already seen by the user; without one the caller gets
        // the general text and shown stays false.
        shown = !text.isEmpty();
        error = text.isEmpty() ? StringC("Translation Failed") : toStringC(text);
        return 0;
    }
    const QString temporary = execute.OutputFileName();
    // Without a document a dataset object of its own does the rename.
    std::unique_ptr<PVdssObjC> own;
    PVdssObjC* dss = currentDatasetObject();
    // own keeps the object alive until the function returns, while dss only borrows it.
    if (!dss) dss = (own = std::make_unique<PVdssObjC>(StringC("."), StringC())).get();
    dss->Set("DatasetNeedsRefresh", PVvalT::InitInt(1));
    DSScommC* link = dss->GetLink();
    if (link && link->RenameDataset(dss->DefaultDatasetPath(), toStringC(temporary), datasetFile)) return 1;
    error = StringC("Rename of dataset failed.") + " Source = " + toStringC(temporary) +
            ", Destination = " + datasetFile;
    // The translation is lost with the rename: its file must not stay behind in the user's folder.
    if (QFileInfo::exists(temporary)) QFile::remove(temporary);
    return 0;
}

int pvs_run_rdx_translation(const StringC& rdxFile, const StringC& datasetFile) {
    StringC error;
    bool shown = false;
    return pvs_translate_rdx_dataset(rdxFile, datasetFile, error, shown);
}
