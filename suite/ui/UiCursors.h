// Cursors: the graph cursor codes scripts use, the cursor names of the drawCursor and workCursor options,
// and the application-wide working cursor.
#pragma once

#include <Qt>
#include <string>

// Codes: -1 normal, 1 cross, 8 wait, 9 text, 10 stop, 11 marker. False for other codes.
bool ui_cursor_shape(int code, Qt::CursorShape& shape);
// "arrow", "cross", "wait", "busy", "ibeam", "forbidden", "pointing", "size-all"; false for others.
bool ui_cursor_by_name(const std::string& name, Qt::CursorShape& shape);
// The working cursor over every window (the workCursor option chooses its shape); nesting is the
// caller's: one call to ui_set_normal_cursor ends it.
void ui_set_working_cursor();
void ui_set_normal_cursor();
