// printf into a reusable buffer, in the "C" locale, growing the buffer only when it is too small.
#pragma once

#include <string_view>
#include <vector>

// The printed text (empty when printf fails), which stays valid in the buffer until its next use. The buffer
// keeps its size, at least 512 characters, so repeated calls do not allocate.
std::string_view printfToBuffer(std::vector<char>& buffer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
