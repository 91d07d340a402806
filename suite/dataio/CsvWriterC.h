// Writes dataset variables that share one sweep as a CSV table: the sweep levels, then one column (or two
// for complex values) per dependent.
#pragma once

#include "dataio/DioDataC.h"
#include "dio.h"

class CsvWriterC {
public:
    static bool Write(const std::string& path, const DioOptionsT& options, const std::vector<QYvar*>& vars,
                      DioErrorT& error);
};
