// Path helpers for documents, templates and datasets: names, folders, resolution against a base folder.
#pragma once

#include "sys/StringC.h"

// Text after the last "/" or backslash.
StringC pvs_base_name(const StringC& path);
// Text before the last "/" or backslash when that is not the first character; the whole text otherwise.
StringC pvs_dir_name(const StringC& path);
StringC pvs_path_file_name(const StringC& path);
StringC pvs_path_stem(const StringC& path);
StringC pvs_path_extension(const StringC& path);
bool pvs_path_is_relative(const StringC& path);
bool pvs_paths_equivalent(const StringC& a, const StringC& b);
StringC pvs_normalize_path(const StringC& path);
StringC pvs_resolve_path(const StringC& path, const StringC& base);
StringC pvs_parent_path_resolved(const StringC& path, const StringC& base);
StringC pvs_dir_with_slash(const StringC& path, const StringC& base);
// The file name and the folder (ending in "/", or empty) of a path resolved against base.
void pvs_split_path(const StringC& path, const StringC& base, StringC& fileName, StringC& directory);
