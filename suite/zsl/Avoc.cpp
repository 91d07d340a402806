// Vocabulary registry: registration of word tables, lookup and blocking.
#include "zsl/Vocabulary.h"

#include "zsl/Heap.h"

namespace zsl {

// Keeps the vocabularies by name in one registry and fills them with function and value words,
// from the program's tables or one word at a time. The "ZSL" vocabulary gets its standard words on
// first use and is where lookups end when a module has no match. Definitions go through
// AvocC::DefineWord, which keeps an existing word object in place, so a pointer to it stays good
// when it is redefined. New words, changes of kind and changes of the block flag advance
// gWordGeneration, the counter that tells name cells to look their word up again.
uint64_t gWordGeneration = 1;

namespace {
// Never destroyed: releasing the words' values at exit would call free callbacks into a program that
// has already shut down.
NameMap<std::unique_ptr<AvocC>>& Registry() {
    static auto* registry = new NameMap<std::unique_ptr<AvocC>>;
    return *registry;
}

AvocC* CreateVocabulary(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it != registry.end()) return it->second.get();
    auto voc = std::make_unique<AvocC>();
    voc->name = std::string(name);
    // Taken before the move below, which leaves voc empty.
    AvocC* raw = voc.get();
    registry.emplace(voc->name, std::move(voc));
    return raw;
}

bool RowIsValid(const AutilWordRowT& row) {
    if (!row.name) return false;
    // Kind 1 and other values outside the enum end in the default and make the table invalid, so
    // autil_initialize needs no error path when it registers rows.
    switch (row.kind) {
    case AutilFunctionE:
        return row.value.function != nullptr;
    case AutilIntegerE:
        return true;
    case AutilStringE:
        return row.value.text != nullptr;
    default:
        return false;
    }
}
} // namespace

// The static runs its initializer once. RegisterStandardWords gets the vocabulary as an argument
// and must not call anything that comes back here, since that would enter the same initialization
// again.
AvocC* ZslVocabulary() {
    static AvocC* zsl = [] {
        AvocC* voc = CreateVocabulary("ZSL");
        RegisterStandardWords(voc);
        return voc;
    }();
    return zsl;
}

AvocWordC* LookupVisibleWord(AvocC* module, std::string_view name) {
    if (module) {
        AvocWordC* w = module->Word(name);
        // A blocked module word does not end the search: the "ZSL" word of that name shows
        // through, if it is not blocked too.
        if (w && !w->blocked) return w;
    }
    AvocC* zsl = ZslVocabulary();
    if (module == zsl) return nullptr;
    AvocWordC* w = zsl->Word(name);
    return w && !w->blocked ? w : nullptr;
}

} // namespace zsl

using namespace zsl;

AvocWordC* AvocC::DefineWord(std::string_view n) {
    // One look for the name, whether it is new or not: every equation a document reads defines one.
    auto [it, added] = words.try_emplace(std::string(n));
    // Redefinition leaves the generation alone here; callers advance it when the word's kind
    // changes.
    if (!added) return it->second.get();
    try {
        it->second = std::make_unique<AvocWordC>();
    } catch (...) {
        // try_emplace has already stored a null pointer under the name. Left there, it would be
        // answered as an existing word by the next call, and avoc_define_native would dereference
        // it.
        words.erase(it);
        throw;
    }
    it->second->name = it->first;
    it->second->vocabulary = this;
    ++gWordGeneration;
    return it->second.get();
}

GlobalCellT* AvocC::Cell(std::string_view n) {
    auto it = globals.find(n);
    if (it != globals.end()) return it->second.get();
    auto cell = std::make_unique<GlobalCellT>();
    cell->name = std::string(n);
    cell->module = this;
    GlobalCellT* raw = cell.get();
    globals.emplace(cell->name, std::move(cell));
    return raw;
}

