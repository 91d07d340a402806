// The box that asks the user to wait while the parent archives the program's files.
#pragma once

class QMessageBox;

// Shows the box (true) or closes it (false); an existing box is closed first either way.
void pvs_show_archive_wait_box(bool show);
// The box while it is shown, else null.
QMessageBox* pvs_archive_wait_box();
