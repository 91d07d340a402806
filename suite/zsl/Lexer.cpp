// Tokens of ZSL: identifiers, keywords, numbers, strings and punctuation.
#include "sys/NumberText.h"
#include "zsl/Lexer.h"

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zsl {

namespace {

// Spellings are compared byte for byte, so "true" stays an ordinary identifier while "TRUE" is a
// keyword.
struct KeywordT {
    std::string_view text;
    TokE kind;
};
// Next and IsKeyword both test length and first letter before they search here. A new entry must
// therefore have 2 to 8 characters ("do" and "continue" are the extremes) and its first letter in
// MayStartKeyword, or it is read as a plain name.
constexpr KeywordT kKeywords[] = {
    {"decl", TokE::Decl},     {"if", TokE::If},       {"else", TokE::Else},
    {"while", TokE::While},   {"do", TokE::Do},       {"for", TokE::For},
    {"return", TokE::Return}, {"break", TokE::Break}, {"continue", TokE::Continue},
    {"defun", TokE::Defun},   {"TRUE", TokE::True},   {"FALSE", TokE::False},
    {"NULL", TokE::Null},
};

// One-character tokens, looked up by the character (Error for the others).
struct SingleT {
    char c;
    TokE kind;
};
constexpr SingleT kSingle[] = {
    {'(', TokE::LParen},   {')', TokE::RParen},   {'{', TokE::LBrace},   {'}', TokE::RBrace},
    {'[', TokE::LBracket}, {']', TokE::RBracket}, {',', TokE::Comma},    {';', TokE::Semicolon},
    {'=', TokE::Assign},   {'<', TokE::Lt},       {'>', TokE::Gt},       {'+', TokE::Plus},
    {'-', TokE::Minus},    {'*', TokE::Star},     {'/', TokE::Slash},    {'%', TokE::Percent},
    {'^', TokE::Caret},    {'!', TokE::Not},      {'?', TokE::Question}, {':', TokE::Colon},
};
// Filled at compile time. The index goes through unsigned char because a plain char above 127 may
// be negative. '&', '|' and '.' have no entry: they mean something only when doubled, and
// Punctuation tries the pairs first.
struct SingleTableT {
    TokE kinds[256] = {};
    constexpr SingleTableT() {
        for (TokE& k : kinds)
            k = TokE::Error;
        for (const SingleT& s : kSingle)
            kinds[static_cast<unsigned char>(s.c)] = s.kind;
    }
};
constexpr SingleTableT kSingleTable;

// First letters of the keywords: most names skip the keyword table.
bool MayStartKeyword(char c) {
    switch (c) {
    case 'd':
    case 'i':
    case 'e':
    case 'w':
    case 'f':
    case 'r':
    case 'b':
    case 'c':
    case 'T':
    case 'F':
    case 'N':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}
// Returns -1 for anything else, including the '\0' that Peek gives past the end, so loops over hex
// digits stop at the end of the text by themselves.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsKeyword(std::string_view text) {
    if (text.size() < 2 || text.size() > 8 || !MayStartKeyword(text[0])) return false;
    for (const KeywordT& k : kKeywords)
        if (k.text == text) return true;
    return false;
}

} // namespace

// Must agree with Next: a name passes here exactly when Next would read the whole of it as one
// Ident token. Empty text and keywords fail.
bool IsPlainIdentifier(std::string_view text) {
    if (text.empty() || !IsIdentStart(text[0])) return false;
    for (const char c : text.substr(1))
        if (!IsIdentChar(c)) return false;
    return !IsKeyword(text);
}

// Reads src_[pos_] unchecked, so the caller makes sure that pos_ is inside the text. Code that may
// step over a line end has to come through here; a bare ++pos_ would leave line_ and lineStart_
// behind and shift later positions.
void LexerC::Advance() {
    if (src_[pos_] == '\n') {
        ++line_;
        lineStart_ = pos_ + 1;
    }
    ++pos_;
}

bool LexerC::SkipSpace(TokenT& error) {
    const char* s = src_.data();
    const size_t n = src_.size();
    while (pos_ < n) {
        char c = s[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '\n') {
            ++line_;
            lineStart_ = ++pos_;
        } else if (c == '/' && Peek(1) == '/') {
            // Stops on the line end without taking it; the next round of the outer loop counts the
            // line.
            while (pos_ < n && s[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && Peek(1) == '*') {
            // Kept before the body is skipped, so that an unterminated comment is reported where
            // it opens. When the comment does close, Next overwrites both values with the position
            // of the token.
            error.line = line_;
            error.column = Column();
            pos_ += 2;
            while (pos_ < n && !(s[pos_] == '*' && Peek(1) == '/'))
                Advance();
            if (pos_ >= n) {
                error.kind = TokE::Error;
                error.string = "unterminated comment";
                // An empty view at the end of the source makes the parser's message say "at end of
                // input" instead of quoting text.
                error.text = src_.substr(src_.size());
                return false;
            }
            pos_ += 2;
        } else {
            break;
        }
    }
    return true;
}

// Skips blanks, then picks the reader by the first character. Errors come back as Error tokens
// with the message in t.string, not as exceptions. At the end of the text it yields End however
// often it is called. t.text is a view into the source, which must outlive the token.
void LexerC::Next(TokenT& t) {
    t.kind = TokE::End;
    t.integer = 0;
    t.real = 0;
    t.string.clear();
    if (!SkipSpace(t)) return;
    // Taken before the token is read, so a string that spans lines is placed at its opening quote.
    t.line = line_;
    t.column = Column();
    size_t start = pos_;
    if (pos_ >= src_.size()) {
        t.kind = TokE::End;
        t.text = src_.substr(src_.size());
        return;
    }
    char c = src_[pos_];
    if (IsIdentStart(c)) {
        ++pos_;
        while (pos_ < src_.size() && IsIdentChar(src_[pos_]))
            ++pos_;
        t.text = src_.substr(start, pos_ - start);
        t.kind = TokE::Ident;
        // Keywords start with a lower-case letter or are TRUE, FALSE, NULL.
        if (t.text.size() >= 2 && t.text.size() <= 8 && MayStartKeyword(c))
            for (const KeywordT& k : kKeywords)
                if (k.text[0] == t.text[0] && k.text == t.text) t.kind = k.kind;
        return;
    }
    // A dot begins a number only before a digit: ".5" is a real, while ".." goes to Punctuation.
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        Number(t);
    } else if (c == '"' || c == '\'') {
        StringLiteral(t, c);
    } else {
        Punctuation(t);
    }
    // Set for Error tokens too, since the parser quotes this text in its message.
    t.text = src_.substr(start, pos_ - start);
    return;
}

void LexerC::Number(TokenT& t) {
    size_t start = pos_;
    if (src_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        ++pos_;
        ++pos_;
        uint64_t v = 0;
        bool any = false, overflow = false;
        while (HexDigit(Peek()) >= 0) {
            // The shift by four would push set bits out of the top. Sixteen significant digits
            // still fit, so 0xFFFFFFFFFFFFFFFF passes and becomes -1 as int64_t; a seventeenth is
            // an error. Leading zeros do not count.
            if (v >> 60) overflow = true;
            v = (v << 4) | uint64_t(HexDigit(Peek()));
            any = true;
            ++pos_;
        }
        t.kind = any && !overflow ? TokE::Integer : TokE::Error;
        t.integer = int64_t(v);
        // Filled in even for a good number; the parser reads it as a message only from an Error
        // token.
        t.string = any ? "hex number too large" : "malformed hex number";
        return;
    }
    bool isReal = false;
    while (IsDigit(Peek()))
        ++pos_;
    // "1..3" is an index range, not the real "1."
    if (Peek() == '.' && Peek(1) != '.') {
        isReal = true;
        ++pos_;
        while (IsDigit(Peek()))
            ++pos_;
    }
    // The exponent is taken only if a digit follows, after an optional sign. In "1e" the letter is
    // left over, and the test below turns the whole into a malformed number.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
        isReal = true;
        ++pos_;
        if (Peek() == '+' || Peek() == '-') ++pos_;
        while (IsDigit(Peek()))
            ++pos_;
    }
    // Swallows the letters too, so "12abc" is one bad token and not 12 followed by a name.
    if (IsIdentStart(Peek())) {
        while (IsIdentChar(Peek()))
            ++pos_;
        t.kind = TokE::Error;
        t.string = "malformed number";
        return;
    }
    const char* first = src_.data() + start;
    const char* last = src_.data() + pos_;
    if (isReal) {
        t.kind = TokE::Real;
        // from_chars reads "." whatever the locale; out of range gives what strtod gives: infinity or zero.
        if (std::from_chars(first, last, t.real).ec == std::errc::result_out_of_range) {
            // from_chars leaves t.real untouched when out of range. The copy supplies the
            // terminating zero that the source view lacks.
            std::string text(first, last);
            t.real = sys_parse_real(text.c_str());
        }
        return;
    }
    uint64_t v = 0;
    for (const char* d = first; d < last; ++d) {
        const uint64_t digit = uint64_t(*d - '0');
        // Tests before multiplying, so v itself cannot overflow. With v = 922337203685477580 a
        // last digit 7 passes, as (INT64_MAX - 7) / 10 equals v; with 8 the bound is one lower and
        // the number is refused. A minus sign is a separate token and does not widen the range.
        if (v > (uint64_t(INT64_MAX) - digit) / 10) {
            t.kind = TokE::Error;
            t.string = "integer too large";
            return;
        }
        v = v * 10 + digit;
    }
    t.kind = TokE::Integer;
    t.integer = int64_t(v);
}

// Decodes into t.string while t.text keeps the literal as written. Either quote character may open
// the string, and the other one is then plain text. Line ends are allowed inside.
void LexerC::StringLiteral(TokenT& t, char quote) {
    Advance();
    std::string& out = t.string;
    while (true) {
        if (pos_ >= src_.size()) {
            t.kind = TokE::Error;
            out = "unterminated string";
            return;
        }
        char c = src_[pos_];
        if (c == quote) {
            Advance();
            break;
        }
        if (c != '\\') {
            // A run of plain characters in one append.
            size_t end = pos_;
            while (end < src_.size() && src_[end] != quote && src_[end] != '\\' && src_[end] != '\n')
                ++end;
            // Here c is neither the quote nor a backslash, so an empty run means a line end; it
            // goes through Advance to be counted.
            if (end == pos_) {
                out += c;
                Advance();
            } else {
                out.append(src_.data() + pos_, end - pos_);
                pos_ = end;
            }
            continue;
        }
        Advance();
        // A backslash as the last character: the check at the top of the loop reports the
        // unterminated string.
        if (pos_ >= src_.size()) continue;
        char e = src_[pos_];
        // The character after the backslash is consumed before it is examined, so an escaped quote
        // does not close the string. \" drops its backslash, \' keeps it.
        Advance();
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
        case '\\':
            out += e;
            break;
        case 'x':
            // Takes exactly two digits: \x41 gives 4 * 16 + 1 = 65, 'A', and a third digit is
            // plain text. Without two digits the "\x" stays and what follows is read normally.
            if (HexDigit(Peek()) >= 0 && HexDigit(Peek(1)) >= 0) {
                out += char(HexDigit(Peek()) * 16 + HexDigit(Peek(1)));
                Advance();
                Advance();
            } else {
                out += "\\x";
            }
            break;
        default:
            // Any other pair stands for itself.
            out += '\\';
            out += e;
        }
    }
    t.kind = TokE::String;
}

