/*
 * Resets one named dataset through a dataset link, so one handler can serve every kind of change
 * notice. A missing root, name or link and a failed reset all give the same error reply.
 */
#include "app/pvs_dataset_change_command.h"

#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <string>

std::unique_ptr<GemxReplyT> pvs_gemx_dataset_changed(PVsysC* root, const GemxInC& event, int) {
    const std::string name = event.text ? pvs_strip_quotes(event.text) : std::string();
    if (!root || name.empty()) return GemxReplyT::Error();
    PVobjC* document = root->CurrentDocument();
    PVdssObjC* dataset =
        document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
    // Declared outside the branch so that the temporary object, and the link taken from it, live
    // until the reset is done.
    std::unique_ptr<PVdssObjC> temporary;
    if (!dataset) {
        temporary = std::make_unique<PVdssObjC>(root->NewObjPath(), root->DefaultDatasetName());
        dataset = temporary.get();
    }
    DSScommC* link = dataset->GetLink();
    return link && link->ResetDataset(StringC(name.c_str())) ? GemxReplyT::Init() : GemxReplyT::Error();
}
