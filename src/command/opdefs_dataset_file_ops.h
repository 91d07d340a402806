// The File menu's operations on data rather than on the document: deleting datasets of the document's data
// folder, managing its dataset aliases and writing the data of selected list plots to a CSV file. The
// dialogs are the script library's; these operations decide what is handed over and what follows.
#pragma once
#include "command/PVopResultE.h"

// The dataset dialog chooses, the link deletes; the names it could not delete go back to the script
// library in one list. Always PVopNullE.
PVopResultE opdefs_file_delete_dataset(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context);
// Any answer of the alias manager marks the document modified. PVopDoneE with a window, else PVopNullE.
PVopResultE opdefs_file_manage_dataset_aliases(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                               KeyInC* key, OpContextT** context);
// PVopNullE when written or the exporter refused the data; PVopErrorE without a list plot selected, without a
// current context or when no file was written.
PVopResultE opdefs_file_write_data_to_csv(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT** context);
