// Menu and tool-bar sensitivity: before a menu or tool bar is shown its scripts ask, item by item,
// whether the item is sensitive and whether it is checked. One rule answers both, from the item's
// action code, the current page's selection state, the undo stack, the defaults and the running
// commands; the key path asks it too before it runs a key-bound action.
#pragma once

#include <cstdint>
#include <string>

class AvalT;

// Answer bits; 0 means the question is not about the current window.
enum PvsSensitivityE : int32_t {
    PvsSensitiveE = 1,
    PvsInsensitiveE = 2,
    PvsCheckedE = 4,
    PvsUncheckedE = 8,
};

// The answer for action code `code` of a menu (toolbar 0) or tool bar (1), item name `item` (may be
// empty), in the window the value stands for. Questions for the font code 95 in a row reuse the first
// answer.
int32_t pvs_menu_sensitivity(int32_t code, int32_t toolbar, const std::string& item, const AvalT* window);
// Script functions (action code, window, any value [, item name]) → answer; no value for wrong
// arguments or the code -2.
AvalT* pvsSens2C();
AvalT* pvsToolbarSens2C();
// Script function for tests of menu scripts: a fixed answer per integer.
AvalT* pvs_testing_timeout_menu_sens_cb();
