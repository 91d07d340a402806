// The words of the graphic-object tables: object types, methods (the rows of the method triggers) and
// graphic properties (the rows of the property triggers and of GetGoProp / SetGoProp).
#pragma once

#include <cstdint>

enum GoMethodE : int32_t {
    GoNoMethodE = 0,
    GoMoveE = 1,
    GoDrawE = 2,
    GoEraseE = 3,
    GoCopyE = 4,
    GoUnhighliteE = 5,
    GoHighliteE = 6,
    GoDragE = 7,
    GoSelectE = 8,
    GoUnselectE = 9,
    GoInitE = 10,
    GoHitTestPtE = 11,
    GoHitTestRectE = 12,
    GoMethodRowsE = 21,
};

enum GoPropertyE : int32_t {
    GoNoPropE = 0,
    GoBboxE = 1,
    GoLeftE = 2,
    GoTopE = 3,
    GoRightE = 4,
    GoBottomE = 5,
    GoTypeE = 9,
    GoTypeIdE = 10,
    GoUidE = 14,
    GoColorE = 16,
    GoOwnerE = 19,
    GoPropertyRowsE = 20,
};

constexpr int32_t kGoTypeCount = 42;
constexpr int32_t kGoTypeGroup = 22;

// The word of a row; null outside the table.
const char* GoTypeName(int32_t id);
const char* GoMethodWord(int32_t row);
const char* GoPropertyWord(int32_t row);
// The row of an exact word, or -1.
int32_t GoPropertyRow(const char* word);
