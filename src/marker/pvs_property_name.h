// A property name against a name the code spells out, without making a string of the latter: the trace
// marker's Get and Set try their names in long chains, once per line of a document being opened.
#pragma once

#include "sys/StringC.h"

#include <string>
#include <string_view>

// Always inline: a literal's length is then known when compiled, and most names differ in length.
[[gnu::always_inline]] inline bool pvs_is_name(const StringC& name, std::string_view word) {
    const std::string& s = name.str();
    return s.size() == word.size() && std::char_traits<char>::compare(s.data(), word.data(), word.size()) == 0;
}
