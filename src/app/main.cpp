// Plotview Server's entry point: the application object, the version request, then the UI framework.
#include "app/pvs_app_callbacks.h"
#include "app/pvs_settings_home.h"
#include "app/pvs_vocabulary.h"
#include "model/pvs_version.h"
#include "sys/qoMiniDumper.h"
#include "ui/ApplicationC.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <csignal>

namespace {

ApplicationC gApplication(kPvsFilesName, "PVS", pvs_app_init_cb, pvs_app_exit_cb, pvs_app_window_cb,
                          ApplicationC::StayWithoutWindowsF, pvs_command_options(),
                          pvs_command_option_count(), kPvsVocabularyName, "API_PVS_RESOURCE_LIST");

} // namespace

int main(int argc, char** argv) {
    // Reports a fatal signal on stderr for as long as main runs.
    qoMiniDumper dumper(kPvsFilesName, "2020 510.shp", "Plotview Server", nullptr, nullptr, 25);
    // A parent tool that started the program and went away leaves its output pipes closed: a message the
    // program prints then must not end it.
    std::signal(SIGPIPE, SIG_IGN);
    pvs_version_text();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == 'v') {
            pvs_print_version();
            return 0;
        }
    }
    // The program paints with QPainter into images and never draws through OpenGL, yet on X the window
    // would load the system's OpenGL at start-up: on a machine without a graphics card, a software
    // renderer that took about 50 MB and 0.15 s of every start. A setting of the user's own is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    pvs_adopt_former_settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return api_ui_init(argc, argv);
}
