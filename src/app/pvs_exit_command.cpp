// The parent has already asked about unsaved changes (or chose not to), so nothing is checked here.
#include "app/pvs_exit_command.h"

#include "app/pvs_startup.h"
#include "gemx/gemx.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

#include <cstdlib>
#include <vector>

std::unique_ptr<GemxReplyT> pvs_exit_for_real(PVsysC* root, const GemxInC&, int) {
    // A monitor still starting would find its program gone; it ends with the program once it is ours.
    pvs_dataset_monitor_ready();
    if (root) {
        std::vector<PVobjC*> documents;
        for (const auto& document : root->Documents())
            documents.push_back(document.get());
        for (PVobjC* document : documents)
            root->CloseObject(document);
    }
    delete pvs_defaults_registry();
    pvs_defaults_registry() = nullptr;
    if (root) {
        root->TakeCmdVenturi().reset();
        delete root;
    }
    gemx_deinit();
    std::exit(0);
}
