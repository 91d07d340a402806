// Splits ZSL source text into tokens, with their line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zsl {

enum class TokE : uint8_t {
    End,
    Error,
    Ident,
    Integer,
    Real,
    String,
    // keywords
    Decl,
    If,
    Else,
    While,
    Do,
    For,
    Return,
    Break,
    Continue,
    Defun,
    True,
    False,
    Null,
    // punctuation
    LParen,
    RParen,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Assign,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    Not,
    AndAnd,
    OrOr,
    ColonColon,
    Question,
    Colon,
    DotDot
};

struct TokenT {
    TokE kind = TokE::End;
    int line = 1;
    int column = 1;
    std::string_view text; // the token as written
    int64_t integer = 0;
    double real = 0;
    std::string string; // decoded string literal, or the error message
};

// True when the text is a plain identifier, one the lexer reads as a single Ident token (no keyword).
bool IsPlainIdentifier(std::string_view text);

class LexerC {
public:
    explicit LexerC(std::string_view source) : src_(source) {}
    // Reads the next token into t (reusing its text buffer).
    void Next(TokenT& t);

private:
    char Peek(size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
    void Advance();
    // Skips blanks and comments; false (with the message) on an unterminated comment.
    bool SkipSpace(TokenT& error);
    void Number(TokenT& t);
    void StringLiteral(TokenT& t, char quote);
    void Punctuation(TokenT& t);

    int Column() const { return int(pos_ - lineStart_) + 1; }

    std::string_view src_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0; // columns are counted from here, so that only line ends need tracking
};

} // namespace zsl
