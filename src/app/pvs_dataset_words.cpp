/*
 * Gives script functions access to the current document's dataset link. Looking up the link can
 * change state, since it may make a window current, while each later step down to the link passes
 * a null on.
 */
#include "app/pvs_dataset_words.h"

#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "model/IterIdC.h"
#include "model/pvs_zsl_calls.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Arun.h"

DSScommC* pvs_current_dataset_link() {
    PVsysC* root = PVsysC::Root();
    if (!root) return nullptr;
    if (!root->CurrentDocument()) {
        IterIdC first;
        if (root->GetFirst("Window", first) && first.IsValid()) {
            PVvalT window;
            window.SetIter(first);
            root->Set("CurrentWindow", window);
        }
    }
    // Asked again, because making a window current may have given the root a current document.
    PVobjC* document = root->CurrentDocument();
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    PVdssObjC* datasets = owner ? owner->GetDatasetObject() : nullptr;
    return datasets ? datasets->GetLink() : nullptr;
}

AvalT* pvs_zsl_get_dataset_list() {
    const AvalT* directory = arun_peek_parm(0);
    if (!directory) return nullptr;
    const char* text = aval_string_data(directory);
    pvs_begin_working_cursor(0);
    DSScommC* link = pvs_current_dataset_link();
    // Released from its owner, so the returned list belongs to the script caller.
    AvalT* names = link ? link->GetDatasetList(StringC(text ? text : "")).release() : nullptr;
    pvs_end_working_cursor(0);
    return names;
}
