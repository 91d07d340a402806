// The display window a framework window value from a script stands for. Scripts pass copies of the
// value the window keeps, so a window is found by what the value names, not by its address.
#pragma once

class AvalT;
class PVwinBaseC;

// True when the value stands for the window: the window's own value, a copy of it, or a value the
// framework's "api_windows_equal" reports as the same window.
bool pvs_handle_is_window(const AvalT* handle, const PVwinBaseC* window);
// The root's window the value stands for; null without a root, for a null value or when none matches.
PVwinBaseC* pvs_window_of_handle(const AvalT* handle);
