// Type codes, value cells, strings and attribute lists of the data manager.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Variable type codes.
enum QYtypeE : int {
    QYindexT = 100,   // point index, or no type
    QYbooleanT = 200, // one byte
    QYintegerT = 300, // 32-bit signed
    QYrealT = 400,    // double
    QYcomplexT = 500, // two doubles (re, im)
    QYstringT = 600,  // text
    QYwideT = 700     // multi-word integer: "numint" 32-bit words, attributes "length", "numint", "arithType"
};

// A row of the type table: the code, its protocol digit and the bytes one value takes in memory.
struct QYtypeInfoT {
    int code;
    int digit;
    const char* name;
    size_t memBytes; // per value; for QYwideT per word
};
// The entry of a type code, or null for a code outside 100-700.
const QYtypeInfoT* QYtype_info(int code);
// Protocol digit of a type code: 200 -> 1 ... 700 -> 6, any other 0.
int QYtype_digit(int code);

// A text held by a dataset; cells refer to it while its variable lives.
class QYstring {
public:
    explicit QYstring(std::string text) : text_(std::move(text)) {}
    const char* text() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    // Copies the text into out; false for a null string.
    static bool qys_load(const QYstring* s, std::string& out);

private:
    std::string text_;
};

// The 24-byte value cell: the value from byte 0, a 32-bit present flag at byte 20 (0 = no value).
struct QYcellT {
    alignas(8) unsigned char bytes[24];

    static constexpr size_t ValueBytes = 20;
    static constexpr size_t PresentOffset = 20;

    void Clear() { std::memset(bytes, 0, sizeof bytes); }
    int32_t Present() const { return Get<int32_t>(PresentOffset); }
    void SetPresent(int32_t p) { Set(PresentOffset, p); }

    bool Bool() const { return bytes[0] != 0; }
    int32_t Int() const { return Get<int32_t>(0); }
    double Real() const { return Get<double>(0); }
    double Re() const { return Get<double>(0); }
    double Im() const { return Get<double>(8); }
    const QYstring* String() const { return Get<const QYstring*>(0); }
    uint32_t Word(size_t i) const { return Get<uint32_t>(4 * i); }

    void SetBool(bool v) { Clear(), bytes[0] = v ? 1 : 0, SetPresent(1); }
    void SetInt(int32_t v) { Clear(), Set(0, v), SetPresent(1); }
    void SetReal(double v) { Clear(), Set(0, v), SetPresent(1); }
    void SetComplex(double re, double im) { Clear(), Set(0, re), Set(8, im), SetPresent(1); }
    void SetString(const QYstring* s) { Clear(), Set(0, s), SetPresent(s != nullptr); }
    // Index into a string list in place of the reference, as the server sends strings.
    void SetStringIndex(int64_t i) { Set(0, i); }
    void SetWords(const uint32_t* w, size_t n) { Clear(), std::memcpy(bytes, w, 4 * n), SetPresent(1); }

private:
    template <class T> T Get(size_t at) const {
        T v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    }
    template <class T> void Set(size_t at, T v) { std::memcpy(bytes + at, &v, sizeof v); }
};
static_assert(sizeof(QYcellT) == 24);
// A cell holds at most this many words of a multi-word integer.
constexpr int QYmaxCellWords = int(QYcellT::ValueBytes / 4);

// Ordered (name, value) texts.
class QYattributeList {
public:
    size_t count() const { return items_.size(); }
    const std::pair<std::string, std::string>& at(size_t i) const { return items_[i]; }
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }
    // Sets a name's value, adding it at the end when new.
    void set(const std::string& name, const std::string& value);
    void clear() { items_.clear(); }
    friend bool operator==(const QYattributeList& a, const QYattributeList& b) {
        return a.items_ == b.items_;
    }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// The value of an attribute, or null when the list has no such name.
const char* QYattribute_get_variable(const QYattributeList* list, const char* name);
void QYattributeList_free(QYattributeList* list);
