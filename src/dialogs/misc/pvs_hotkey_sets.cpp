#include "dialogs/misc/pvs_hotkey_sets.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "sys/gfile.h"
#include "sys/gui_env.h"
#include "sys/sysenv.h"
#include "system/pvs_user_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

const HotkeyFileT kHotkeyFiles[3] = {
    {"PDE_userv3mnu1.zsl", -1},
    {"PDE_userv3mnu2.zsl", -2},
    {"PVS_userv3mnu1000.zsl", 1000},
};

namespace {

struct SetFolderT {
    int choice;
    const char* folder;
};
const SetFolderT kSetFolders[] = {
    {1, "Old_XOL_Hotkeys"},
    {2, "Interoperable_Tool_HotKeys"},
};

// The folder holding the sets as the program found it; empty until it is told.
QString& setsHome() {
    static QString home;
    return home;
}

// What each window type is told after its file was reset or installed.
struct AnnouncementT {
    int windowType;
    const char* function;
    const char* afterReset;   // argument, or null for the integer window type
    const char* afterInstall; // argument, or null for none
};
const AnnouncementT kAnnouncements[] = {
    {1000, nullptr, nullptr, nullptr},
    {-1, "pvs_send_cmd_to_pde", "ZSL api_reset_hotkeys_to_default_by_window_type(SCHEMATIC_WINDOW);",
     "ZSL debootcb_redefine_menu_accel(SCHEMATIC_WINDOW);"},
    {-2, "pvs_send_cmd_to_pde", "ZSL api_reset_hotkeys_to_default_by_window_type(LAYOUT_WINDOW);",
     "ZSL debootcb_redefine_menu_accel(LAYOUT_WINDOW);"},
};

void announce(int windowType, bool install) {
    if (windowType == 1000) {
        if (install)
            ScriptLibraryCallC("pvs_redefine_menu_accel").Run();
        else
            ScriptLibraryCallC("api_reset_hotkeys_to_default_by_window_type").Arg(1000).Run();
        return;
    }
    for (const AnnouncementT& a : kAnnouncements)
        if (a.windowType == windowType && a.function)
            ScriptLibraryCallC(a.function).Arg(install ? a.afterInstall : a.afterReset).Run();
}

bool failed(const QString& reason) {
    showInformationMessage(QObject::tr("Resetting Hotkeys Failed"),
                           QObject::tr("Resetting hotkeys failed because ") + reason);
    return false;
}

QString companionOf(const QString& file) {
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + ".atf");
}

bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// Where the file's backup goes: name.bak at first; a later reset keeps every earlier backup (the first
// one holds the user's own hot keys) and takes the next free name.bak.N, unless a backup with the same
// content is already there (an empty answer: nothing to back up).
QString backupNameFor(const QString& file) {
    QString name = file + ".bak";
    for (int n = 1; QFileInfo::exists(name); ++n) {
        if (sameContent(file, name)) return QString();
        name = file + ".bak." + QString::number(n);
    }
    return name;
}

bool userFilesPresent() {
    const QDir folder(pvs_hotkey_user_folder());
    for (const HotkeyFileT& f : kHotkeyFiles)
        if (QFileInfo::exists(folder.filePath(f.name)) || QFileInfo::exists(companionOf(folder.filePath(f.name))))
            return true;
    return false;
}

bool folderMatches(const QString& setFolder) {
    const QDir user(pvs_hotkey_user_folder()), set(setFolder);
    for (const HotkeyFileT& f : kHotkeyFiles)
        if (pvs_hotkey_comparison_form(set.filePath(f.name)) != pvs_hotkey_comparison_form(user.filePath(f.name)))
            return false;
    return true;
}

} // namespace

QString pvs_hotkey_user_folder() {
    return QFileInfo(QString::fromStdString(gui_env_file_name("hotkeys"))).absolutePath();
}

void pvs_set_hotkey_sets_home(const QString& folder) {
    setsHome() = folder;
}

