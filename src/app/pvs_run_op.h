// Running one operation of the operation table by name, outside any command: pending highlights, key
// bindings that name an operation, and dialogs.
#pragma once

#include <cstdint>

class ActionInC;
class KeyInC;
class MouseInC;

// Runs the named operation on the root's current document with the given inputs (null: none) and a
// fresh op context without drag object whose flags are ANDed with a non-zero mask. The result is
// dropped.
void pvs_run_op_by_name(const char* name, MouseInC* mouse, ActionInC* action, KeyInC* key, int32_t mask);
