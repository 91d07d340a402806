// Help topics by name, shown in the kit's help viewer from the pages of a help folder.
#pragma once

#include <QString>

// The folder (or a file in it) that holds the help pages; the default is the setting PVS_HELP_DIR, else
// the program's default folder, else "<program folder>/../doc/help".
void qt_help_set_help_file(const QString& path);
// Where the program found its help pages when nothing else names them (empty: none).
void qt_help_set_default_folder(const QString& folder);
QString qt_help_get_help_file();
// Adds or replaces a topic: its page, relative to the help folder ("page.html" or "page.html#part").
void qt_help_add_topic(const QString& topic, const QString& page);
bool qt_help_is_helpid_valid(const QString& topic);
// Shows the topic's page. An unknown topic writes "QT Help Topic Not Valid: "topic"" and a line feed to
// stderr, shows a modal warning kept on top, and answers false.
bool qt_help_show_topic(const QString& topic);
// The home page (the topic "Manuals").
bool qt_help_show_home();
// The page shown last, as a full path with its part ("" before any).
QString qt_help_current_page();
