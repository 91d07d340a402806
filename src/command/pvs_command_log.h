// The command and event log: while a document's state asks for it, every command started and every mouse
// event except plain moves is written as one script line that feeds the same input back through the
// system object when the file is run. The script library opens and writes the file.
#pragma once
#include <cstdint>
#include <string>

class MouseInC;
class PVobjC;

// The line of a command: a tab, a blank, then set(sysId, "Command", id);
std::string pvs_command_log_line(int32_t command);
// The line of a mouse event, with its point in page units and its modifiers.
std::string pvs_event_log_line(const MouseInC& mouse);
// Writes the command's line when the document logs; answers 1 when a line was written.
int pvs_log_command(PVobjC* document, int32_t command);
// Writes the event's line when the document logs and the event type is logged (drag movement only
// with the drag-logging bit); answers 1 when a line was written.
int pvs_log_event(PVobjC* document, const MouseInC& mouse);
// Hands one line to the document's log file, opening it through the script library with the first
// line; answers 1.
int pvs_write_command_log_line(PVobjC* document, const std::string& line);
