// Format names, the forms of real numbers (Full, Scientific, Engineering, Full or Scientific), integers,
// booleans and the reading of engineering text.
#include "model/NumberFormatT.h"

#include "model/NumericLocaleScope.h"
#include "model/formatEngineeringNumber.h"
#include "model/formatPictureNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The index of each name is its type value, so the order must match NumberFormatTypeE.
// numberFormatName indexes this table and numberFormatFromName stores the index it finds; a name
// out of place would change the meaning of stored formats.
constexpr const char* kTypeNames[] = {
    "pvsFormatAutomatic", "pvsFormatFull",  "pvsFormatScientific", "pvsFormatEngineering",
    "pvsFormatHex",       "pvsFormatOctal", "pvsFormatBinary",     "pvsFormatFullOrScientific",
};
constexpr int kTypeCount = static_cast<int>(std::size(kTypeNames));

constexpr const char* kNotSupported = "Not Supported";
// The smallest normal double. Magnitudes up to and including it count as zero when a form is
// chosen.
constexpr double kSmallestNormal = 2.2250738585072014e-308;
// Texts of the real forms are made in a buffer of this size; every Full and Scientific text fits it.
constexpr size_t kTextBuffer = 512;
// The two caps keep the picture within its buffer of 141 characters: "0." with 125 zeros and the
// terminator takes 128, and "0." with 120 zeros, "E-###" and the terminator also takes 128. Raise
// a cap only together with that buffer.
constexpr int kMaxFullDigits = 125;
constexpr int kMaxScientificDigits = 120;

// A negative count asks for as many digits as the cap allows, not for none: with a cap of 125, -1
// gives 125, 200 gives 125 and 6 stays 6.
int cappedDigits(int digits, int cap) {
    return digits < 0 ? cap : std::min(digits, cap);
}

// Formats by the picture built in a per-thread buffer and assigns the text to out.
void formatByPicture(std::string& out, double x, int decimals, const char* exponentPicture) {
    thread_local char picture[16 + kMaxFullDigits];
    thread_local char text[kTextBuffer];
    char* p = picture;
    *p++ = '0';
    *p++ = '.';
    // fill_n returns the place after the last zero, where the exponent part is appended: 3
    // decimals and "e-###" give "0.000e-###". The copy is needed for an empty exponent part too,
    // since it writes the terminator over what an earlier, longer picture left there.
    p = std::fill_n(p, decimals, '0');
    std::strcpy(p, exponentPicture);
    if (formatPictureNumber(picture, x, text, sizeof text))
        out.assign(text);
    else
        out.assign(kNotSupported);
}

void formatFull(std::string& out, double x, const NumberFormatT& f, const StringC&) {
    formatByPicture(out, x, cappedDigits(f.digits, kMaxFullDigits), "");
}

void formatScientific(std::string& out, double x, const NumberFormatT& f, const StringC&) {
    formatByPicture(out, x, cappedDigits(f.digits, kMaxScientificDigits), f.upperCase ? "E-###" : "e-###");
}

// Texts that do not fit the buffer, among them any with 512 digits or more, are "Not Supported".
void formatEngineering(std::string& out, double x, const NumberFormatT& f, const StringC& unit) {
    thread_local char text[kTextBuffer];
    // The field holds significant digits minus one, so 6 asks for 7. The largest value is passed
    // as it is because adding one would overflow.
    const int width = f.digits == INT32_MAX ? INT32_MAX : f.digits + 1;
    if (formatEngineeringNumber(width, width, x, text, sizeof text, unit.c_str()))
        out.assign(text);
    else
        out.assign(kNotSupported);
}

// Full, unless that shows no significant digit of a number that is not zero.
void formatFullOrScientific(std::string& out, double x, const NumberFormatT& f, const StringC& unit) {
    // Full is written first and its text is searched: 1e-9 with 6 digits shows only zeros and is
    // written again as Scientific. Zero itself stays in the Full form.
    formatFull(out, x, f, unit);
    if (out.find_first_of("123456789") == std::string::npos && std::fabs(x) > kSmallestNormal)
        formatScientific(out, x, f, unit);
}

using RealFormFn = void (*)(std::string&, double, const NumberFormatT&, const StringC&);

// Forms by effective type; types without a real form are "Not Supported".
constexpr RealFormFn kRealForms[] = {
    formatFull, formatFull, formatScientific, formatEngineering,
    nullptr,    nullptr,    nullptr,          formatFullOrScientific,
};

