// RDX files into datasets: the RDX-to-dataset dialog over the document, from the Run menu (no file) and
// from opening an RDX file (that file).
#pragma once
#include "command/PVopResultE.h"
#include "sys/StringC.h"

// Runs the dialog for the document; the RDX path, when not empty, fills its RDX field. 0 when a dataset was
// made (outName: "$" and the alias, or the dataset's name without ".ds"); -1 without a document, a window
// or a current context, and when the dialog made nothing.
int opdefs_import_rdx_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                           const StringC& rdxPath, StringC& outName);
// The Run menu's translation: 0 when a dataset was made, else -1.
PVopResultE opdefs_run_rdx_to_ds_translator(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                            OpContextT** context);
// Opening an RDX file: in an empty window, the dialog with the file; the new dataset becomes the
// document's default dataset and is shown. PVopNullE when made, PVopErrorE otherwise.
PVopResultE opdefs_read_rdx_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 const StringC& rdxPath);
