// The Help buttons of the program's dialogs: they ask for a help topic, which the layer that owns the help
// shows once it has installed itself (tests install a recorder).
#pragma once

#include <QString>

#include <functional>

using DialogHelpShowerT = std::function<void(const QString& topic)>;
// Answers the shower installed before.
DialogHelpShowerT pvs_set_dialog_help_shower(DialogHelpShowerT shower);
// Shows the topic through the installed shower; without one the request is printed.
void pvs_show_dialog_help(const QString& topic);
