// The range and step texts of the axis fields: digits and notation chosen against the step, trailing
// zeros dropped, typed texts read back (prefix letters only under Engineering), and every format's
// shown value reading back as the value.
#include "dialogs/plot/AxisText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

NumberFormatT automatic() {
    return NumberFormatT::InitDefault();
}

TEST(AxisText, ValuesShownAgainstTheStep) {
    const struct {
        double value, step;
        NumberFormatT format;
        const char* text;
    } cases[] = {
        {0.5, 0.5, automatic(), "0.5"},
        {0, 0.5, automatic(), "0"},
        {10, 0.5, automatic(), "10"},
        {2.25, 0.25, automatic(), "2.25"},
        {123.456, 1, automatic(), "123.456"},
        {-40, 10, automatic(), "-40"},
        // Whole parts of five digits and more, and fractions of 1e-5 and less, in scientific notation.
        {25000, 5000, automatic(), "2.5e4"},
        {0.000002, 0.000001, automatic(), "2e-6"},
        // Six printed fraction digits, all zeros: none are kept.
        {1.0000000001, 1, automatic(), "1"},
        // Two digits of a Full format, three more for the whole part, then trimmed.
        {1234.5, 100, NumberFormatT::Init(pvsFormatFull, 2, 1), "1234.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(axisValueText(c.value, c.step, c.format).toStdString(), c.text) << c.value << " step " << c.step;
    }
}

TEST(AxisText, TypedTextsAreReadAndWrittenByTheSameRule) {
    const NumberFormatT engineering = NumberFormatT::Init(pvsFormatEngineering, 6, 1);
    const struct {
        const char* typed;
        const char* step;
        NumberFormatT format;
        double value;
    } cases[] = {
        {"0.30000000004", "0.1", automatic(), 0.3},
        {"0.1234567", "0.1", automatic(), 0.123457},
        {"10k", "1", engineering, 10000},
        {"5m", "1", engineering, 0.005},
        // Prefix letters mean nothing under the other formats, and letters alone read as 0.
        {"10k", "1", automatic(), 10},
        {"5m", "1", NumberFormatT::Init(pvsFormatFull, 6, 1), 5},
        {"abc", "1", automatic(), 0},
        {"abc", "1", engineering, 0},
    };
    for (const auto& c : cases) {
        const QString text = normalizeAxisText(c.typed, c.step, c.format);
        EXPECT_DOUBLE_EQ(readAxisText(text, c.format), c.value) << c.typed << " -> " << text.toStdString();
    }
}

// A shown range reads back as the value it shows, in every format an axis may have.
TEST(AxisText, EveryFormatsShownValueReadsBackAsTheValue) {
    const int32_t types[] = {pvsFormatAutomatic, pvsFormatFull,  pvsFormatScientific,      pvsFormatEngineering,
                             pvsFormatHex,       pvsFormatOctal, pvsFormatBinary, pvsFormatFullOrScientific};
    const double values[] = {0.5, -40, 2.25, 25000, 0.000002, 1e6};
    for (int32_t type : types) {
        const NumberFormatT format = NumberFormatT::Init(type, 3, 1);
        for (double v : values) {
            const QString text = axisValueText(v, v, format);
            EXPECT_NEAR(readAxisText(text, format), v, std::fabs(v) * 1e-9)
                << "format " << type << " value " << v << " shown " << text.toStdString();
        }
    }
}

TEST(AxisText, TrimmingWritesTheDigitsLeftIntoTheFormat) {
    NumberFormatT full = NumberFormatT::Init(pvsFormatFull, 6, 0);
    EXPECT_EQ(formatTrimmedReal(0.5, full), "0.5");
    EXPECT_EQ(full.digits, 1);
    NumberFormatT scientific = NumberFormatT::Init(pvsFormatScientific, 6, 0);
    formatTrimmedReal(25000, scientific);
    EXPECT_EQ(scientific.digits, 1);
    // Texts of what is no number pass as they are.
    NumberFormatT nan = NumberFormatT::Init(pvsFormatFull, 6, 0);
    EXPECT_EQ(formatTrimmedReal(std::nan(""), nan), "<NaN>");
}

TEST(AxisText, ANewEntryScalesAutomaticallyInTheDefaultFormat) {
    const AxisEntry entry;
    EXPECT_TRUE(entry.autoscale);
    EXPECT_FALSE(entry.logarithmic);
    EXPECT_TRUE(entry.minText.isEmpty() && entry.maxText.isEmpty() && entry.stepText.isEmpty());
    EXPECT_EQ(entry.format.type, pvsFormatAutomatic);
    EXPECT_EQ(entry.format.digits, 6);
}

TEST(AxisText, OnlyTextsBeginningWithANumberAreNumbers) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"10", true}, {" -4.5e3", true}, {".5", true}, {"10k", true}, {"abc", false}, {"", false},
                 {"-", false}, {"e5", false}};
    for (const auto& c : cases) EXPECT_EQ(axisTextIsNumber(c.text), c.number) << c.text;
}

} // namespace
