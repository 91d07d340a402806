// The lookup of the program's shipped files: installed copies first, then the sources it was built from.
#include "app/pvs_data_folders.h"

#include "dialogs/misc/pvs_hotkey_sets.h"
#include "gemx/gemx.h"
#include "guikit/QtHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList pvs_data_folder_candidates(const QString& programFolder, const QString& installed,
                                       const QString& inSources) {
    const QDir here(programFolder);
    // The order is the priority. For a program in /opt/x/bin and "doc/help" the first three are
    // /opt/x/bin/doc/help, /opt/x/doc/help and /opt/x/share/plotview/doc/help; the last two come
    // from paths fixed at build time.
    return {here.filePath(installed), here.filePath("../" + installed),
            here.filePath("../share/plotview/" + installed),
            QDir(QStringLiteral(PVS_INSTALL_DATA_DIR)).filePath(installed),
            QDir(QStringLiteral(PVS_SOURCE_DIR)).filePath(inSources)};
}

QString pvs_find_data_folder(const QString& programFolder, const QString& installed, const QString& inSources,
                             const QString& probe) {
    // A folder counts only when it holds the probe file, so an empty directory of the right name
    // does not hide a later candidate. An empty result means none had it.
    for (const QString& folder : pvs_data_folder_candidates(programFolder, installed, inSources))
        if (QFileInfo::exists(QDir(folder).filePath(probe)))
            return QDir::cleanPath(QDir(folder).absolutePath());
    return QString();
}

QString pvs_program_folder() {
    // applicationDirPath needs the application object; before that exists, the program's path is
    // read from the link Linux keeps in /proc.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

void pvs_use_data_folders() {
    const QString here = pvs_program_folder();
    const QString help = pvs_find_data_folder(here, "doc/help", "docs/help", "index.html");
    if (!help.isEmpty()) {
        qt_help_set_default_folder(help);
        // The help server's folder holds books; the program's pages are the book beside the others.
        gemx_help_set_default_folder(QFileInfo(help).absolutePath().toStdString());
    }
    // Unlike the help folders, which keep their defaults when nothing is found, this home is set
    // in any case, then to an empty string.
    pvs_set_hotkey_sets_home(
        pvs_find_data_folder(here, "config/HotkeyZSLFiles", "config/HotkeyZSLFiles", "Old_XOL_Hotkeys"));
}
