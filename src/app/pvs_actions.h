// Actions of menus, tool bars, palettes, keys and scripts: every action code the program sends to the
// command engine goes through pvs_dispatch_action, which first records it as the last operation.
#pragma once

#include <cstdint>

class AvalT;
class PVbaseC;

// Action codes that end or abort an on-screen edit and leave "SysOperation" as it is.
constexpr int32_t kPvsEndOnscreenEdit = 153;
constexpr int32_t kPvsAbortOnscreenEdit = 154;
constexpr int32_t kPvsMenuTextFont = 95;
constexpr int32_t kPvsTextOnscreenEdit = 151;
constexpr int32_t kPvsEquationOnscreenEdit = 152;

// True while an on-screen edit of a text or an equation runs: "SysOperation" holds its action code.
bool pvs_onscreen_edit_running();

// Sends the action to the command engine for the window the value stands for: "Operation" of the
// current context's select owner and the default "SysOperation" record the code first. name (a string
// value, else no name) and target may be null. Answers 0.
int pvs_dispatch_action(int32_t code, const AvalT* window, const AvalT* view, const AvalT* name,
                        PVbaseC* target);
// Script function (action code, window, view [, command name]).
AvalT* pvsAction2C();
// Script function (action code, window, view, font name): only the font menu's code 95 acts.
AvalT* pvsFontAction2C();
