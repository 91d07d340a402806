// Shared helpers of the UI framework tests: scripts run in "PVS_ZSL", a recording native, value texts,
// and clean-up of the windows a test made.
#pragma once

#include "zsl/Aval.h"

#include <string>
#include <vector>

class WinInstC;

namespace uitest {

// Registers the framework's words, an application object whose vocabulary is "PVS_ZSL", and the native
// test_record(args...), which appends its arguments (strings as they are, other values as Text
// gives them), separated by blanks,, to Records().
void SetUp();
std::vector<std::string>& Records();
// Runs statements in "PVS_ZSL"; true on success.
bool Script(const std::string& text);
// The text of a script expression's value ("<error>" when it fails).
std::string Value(const std::string& expression);
// A value as the records show it: integers and reals as numbers, strings quoted, lists as list(...),
// typed values by their type name.
std::string Text(const AvalT* value);
// The window a script global holds.
WinInstC* Window(const std::string& global);
// Deletes every window and pending deferred deletions.
void DestroyAllWindows();
// Runs the event loop until nothing is pending.
void Settle();

} // namespace uitest
