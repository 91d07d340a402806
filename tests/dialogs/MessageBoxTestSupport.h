// Acting on a modal box from inside the call that shows it: the action runs once the box is open, and a
// box the action leaves open is closed after a while (a failure), so no test waits forever.
#pragma once

#include <QMessageBox>

#include <functional>

enum class BoxPressE { YesE, NoE, CancelE, OkE, EscapeE, CloseE };

// Ends an open box as the user would: a button, the Escape key or the title bar's close button.
void pvsPressOnBox(QMessageBox& box, BoxPressE press);
// Runs act on the next modal message box that opens.
void pvsWhenBoxOpens(std::function<void(QMessageBox& box)> act);
