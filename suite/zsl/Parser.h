// Builds the syntax trees of a source text's statements for a module. Nesting is bounded, so no input can
// exhaust the stack; errors come back as a message with the position and the text near it.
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

// Reads the top-level statements of a text one at a time into an arena that is reused after each, so
// that a long file runs statement by statement without holding its whole tree.
class StatementReaderC {
public:
    StatementReaderC(std::string_view text, std::shared_ptr<const std::string> sourceName, AvocC* module);
    ~StatementReaderC();
    // The next statement; null at the end or on a syntax error (then failed() and error()).
    StmtT* Next();
    // Forgets the statements read so far; they must not run any more.
    void Recycle();
    bool failed() const { return failed_; }
    const ParseErrorT& error() const { return error_; }
    const std::shared_ptr<const std::string>& source() const { return source_; }

private:
    class ImplC;
    std::unique_ptr<ImplC> impl_;
    std::shared_ptr<const std::string> source_;
    bool failed_ = false;
    ParseErrorT error_;
};

// True when the running thread's stack is close to its end; deep recursions stop there.
bool StackNearlyFull();

} // namespace zsl
