// Helpers for the natives of the standard "ZSL" words, and the registration of each group.
#pragma once

#include "zsl/Arun.h"
#include "zsl/Heap.h"
#include "zsl/Vocabulary.h"

#include <string>

namespace zsl {

struct NativeRowT {
    const char* name;
    AutilNativeFn function;
};

void DefineNatives(AvocC* voc, const NativeRowT* rows, size_t count);
template <size_t N> void DefineNatives(AvocC* voc, const NativeRowT (&rows)[N]) {
    DefineNatives(voc, rows, N);
}

void RegisterOutputWords(AvocC* voc);
void RegisterTextWords(AvocC* voc);
void RegisterListWords(AvocC* voc);
void RegisterMathWords(AvocC* voc);
void RegisterFileWords(AvocC* voc);

// Argument i (NULL when missing).
const AvalT& Arg(int i);
int ArgCount();
// Typed reads: false after raising a parameter error.
bool ArgString(int i, std::string& out);
bool ArgInteger(int i, int64_t& out);
bool ArgNumber(int i, double& out);
bool ArgList(int i, const ListBlockT*& out);
// Requires at least n arguments; false after raising "parameter missing".
bool ArgsAtLeast(int n);

inline AvalT* Return(AvalT v) {
    return new AvalT(std::move(v));
}
inline AvalT* ReturnInteger(int64_t v) {
    return Return(AvalT::Integer(v));
}
inline AvalT* ReturnString(std::string s) {
    return Return(MakeString(std::move(s)));
}

} // namespace zsl
