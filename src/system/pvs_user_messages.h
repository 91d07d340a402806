// Modal messages to the user. Batch runs and tests install an answerer in place of the dialogs.
#pragma once

#include <QString>

#include <functional>

enum class PvsMessageKindE { CriticalE, YesNoE, YesNoCancelE, InformationE, WarningE };

// Answers a message instead of a dialog: for a question non-zero means Yes; for a three-way question 1
// Yes, 0 No, -1 Cancel.
using PvsMessageAnswererT =
    std::function<int(PvsMessageKindE kind, const QString& title, const QString& text)>;

// Hands the message to the installed answerer: false when there is none (the box is then shown).
bool pvs_answer_message(PvsMessageKindE kind, const QString& title, const QString& text, int& answer);

// The boxes are centred on the active window, stay on top and have no minimise or maximise button.
void showCriticalMessage(const QString& title, const QString& text);
void showInformationMessage(const QString& title, const QString& text);
// A modal warning with one Ok button, kept on top of the windows.
void showWarningMessage(const QString& title, const QString& text);
// A warning that does not wait for the user: its box stays on top of the windows while the program goes
// on (a parent's command that caused it is answered at once).
void showWarningNotice(const QString& title, const QString& text);
// True for Yes; Yes is the default button.
bool askYesNo(const QString& title, const QString& text);
// 1 Yes, 0 No, -1 Cancel (also Escape and the close button); Yes is the default button.
int askYesNoCancel(const QString& title, const QString& text);
// A dataset's message about its simulation, "Plotview Message", kept on top of every window: with the
// warning icon when the text begins with "WARNING", else the information icon.
void showSimulationResultMessage(const QString& text);
// Installs an answerer (an empty one restores the dialogs); answers the one installed before.
PvsMessageAnswererT pvs_set_message_answerer(PvsMessageAnswererT answerer);
// Without a screen (the offscreen or minimal platform) messages are printed and questions answered No or
// Cancel.
void pvs_answer_messages_without_screen();
