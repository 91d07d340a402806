// The program's own files (settings sets, the recent-file list, dialog layouts) live in one folder named
// after the program: the user's configuration folder followed by "plotview".
#pragma once

#include <QString>

// The program's name for its files, its settings folder, its window class and its crash reports.
inline constexpr const char* kPvsFilesName = "plotview";

// Copies, once, what earlier versions kept under other names (the "qyvaximpvs" settings folder and the
// "Xolvane/qyvaximpvs.conf" layouts file) into the program's folder under `configHome` (the user's
// configuration folder). Does nothing when that folder exists already or there is nothing to copy; files
// are never overwritten. Answers how many files were copied.
int pvs_adopt_former_settings(const QString& configHome);
