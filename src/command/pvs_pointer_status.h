// What the pointer is over, for the window's status line: the object a click at the point would select.
#pragma once

#include <cstdint>
#include <string>

// The object of the current window's page under the point (in the drawing area's units, the window
// view's extent) as the status line names it ("Text: Gain", "Box frame"); empty over an empty part of the
// page or without a current window.
std::string pvs_describe_point(int32_t x, int32_t y);

// Registers "pvs_describe_point(x, y)" in "PVS_ZSL". Non-zero on success.
int pvs_register_pointer_status_words();
