/*
 * Turns an RDX file into a dataset through a dialog and reports the name of what was made.
 * opdefs_import_rdx_file does the work for both commands: the translator command discards the
 * name, while opdefs_read_rdx_file provides a blank document first and then uses the name to
 * monitor and display the new dataset. The dialog needs a window, a current context and a screen
 * to show on.
 */
#include "command/opdefs_rdx_ops.h"

#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "data/PVdssObjC.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/pvs_rdx_import_dialog.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

PVdssObjC* datasetObjectOf(PVobjC* document) {
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

} // namespace

// The checks come before the dialog, and outName is written only on success, so a caller must not
// use it after -1.
int opdefs_import_rdx_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                           const StringC& rdxPath, StringC& outName) {
    PVsysC* root = PVsysC::Root();
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    if (!document || !window || !context || context->empty()) return -1;
    if (!pvs_dialogs_can_show()) {
        std::fprintf(stderr, "RDX to DS Translation: no screen to ask on\n");
        return -1;
    }
    PVvalT directory;
    document->Get("DefaultDatasetPath", directory);
    // A dataset path that is not text leaves the folder empty.
    const QString folder =
        directory.IsText() ? QString::fromLocal8Bit(directory.AsString().c_str()) : QString();
    const RdxImportResultT made =
        pvs_run_rdx_to_ds_dialog(QApplication::activeWindow(), document, folder, rdxPath);
    if (!made.accepted) return -1;
    QString name;
    // An alias "pk" gives "$pk". A file "/data/pk1.ds" gives "pk1": the folder is dropped and the
    // three characters of ".ds" are cut, in lower case only.
    if (made.useAlias) {
        name = "$" + made.aliasName;
    } else {
        name = QFileInfo(made.datasetFileName).fileName();
        if (name.endsWith(".ds")) name.chop(3);
    }
    outName = StringC(name.toUtf8().constData());
    return 0;
}

// The empty path leaves the dialog's RDX field unfilled.
PVopResultE opdefs_run_rdx_to_ds_translator(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT**) {
    StringC made;
    return opdefs_import_rdx_file(document, mouse, action, key, StringC(), made) == 0 ? PVopNullE
                                                                                      : PVopErrorE;
}

PVopResultE opdefs_read_rdx_file(PVobjC* document, MouseInC*, ActionInC* action, KeyInC* key,
                                 const StringC& rdxPath) {
    PVsysC* root = PVsysC::Root();
    if (!root) return PVopErrorE;
    // The dataset is shown in an empty window.
    PVobjC* opened = nullptr;
    // A blank document is reused. Otherwise a new window is opened and remembered in opened, so
    // that a failure closes that window and never one that was there before.
    if (!document || !opdefs_document_is_blank(document)) {
        opdefs_new_window();
        document = opened = root->CurrentDocument();
        if (!document) return PVopErrorE;
    }
    MouseInC mouse;
    mouse.owner = root->CurrentWindow();
    if (mouse.owner) mouse.winInst.Copy(pvs_win_inst(mouse.owner->WinInst()));
    StringC made;
    if (opdefs_import_rdx_file(document, &mouse, action, key, rdxPath, made) != 0) {
        // Nothing was made: the window opened for it goes again.
        if (opened) root->CloseObject(opened);
        return PVopErrorE;
    }
    // Monitoring is set to the new name before the display is asked for. Without a dataset object
    // the result is still success, since the dataset has been made.
    if (PVdssObjC* dss = datasetObjectOf(document)) {
        dss->MonitorDatasetDirectory(dss->DefaultDatasetPath(), made);
        dss->AutoDisplayDataset(true, false);
    }
    return PVopNullE;
}
