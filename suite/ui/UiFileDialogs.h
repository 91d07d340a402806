// The framework's file dialogs: Qt's file dialog, or an installed answerer for tests and for runs without
// a screen, where nobody could answer a dialog.
#pragma once

#include <QString>

#include <functional>

struct UiFileRequestT {
    enum KindE { OpenE, SaveE };
    KindE kind;
    QString title;
    QString directory; // where the dialog starts; empty: the working folder
    QString proposed;  // a save's proposed file name, may be empty
    QString filter;    // "Documents (*.pvs);;All Files (*)"
};

// Answers the chosen file's absolute path, empty when the user cancelled.
using UiFileAnswererT = std::function<QString(const UiFileRequestT& request)>;

QString api_choose_file(const UiFileRequestT& request);
// Installs an answerer (an empty one restores the dialogs); answers the one installed before.
UiFileAnswererT api_set_file_dialog_answerer(UiFileAnswererT answerer);
// On the offscreen and minimal platforms every file dialog is a cancel, noted on stderr.
void api_cancel_file_dialogs_without_screen();
