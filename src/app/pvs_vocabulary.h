// The program's script vocabulary "PVS_ZSL": every native function and constant scripts may name.
#pragma once

#include "model/pvs_zsl_calls.h"
#include "zsl/Avoc.h"

// The vocabulary's name, kPvsVocabularyName, is declared with the script calls, where every layer sees it.
// The interpreter's default vocabulary.
extern const char kZslVocabularyName[];

// The vocabulary table and its descriptor (432 words).
const AutilVocabularyT& pvs_vocabulary();

// Creates the object-handle type and registers the vocabulary; non-zero on success.
int pvs_register_vocabulary();
