// The suite's string class and string array.
#include "sys/StringC.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Folds byte by byte, so multi-byte characters are not treated as units. When one text begins the
// other, the shorter sorts first: "AB" comes before "abc".
int compareFold(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // could give.
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return sign(ca - cb);
    }
    return sign(int(a.size() > b.size()) - int(a.size() < b.size()));
}

} // namespace

int StringC::Compare(const StringC& other, int mode) const {
    if (mode == CompareFileExtE) return compareFold(s_, other.s_);
    return sign(s_.compare(other.s_));
}

bool StringC::EndsWith(const StringC& suffix, int mode) const {
    if (suffix.length() > length()) return false;
    return Right(suffix.length()).Compare(suffix, mode) == 0;
}

StringC StringC::Mid(size_t pos, size_t n) const {
    // substr throws for a position past the end; here that is an empty text.
    if (pos >= s_.size()) return StringC();
    return s_.substr(pos, n);
}

long StringC::Find(const StringC& sub, size_t from) const {
    size_t p = s_.find(sub.s_, from);
    return p == std::string::npos ? -1 : long(p);
}

StringAC StringC::parse(const char* separators) const {
    StringAC out;
    std::string cur;
    bool any = false;
    for (char c : s_) {
        // strchr also finds the terminator of separators, so without the test a zero byte in the
        // text would split it. Null separators give the whole text as one token.
        if (separators && c != '\0' && std::strchr(separators, c)) {
            if (any) out.Append(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.Append(cur);
    return out;
}

// There is always one piece more than there are separators: "a,,b" gives three, and an empty text
// gives one empty piece.
StringAC StringC::split(char separator) const {
    StringAC out;
    size_t start = 0;
    for (;;) {
        size_t p = s_.find(separator, start);
        out.Append(s_.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

StringC StringAC::join(const StringC& separator) const {
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Goes by the index, not by whether out is empty, so leading empty items keep their
        // separators and join undoes split.
        if (i) out += separator.str();
        out += items_[i].str();
    }
    return out;
}

// Descending order turns the test round rather than reversing the result, so items equal in the
// mode keep their order either way. Both tests are strict, as stable_sort requires.
void StringAC::sort(int mode, int ascending) {
    std::stable_sort(items_.begin(), items_.end(), [&](const StringC& a, const StringC& b) {
        int c = a.Compare(b, mode);
        return ascending ? c < 0 : c > 0;
    });
}

long StringAC::Find(const StringC& s, int mode) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Compare(s, mode) == 0) return long(i);
    return -1;
}
