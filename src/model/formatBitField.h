// Texts of raw bit fields: hexadecimal, octal or base-two digits, or the field's value as a real.
#pragma once

#include "model/NumberFormatT.h"

#include <cstdint>

// Bit i of a field is bit (7 - i mod 8) of byte i / 8: the first bit is the most significant one of the
// first byte. With the fixed-point flag the value has integerBits bits before the binary point. A null
// field of nonzero size or a negative bit count gives an empty text.
StringC pvs_format_bit_field(const uint8_t* bytes, int32_t bitCount, const NumberFormatT& format,
                             bool fixedPoint, int32_t integerBits, bool isUnsigned);

// bitCount bits (at most 32) from bitOffset on, first bit most significant. 0 for a null field, a negative
// offset or a count outside 0..32.
uint32_t readBitField(const uint8_t* bytes, int64_t bitOffset, int bitCount);
