// Vocabularies (modules) and their words: native functions, constants, script functions and values.
// Every vocabulary falls back to the words of "ZSL".
#pragma once

#include "zsl/Aval.h"

#include <cstdint>

class AvocC;
class AvocWordC;

// A native function reads its arguments through arun_* and answers a new value (the interpreter takes it
// over) or null, which scripts see as NULL.
using AutilNativeFn = AvalT* (*)();

// Word kinds of a vocabulary row.
enum AutilWordKindE : int32_t { AutilFunctionE = 0, AutilIntegerE = 2, AutilStringE = 3 };

// One row of a vocabulary table as the program hands it over.
struct AutilWordRowT {
    const char* name;
    int32_t kind;
    union {
        AutilNativeFn function;
        int64_t integer;
        const char* text;
    } value;
    void* reserved[2];
};

struct AutilVocabularyT {
    const char* name;
    int32_t zero;
    const AutilWordRowT* rows;
    int32_t count;
};

// Registers n vocabulary tables (a table whose name exists adds its words to it). Non-zero on success;
// on a malformed table (no name, unknown kind, null function or text) nothing of that table is
// registered and the answer is 0.
int autil_initialize(int, int, int, int n, const AutilVocabularyT* vocabularies);

// The vocabulary of that name, or null. avoc_create answers the existing one or a new empty one.
AvocC* avoc_find(const char* name);
AvocC* avoc_create(const char* name);
const char* avoc_name(const AvocC* vocabulary);

// The word of that exact name in the vocabulary, then in "ZSL" (a null vocabulary means "ZSL");
// blocked words are found too. Null when there is none.
AvocWordC* avoc_find_word(AvocC* vocabulary, const char* name);
// A blocked word is invisible to scripts and to calls by name until unblocked.
void avoc_set_word_block_flag(AvocWordC* word, int flag);
int avoc_word_blocked(const AvocWordC* word);
// The value of a constant or value word, or null for a function word.
const AvalT* avoc_word_value(const AvocWordC* word);
int avoc_word_is_function(const AvocWordC* word);

// Defines (or redefines) a word of the vocabulary; answers it.
AvocWordC* avoc_define_value(AvocC* vocabulary, const char* name, const AvalT* value);
// Makes a word found or defined already a value word with this value; answers it.
AvocWordC* avoc_set_word_value(AvocWordC* word, const AvalT* value);
AvocWordC* avoc_define_native(AvocC* vocabulary, const char* name, AutilNativeFn function);
