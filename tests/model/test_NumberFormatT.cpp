/*
 * Pins down, character by character, how numbers become text and text becomes numbers. A
 * NumberFormatT record carries type, digits, letter case and a fallback type; formatRealValue,
 * formatIntegerValue, formatBooleanText and pvs_format_bit_field choose their form from it.
 * formatEngineeringNumber and formatPictureNumber write into the caller's buffer instead and, when
 * they refuse, return false and leave it untouched. Tables of input and exact text make a change
 * of rounding, padding or sign show up as a failing row. The last test repeats some conversions
 * under a locale with a decimal comma.
 */
#include "model/NumberFormatT.h"
#include "model/formatBitField.h"
#include "model/formatEngineeringNumber.h"
#include "model/formatPictureNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Init leaves the fallback at Full; the last argument replaces it so that a row can choose what
// Automatic turns into.
NumberFormatT Fmt(int32_t type, int32_t digits = 6, int32_t upper = 1, int32_t fallback = pvsFormatFull) {
    NumberFormatT f = NumberFormatT::Init(type, digits, upper);
    f.fallbackType = fallback;
    return f;
}

std::string Real(double x, const NumberFormatT& f, const char* unit = "") {
    return formatRealValue(x, f, StringC(unit)).str();
}

// Equal to 0.0 in comparisons but with the sign bit set, so a formatter that tested x < 0 would
// lose the minus expected below.
const double kNegZero = -0.0;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(NumberFormatT, DefaultAndInit) {
    NumberFormatT d = NumberFormatT::InitDefault();
    EXPECT_EQ(d.type, pvsFormatAutomatic);
    EXPECT_EQ(d.digits, 6);
    EXPECT_EQ(d.upperCase, 1);
    EXPECT_EQ(d.fallbackType, pvsFormatFull);
    EXPECT_EQ(d.complexForm, 1);

    NumberFormatT f = NumberFormatT::Init(pvsFormatEngineering, 3, 0);
    EXPECT_EQ(f.type, pvsFormatEngineering);
    EXPECT_EQ(f.digits, 3);
    EXPECT_EQ(f.upperCase, 0);
    EXPECT_EQ(f.fallbackType, pvsFormatFull);
    EXPECT_EQ(f.complexForm, 1);
}

TEST(NumberFormatT, NamesOfTheTypeTable) {
    const char* names[] = {
        "pvsFormatAutomatic", "pvsFormatFull",  "pvsFormatScientific", "pvsFormatEngineering",
        "pvsFormatHex",       "pvsFormatOctal", "pvsFormatBinary",     "pvsFormatFullOrScientific"};
    for (int t = 0; t < 8; ++t) {
        EXPECT_STREQ(numberFormatName(Fmt(t)), names[t]);
        // Starts from another type than the one looked up, 7 for type 0 and 0 for the rest, so a
        // lookup that stores nothing fails the check.
        NumberFormatT f = Fmt(t == 0 ? 7 : 0);
        EXPECT_TRUE(numberFormatFromName(f, names[t]));
        EXPECT_EQ(f.type, t) << names[t];
    }
    for (int t : {-1, 8, 1000})
        EXPECT_STREQ(numberFormatName(Fmt(t)), "pvsFormatAutomatic") << t;
}

TEST(NumberFormatT, UnknownNameLeavesTheRecordUnchanged) {
    // The name must match as a whole: other letter case, a missing prefix, a trailing blank and a
    // cut-off name are refused.
    for (const char* name : {"pvsformatfull", "Full", "", "pvsFormatFull ", "pvsFormat"}) {
        NumberFormatT f = Fmt(pvsFormatEngineering, 4, 0, pvsFormatScientific);
        EXPECT_FALSE(numberFormatFromName(f, name)) << name;
        EXPECT_EQ(f.type, pvsFormatEngineering) << name;
        EXPECT_EQ(f.digits, 4);
        EXPECT_EQ(f.upperCase, 0);
        EXPECT_EQ(f.fallbackType, pvsFormatScientific);
    }
}

