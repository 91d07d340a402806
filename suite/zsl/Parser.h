// Builds the syntax tree of a source text for a module. Nesting is bounded, so no input can exhaust the
// stack; errors come back as a message with the position and the text near it.
#pragma once

#include "zsl/Ast.h"
#include "zsl/Lexer.h"

#include <string_view>

namespace zsl {

struct ParseErrorT {
    int line = 0;
    int column = 0;
    std::string message;
};

// Parses text as the content of the source named sourceName, resolving names in module.
bool Parse(std::string_view text, std::shared_ptr<const std::string> sourceName, AvocC* module,
           ProgramT& program, ParseErrorT& error);

// True when the running thread's stack is close to its end; deep recursions stop there.
bool StackNearlyFull();

} // namespace zsl
