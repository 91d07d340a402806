// Bit-field texts: digit groups for the radix types, the field's value through formatRealValue otherwise.
#include "model/formatBitField.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

int bitAt(const uint8_t* bytes, int64_t i) {
    return (bytes[i >> 3] >> (7 - (i & 7))) & 1;
}

// Digits of `groupBits` bits each; a shorter first group takes the bits left over.
void appendDigits(std::string& out, const uint8_t* bytes, int64_t count, int groupBits, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    int64_t offset = 0;
    const int lead = static_cast<int>(count % groupBits);
    if (lead != 0) {
        out += digits[readBitField(bytes, 0, lead)];
        offset = lead;
    }
    for (; offset < count; offset += groupBits)
        out += digits[readBitField(bytes, offset, groupBits)];
}

// The field's magnitude times 2^scale, rounded once to a double. For a negative two's-complement field
// the magnitude is the field negated: the bits left of its last 1 bit inverted. Working on the bits keeps
// wide fields exact, where u - 2^count in doubles would turn -1 into 0.
double magnitude(const uint8_t* bytes, int64_t count, bool negative, int64_t scale) {
    int64_t lastOne = count - 1;
    if (negative)
        while (lastOne > 0 && !bitAt(bytes, lastOne))
            --lastOne;
    auto bit = [&](int64_t i) { return bitAt(bytes, i) ^ (negative && i < lastOne ? 1 : 0); };

    int64_t i = 0;
    while (i < count && !bit(i))
        ++i;
    uint64_t m = 0;
    int taken = 0;
    for (; i < count && taken < 64; ++i, ++taken)
        m = (m << 1) | static_cast<uint64_t>(bit(i));
    const int64_t rest = count - i;
    // A sticky low bit makes the conversion round as if every remaining bit were there.
    for (; i < count; ++i) {
        if (bit(i)) {
            m |= 1;
            break;
        }
    }
    const int64_t exponent = std::clamp<int64_t>(rest + scale, -100000, 100000);
    return std::ldexp(static_cast<double>(m), static_cast<int>(exponent));
}

} // namespace

uint32_t readBitField(const uint8_t* bytes, int64_t bitOffset, int bitCount) {
    if (!bytes || bitOffset < 0 || bitCount < 0 || bitCount > 32) return 0;
    uint32_t v = 0;
    for (int j = 0; j < bitCount; ++j)
        v = (v << 1) | static_cast<uint32_t>(bitAt(bytes, bitOffset + j));
    return v;
}

StringC pvs_format_bit_field(const uint8_t* bytes, int32_t bitCount, const NumberFormatT& format,
                             bool fixedPoint, int32_t integerBits, bool isUnsigned) {
    StringC out;
    if (bitCount < 0 || (!bytes && bitCount > 0)) return out;
    int t = format.type;
    if (t == pvsFormatAutomatic) {
        t = format.fallbackType;
        if (t == pvsFormatHex && fixedPoint) t = pvsFormatFullOrScientific;
    }
    switch (t) {
    case pvsFormatAutomatic:
    case pvsFormatHex:
        appendDigits(out.str(), bytes, bitCount, 4, format.upperCase != 0);
        return out;
    case pvsFormatOctal:
        appendDigits(out.str(), bytes, bitCount, 3, false);
        return out;
    case pvsFormatBinary:
        for (int64_t i = 0; i < bitCount; ++i)
            out += bitAt(bytes, i) ? '1' : '0';
        return out;
    default:
        break;
    }
    const bool negative = !isUnsigned && bitCount > 0 && bitAt(bytes, 0);
    const int64_t scale = fixedPoint ? -(static_cast<int64_t>(bitCount) - integerBits) : 0;
    const double m = bitCount > 0 ? magnitude(bytes, bitCount, negative, scale) : 0.0;
    NumberFormatT valueFormat = format;
    valueFormat.type = t;
    formatRealValue(out, negative ? -m : m, valueFormat);
    return out;
}
