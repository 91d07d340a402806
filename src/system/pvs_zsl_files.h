// Finding and loading script files: plain scripts and documents, along the script search path.
#pragma once

#include <string>

// The given path, else the environment's "ZSL_PATH" when set and not empty, else "./".
std::string pvs_get_zsl_search_path(const char* path);
// 1 when name is found along the search path (as given or with ".zsl"), else 0.
int pvs_find_zsl_file(const char* name, const char* path);
// Loads name into vocabulary: a plain script found along the search path, or (asDocument) a document in
// the search path's folder. A document that fails to load may be replaced by its backup, keeping the
// failed file as "<name>_corrupt". 1 when loaded, 0 otherwise (also for a document that does not exist).
int pvs_load_zsl_file(const char* name, const char* path, int asDocument, const char* vocabulary);
