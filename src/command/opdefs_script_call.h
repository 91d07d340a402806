// Calls of script-library and framework functions by name, and the reading of their kept answers. A
// missing function or a failing script gives an empty answer; each caller says what empty means.
#pragma once
#include "system/pvs_script_call.h"

#include <cstdint>
#include <string>

class PVobjC;
class ActionInC;
class KeyInC;
class MouseInC;

// Truth of an answer; an empty answer (null pointer or NULL value) reads as ifEmpty.
bool pvs_script_truth(const AvalT* answer, bool ifEmpty);
// Integer of an answer (booleans as 0 and 1, reals truncated); an empty or non-numeric answer reads
// as ifEmpty.
int64_t pvs_script_integer(const AvalT* answer, int64_t ifEmpty);
// Text of a string answer; anything else reads as ifEmpty.
std::string pvs_script_text(const AvalT* answer, const std::string& ifEmpty);

// A new script value for the document: its object handle from the system object, or NULL.
AvalT* pvs_document_handle_value(PVobjC* document);
// Calls function in "PVS_ZSL" with the seven arguments op-list items get: the first present input's
// window value, the document handle, x, y, command id, mouse event type and key code (0 where the input
// is absent). The answer is dropped.
void pvs_call_op_list_function(const char* function, PVobjC* document, const MouseInC* mouse,
                               const ActionInC* action, const KeyInC* key);
// Runs a script file through the file loader in "PVS_ZSL", without a search directory.
void pvs_run_op_list_file(const char* file);