int autil_initialize(int, int, int, int n, const AutilVocabularyT* vocabularies) {
    if (n < 0 || (n > 0 && !vocabularies)) return 0;
    // Done before any table, so that a table named "ZSL" adds to the standard words and is not
    // overwritten by them later.
    ZslVocabulary();
    int ok = 1;
    for (int v = 0; v < n; ++v) {
        const AutilVocabularyT& desc = vocabularies[v];
        // The whole table is checked before its vocabulary is created. With three tables and a bad
        // second one, the first and third are registered and the answer is 0.
        bool valid = desc.name && *desc.name && desc.count >= 0 && (desc.count == 0 || desc.rows);
        for (int r = 0; valid && r < desc.count; ++r)
            valid = RowIsValid(desc.rows[r]);
        if (!valid) {
            ok = 0;
            continue;
        }
        AvocC* voc = CreateVocabulary(desc.name);
        for (int r = 0; r < desc.count; ++r) {
            const AutilWordRowT& row = desc.rows[r];
            switch (row.kind) {
            case AutilFunctionE:
                avoc_define_native(voc, row.name, row.value.function);
                break;
            case AutilIntegerE: {
                AvalT value = AvalT::Integer(row.value.integer);
                avoc_define_value(voc, row.name, &value);
                break;
            }
            // Only AutilStringE gets here, as RowIsValid has refused unknown kinds.
            default: {
                AvalT value = MakeString(row.value.text);
                avoc_define_value(voc, row.name, &value);
                break;
            }
            }
        }
    }
    return ok;
}

AvocC* avoc_find(const char* name) {
    if (!name) return nullptr;
    // Makes sure "ZSL" itself can be found even when nothing has been registered yet.
    ZslVocabulary();
    auto it = Registry().find(std::string_view(name));
    return it == Registry().end() ? nullptr : it->second.get();
}

AvocC* avoc_create(const char* name) {
    if (!name || !*name) return ZslVocabulary();
    ZslVocabulary();
    return CreateVocabulary(name);
}

const char* avoc_name(const AvocC* vocabulary) {
    return vocabulary ? vocabulary->name.c_str() : "";
}

AvocWordC* avoc_find_word(AvocC* vocabulary, const char* name) {
    if (!name) return nullptr;
    if (vocabulary)
        if (AvocWordC* w = vocabulary->Word(name)) return w;
    return ZslVocabulary()->Word(name);
}

void avoc_set_word_block_flag(AvocWordC* word, int flag) {
    // Any non-zero flag counts as set. A call that changes nothing keeps the generation, so cached
    // lookups stay valid.
    if (!word || word->blocked == (flag != 0)) return;
    word->blocked = flag != 0;
    ++gWordGeneration;
}

int avoc_word_blocked(const AvocWordC* word) {
    return word && word->blocked;
}

const AvalT* avoc_word_value(const AvocWordC* word) {
    return word && word->kind == AvocWordC::ValueE ? &word->value : nullptr;
}

int avoc_word_is_function(const AvocWordC* word) {
    return word && word->kind != AvocWordC::ValueE;
}

AvocWordC* avoc_define_value(AvocC* vocabulary, const char* name, const AvalT* value) {
    if (!vocabulary || !name) return nullptr;
    return avoc_set_word_value(vocabulary->DefineWord(name), value);
}

AvocWordC* avoc_set_word_value(AvocWordC* w, const AvalT* value) {
    if (!w) return nullptr;
    // Compared before the kind is overwritten. The blocked flag is not touched, so a blocked word
    // stays blocked when redefined.
    if (w->kind != AvocWordC::ValueE) ++gWordGeneration;
    w->kind = AvocWordC::ValueE;
    w->native = nullptr;
    // A script function that is running at this moment survives, because InterpC::Invoke holds its
    // own share of it.
    w->script.reset();
    w->value = value ? *value : AvalT();
    return w;
}

AvocWordC* avoc_define_native(AvocC* vocabulary, const char* name, AutilNativeFn function) {
    // Refused before DefineWord, so a null function leaves no empty word behind.
    if (!vocabulary || !name || !function) return nullptr;
    AvocWordC* w = vocabulary->DefineWord(name);
    if (w->kind != AvocWordC::NativeE) ++gWordGeneration;
    w->kind = AvocWordC::NativeE;
    w->native = function;
    w->script.reset();
    w->value = AvalT();
    return w;
}
