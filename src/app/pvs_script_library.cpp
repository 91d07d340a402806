#include "app/pvs_script_library.h"
#include "dialogs/templates/TemplateBaseC.h"

#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// A folder is the library when it holds the first start-up script.
bool holdsLibrary(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder + "/pvswin.zsl").isFile();
}

QString executableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

} // namespace

std::string pvs_find_script_library() {
    const QString here = executableFolder();
    const QString candidates[] = {here + "/zsl", here + "/../share/plotview/zsl", QStringLiteral(PVS_INSTALL_ZSL_DIR),
                                  QStringLiteral(PVS_SOURCE_ZSL_DIR)};
    for (const QString& folder : candidates)
        if (holdsLibrary(folder)) return QDir::cleanPath(QDir(folder).absolutePath()).toStdString();
    return std::string();
}

int pvs_use_script_library() {
    const std::string folder = pvs_find_script_library();
    if (folder.empty()) {
        std::fprintf(stderr,
                     "Plotview Server: its script library (pvswin.zsl and the rest) is neither beside the "
                     "program, nor in %s, nor in %s; only ZSL_PATH is searched\n",
                     PVS_INSTALL_ZSL_DIR, PVS_SOURCE_ZSL_DIR);
        return 0;
    }
    autil_set_library_path(folder);
    // The installed template library sits beside the script library (circuit/templates).
    pvsTemplateBrowser::TemplateBaseC::setInstalledFolder(
        QFileInfo(QString::fromStdString(folder)).absolutePath());
    return 1;
}
