// Reads CSV tables: comma, semicolon, tab or blank separated, quoted fields, an optional header line,
// comment lines; the first column is the sweep, the others become vectors (real, complex or text).
#pragma once

#include "dataio/DioDataC.h"
#include "dataio/DioTextC.h"

class CsvReaderC {
public:
    static bool Read(DioTextC& text, DioDataC& out, DioErrorT& error);
    // Splits one line at the separator (0 = runs of blanks), honouring double quotes; false when a
    // quote is not closed.
    static bool Fields(std::string_view line, char separator, std::vector<std::string>& fields);
    // Reads "1.5", "1+2j", "-3.1e-2-4i" or "2j".
    static bool ParseComplex(std::string_view s, double& re, double& im);
};