// The four real forms of the default record side by side.
TEST(FormatRealValue, FormsOfTheDefaultRecord) {
    struct Row {
        double x;
        const char* full;
        const char* scientific;
        const char* engineering;
        const char* fullOrScientific;
    } rows[] = {
        {1234.5, "1234.500000", "1.234500E3", "1.234500k", "1234.500000"},
        {0.5, "0.500000", "5.000000E-1", "500.0000m", "0.500000"},
        {-2.5, "-2.500000", "-2.500000E0", "-2.500000 ", "-2.500000"},
        {1e-7, "0.000000", "1.000000E-7", "100.0000n", "1.000000E-7"},
        {-1e-7, "-0.000000", "-1.000000E-7", "-100.0000n", "-1.000000E-7"},
        {0, "0.000000", "0.000000E0", "0.0000000", "0.000000"},
        {kNegZero, "-0.000000", "-0.000000E0", "-0.0000000", "-0.000000"},
        {3.14159265, "3.141593", "3.141593E0", "3.141593 ", "3.141593"},
        {9.9999999, "10.000000", "10.000000E0", "10.00000 ", "10.000000"},
        {0.000123456, "0.000123", "1.234560E-4", "123.4560u", "0.000123"},
        {1234567, "1234567.000000", "1.234567E6", "1.234567M", "1234567.000000"},
        {1e20, "100000000000000000000.000000", "1.000000E20", "100.0000E18", "100000000000000000000.000000"},
    };
    // With 6 digits, Engineering shows seven significant digits of a nonzero value: 1.234500k but
    // 123.4560u. Full or Scientific leaves the Full form when that would show only zeros for a
    // small value: 1e-7 gives 0.000000, so 1.000000E-7 is used. The exponent is chosen before
    // rounding, which is why 9.9999999 becomes 10.000000E0.
    for (const Row& r : rows) {
        EXPECT_EQ(Real(r.x, Fmt(pvsFormatFull)), r.full) << r.x;
        EXPECT_EQ(Real(r.x, Fmt(pvsFormatScientific)), r.scientific) << r.x;
        EXPECT_EQ(Real(r.x, Fmt(pvsFormatEngineering)), r.engineering) << r.x;
        EXPECT_EQ(Real(r.x, Fmt(pvsFormatFullOrScientific)), r.fullOrScientific) << r.x;
    }
}

