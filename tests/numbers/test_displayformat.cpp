// The display formats of decimal reals: the text of each format at the digit
// counts' ends, ties (values exactly halfway, as 0.125 is) rounded away from
// zero and other values to the nearest text, carries, and the values that
// leave the fixed field. Expected texts are as a person writes them (and as
// Python's format gives them away from exact ties).
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "numbers/realformat.h"

namespace {

constexpr int FIX = FIXED;
constexpr int SCI = SCIENTIFIC;
constexpr int ENG = ENGINEERING;

std::string shown(int format, int digits, double x, int base = DECIMAL)
{
    setBaseMode(base);
    setFormatMode(format, digits);
    Real *r = setRealDouble(newReal(), x);
    char *text = printReal(r);
    std::string copy = text;
    free(text);
    freeReal(r);
    setFormatMode(STANDARD, 0);
    setBaseMode(DECIMAL);
    return copy;
}

struct FormatCase {
    const char *name;
    int format;
    int digits;
    double x;
    const char *text;
};

TEST(DisplayFormat, EachFormatAtItsDigits)
{
    static const FormatCase rows[] = {
        {"fix 2 of 1/3", FIX, 2, 1.0 / 3, "0.33"},
        {"fix 2 of 1", FIX, 2, 1, "1.00"},
        {"fix 0", FIX, 0, 1234.4, "1234"},
        {"fix 15", FIX, 15, 1.0 / 3, "0.333333333333333"},
        {"fix of a negative", FIX, 3, -2.5, "-2.500"},
        {"fix of 0", FIX, 2, 0, "0.00"},
        {"fix just below 10^15", FIX, 1, 999999999999999.0, "999999999999999.0"},
        {"sci 0", SCI, 0, 12345, "1e+04"},
        {"sci 3", SCI, 3, 12345, "1.235e+04"},
        {"sci 15", SCI, 15, 1.0 / 3, "3.333333333333333e-01"},
        {"sci of a small negative", SCI, 2, -0.000123, "-1.23e-04"},
        {"sci of 0", SCI, 2, 0, "0.00e+00"},
        {"sci of the largest double", SCI, 3, 1.7976931348623157e308, "1.798e+308"},
        {"sci of the smallest double", SCI, 1, 4.9406564584124654e-324, "4.9e-324"},
        {"eng keeps 3 digits left of the point", ENG, 2, 12345, "12.3e+03"},
        {"eng of a thousandth", ENG, 3, 0.000123456, "123.5e-06"},
        {"eng 0 fills with zeros", ENG, 0, 12345, "10e+03"},
        {"eng with the point after the first digit", ENG, 2, 1234567, "1.23e+06"},
        {"eng of a negative", ENG, 1, -45000, "-45e+03"},
        {"eng 15", ENG, 15, 123456.7, "123.4567000000000e+03"},
    };
    for (const FormatCase &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shown(row.format, row.digits, row.x), row.text);
    }
}

TEST(DisplayFormat, TiesRoundAwayFromZeroAndOthersToTheNearest)
{
    static const FormatCase rows[] = {
        {"0.125 is a tie", FIX, 2, 0.125, "0.13"},
        {"-0.125 is a tie", FIX, 2, -0.125, "-0.13"},
        {"2.5 in fix 0", FIX, 0, 2.5, "3"},
        {"0.5 in fix 0", FIX, 0, 0.5, "1"},
        {"9.5 carries into a new digit", FIX, 0, 9.5, "10"},
        {"99.875 carries through the point", FIX, 2, 99.875, "99.88"},
        {"999.5 carries three digits", FIX, 0, 999.5, "1000"},
        // 1.005 and 9.995 are a little below their decimals, so no tie
        {"1.005 is below the tie", FIX, 2, 1.005, "1.00"},
        {"9.995 is below the tie", FIX, 2, 9.995, "9.99"},
        {"0.135 is above the tie", FIX, 2, 0.135, "0.14"},
        {"sci tie", SCI, 1, 0.125, "1.3e-01"},
        {"sci tie left of the point", SCI, 1, 125, "1.3e+02"},
        {"sci tie that carries into the exponent", SCI, 1, 99.5, "1.0e+02"},
        {"sci 0 tie", SCI, 0, 2.5, "3e+00"},
        {"sci 0 tie that carries", SCI, 0, 9.5, "1e+01"},
        {"sci rounding into the next exponent", SCI, 2, 9.999, "1.00e+01"},
        {"eng tie", ENG, 1, 2.25, "2.3e+00"},
        {"eng carry to the next group", ENG, 2, 999.5, "1.00e+03"},
    };
    for (const FormatCase &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shown(row.format, row.digits, row.x), row.text);
    }
}

// Fixed shows a value in scientific form where its digits would mislead (from
// 10^15 on, where the digits beyond the 15th mean nothing) or vanish (a value
// that would show as 0).
TEST(DisplayFormat, FixedLeavesItsFieldToScientific)
{
    static const FormatCase rows[] = {
        {"10^15", FIX, 2, 1e15, "1.00e+15"},
        {"the largest double", FIX, 2, 1.7976931348623157e308, "1.80e+308"},
        {"a thousandth in fix 2", FIX, 2, 0.001, "1.00e-03"},
        {"a negative thousandth", FIX, 2, -0.001, "-1.00e-03"},
        {"the half that rounds up stays fixed", FIX, 2, 0.005, "0.01"},
        {"a tiny value in fix 0", FIX, 0, 0.4, "4e-01"},
        {"the smallest double", FIX, 15, 4.9406564584124654e-324, "4.940656458412465e-324"},
    };
    for (const FormatCase &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shown(row.format, row.digits, row.x), row.text);
    }
}

// A fixed text wider than an LCD row less four would lose its end.
TEST(DisplayFormat, FixedTooWideForTheRowTurnsScientific)
{
    resizeLCDGrid(8, 20);
    EXPECT_EQ(shown(FIX, 3, 123456789012.25, DECIMAL), "123456789012.250");  // 16 of 16
    EXPECT_EQ(shown(FIX, 4, 123456789012.25, DECIMAL), "1.2346e+11");        // 17 of 16
    EXPECT_EQ(shown(FIX, 15, -0.5, DECIMAL), "-5.000000000000000e-01");
    resizeLCDGrid(0, 0);
    EXPECT_EQ(shown(FIX, 3, 123456789012.25, DECIMAL), "123456789012.250");  // no grid, no row
}

TEST(DisplayFormat, OnlyDecimalFiniteRealsChange)
{
    EXPECT_EQ(shown(FIX, 2, 255, HEXADECIMAL), "0xff");
    EXPECT_EQ(shown(SCI, 2, 5, BINARY), "101");
    EXPECT_EQ(shown(FIX, 2, 10, OCTAL), "012");
    EXPECT_EQ(shown(FIX, 2, NAN), "NaN");
    EXPECT_EQ(shown(SCI, 2, HUGE_VAL), "Infinity");
    EXPECT_EQ(shown(STANDARD, 0, 1.0 / 3), "0.333333333333333");
}

} // namespace
