// The number-format record and the texts of real and integer numbers, booleans and engineering input.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

// Format types; the names are those of the script vocabulary, with the same values.
enum NumberFormatTypeE : int32_t {
    pvsFormatAutomatic = 0,
    pvsFormatFull = 1,
    pvsFormatScientific = 2,
    pvsFormatEngineering = 3,
    pvsFormatHex = 4,
    pvsFormatOctal = 5,
    pvsFormatBinary = 6,
    pvsFormatFullOrScientific = 7
};

// Five 32-bit fields in this order: values copy the record byte for byte.
struct NumberFormatT {
    int32_t type = pvsFormatAutomatic;
    // Digits after the point (Full, Scientific) or significant digits minus one (Engineering).
    int32_t digits = 6;
    // Nonzero: "E", "A"-"F", "TRUE"/"FALSE"; zero: the lower-case forms.
    int32_t upperCase = 1;
    // Used when the type is Automatic (and, for reals, Hex or Octal).
    int32_t fallbackType = pvsFormatFull;
    // 0 real and imaginary, 1 magnitude and phase, 2 dB and phase, 3 magnitude and radians, 4 dB and radians.
    int32_t complexForm = 1;

    static NumberFormatT InitDefault() { return {}; }
    static NumberFormatT Init(int32_t type, int32_t digits, int32_t upperCase) {
        return {type, digits, upperCase, pvsFormatFull, 1};
    }
};
static_assert(sizeof(NumberFormatT) == 5 * sizeof(int32_t));

// Name of the record's type; a value outside 1..7 gives "pvsFormatAutomatic".
const char* numberFormatName(const NumberFormatT& format);
// Sets the type named (exact comparison). An unknown name leaves the record unchanged and answers false.
bool numberFormatFromName(NumberFormatT& format, const StringC& name);

// Text of a real number. The unit text is used by the Engineering form only.
StringC formatRealValue(double x, const NumberFormatT& format, const StringC& unit = StringC());
// The same into an existing text, reusing its storage.
void formatRealValue(StringC& out, double x, const NumberFormatT& format, const StringC& unit = StringC());

// Decimal, hexadecimal, octal or base-two text of a 32-bit integer.
StringC formatIntegerValue(int32_t value, const NumberFormatT& format);

// "TRUE"/"FALSE" with the upper-case flag set, "true"/"false" with it clear.
StringC formatBooleanText(bool value, const NumberFormatT& format);

// The number at the start of the text (0 when there is none). Under the Engineering type a last character
// among "afpnum" and "kMGT" scales it. Results beyond +-1.1e300 become +-1e300.
double parseEngineeringNumber(const StringC& text, const NumberFormatT& format);
