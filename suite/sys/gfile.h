// File and memory helpers of the system utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

bool gfile_exists(const char* path);
bool gfile_is_dir(const char* path);
// Copies a file; when destination is a folder the copy goes inside it under its own name.
bool gfile_cp(const char* source, const char* destination, int flags);
bool gfile_rm(const char* path, int flags);
// Size in bytes of an existing file, -1 otherwise.
int64_t gsl_stat(const char* path);
// Last modification time of an existing file in seconds since the epoch, -1 otherwise.
int64_t gsl_mtime(const char* path);

void* gmem_qo_malloc(size_t n);
void gmem_qo_free(void* p);

// The host's spelling of a file name written anywhere: backslashes become slashes, "~/" the home folder.
std::string convertFileName(const std::string& name);
