// Variable names with characters that would split them wrongly (":" and an escaped dot) are shown and
// split in an expanded form with placeholders; two process-wide maps remember every expansion made, one
// in each direction, so that the original text of any expanded name or level can be found again.
// The maps are only a memory of work done: the original of an expanded name can always be rebuilt from
// its placeholders, so emptying them (when a plot dialog opens with many recorded names) loses nothing a
// script or a tree still shows.
#pragma once

#include <QString>

// The expanded form of the name; records the pair when the name held a sequence or a placeholder.
QString expandVarName(const QString& name);
// The original text of an expanded name: the recorded original, else the name with its placeholders
// turned back into their sequences (the name itself when it holds none).
QString originalVarName(const QString& name);
// Empties both recorded maps when 100 or more expanded names are recorded; called as a plot dialog opens.
void clearVarNameMapsIfFull();
// How many expanded names are recorded (for the clear rule and its tests).
int recordedVarNameCount();
