// The program's own script library (start-up scripts, snapshot writers, window factory, dialog callbacks):
// found by the program itself, wherever it was started from.
#pragma once

#include <string>

// The first folder holding the library, "zsl" among the program's data folders (pvs_data_folders.h):
// installed or moved copies first, then the sources it was built from. Empty when none holds it.
std::string pvs_find_script_library();
// Makes the interpreter search the library after ZSL_PATH; 1 when a library was found, else 0 (the
// reason is on stderr).
int pvs_use_script_library();