QString pvs_hotkey_set_folder(int choice) {
    for (const SetFolderT& s : kSetFolders) {
        if (s.choice != choice) continue;
        // A suite named by QYVAXIM_DIR ships its own sets; else they come from where the program found them,
        // or from the suite tree it runs in.
        if (qEnvironmentVariableIsEmpty("QYVAXIM_DIR")) {
            const QString home = !setsHome().isEmpty()
                                     ? setsHome()
                                     : QString::fromStdString(qyvaxim_dir()) + "/config/HotkeyZSLFiles";
            return QDir(home).filePath(s.folder);
        }
        return QString::fromStdString(
            gui_env_expand("$QYVAXIM_DIR/config/HotkeyZSLFiles/" + std::string(s.folder)));
    }
    return QString();
}

QStringList pvs_hotkey_comparison_form(const QString& path) {
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty()) lines << line;
    }
    lines.sort(Qt::CaseSensitive);
    return lines;
}

int detectHotkeySet() {
    if (!userFilesPresent()) return 0;
    for (const SetFolderT& s : kSetFolders)
        if (folderMatches(pvs_hotkey_set_folder(s.choice))) return s.choice;
    return 3;
}

void applyHotkeySet(int choice) {
    if (choice == 0) return resetHotkeysToDefault();
    if (choice == 1 || choice == 2) installHotkeySet(pvs_hotkey_set_folder(choice));
}

void resetHotkeysToDefault() {
    const QDir folder(pvs_hotkey_user_folder());
    // Layout, schematic, then this program; one failure does not stop the others.
    for (int i : {1, 0, 2}) resetHotkeyFile(folder.filePath(kHotkeyFiles[i].name), kHotkeyFiles[i].windowType);
}

void installHotkeySet(const QString& folder) {
    const QDir set(folder);
    installHotkeyFile(set.filePath(kHotkeyFiles[1].name), kHotkeyFiles[1].windowType);
    installHotkeyFile(set.filePath(kHotkeyFiles[0].name), kHotkeyFiles[0].windowType);
    // A set need not define this program's hot keys: the user's own file then stays.
    if (QFileInfo::exists(set.filePath(kHotkeyFiles[2].name)))
        installHotkeyFile(set.filePath(kHotkeyFiles[2].name), kHotkeyFiles[2].windowType);
}

bool resetHotkeyFile(const QString& userFile, int windowType) {
    const QString companion = companionOf(userFile);
    const bool file = QFileInfo::exists(userFile), hasCompanion = QFileInfo::exists(companion);
    if (!file && !hasCompanion) return true;
    if (hasCompanion && !gfile_rm(QFile::encodeName(companion).constData(), 0))
        return failed(QObject::tr("cannot remove current hotkey config file:\n") + companion);
    if (file) {
        const QString backup = backupNameFor(userFile);
        if (!backup.isEmpty() &&
            !gfile_cp(QFile::encodeName(userFile).constData(), QFile::encodeName(backup).constData(), 0))
            return failed(QObject::tr("cannot backup current hotkey config file."));
        if (!gfile_rm(QFile::encodeName(userFile).constData(), 0))
            return failed(QObject::tr("cannot remove current hotkey config file:\n") + userFile);
    }
    announce(windowType, false);
    return true;
}

bool installHotkeyFile(const QString& setFile, int windowType) {
    const QString folder = pvs_hotkey_user_folder();
    // A set without this file would leave the user with neither their own keys nor the set's.
    if (!QFileInfo::exists(setFile))
        return failed(QObject::tr("cannot write new config file into ") + folder + QObject::tr(": the set has no ") +
                      QFileInfo(setFile).fileName());
    if (!resetHotkeyFile(QDir(folder).filePath(QFileInfo(setFile).fileName()), windowType)) return false;
    QDir().mkpath(folder);
    if (!gfile_cp(QFile::encodeName(setFile).constData(), QFile::encodeName(folder).constData(), 0))
        return failed(QObject::tr("cannot write new config file into ") + folder);
    announce(windowType, true);
    return true;
}