// Automatic, Hex and Octal have no real form of their own and use the fallback: Octal with
// fallback Scientific writes 1234567 as 1.234567E6. A fallback of Automatic works like Full, while
// Hex as a fallback, Binary and unknown types give "Not Supported".
TEST(FormatRealValue, OtherRecordsAndValues) {
    struct Row {
        double x;
        // Digit counts that are negative or too large end at the same long text: 120 decimals for
        // Scientific (the 5 and 119 zeros) and 125 for Full.
        NumberFormatT format;
        const char* unit;
        std::string text;
    } rows[] = {
        // Engineering outside the prefix letters, with other digit counts and a unit.
        {2.5e-19, Fmt(pvsFormatEngineering), "", "0.2500000E-18"},
        {1.5e16, Fmt(pvsFormatEngineering), "", "15.00000E15"},
        {1500, Fmt(pvsFormatEngineering, 2), "", "1.50k"},
        {1500, Fmt(pvsFormatEngineering), "V", "1.500000Vk"},
        {0, Fmt(pvsFormatEngineering), "V", "0.0000000V"},
        {1e-18, Fmt(pvsFormatEngineering), "", "1.000000a"},
        {999e12, Fmt(pvsFormatEngineering), "", "999.0000T"},
        {1, Fmt(pvsFormatEngineering), "", "1.000000 "},
        // Scientific digit counts and letter case.
        {1234.5, Fmt(pvsFormatScientific, 0), "", "1E3"},
        {1234.5, Fmt(pvsFormatScientific, 6, 0), "", "1.234500e3"},
        {1.5, Fmt(pvsFormatScientific, -1), "", "1.5" + std::string(119, '0') + "E0"},
        {1.5, Fmt(pvsFormatScientific, 500), "", "1.5" + std::string(119, '0') + "E0"},
        {1.5e300, Fmt(pvsFormatScientific), "", "1.500000E300"},
        // Full digit counts.
        {1234.5, Fmt(pvsFormatFull, 0), "", "1234"},
        {2.5, Fmt(pvsFormatFull, 0), "", "2"},
        {0.125, Fmt(pvsFormatFull, 2), "", "0.12"},
        {1, Fmt(pvsFormatFull, -3), "", "1." + std::string(125, '0')},
        {1, Fmt(pvsFormatFull, 999), "", "1." + std::string(125, '0')},
        // Automatic with fallback Scientific decides by the magnitude.
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "1234.500000"},
        {1234567, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "1.234567E6"},
        {1e6, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "1000000.000000"},
        {1e-6, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "0.000001"},
        {9e-7, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "9.000000E-7"},
        {0, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "0.000000"},
        {1e-310, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatScientific), "", "0.000000"},
        {1234.5, Fmt(pvsFormatHex, 6, 1, pvsFormatScientific), "", "1234.500000"},
        {1234567, Fmt(pvsFormatOctal, 6, 1, pvsFormatScientific), "", "1.234567E6"},
        // Other fallbacks and the types without a real form.
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatEngineering), "", "1.234500k"},
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatEngineering), "V", "1.234500Vk"},
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatAutomatic), "", "1234.500000"},
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, pvsFormatHex), "", "Not Supported"},
        {1234.5, Fmt(pvsFormatAutomatic, 6, 1, -1), "", "Not Supported"},
        {1234.5, Fmt(pvsFormatBinary), "", "Not Supported"},
        {1234.5, Fmt(pvsFormatHex), "", "1234.500000"},
        {1234.5, Fmt(8), "", "Not Supported"},
        {1234.5, Fmt(-2), "", "Not Supported"},
        // Full or Scientific keeps a Full text that shows a significant digit.
        {0.0000012, Fmt(pvsFormatFullOrScientific), "", "0.000001"},
        {1e-310, Fmt(pvsFormatFullOrScientific), "", "0.000000"},
        {2.5e-10, Fmt(pvsFormatFullOrScientific, 3, 0), "V", "2.500e-10"},
        // Normalizing by single factors of ten can leave a mantissa that prints as ten.
        {1e-300, Fmt(pvsFormatScientific, 3, 0), "", "10.000e-301"},
        // Values that are not finite numbers, whatever the type.
        {kNaN, Fmt(pvsFormatEngineering), "", "<NaN>"},
        {kInf, Fmt(pvsFormatFull), "", "<infinity>"},
        {-kInf, Fmt(pvsFormatBinary), "", "<-infinity>"},
    };
    // With fallback Scientific, Automatic keeps the Full form from 1e-6 to 1e6, both included;
    // 9e-7 and 1234567 switch. 1e-310 is treated like zero and stays 0.000000. NaN and the
    // infinities have their own texts whatever the type, so even Binary writes <-infinity>.
    for (const Row& r : rows)
        EXPECT_EQ(Real(r.x, r.format, r.unit), r.text)
            << r.x << " type " << r.format.type << " digits " << r.format.digits << " fallback "
            << r.format.fallbackType;
}

// An Engineering text that the 512-character buffer cannot hold is refused as a whole, never cut or overrun.
TEST(FormatRealValue, EngineeringTextTooLongForTheBuffer) {
    const std::string fits = Real(1234.5, Fmt(pvsFormatEngineering, 500));
    EXPECT_EQ(fits.size(), 503u);
    EXPECT_EQ(fits.substr(0, 54), "1.2344999999999999307220832633902318775653839111328125");
    EXPECT_EQ(fits.substr(54), std::string(448, '0') + "k");

    const std::string longUnit(600, 'V');
    struct Row {
        NumberFormatT format;
        std::string unit;
    } rows[] = {
        {Fmt(pvsFormatEngineering, 509), ""}, // 512 characters with the terminator
        {Fmt(pvsFormatEngineering, 511), ""},
        {Fmt(pvsFormatEngineering, 600), ""},
        {Fmt(pvsFormatEngineering, std::numeric_limits<int32_t>::max()), ""},
        {Fmt(pvsFormatEngineering, std::numeric_limits<int32_t>::min()), ""},
        {Fmt(pvsFormatEngineering), longUnit},
        {Fmt(pvsFormatAutomatic, 6, 1, pvsFormatEngineering), longUnit},
    };
    // 500 digits gave 503 characters: one digit, the point, 500 decimals and the k. So 509 digits
    // give 512 and leave no room for the terminator. Zero is tried too and must be refused in the
    // same way.
    for (const Row& r : rows) {
        EXPECT_EQ(formatRealValue(1234.5, r.format, r.unit).str(), "Not Supported") << r.format.digits;
        EXPECT_EQ(formatRealValue(0.0, r.format, r.unit).str(), "Not Supported") << r.format.digits;
    }
}

