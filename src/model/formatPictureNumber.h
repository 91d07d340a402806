// The picture engine: a number laid into a picture such as "#,##0.00" or "0.00E+00".
#pragma once

#include <cstddef>

// Writes the text of x under the picture into the buffer, terminator included, and answers true. Answers
// false and writes nothing when the text does not fit the buffer size or x (after "%" scaling) is not a
// finite number. A null picture succeeds and writes nothing.
bool formatPictureNumber(const char* picture, double x, char* buffer, size_t size);
