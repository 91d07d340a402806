// Running a document operation of the command engine the way the menus do.
#pragma once

#include <cstdint>
#include <string>

class PVobjC;

// Sets the global default "SysOperation" to the action code the running operation expects.
void pvs_set_sys_operation(int32_t code);
// Sets "SysOperation" to code and runs the named operation on target (null: none) with an op context
// naming the file at path; answers the operation's result (-1 error, 0 done, 5 cancelled).
int32_t pvs_run_document_op(const char* operation, int32_t code, PVobjC* target, const std::string& path);

class PVsysC;
// The current document's dataset shows itself as its attributes ask (a template into an empty document);
// 1 when something was inserted.
int pvs_auto_display_current_dataset(PVsysC* root, bool announce);
