// Text parsing helpers of the system utilities.
#include "sys/gparse.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// The end is cut first, so n is already the shortened length when the rest moves down. For " \tab
// " n becomes 4 and start 2, and 3 bytes move: "ab" and its terminator.
void gparse_strptab(char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n && isBlank(text[n - 1])) text[--n] = '\0';
    size_t start = 0;
    while (isBlank(text[start])) ++start;
    if (start) std::memmove(text, text + start, n - start + 1);
}

// Only spaces are stripped here, tabs stay. memmove allows destination to be the same buffer as
// source.
void gparse_strpbl(const char* source, char* destination) {
    if (!destination) return;
    if (!source) {
        *destination = '\0';
        return;
    }
    while (*source == ' ') ++source;
    size_t n = std::strlen(source);
    while (n && source[n - 1] == ' ') --n;
    std::memmove(destination, source, n);
    destination[n] = '\0';
}

int gparse_astoint(const char* text, int* value) {
    if (!text) return 0;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Where long is wider than int, "3000000000" converts without ERANGE and is caught by the
    // INT_MAX test. On failure value is left untouched.
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
    while (isBlank(*end)) ++end;
    if (*end != '\0') return 0;
    if (value) *value = int(v);
    return 1;
}

void gparse_inttoas(int n, int size, char* buffer) {
    if (buffer && size > 0) std::snprintf(buffer, size_t(size), "%d", n);
}

std::string gparse_inttoas(int n) { return std::to_string(n); }

void gparse_lowtoup(char* text) {
    // Compares against plain ASCII, so the bytes of accented UTF-8 letters pass unchanged whatever
    // the locale.
    for (; text && *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

int gsl_strcmp(const char* a, const char* b) {
    // Gives -1 when only a is null, 1 when only b is, and 0 when both are.
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    return std::strcmp(a, b);
}

int gparse_parline_mem(const char* text, const char* delimiters, const char* quotes, int maxWords,
                       GparseListT& list) {
    list.clear();
    if (!text) return 0;
    // The test of c comes first because strchr also finds the terminator, which would make the end
    // of the text a delimiter.
    auto isDelim = [&](char c) { return c && delimiters && std::strchr(delimiters, c); };
    auto isQuote = [&](char c) { return c && quotes && std::strchr(quotes, c); };
    const char* p = text;
    while (*p && int(list.size()) < maxWords) {
        while (isDelim(*p)) ++p;
        if (!*p) break;
        std::string word;
        // A quote counts only at the start of a word: with blank as delimiter, a"b c" gives a"b
        // and c". An unclosed quote runs to the end of the text.
        if (isQuote(*p)) {
            char q = *p++;
            while (*p && *p != q) word += *p++;
            if (*p) ++p;
        } else {
            while (*p && !isDelim(*p)) word += *p++;
        }
        list.push_back(std::move(word));
    }
    return int(list.size());
}

int gparse_getclump_mem(const GparseListT& list, int i, char* buffer, int size) {
    if (i < 0 || size_t(i) >= list.size()) return 0;
    if (buffer && size > 0) std::snprintf(buffer, size_t(size), "%s", list[size_t(i)].c_str());
    return 1;
}

int gparse_intclump_mem(const GparseListT& list, int i, int* value) {
    if (i < 0 || size_t(i) >= list.size()) return 0;
    int v = 0;
    // Text that is no number still answers 1 with value 0; only the result 0, for a missing word,
    // leaves value unset.
    if (!gparse_astoint(list[size_t(i)].c_str(), &v)) v = 0;
    if (value) *value = v;
    return 1;
}

// For "set  x=1" split at blanks it answers 3 and rest points at "x=1". Delimiters before the word
// are skipped and not counted in the length.
int gparse_parline(const char* text, const char* delimiters, const char** rest) {
    if (!text) {
        if (rest) *rest = nullptr;
        return 0;
    }
    auto isDelim = [&](char c) { return c && delimiters && std::strchr(delimiters, c); };
    const char* p = text;
    while (isDelim(*p)) ++p;
    const char* start = p;
    while (*p && !isDelim(*p)) ++p;
    int len = int(p - start);
    while (isDelim(*p)) ++p;
    if (rest) *rest = p;
    return len;
}
