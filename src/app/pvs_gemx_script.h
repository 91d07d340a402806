// Script calls of the parent's commands: functions of "PVS_ZSL" called by name, and their answers as text.
#pragma once

#include "system/pvs_script_call.h"

#include <initializer_list>
#include <string>

// Calls function with the arguments (taken over and freed) and answers its result (null: none).
AvalPtrT pvs_gemx_call(const char* function, std::initializer_list<AvalT*> args);
// The text of an answer: a string as it is, a number in decimal, at most 4096 characters; empty for
// other values.
std::string pvs_gemx_answer_text(const AvalT* value);
