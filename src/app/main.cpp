// Plotview Server's entry point: the application object, the version request, then the UI framework.
#include "app/pvs_app_callbacks.h"
#include "app/pvs_vocabulary.h"
#include "model/pvs_version.h"
#include "sys/qoMiniDumper.h"
#include "ui/ApplicationC.h"

namespace {

ApplicationC gApplication("qyvaximpvs", "PVS", pvs_app_init_cb, pvs_app_exit_cb, pvs_app_window_cb,
                          ApplicationC::StayWithoutWindowsF, pvs_command_options(),
                          pvs_command_option_count(), kPvsVocabularyName, "API_PVS_RESOURCE_LIST");

} // namespace

int main(int argc, char** argv) {
    // Reports a fatal signal on stderr for as long as main runs.
    qoMiniDumper dumper("qyvaximpvs", "2020 510.shp", "Plotview Server", nullptr, nullptr, 25);
    pvs_version_text();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == 'v') {
            pvs_print_version();
            return 0;
        }
    }
    return api_ui_init(argc, argv);
}
