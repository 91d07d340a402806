// Keys of a drawing area: the key table turns the window scripts' key numbers into key codes and key
// names, and the key map decides what a named key runs: an action, a script function, a script file,
// an operation, or (no binding) the command engine's key input.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

class AvalT;

struct PvsKeyT {
    int32_t code;
    const char* name;
};

// The code and name of a key number with modifier bits (1 Shift, 2 Ctrl); false for keys not handled.
// name points at a buffer that stays valid until the next call for one-character keys.
bool pvs_convert_key(int32_t key, int32_t modifiers, PvsKeyT& out);

// One key press: window and view values, modifier bits and the key number as the window script gave it.
void pvs_key_input(const AvalT* window, const AvalT* view, int32_t modifiers, const AvalT* key);
// Script function (window, view, modifier bits, key); a call missing an argument is ignored.
AvalT* pvsUIkey2C();

// The name of the last key handled ("" before the first).
const StringC& pvs_last_key_name();