TEST(FormatEngineeringNumber, RefusesWhatDoesNotFitAndWritesNothing) {
    char buffer[16];
    struct Row {
        int width;
        // Counts all significant digits, unlike the record's digits: 7 here writes 1.234500, the
        // form a record with 6 gives.
        int precision;
        double x;
        size_t size;
    } refused[] = {
        {7, 7, 1.0, 6},       // buffer below the width
        {3, 7, 1234.5, 9},    // "1.234500k" needs 10
        {-40, 3, 1.0, 16},    // left-justified field wider than the buffer
        {1, 100000, 1.0, 16}, // digits alone longer than the buffer
        {7, 7, kNaN, 16},     // not a number
        {7, 7, kInf, 16},     // would never finish choosing its exponent
        {7, 7, -kInf, 16},
    };
    for (const Row& r : refused) {
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_FALSE(formatEngineeringNumber(r.width, r.precision, r.x, buffer, r.size, "")) << r.width;
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << r.width;
    }
    EXPECT_FALSE(formatEngineeringNumber(7, 7, 1.0, nullptr, 16, ""));

    std::memset(buffer, '#', sizeof buffer);
    // Nine characters and the terminator exactly fill the 10 bytes allowed; the filler at index 10
    // must survive. A null unit counts as no unit.
    ASSERT_TRUE(formatEngineeringNumber(3, 7, 1234.5, buffer, 10, nullptr));
    EXPECT_STREQ(buffer, "1.234500k");
    EXPECT_EQ(buffer[10], '#');
    ASSERT_TRUE(formatEngineeringNumber(-8, 3, 2.0, buffer, sizeof buffer, ""));
    EXPECT_STREQ(buffer, "2.00      "); // nine-character field, then the blank prefix
}

// The smallest doubles have no representable power of ten of their own.
TEST(FormatEngineeringNumber, SmallestDoubles) {
    EXPECT_EQ(Real(4.9406564584124654e-324, Fmt(pvsFormatEngineering)), "4.940656E-324");
    EXPECT_EQ(Real(-1e-310, Fmt(pvsFormatEngineering)), "-0.1000000E-309");
    // Exponents stay multiples of three even where the mantissa drops below one:
    // 2.2250738585072014e-308 becomes 0.02225074E-306.
    EXPECT_EQ(Real(2.2250738585072014e-308, Fmt(pvsFormatEngineering)), "0.02225074E-306");
    EXPECT_EQ(Real(1.7976931348623157e308, Fmt(pvsFormatEngineering)), "179.7693E306");
}

TEST(FormatIntegerValue, Types) {
    struct Row {
        int32_t v;
        NumberFormatT format;
        const char* text;
    } rows[] = {
        {255, Fmt(pvsFormatHex), "FF"},
        {255, Fmt(pvsFormatHex, 6, 0), "ff"},
        {-1, Fmt(pvsFormatHex), "FFFFFFFF"},
        {8, Fmt(pvsFormatOctal), "10"},
        {-1, Fmt(pvsFormatOctal), "37777777777"},
        {5, Fmt(pvsFormatBinary), "00000000000000000000000000000101"},
        {-1, Fmt(pvsFormatBinary), "11111111111111111111111111111111"},
        {-1, Fmt(pvsFormatAutomatic), "-1"},
        {255, Fmt(pvsFormatAutomatic, 6, 0, pvsFormatHex), "ff"},
        {std::numeric_limits<int32_t>::min(), Fmt(pvsFormatFull), "-2147483648"},
        {42, Fmt(pvsFormatEngineering), "42"},
        {42, Fmt(-3), "42"},
    };
    // Hex, Octal and Binary show the 32-bit pattern, so -1 gives eight F, 37777777777 or 32 ones,
    // and Binary keeps its leading zeros. Automatic takes the fallback here too, and a type
    // without an integer form, such as Engineering or -3, ends as plain decimal.
    for (const Row& r : rows)
        EXPECT_EQ(formatIntegerValue(r.v, r.format).str(), r.text) << r.v;
}

