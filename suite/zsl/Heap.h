// The shared blocks behind string, list, complex and typed values, and the limits that keep scripts from
// exhausting memory or the stack.
#pragma once

#include "zsl/Aval.h"

#include <memory>
#include <string>
#include <vector>

namespace zsl {

constexpr size_t kMaxStringLength = size_t(1) << 26;
constexpr size_t kMaxListLength = size_t(1) << 24;
// Lists nest at most this deep, so that copying, printing and freeing them never recurse too far.
constexpr int kMaxListDepth = 1000;

struct HeapBlockT {
    size_t refs = 1;
};

struct StringBlockT : HeapBlockT {
    std::string text;
};

struct ListBlockT : HeapBlockT {
    std::vector<AvalT> items;
    int depth = 1;
};

struct ComplexBlockT : HeapBlockT {
    double re = 0;
    double im = 0;
};

struct TypedBlockT : HeapBlockT {
    const AvalTypeT* type = nullptr;
    std::unique_ptr<max_align_t[]> payload;
    ~TypedBlockT();
};

inline StringBlockT* AsString(const AvalT& v) {
    return static_cast<StringBlockT*>(v.block());
}
inline ListBlockT* AsList(const AvalT& v) {
    return static_cast<ListBlockT*>(v.block());
}
inline ComplexBlockT* AsComplex(const AvalT& v) {
    return static_cast<ComplexBlockT*>(v.block());
}
inline TypedBlockT* AsTyped(const AvalT& v) {
    return static_cast<TypedBlockT*>(v.block());
}

AvalT MakeString(std::string text);
AvalT MakeComplex(double re, double im);
// A list of these items; null when the result would nest too deeply or be too long.
bool MakeList(std::vector<AvalT> items, AvalT& out);
// The nesting depth a list gets when it holds this item.
inline int ItemDepth(const AvalT& v) {
    return v.tag() == AvalT::ListE ? AsList(v)->depth : 0;
}
// Makes the list's block unshared (copy on write) and answers it.
ListBlockT* MutableList(AvalT& list);
void RecomputeDepth(ListBlockT* list);

} // namespace zsl
