// The program's script vocabulary "PVS_ZSL": every native function and constant scripts may name.
#pragma once

#include "zsl/Avoc.h"

// The program's vocabulary name, shared by the descriptor and the PVS_ZSL_VOC_NAME constant.
extern const char kPvsVocabularyName[];
// The interpreter's default vocabulary.
extern const char kZslVocabularyName[];

// The vocabulary table and its descriptor (432 words).
const AutilVocabularyT& pvs_vocabulary();

// Creates the object-handle type and registers the vocabulary; non-zero on success.
int pvs_register_vocabulary();
