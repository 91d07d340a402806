// The program's standard message boxes: critical errors, information, a yes/no question and the
// save-changes question. Every box is top-level, centred on the window active when it is asked for, stays
// on top and has no minimise or maximise button; an installed answerer (batch runs, tests) takes the
// message instead (system/pvs_user_messages.h).
#pragma once

#include "system/pvs_user_messages.h"

#include <QPair>
#include <QString>

// showCriticalMessage(QString title, QString text) comes with system/pvs_user_messages.h.

// Title and text as UTF-8 character strings; a null pointer shows as empty.
void showCriticalMessageText(const char* title, const char* text);
void showInformationMessage(const char* title, const char* text);
// Title first, then text. 0 for No (also Escape and the close button), 1 for Yes.
int askYesNo(const QPair<QString, QString>& titleAndText);
// "Save changes to "name"?" titled "Save changes": 1 Yes, 0 No, -1 Cancel (also Escape and the close
// button). Yes is the default; the box is pulled back onto a screen when it sticks out of it.
int askSaveChanges(const QString& name);
