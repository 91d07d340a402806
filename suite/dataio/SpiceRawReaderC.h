// Reads SPICE raw files: ASCII or binary values, real or complex plots, several plots in one file;
// repeated plots of the same analysis become the steps of a stepped sweep.
#pragma once

#include "dataio/DioDataC.h"
#include "dataio/DioTextC.h"

class SpiceRawReaderC {
public:
    static bool Read(DioTextC& text, DioDataC& out, DioErrorT& error);
};