TEST(FormatBooleanText, FollowsTheUpperCaseFlag) {
    EXPECT_EQ(formatBooleanText(true, Fmt(pvsFormatFull)).str(), "TRUE");
    EXPECT_EQ(formatBooleanText(false, Fmt(pvsFormatFull)).str(), "FALSE");
    EXPECT_EQ(formatBooleanText(true, Fmt(pvsFormatFull, 6, 0)).str(), "true");
    EXPECT_EQ(formatBooleanText(false, Fmt(pvsFormatFull, 6, 0)).str(), "false");
}

TEST(BitField, TenBitsInEveryForm) {
    // Only the first ten bits count: all of 0xD5 and the top two of 0xC0. They make 855 as an
    // unsigned number and 855 - 1024 = -169 as a signed one.
    const uint8_t bits[] = {0xD5, 0xC0}; // 1101010111
    struct Row {
        NumberFormatT format;
        bool fixedPoint;
        // With fixedPoint, the bits after these are the fraction: 4 of 10 leave 6, so 855 / 64 =
        // 13.359375 and -169 / 64 = -2.640625.
        int32_t integerBits;
        bool isUnsigned;
        const char* text;
    } rows[] = {
        {Fmt(pvsFormatHex), false, 0, false, "357"},
        {Fmt(pvsFormatAutomatic, 6, 1, pvsFormatAutomatic), false, 0, false, "357"},
        {Fmt(pvsFormatOctal), false, 0, false, "1527"},
        {Fmt(pvsFormatBinary), false, 0, false, "1101010111"},
        {Fmt(pvsFormatAutomatic), false, 0, false, "-169.000000"},
        {Fmt(pvsFormatAutomatic), false, 0, true, "855.000000"},
        {Fmt(pvsFormatAutomatic), true, 4, false, "-2.640625"},
        {Fmt(pvsFormatAutomatic), true, 4, true, "13.359375"},
        {Fmt(pvsFormatAutomatic, 6, 1, pvsFormatHex), true, 4, false, "-2.640625"},
        {Fmt(pvsFormatAutomatic, 6, 1, pvsFormatHex), false, 4, false, "357"},
        {Fmt(pvsFormatScientific, 2), false, 0, false, "-1.69E2"},
        {Fmt(pvsFormatEngineering), true, 4, false, "-2.640625 "},
    };
    // Hex and Octal digits are grouped from the last bit: 11 0101 0111 is 357 and 1 101 010 111 is
    // 1527. An Automatic record with fallback Hex writes 357 for a plain field but the number for
    // a fixed-point one.
    for (const Row& r : rows)
        EXPECT_EQ(pvs_format_bit_field(bits, 10, r.format, r.fixedPoint, r.integerBits, r.isUnsigned).str(),
                  r.text)
            << r.text;
}

TEST(BitField, DigitCaseAndGroups) {
    const uint8_t bytes[] = {0xAB, 0xCD, 0xEF};
    EXPECT_EQ(pvs_format_bit_field(bytes, 24, Fmt(pvsFormatHex), false, 0, false).str(), "ABCDEF");
    EXPECT_EQ(pvs_format_bit_field(bytes, 24, Fmt(pvsFormatHex, 6, 0), false, 0, false).str(), "abcdef");
    // The first five bits of 0xAB are 10101; grouped from the right that is 1 and 0101, so 15.
    EXPECT_EQ(pvs_format_bit_field(bytes, 5, Fmt(pvsFormatHex), false, 0, false).str(), "15");
    EXPECT_EQ(pvs_format_bit_field(bytes, 24, Fmt(pvsFormatOctal), false, 0, false).str(), "52746757");
    EXPECT_EQ(pvs_format_bit_field(bytes, 0, Fmt(pvsFormatHex), false, 0, false).str(), "");
    EXPECT_EQ(pvs_format_bit_field(bytes, 0, Fmt(pvsFormatFull), false, 0, false).str(), "0.000000");
}