// Picks the index into kRealForms. Binary is returned unchanged and so ends at a null entry, while
// Automatic, Hex and Octal give way to the fallback type. An explicit Scientific returns at once;
// only a Scientific fallback is weighed against the size of the number.
int effectiveRealType(double x, const NumberFormatT& f) {
    int t = f.type;
    if (t != pvsFormatAutomatic && t != pvsFormatHex && t != pvsFormatOctal) return t;
    t = f.fallbackType;
    if (t != pvsFormatScientific) return t;
    const double m = std::fabs(x);
    // The zero test must come first: log10 of 0 is minus infinity, which would select Scientific.
    // With 6 digits, 123456 has a logarithm of about 5.09, rounded up to 6, and stays Full;
    // 1234567 gives 7 and becomes Scientific.
    if (m <= kSmallestNormal || std::ceil(std::fabs(std::log10(m))) <= f.digits) return pvsFormatFull;
    return pvsFormatScientific;
}

struct PrefixFactor {
    char letter;
    double factor;
};

// Letter case matters here: 'm' is 1e-3 but 'M' is 1e6.
constexpr PrefixFactor kPrefixFactors[] = {
    {'a', 1e-18}, {'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6},
    {'m', 1e-3},  {'k', 1e3},   {'M', 1e6},   {'G', 1e9},  {'T', 1e12},
};

} // namespace

const char* numberFormatName(const NumberFormatT& format) {
    const int t = format.type;
    return kTypeNames[t >= 1 && t < kTypeCount ? t : 0];
}

bool numberFormatFromName(NumberFormatT& format, const StringC& name) {
    for (int t = 0; t < kTypeCount; ++t) {
        if (name.str() == kTypeNames[t]) {
            format.type = t;
            return true;
        }
    }
    return false;
}

void formatRealValue(StringC& out, double x, const NumberFormatT& format, const StringC& unit) {
    std::string& s = out.str();
    if (std::isnan(x)) {
        s.assign("<NaN>");
        return;
    }
    if (std::isinf(x)) {
        s.assign(x > 0 ? "<infinity>" : "<-infinity>");
        return;
    }
    const int t = effectiveRealType(x, format);
    // Type and fallback are plain integers that may hold any value, so the index is checked before
    // the table is read.
    const RealFormFn form = t >= 0 && t < static_cast<int>(std::size(kRealForms)) ? kRealForms[t] : nullptr;
    if (form)
        form(s, x, format, unit);
    else
        s.assign(kNotSupported);
}

StringC formatRealValue(double x, const NumberFormatT& format, const StringC& unit) {
    StringC out;
    formatRealValue(out, x, format, unit);
    return out;
}

StringC formatIntegerValue(int32_t value, const NumberFormatT& format) {
    // Only Automatic uses the fallback here, unlike the real forms. Types without an integer form
    // of their own, such as Full or Scientific, end in the default case as decimal text.
    const int t = format.type == pvsFormatAutomatic ? format.fallbackType : format.type;
    // The non-decimal forms show the two's complement bits, so -1 in Hex is "FFFFFFFF" or
    // "ffffffff".
    const auto bits = static_cast<uint32_t>(value);
    char text[40];
    switch (t) {
    case pvsFormatHex:
        std::snprintf(text, sizeof text, format.upperCase ? "%X" : "%x", bits);
        break;
    case pvsFormatOctal:
        std::snprintf(text, sizeof text, "%o", bits);
        break;
    case pvsFormatBinary:
        // Writes the highest bit first and keeps leading zeros, so the text has 32 characters
        // whatever the value: 5 gives 29 zeros and then "101".
        for (int i = 0; i < 32; ++i)
            text[i] = (bits >> (31 - i)) & 1 ? '1' : '0';
        text[32] = '\0';
        break;
    default:
        std::snprintf(text, sizeof text, "%d", value);
        break;
    }
    return StringC(text);
}

StringC formatBooleanText(bool value, const NumberFormatT& format) {
    if (format.upperCase) return value ? "TRUE" : "FALSE";
    return value ? "true" : "false";
}

double parseEngineeringNumber(const StringC& text, const NumberFormatT& format) {
    const std::string& s = text.str();
    double factor = 1;
    size_t length = s.size();
    if (format.type == pvsFormatEngineering && !s.empty()) {
        // Only the very last character is compared, so a blank after the letter hides it. "10k"
        // leaves "10" with a factor of 1e3 and gives 10000; "k" alone leaves an empty text and
        // gives 0.
        for (const PrefixFactor& p : kPrefixFactors) {
            if (s.back() == p.letter) {
                factor = p.factor;
                --length;
                break;
            }
        }
    }
    double v;
    {
        // The number ends at the prefix letter, as if that were a blank.
        thread_local std::string number;
        number.assign(s, 0, length);
        // Must be in place before atof runs, which otherwise takes the decimal point from the
        // current locale. It ends with this block.
        NumericLocaleScope cLocale;
        v = std::atof(number.c_str()) * factor;
    }
    // Values between 1e300 and 1.1e300 pass unchanged. A NaN fails both tests and is returned as
    // it is.
    if (v > 1.1e300) return 1e300;
    if (v < -1.1e300) return -1e300;
    return v;
}
