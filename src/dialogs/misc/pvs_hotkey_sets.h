// The hot-key sets: three script files in the user's configuration folder define the menu accelerators of
// the design environment's schematic and layout windows and of this program's windows. The installation
// ships two preconfigured sets of them; no files at all means the default accelerators. This finds which
// set the user's files match, and installs a set or resets to the default, keeping the user's own files
// as backups and telling each window type to take its new accelerators.
#pragma once

#include <QString>
#include <QStringList>

struct HotkeyFileT {
    const char* name;
    int windowType; // -1 schematic, -2 layout, 1000 this program
};
// In the order files are compared.
extern const HotkeyFileT kHotkeyFiles[3];

// The program's configuration folder, where the user's hot-key files lie.
QString pvs_hotkey_user_folder();
// The folder holding the sets (config/HotkeyZSLFiles) where the program found it.
void pvs_set_hotkey_sets_home(const QString& folder);
// The folder of set 1 or 2: below $QYVAXIM_DIR's config/HotkeyZSLFiles when that is set, else below the
// folder the program found, else below the suite tree's; empty for other choices.
QString pvs_hotkey_set_folder(int choice);
// The file's lines without the empty ones, sorted; none when it cannot be read.
QStringList pvs_hotkey_comparison_form(const QString& path);

// 0 no user files, 1 or 2 the set they match, 3 customised.
int detectHotkeySet();
// 0 resets to the default, 1 and 2 install that set, anything else does nothing.
void applyHotkeySet(int choice);
void resetHotkeysToDefault();
void installHotkeySet(const QString& folder);
// One user file back to the default: its companion goes, the file goes to a backup, the reset is
// announced. False (after a message) when a step fails.
bool resetHotkeyFile(const QString& userFile, int windowType);
bool installHotkeyFile(const QString& setFile, int windowType);

// The whole run: detect the user's set, ask with the dialog, apply the choice when it was accepted.
void pvs_run_preconfigured_hotkey_dialog();
