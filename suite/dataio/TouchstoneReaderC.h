// Reads Touchstone files, version 1.0 (.sNp) and 2.0: network data in RI, MA or DB, any frequency unit,
// reference impedances, full or triangular matrices, noise data and "! Port[n] = name" comments.
#pragma once

#include "dataio/DioDataC.h"
#include "dataio/DioTextC.h"

class TouchstoneReaderC {
public:
    static bool Read(DioTextC& text, const std::string& fileName, DioDataC& out, DioErrorT& error);
};
