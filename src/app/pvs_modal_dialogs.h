// Open modal dialogs of the program: counted for the parent, and the guard that refuses a command while
// one is open.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <QStringList>

#include <memory>

class PVsysC;
class QWidget;

// Titles of the open modal dialogs in the application's order, the last of them, and whether one is a
// file dialog; answers their count.
int pvs_find_open_modal_dialog(QStringList* titles, QWidget** last, bool* fileDialog);
int pvs_count_open_modal_dialogs();
// True when no modal dialog is open; otherwise raises the dialog and fills reply with the notice
// (category 12).
bool pvs_report_open_dialog(std::unique_ptr<GemxReplyT>* reply);
// GET_OPEN_MODAL_DIALOG_COUNT: the count as decimal text.
std::unique_ptr<GemxReplyT> pvs_gemx_open_modal_dialog_count(PVsysC* root, const GemxInC& event, int handle);
