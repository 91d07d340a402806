// The command table: every command of the editor as one row of a name, the id menus, palettes and
// scripts start it with, a kind, the graphic-object type it deals with and one op list per input slot.
#pragma once
#include <cstdint>

// Input slots of a row, in row order.
enum CmdSlotE : int32_t {
    SlotMouseMoveE = 0,
    SlotLeftClickE = 1,
    SlotLeftPressAndHoldE = 2,
    SlotLeftDoubleClickE = 3,
    SlotLeftDragStartE = 4,
    SlotLeftDragE = 5,
    SlotLeftDragStopE = 6,
    SlotRightClickE = 7,
    SlotEscapeE = 8,
    SlotActionE = 9,
    SlotKeyHitE = 10,
    SlotInitializeE = 11,
    SlotResumeE = 12,
    SlotDoE = 13,
    SlotCountE = 14,
};

struct CommandTableRowT {
    const char* name;
    int32_t id;
    // Kind bit value 4: the command runs in base-context-only mode; no other value has an effect.
    int32_t kind;
    // 0 or the graphic-object type the command deals with.
    int32_t code;
    int32_t reserved;
    // Writable: a script redefinition stores a new text here.
    const char* opList[SlotCountE];
};

constexpr int32_t kCmdTableRows = 231;
// The id of the last row, which serves every id without a row of its own.
constexpr int32_t kNullCmdId = 252;

extern CommandTableRowT CmdTable[kCmdTableRows];
