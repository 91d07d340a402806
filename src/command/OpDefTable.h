// The operation table: every operation by its upper-case name, with its stable number and its handler,
// and the lookup by name that op lists, key bindings and direct callers use.
#pragma once
#include "command/PVopResultE.h"

#include <cstdint>

struct OpDefT {
    const char* name;
    // Kept with the row; lookups never use it.
    int32_t opNumber;
    OpHandlerT handler;
};

// The end-marker row: never compared, and what a lookup of an unknown name yields.
constexpr int32_t kNumPvsOpsRow = 293;
constexpr int32_t kOpDefRows = kNumPvsOpsRow + 1;

// Writable so that operations built later can be installed in their rows (tests do this as well); the
// rows and their order never change.
extern OpDefT OpDefTable[kOpDefRows];

// The handler of the named operation, in any mix of cases, and its row through row (when given); an
// unknown name reports row 293 and yields that row's do-nothing handler. Never fails.
OpHandlerT LookupOp(const char* name, int32_t* row);
