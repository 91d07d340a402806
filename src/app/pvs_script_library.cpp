// The program's script library: found where the program is installed or in its sources, then searched.
#include "app/pvs_script_library.h"
#include "app/pvs_data_folders.h"
#include "dialogs/templates/TemplateBaseC.h"

#include "zsl/Autil.h"

#include <QFileInfo>

#include <cstdio>

std::string pvs_find_script_library() {
    // A folder is the library when it holds the first start-up script.
    return pvs_find_data_folder(pvs_program_folder(), "zsl", "zsl", "pvswin.zsl").toStdString();
}

int pvs_use_script_library() {
    const std::string folder = pvs_find_script_library();
    if (folder.empty()) {
        std::fprintf(stderr,
                     "Plotview Server: its script library (pvswin.zsl and the rest) is in none of %s; only "
                     "ZSL_PATH is searched\n",
                     qPrintable(pvs_data_folder_candidates(pvs_program_folder(), "zsl", "zsl").join(", ")));
        return 0;
    }
    autil_set_library_path(folder);
    // The installed template library sits beside the script library (circuit/templates).
    pvsTemplateBrowser::TemplateBaseC::setInstalledFolder(
        QFileInfo(QString::fromStdString(folder)).absolutePath());
    return 1;
}
