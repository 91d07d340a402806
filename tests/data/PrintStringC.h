// Test failures show texts as texts.
#pragma once

#include "sys/StringC.h"

#include <ostream>

inline void PrintTo(const StringC& s, std::ostream* os) {
    *os << '"' << s.str() << '"';
}
