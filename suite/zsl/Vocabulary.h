// Vocabularies as the interpreter holds them: words and the module's global variables.
#pragma once

#include "zsl/Avoc.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class AvocC;

namespace zsl {
struct FunctionT;

// A module global. A cell exists as soon as code names it; it holds a variable once declared or assigned.
struct GlobalCellT {
    std::string name;
    AvalT value;
    bool defined = false;
    AvocC* module = nullptr;
    // The word this name found from the module last time, valid while gWordGeneration is unchanged.
    AvocWordC* word = nullptr;
    uint64_t generation = 0;
};

// Counts changes of word visibility, so that code may cache what a name found.
extern uint64_t gWordGeneration;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
template <class T> using NameMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

// The word a script sees under this name from the module: the module's own, then "ZSL"; blocked
// words are skipped.
AvocWordC* LookupVisibleWord(AvocC* module, std::string_view name);
AvocC* ZslVocabulary();
// The standard words of "ZSL" (defined with the library's natives).
void RegisterStandardWords(AvocC* zsl);
} // namespace zsl

class AvocWordC {
public:
    enum KindE { NativeE, ValueE, ScriptE };

    std::string name;
    AvocC* vocabulary = nullptr;
    KindE kind = ValueE;
    AutilNativeFn native = nullptr;
    AvalT value;
    std::shared_ptr<zsl::FunctionT> script;
    bool blocked = false;
};

class AvocC {
public:
    std::string name;
    zsl::NameMap<std::unique_ptr<AvocWordC>> words;
    zsl::NameMap<std::unique_ptr<zsl::GlobalCellT>> globals;

    AvocWordC* Word(std::string_view n) const {
        auto it = words.find(n);
        return it == words.end() ? nullptr : it->second.get();
    }
    // The word of that name, created empty when new.
    AvocWordC* DefineWord(std::string_view n);
    zsl::GlobalCellT* Cell(std::string_view n);
};
