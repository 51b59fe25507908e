// The text form of a Real in each base mode.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/modes.h"
#include "numbers/realformat.h"

namespace {

const int BASES[] = {BINARY, OCTAL, DECIMAL, HEXADECIMAL};

// The mode set here stays in force after the return, and printReal reads it when called, so it
// must be set before the print.
std::string textIn(int base, double d)
{
    setBaseMode(base);
    Real *r = setRealDouble(newReal(), d);
    char *text = printReal(r);
    // The buffer is always of full size; under AddressSanitizer a shorter one
    // fails here.
    text[REAL_TEXT_SIZE - 1] = '\0';
    // The string stops at the text's own terminator, so the byte written above does not show in
    // it. It must be taken before the buffer is freed.
    std::string copy = text;
    free(text);
    freeReal(r);
    return copy;
}

TEST(PrintReal, EachBase)
{
    // Decimal keeps the fraction; the other three cut it toward zero and drop the sign when 0 is
    // left. 1.9999999999999998 shows the difference: decimal rounds at fifteen digits to 2, but
    // the integer part is still 1. Octal zero is 00, the prefix followed by the digit.
    const struct {
        const char *name;
        double d;
        const char *binary, *octal, *decimal, *hexadecimal;
    } rows[] = {
        {"zero", 0, "0", "00", "0", "0x0"},
        {"one", 1, "1", "01", "1", "0x1"},
        {"eight", 8, "1000", "010", "8", "0x8"},
        {"sixteen", 16, "10000", "020", "16", "0x10"},
        {"255", 255, "11111111", "0377", "255", "0xff"},
        {"2.9 drops its fraction", 2.9, "10", "02", "2.9", "0x2"},
        {"0.75 is below 1", 0.75, "0", "00", "0.75", "0x0"},
        {"just below 2", 1.9999999999999998, "1", "01", "2", "0x1"},
        {"1e20", 1e20, "1010110101111000111010111100010110101100011000100000000000000000000",
         "012657072742654304000000", "1e+20", "0x56bc75e2d63100000"},
        {"2^60 is shown exactly", 1152921504606846976.0,
         "1000000000000000000000000000000000000000000000000000000000000",
         "0100000000000000000000", "1.15292150460685e+18", "0x1000000000000000"},
        {"0.1", 0.1, "0", "00", "0.1", "0x0"},
        {"-5 has a sign before its magnitude", -5, "-101", "-05", "-5", "-0x5"},
        {"-255.5", -255.5, "-11111111", "-0377", "-255.5", "-0xff"},
        {"-0.5 is the zero form", -0.5, "0", "00", "-0.5", "0x0"},
        {"-1 is the smallest magnitude with a sign", -1, "-1", "-01", "-1", "-0x1"},
        {"-0 has no sign outside decimal", -0.0, "0", "00", "-0", "0x0"},
        {"smallest subnormal", 4.9406564584124654e-324, "0", "00", "4.94065645841247e-324",
         "0x0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textIn(BINARY, row.d), row.binary);
        EXPECT_EQ(textIn(OCTAL, row.d), row.octal);
        EXPECT_EQ(textIn(DECIMAL, row.d), row.decimal);
        EXPECT_EQ(textIn(HEXADECIMAL, row.d), row.hexadecimal);
    }
}

TEST(PrintReal, DecimalKeepsFifteenDigits)
{
    // The exponent form begins where the decimal exponent reaches 15 or falls below -4:
    // 123456789012345 has exponent 14 and is written plainly, 1e15 is not; 0.0001 stays plain and
    // 0.00001 becomes 1e-05.
    const struct {
        double d;
        const char *text;
    } rows[] = {
        {123456789012345678.0, "1.23456789012346e+17"},
        {1e15, "1e+15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5, "-2.5"},
        {DBL_MAX, "1.79769313486232e+308"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(textIn(DECIMAL, row.d), row.text);
    }
}

// The decimal form is that of "%.15g"; integers below 10^15 are written
// without the C library, so they are checked against it on both sides of
// every boundary of that shortcut.
TEST(PrintReal, DecimalAgreesWithPrintf)
{
    // 1e15 - 0.5 lies below the boundary but has a fraction, and rounding it to fifteen digits
    // gives 1e+15. Negative zero must keep its sign here.
    std::vector<double> values = {0.0, -0.0, 1, -1, 9, 10, 99999, 100000, 999999999999999.0,
                                  -999999999999999.0, 1e15, -1e15, 1e15 - 0.5, 999999999999999.5,
                                  123456789012345.0, 4503599627370495.5, 0.5, -0.5, 1e-320,
                                  1e21, 9007199254740993.0};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(23);
    for (int k = 0; k < 5000; k++) {
        // Scales run from 2^0 to 2^55, which spreads the integers over many lengths and past
        // 10^15, just below 2^50. The quotient on the next line is in [0, 1), so floor leaves an
        // integer below the scale, or 0.
        double magnitude = std::ldexp(1.0, static_cast<int>(random() % 56));
        double d = std::floor(static_cast<double>(random() % (1ull << 53)) / std::ldexp(1.0, 53) * magnitude);
        values.push_back(random() % 2 ? -d : d);
        // The quarter gives a non-integer of about the same size; from 2^51 up a double has no
        // room for it and the sum rounds back to d.
        values.push_back(d + 0.25);
    }
    char expected[64];
    for (double d : values) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << d);
        snprintf(expected, sizeof expected, "%.15g", d);
        ASSERT_EQ(textIn(DECIMAL, d), expected);
    }
}

TEST(PrintReal, NonFiniteInEveryBase)
{
    for (int base : BASES) {
        SCOPED_TRACE(base);
        EXPECT_EQ(textIn(base, std::nan("")), "NaN");
        EXPECT_EQ(textIn(base, HUGE_VAL), "Infinity");
        // The Infinity kind carries no sign, so both infinities share one text.
        EXPECT_EQ(textIn(base, -HUGE_VAL), "Infinity");
    }
}

// The exact binary digits of an integral double, worked out from its mantissa
// and exponent rather than by the calculator's own digit loop.
std::string exactBinary(double d)
{
    int exponent;
    double mantissa = frexp(d, &exponent); // d = mantissa * 2^exponent, mantissa in [0.5, 1)
    // Scaling by 2^53 makes the mantissa a 53-bit integer without rounding.
    uint64_t bits = static_cast<uint64_t>(ldexp(mantissa, 53));
    std::string digits;
    for (int i = 52; i >= 0; i--)
        digits += (bits >> i & 1) ? '1' : '0';
    digits.erase(0, digits.find('1'));
    // d must be at least 2^52, or the count goes negative and wraps to a huge size. For 1e20 the
    // exponent is 67, so 14 zeros follow the 53 mantissa digits.
    digits.append(static_cast<size_t>(exponent - 53), '0');
    return digits;
}

// Regroups binary digits into base 2^groupBits digits.
std::string regroup(const std::string &binary, int groupBits)
{
    // Pads on the left so that the groups line up with the lowest digit. For 1024 digits in
    // threes, 1024 % 3 is 1 and two zeros are added; the outer remainder turns a whole group of
    // padding into none.
    std::string padded(static_cast<size_t>((groupBits - binary.size() % groupBits) % groupBits),
                       '0');
    padded += binary;
    std::string out;
    for (size_t i = 0; i < padded.size(); i += static_cast<size_t>(groupBits))
        out += "0123456789abcdef"[std::stoi(padded.substr(i, static_cast<size_t>(groupBits)),
                                            nullptr, 2)];
    out.erase(0, out.find_first_not_of('0'));
    return out;
}

TEST(PrintReal, LargeValuesShowEveryDigit)
{
    const double values[] = {DBL_MAX, ldexp(1.0, 1023), 1e300, 1e100, 0x1.fffffffffffffp+60,
                             123456789012345678.0, ldexp(1.0, 53) + 2, 1e20};
    for (double d : values) {
        SCOPED_TRACE(d);
        std::string binary = exactBinary(d);
        EXPECT_EQ(textIn(BINARY, d), binary);
        EXPECT_EQ(textIn(OCTAL, d), "0" + regroup(binary, 3));
        EXPECT_EQ(textIn(HEXADECIMAL, d), "0x" + regroup(binary, 4));
        // For DBL_MAX this is the longest text: a sign, 1024 digits and the terminator need 1026
        // bytes.
        EXPECT_EQ(textIn(BINARY, -d), "-" + binary);
    }
    EXPECT_EQ(exactBinary(DBL_MAX).size(), 1024u);
    // Written without exactBinary, so a mistake in that helper cannot hide one in printReal.
    EXPECT_EQ(textIn(BINARY, DBL_MAX), std::string(53, '1') + std::string(971, '0'));
}

// Below 2^53 the integer types hold the value, so the C library can check us.
TEST(PrintReal, AgreesWithIntegerConversion)
{
    const double values[] = {2,    3,    7,          9,          15,      17,
                             1023, 1024, 4095.999,   65535,      1e6,     4294967295.0,
                             1e15, 9007199254740991.0, 0x1fffffffffffff.0p-3, 12345.678};
    char expected[80];
    for (double d : values) {
        SCOPED_TRACE(d);
        // The cast cuts toward zero, as these bases do: 0x1fffffffffffff.0p-3 is 2^50 - 0.125 and
        // becomes 2^50 - 1.
        unsigned long long n = static_cast<unsigned long long>(d);
        snprintf(expected, sizeof expected, "0%llo", n);
        EXPECT_EQ(textIn(OCTAL, d), expected);
        snprintf(expected, sizeof expected, "0x%llx", n);
        EXPECT_EQ(textIn(HEXADECIMAL, d), expected);
        std::string binary;
        // Each higher bit goes in front: 6 grows as 0, 10, 110. Zero would leave the string empty,
        // so the values must be 1 or more.
        for (unsigned long long m = n; m; m >>= 1)
            binary.insert(binary.begin(), static_cast<char>('0' + (m & 1)));
        EXPECT_EQ(textIn(BINARY, d), binary);
    }
}

// Both texts are alive at once, so the second call must not reuse the first one's buffer.
TEST(PrintReal, FollowsTheModeAndLeavesTheReal)
{
    Real *r = setRealDouble(newReal(), 10);
    setBaseMode(HEXADECIMAL);
    char *hex = printReal(r);
    setBaseMode(BINARY);
    char *bin = printReal(r);
    EXPECT_STREQ(hex, "0xa");
    EXPECT_STREQ(bin, "1010");
    EXPECT_EQ(r->type, REAL_FINITE);
    EXPECT_EQ(r->value, 10.0);
    free(hex);
    free(bin);
    freeReal(r);
}

TEST(PrintRealDeathTest, InvalidKind)
{
    Real bad = {0, 1.0};
    // The call runs in a child process, which must end with status 1 and exactly this message on
    // standard error.
    EXPECT_EXIT(free(printReal(&bad)), testing::ExitedWithCode(1),
                "^Error: printReal: invalid type\n$");
}

} // namespace
