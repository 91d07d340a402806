// Where the program finds the files it ships with (script library, help pages, hot-key sets): where it is
// installed first, else in the sources it was built from, so that a program run from its build folder
// finds them too.
#pragma once

#include <QString>
#include <QStringList>

// The places looked at, in order, for what is installed as `installed` (a path below the installation's
// data folder, "zsl") and lies in the sources as `inSources`: beside the program, in the folder above it
// (a suite's tree), in "../share/plotview" from it, in the data folder the program was installed to, and
// in its sources.
QStringList pvs_data_folder_candidates(const QString& programFolder, const QString& installed,
                                       const QString& inSources);
// The first of those holding `probe` (a path below the folder), clean and absolute; empty when none does.
QString pvs_find_data_folder(const QString& programFolder, const QString& installed, const QString& inSources,
                             const QString& probe);
// The running program's folder.
QString pvs_program_folder();

// The help pages ("doc/help", "docs/help" in the sources) and the hot-key sets ("config/HotkeyZSLFiles"):
// the help viewer, the help server and the hot-key dialog are told where they were found. Settings that
// name the folders (PVS_HELP_DIR, QYVAXIM_DIR) still come first.
void pvs_use_data_folders();
