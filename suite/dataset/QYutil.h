// Small helpers of the data manager: path fix-up, file search along a path list, integer reading.
#pragma once

#include <cstdint>
#include <string>

// The host's spelling of a folder or file name: backslashes as slashes, "~/" as the home folder, no
// trailing separator (except for "/" itself), "." for an empty name.
std::string QY_fixup_path(const std::string& path);
// The first existing regular file "folder/name" for the folders of a ':'-separated list (an absolute
// name is taken as it is); "" when there is none. flags is reserved and must be 0.
std::string QY_find_file(const std::string& name, const std::string& folders, int flags);
// The decimal integer at the start of text after blanks (an optional sign); 0 when there is none,
// the nearest limit when it does not fit.
int64_t QY_atoll(const char* text);
