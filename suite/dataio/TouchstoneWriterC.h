// Writes S, Y, Z, H or G matrices of a dataset as a Touchstone 1.0 or 2.0 file, with noise data and
// port names when the dataset has them.
#pragma once

#include "dataio/DioDataC.h"
#include "dio.h"

class TouchstoneWriterC {
public:
    static bool Write(const std::string& path, int version, const DioOptionsT& options,
                      const std::vector<QYvar*>& vars, DioErrorT& error);
};