// Fields wider than a double's mantissa keep their value: -1 in 64 bits is -1, not 0.
TEST(BitField, WideFields) {
    std::vector<uint8_t> ones(8, 0xFF);
    std::vector<uint8_t> sign(8, 0);
    sign[0] = 0x80;
    std::vector<uint8_t> huge(140, 0); // 1120 bits, 0101 then zeros
    huge[0] = 0x50;
    const NumberFormatT full = Fmt(pvsFormatFull);
    EXPECT_EQ(pvs_format_bit_field(ones.data(), 64, full, false, 0, false).str(), "-1.000000");
    // 2^64 - 1 needs 64 bits of mantissa and a double has 53, so it rounds up to 2^64. Signed, the
    // same bits are exactly -1.
    EXPECT_EQ(pvs_format_bit_field(ones.data(), 64, full, false, 0, true).str(),
              "18446744073709551616.000000");
    EXPECT_EQ(pvs_format_bit_field(sign.data(), 64, full, false, 0, false).str(),
              "-9223372036854775808.000000");
    EXPECT_EQ(pvs_format_bit_field(ones.data(), 64, full, true, 1, false).str(), "-0.000000");
    EXPECT_EQ(pvs_format_bit_field(huge.data(), 1120, full, true, 4, false).str(), "5.000000");
    // As an integer this field is 5 times 2^1116, beyond the largest double, which lies just under
    // 2^1024. With four integer bits, as above, it is exactly 5.
    EXPECT_EQ(pvs_format_bit_field(huge.data(), 1120, full, false, 0, false).str(), "<infinity>");
}

TEST(BitField, BadArgumentsGiveAnEmptyText) {
    EXPECT_EQ(pvs_format_bit_field(nullptr, 8, Fmt(pvsFormatFull), false, 0, false).str(), "");
    const uint8_t b = 0xFF;
    EXPECT_EQ(pvs_format_bit_field(&b, -1, Fmt(pvsFormatHex), false, 0, false).str(), "");
}

TEST(ReadBitField, FirstBitMostSignificant) {
    const uint8_t bytes[] = {0xD5, 0xC0, 0x12, 0x34, 0x56};
    struct Row {
        int64_t offset;
        int count;
        uint32_t value;
    } rows[] = {
        {0, 8, 0xD5}, {0, 2, 3},           {2, 4, 5},  {6, 4, 7},  {7, 1, 1},
        {3, 0, 0},    {8, 32, 0xC0123456}, {-1, 4, 0}, {0, 33, 0}, {0, -1, 0},
    };
    // Offset 0 is the top bit of the first byte, and a field may cross bytes: offset 6, count 4
    // takes 01 from 0xD5 and 11 from 0xC0, 0111 = 7. At most 32 bits are read; a negative offset,
    // a negative count or a count of 33 gives 0, which looks the same as a field of zeros.
    for (const Row& r : rows)
        EXPECT_EQ(readBitField(bytes, r.offset, r.count), r.value) << r.offset << " " << r.count;
    EXPECT_EQ(readBitField(nullptr, 0, 4), 0u);
}

