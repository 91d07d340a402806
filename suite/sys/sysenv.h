// Core services of the suite: the product name of the settings store, temporary file names and the
// suite's installation folder.
#pragma once

#include <string>

// The organisation and product under which settings are stored.
const char* suite_product_name();
// A new, unused temporary file name in the temporary folder ($TMPDIR or /tmp), in UTF-8; the file is
// created empty so that the name stays unique. Empty on failure.
std::string tmpnam_utf8();
// The suite's installation folder: $QYVAXIM_DIR, else the folder above the running program's folder
// when it holds a "zsl" folder, else empty.
std::string qyvaxim_dir();
