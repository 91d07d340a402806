// Small types shared by the dataset links and their callers: expression handles, index vectors,
// attribute lists, error records and notification callbacks.
#pragma once

#include "sys/StringC.h"
#include "zsl/Aval.h"

#include <cstdint>
#include <utility>
#include <vector>

// An expression handle: opaque, owned by the link that made it; null means no expression.
using ExprHandleT = void*;

// Element 0 is the number of outer sweep levels that are fixed, then their indices, outermost first.
// Callers make it at least one longer than the number of independents.
using IndexVectorT = std::vector<int64_t>;

// Ordered (name, value) attribute texts.
using AttrListT = std::vector<std::pair<StringC, StringC>>;

// What a link reports about an expression that failed.
struct ExprErrorT {
    StringC message = "No error message was returned for this failure.";
    int32_t location = 0;
    StringC detail;
};

// A dataset notification callback; it receives a zero-terminated text.
using DSSnotifyFnT = void (*)(const char* text);