// A prefix letter counts under Engineering, where 1.5k is 1500, but not under Full, where it is
// 1.5. Its case matters: 5M is 5e6, 5m is 0.005, and K is no prefix. An exponent and a letter both
// apply, so 1e3k is 1e6. Text without a leading number gives 0, and trailing words are ignored.
TEST(ParseEngineeringNumber, PrefixLettersAndLimits) {
    const NumberFormatT eng = Fmt(pvsFormatEngineering);
    const NumberFormatT full = Fmt(pvsFormatFull);
    struct Row {
        const char* text;
        NumberFormatT format;
        double value;
    } rows[] = {
        {"1.5k", eng, 1500},
        {"5M", eng, 5e6},
        {"5m", eng, 0.005},
        {"1K", eng, 1},
        {"3 ", eng, 3},
        {"1.5k", full, 1.5},
        {"2e400", full, 1e300},
        {"2e400", eng, 1e300},
        {"-2e400", full, -1e300},
        {"1.2e300", full, 1e300},
        {"1.0e300", full, 1e300},
        {"1.05e300", full, 1.05e300},
        {"-1.05e300", full, -1.05e300},
        {"", eng, 0},
        {"abc", eng, 0},
        {"k", eng, 0},
        {"2a", eng, 2e-18},
        {"2f", eng, 2e-15},
        {"2p", eng, 2e-12},
        {"2n", eng, 2e-9},
        {"2u", eng, 2e-6},
        {"2G", eng, 2e9},
        {"2T", eng, 2e12},
        {"  -4.5e3k", eng, -4.5e6},
        {"7.25 volts", full, 7.25},
        {"1e3k", eng, 1e6},
        {"2e299k", eng, 1e300},
    };
    // Results that are too large come back as 1e300 with the sign kept: 2e400 does, and so does
    // 2e299k, which is 2e302 once the letter is applied. EXPECT_DOUBLE_EQ allows four units in the
    // last place, which leaves room for rounding in the scaling.
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(parseEngineeringNumber(r.text, r.format), r.value) << r.text;
}

// In a picture, 0 always shows a digit and # only a needed one: 7 in 000 is 007, and 0 in #,### is
// nothing. Each % multiplies by 100, so 0.0125 in 0.0%% is 125.0%%. E+ always signs the exponent,
// e- only a negative one. A backslash makes the next character plain text, so an escaped semicolon
// is printed and does not end the section.
TEST(FormatPictureNumber, Pictures) {
    struct Row {
        const char* picture;
        double x;
        const char* text;
    } rows[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.0#;(0.0#)", -3.5, "(3.5)"},
        {"0.0#;(0.0#)", 3.5, "3.5"},
        {"0%", 0.25, "25%"},
        {"0.0%%", 0.0125, "125.0%%"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.0012345, "1.23E-03"},
        {"0.00e-00", 12345, "1.23e04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.0##", 1.305, "1.305"},
        {"0.###", 1, "1."},
        {"000", 7, "007"},
        {"\\$#,##0", -1234, "-$1,234"},
        {"#,##0", 0, "0"},
        {"#,###", 0, ""},
        {"0,000", 7, "0,007"},
        {"#,##0", 1234567890, "1,234,567,890"},
        {"0", 1234567, "1234567"},
        {"0.0.0", 2.25, "2.2.5"},
        {"0\\;0;neg", 5, "0;5"},
        {"0\\;0;neg", -5, "neg"},
        {"x0y", -4, "-x4y"},
        {"", 5, ""},
        {"0.000000E-###", 1234.5, "1.234500E3"},
        {"0.000000E-###", 9.9999999, "10.000000E0"},
        {"0.000000E-###", 1e-7, "1.000000E-7"},
        {"0.000000E-###", 4.9406564584124654e-324, "4.940656E-324"},
        // A picture without integer digit places still shows the integer digits and the sign.
        {".00", 12.5, "12.50"},
        {".00", -0.5, "-.50"},
        // Negative zero shows its sign in front, as other negative numbers do.
        {"000", kNegZero, "-000"},
        {"0.0;(0.0)", kNegZero, "-0.0"},
    };
    char buffer[64];
    // A second section after a semicolon serves negative numbers and replaces the minus: -3.5 is
    // (3.5). Without one the minus goes in front of everything, as in -$1,234 or -x4y. Negative
    // zero uses the first section, so it is -0.0 and not (0.0).
    for (const Row& r : rows) {
        ASSERT_TRUE(formatPictureNumber(r.picture, r.x, buffer, sizeof buffer)) << r.picture;
        EXPECT_STREQ(buffer, r.text) << r.picture << " " << r.x;
    }
}

