// The file entry the data-file library reads or writes with, built from a file name and the script's
// integers: the kind, the format code and optionally mode, width, flag and option.
#pragma once

#include "dataio/dio.h"

#include <cstdint>
#include <string>
#include <vector>

class DssFileEntryC {
public:
    // False for fewer than two integers or a kind other than 1, 2, 3, 4 or 10.
    static bool Build(const std::string& file, bool reading, const std::vector<int64_t>& integers,
                      DioFileEntryT& entry);
};
