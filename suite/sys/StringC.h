// The suite's string class and string array: byte strings in the local 8-bit encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class StringAC;

class StringC {
public:
    // Compare modes: exact and case-sensitive, or case-blind as file extensions are compared.
    enum CompareModeE { CompareExactE = 0, CompareFileExtE = 1 };

    StringC() = default;
    StringC(const char* text) : s_(text ? text : "") {}
    StringC(const char* text, size_t n) : s_(text ? std::string(text, n) : std::string()) {}
    StringC(std::string text) : s_(std::move(text)) {}
    StringC(std::string_view text) : s_(text) {}

    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }
    size_t length() const { return s_.size(); }
    bool IsEmpty() const { return s_.empty(); }
    char operator[](size_t i) const { return s_[i]; }
    void Clear() { s_.clear(); }

    StringC& operator+=(const StringC& o) { s_ += o.s_; return *this; }
    StringC& operator+=(const char* o) { if (o) s_ += o; return *this; }
    StringC& operator+=(char c) { s_ += c; return *this; }
    // The left text is handed back moved: returning `a += b` (a reference) copied the joined text again.
    friend StringC operator+(StringC a, const StringC& b) {
        a += b;
        return a;
    }
    friend bool operator==(const StringC& a, const StringC& b) { return a.s_ == b.s_; }
    // Against a literal without making a StringC of it (a null pointer is the empty text, as converted):
    // property names are matched this way in long chains, so the lengths are compared first, and always
    // inline so that a literal's length is known when compiled.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    friend inline bool operator==(const StringC& a, const char* b) {
        if (!b) return a.s_.empty();
        const std::string_view v(b);
        return a.s_.size() == v.size() && std::char_traits<char>::compare(a.s_.data(), v.data(), v.size()) == 0;
    }
    friend bool operator<(const StringC& a, const StringC& b) { return a.s_ < b.s_; }

    // -1, 0 or 1 as this text sorts before, equal to or after the other in the given mode.
    int Compare(const StringC& other, int mode = CompareExactE) const;
    bool EndsWith(const StringC& suffix, int mode = CompareExactE) const;

    StringC Left(size_t n) const { return s_.substr(0, n); }
    StringC Right(size_t n) const { return n >= s_.size() ? s_ : s_.substr(s_.size() - n); }
    StringC Mid(size_t pos, size_t n = std::string::npos) const;
    // Position of the first occurrence, or -1.
    long Find(const StringC& sub, size_t from = 0) const;

    // Tokens between runs of separator characters; no empty tokens.
    StringAC parse(const char* separators) const;
    // Pieces between each single separator character; empty pieces kept.
    StringAC split(char separator) const;

private:
    std::string s_;
};

class StringAC {
public:
    StringAC() = default;
    StringAC(std::initializer_list<StringC> items) : items_(items) {}

    size_t Count() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    const StringC& operator[](size_t i) const { return items_[i]; }
    StringC& operator[](size_t i) { return items_[i]; }
    void Append(const StringC& s) { items_.push_back(s); }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    StringC join(const StringC& separator) const;
    // Sorts in place by StringC::Compare in the given mode; descending when ascending is 0.
    void sort(int mode = StringC::CompareExactE, int ascending = 1);
    // Index of the first item equal in the given mode, or -1.
    long Find(const StringC& s, int mode = StringC::CompareExactE) const;

private:
    std::vector<StringC> items_;
};