TEST(FormatPictureNumber, RefusalsWriteNothing) {
    char buffer[8];
    struct Row {
        const char* picture;
        double x;
        size_t size;
    } refused[] = {
        {"000", 7, 3},                          // "007" needs 4
        {"0.0", kNaN, 8},  {"0.0E+0", kInf, 8}, // would never finish normalizing
        {"0.0", -kInf, 8}, {"0%", 1e308, 8},    // infinite after scaling
        {"0", 1, 0},
    };
    for (const Row& r : refused) {
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_FALSE(formatPictureNumber(r.picture, r.x, buffer, r.size)) << r.picture;
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << r.picture;
    }
    EXPECT_FALSE(formatPictureNumber("0", 1, nullptr, 8));

    std::memset(buffer, '#', sizeof buffer);
    // A null picture counts as success but writes nothing, not even a terminator, so a caller must
    // not read the buffer as a fresh text. The empty picture, in contrast, writes an empty text.
    EXPECT_TRUE(formatPictureNumber(nullptr, 1, buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_TRUE(formatPictureNumber("000", 7, buffer, 4));
    EXPECT_STREQ(buffer, "007");
    EXPECT_EQ(buffer[4], '#');
}

// A picture longer than the work buffers' first size still formats whole.
TEST(FormatPictureNumber, LongPictures) {
    const std::string picture = "0." + std::string(2000, '0');
    std::vector<char> buffer(4096);
    ASSERT_TRUE(formatPictureNumber(picture.c_str(), 0.5, buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), "0.5" + std::string(1999, '0'));
}

// A picture of plain digit places writes what printf's "%.*f" writes: the exact value rounded half to
// even (ties exact in binary, carries into a new digit, the largest and the smallest doubles), at every
// number of decimals a readout asks for.
TEST(FormatPictureNumber, DigitsAsPrintfWritesThem) {
    std::vector<double> values = {0.125, 0.375, 2.5, 3.5, 0.0625, 1e22, 9.9995, 0.05, 0.15, 0.25, 1.0 / 3,
                                  0.1 + 0.2, 999.9999999, 123456789.125, 1e300, 1.7976931348623157e308,
                                  4.9406564584124654e-324, 2.2250738585072014e-308, 0, kNegZero};
    // A fixed nonzero start gives the same values on every run; from 0 the shifts below would stay
    // at 0 for ever.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 400; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double v;
        // Reads the 64 bits as a double, which gives numbers of very different size but can also
        // give NaN or infinity; those are left out, because formatPictureNumber refuses them.
        std::memcpy(&v, &state, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
        // Multiples of 1/1024 from -900 to just above 1053, exact in binary, so halfway cases
        // really occur: a value ending in .125 is a true tie at two decimals.
        values.push_back(double(state % 2000000) / 1024 - 900);
    }
    std::vector<char> buffer(2048), expected(2048);
    for (const int decimals : {0, 1, 2, 3, 6, 12, 17, 30}) {
        const std::string picture = decimals ? "0." + std::string(size_t(decimals), '0') : "0";
        for (const double v : values) {
            if (std::fabs(v) > 1e200 && decimals > 6) continue;
            std::snprintf(expected.data(), expected.size(), "%.*f", decimals, v);
            ASSERT_TRUE(formatPictureNumber(picture.c_str(), v, buffer.data(), buffer.size())) << v;
            EXPECT_STREQ(buffer.data(), expected.data()) << picture << " " << v;
        }
    }
}

// Texts keep "." as the decimal point whatever numeric locale the application runs in.
TEST(NumberFormatT, IndependentOfTheNumericLocale) {
    locale_t comma = static_cast<locale_t>(nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
        if (comma) break;
    }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Switches this thread only. The results are gathered before the old locale is put back, so
    // the checks and their messages run under the usual one.
    const locale_t previous = uselocale(comma);
    const std::string full = Real(1234.5, Fmt(pvsFormatFull));
    const std::string eng = Real(1234.5, Fmt(pvsFormatEngineering));
    const double parsed = parseEngineeringNumber("1.5k", Fmt(pvsFormatEngineering));
    // Control value: under a decimal comma atof stops at the point and gives 1. If it gave 1.5,
    // the test would prove nothing.
    const double back = std::atof("1.5");
    // Must come before freelocale, since a locale still in use may not be freed.
    uselocale(previous);
    freelocale(comma);
    ASSERT_EQ(back, 1.0) << "the locale in use does not have a decimal comma";
    EXPECT_EQ(full, "1234.500000");
    EXPECT_EQ(eng, "1.234500k");
    EXPECT_DOUBLE_EQ(parsed, 1500);
}
