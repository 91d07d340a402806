// The operations of the Help menu, the about boxes, leaving the program, and three small utilities.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_help_topics(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_index(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_contents(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_this(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_quick_start(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// Opens the test dialog modally; it only proves that an operation can open a Qt dialog.
PVopResultE opdefs_launch_hello_world_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_suite_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_parent_help_about(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_parent_help_docs(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_parent_help_contents(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_help_web(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// Stops the help server and asks the framework for its orderly exit; always ends the command.
PVopResultE opdefs_exit_app(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_process_ui_functions(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_manual_expressions_update(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// Test operation: makes the first selected object's move a handled no-op.
PVopResultE opdefs_debug_test(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
