// The engineering form of a real number: mantissa, unit text and SI prefix letter, as "1.500000k".
#pragma once

#include <cstddef>

// The engineering text of x with the field width (width - 1) and the given significant digits, followed
// by the unit text and the prefix letter. Answers false and writes nothing when the buffer size is below
// the width, when the text does not fit the buffer, or when x is not a finite number.
bool formatEngineeringNumber(int width, int precision, double x, char* buffer, size_t size, const char* unit);