void LexerC::Punctuation(TokenT& t) {
    char c = src_[pos_];
    // '\0' at the end of the text, which completes no operator.
    char n = Peek(1);
    // Two-character operators first, so that "==" wins over "=".
    TokE two = TokE::Error;
    switch (c) {
    case '=':
        two = n == '=' ? TokE::Eq : TokE::Error;
        break;
    case '!':
        two = n == '=' ? TokE::Ne : TokE::Error;
        break;
    case '<':
        two = n == '=' ? TokE::Le : TokE::Error;
        break;
    case '>':
        two = n == '=' ? TokE::Ge : TokE::Error;
        break;
    case '&':
        two = n == '&' ? TokE::AndAnd : TokE::Error;
        break;
    case '|':
        two = n == '|' ? TokE::OrOr : TokE::Error;
        break;
    case ':':
        two = n == ':' ? TokE::ColonColon : TokE::Error;
        break;
    case '.':
        two = n == '.' ? TokE::DotDot : TokE::Error;
        break;
    default:
        break;
    }
    if (two != TokE::Error) {
        // No pair contains a line end, so the line count needs no care here.
        pos_ += 2;
        t.kind = two;
        return;
    }
    Advance(); // may be a stray character, even a line end
    t.kind = kSingleTable.kinds[static_cast<unsigned char>(c)];
    if (t.kind == TokE::Error) t.string = "unexpected character";
}

} // namespace zsl
