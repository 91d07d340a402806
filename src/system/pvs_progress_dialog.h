// One progress dialog at a time over a long run of steps that the user may cancel.
#pragma once

#include <QString>

// Opens the dialog with its label, the range 0 to maximum and the first value; an open one is closed
// first. The label is translated in the context of the dataset object.
void pvs_open_progress(const QString& label, int maximum, int value);
// Moves the open dialog on by one and lets pending events through; false once the user has cancelled.
bool pvs_advance_progress();
// Closes the open dialog and lets pending events through.
void pvs_close_progress();
