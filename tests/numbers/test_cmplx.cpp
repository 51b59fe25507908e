// Complex values: copying and ownership, the arithmetic against the standard
// library's complex numbers, modulus and argument, entry in the coordinate
// modes, the text forms with the two-line break, and the fatal paths.
#include <cmath>
#include <cstdlib>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "tests/support.h"

namespace {

// Runs the Cmplx functions on records built by makeCmplx and compares the parts of each result
// with std::complex, a closed form or a tabled value, and the printed forms with exact strings. A
// record handed to expectCmplx is neither freed nor read afterwards, so that check comes last for
// it; other records are released by hand. The coordinate, angle and base modes and numCols are
// shared state rather than arguments, so they must hold the wanted values before the call that
// reads them.
typedef std::complex<double> Std;

const double NAN_D = std::nan("");
const double INF_D = HUGE_VAL;
// Rounded to a double, so std::cos(PI / 2) is about 6e-17 and not 0; checks that want an exact
// zero compare with a literal instead.
const double PI = 3.14159265358979323846;

// Sets numCols for one scope and puts the old width back afterwards.
struct LcdWidth {
    // Filled by the initializer list, which runs before the constructor body overwrites numCols;
    // saving inside the body after the assignment would keep the new width.
    int saved;
    explicit LcdWidth(int cols) : saved(numCols) { numCols = cols; }
    // Puts back the width found at construction, even when the scope has assigned numCols again in
    // the meantime.
    ~LcdWidth() { numCols = saved; }
};

// ---- Creation, copying, ownership ----

TEST(CmplxRecord, FreshHasNoPartsAndFreeToleratesAbsentOnes)
{
    Cmplx *c = newCmplx();
    EXPECT_EQ(c->re, nullptr);
    EXPECT_EQ(c->im, nullptr);
    freeCmplx(c);
    freeCmplx(nullptr);
    // A record with only re set: the release has to look at each part separately instead of taking
    // both as present or both as absent.
    Cmplx *half = newCmplx();
    half->re = makeReal(1.0); // one part present
    freeCmplx(half);
}

// Independence is shown twice: the pointers differ, and overwriting the sources with 99 afterwards
// leaves 1.5 and NaN in place.
TEST(CmplxRecord, SetStoresIndependentCopiesAndReplacesPresentParts)
{
    Real *a = makeReal(1.5);
    Real *b = makeReal(NAN_D);
    Cmplx *c = makeCmplx(7.0, 8.0); // parts present: they must be released (LSan)
    setCmplxReal(c, a, b);
    EXPECT_NE(c->re, a);
    EXPECT_NE(c->im, b);
    setRealDouble(a, 99.0);
    setRealDouble(b, 99.0);
    // The target already owns 3 and 4, so this copy also has to release old parts. The setter
    // returns its target, which lets the call be nested.
    Cmplx *copy = setCmplxCmplx(makeCmplx(3.0, 4.0), c);
    EXPECT_NE(copy->re, c->re);
    EXPECT_NE(copy->im, c->im);
    expectCmplx(c, 1.5, NAN_D);
    expectCmplx(copy, 1.5, NAN_D);
    freeReal(a);
    freeReal(b);
}

TEST(CmplxRecord, SetFromItsOwnPartsKeepsTheValues)
{
    Cmplx *c = makeCmplx(2.0, -3.0);
    // Starting from (2, -3), the wanted result is (-3, 2). A setter that wrote re before reading
    // the second source would give (-3, -3), and one that released the old parts first would read
    // freed records.
    setCmplxReal(c, c->im, c->re); // swap through its own records
    // Source and target are the same record here, so the copy must not release what it is about to
    // read.
    expectCmplx(setCmplxCmplx(c, c), -3.0, 2.0);
}

// ---- Arithmetic against std::complex ----

const std::vector<Std> OPERANDS = {
    {1.0, 2.0}, {-3.5, 0.25}, {0.0, -1.0}, {1e-3, 7e2}, {-2.0, -2.0}, {5.0, 0.0}, {1e150, -3e149},
};

TEST(CmplxArithmetic, MatchesStdComplexForFiniteOperands)
{
    // All 49 ordered pairs are run, which covers both operand orders and a value with itself. No
    // operand is 0, so the quotients need no special case.
    for (Std a : OPERANDS)
        for (Std b : OPERANDS) {
            SCOPED_TRACE(testing::Message() << a << " op " << b);
            Cmplx *x = makeCmplx(a.real(), a.imag());
            Cmplx *y = makeCmplx(b.real(), b.imag());
            expectCmplx(addCmplx(x, y), a + b);
            expectCmplx(subCmplx(x, y), a - b);
            // Leaves the last operand, of modulus above 1e150, to the sum and the difference; the
            // other six give 36 pairs for the product and the quotient.
            if (std::abs(a) < 1e100 && std::abs(b) < 1e100) { // products stay finite
                expectCmplx(mulCmplx(x, y), a * b);
                expectCmplx(divCmplx(x, y), a / b);
            }
            freeCmplx(x);
            freeCmplx(y);
        }
}

TEST(CmplxArithmetic, UnaryAndMixedFormsMatchStdComplex)
{
    // None of these is 0, so a / d is always defined; division by a real zero has its own check
    // among the non-finite cases.
    const double reals[] = {2.0, -0.5, 3e5};
    for (Std a : OPERANDS) {
        if (std::abs(a) > 1e100)
            continue;
        SCOPED_TRACE(testing::Message() << a);
        Cmplx *z = makeCmplx(a.real(), a.imag());
        expectCmplx(negCmplx(z), -a);
        expectCmplx(invCmplx(z), 1.0 / a);
        for (double d : reals) {
            SCOPED_TRACE(d);
            Real *x = makeReal(d);
            expectCmplx(addCmplxReal(z, x), a + d);
            expectCmplx(subCmplxReal(z, x), a - d);
            // The real comes first and is the minuend: 2 - (1 + 2i) is (1, -2), so the imaginary
            // part changes sign, unlike in subCmplxReal.
            expectCmplx(subRealCmplx(x, z), d - a);
            expectCmplx(mulCmplxReal(z, x), a * d);
            expectCmplx(divCmplxReal(z, x), a / d);
            expectCmplx(divRealCmplx(x, z), d / a);
            freeReal(x);
        }
        expectCmplx(z, a); // operands untouched
    }
}

// Part by part, the Real rules: a finite value over zero is NaN, Infinity
// wins over finite values, NaN over Infinity.
TEST(CmplxArithmetic, NonFinitePartsFollowTheRealRules)
{
    struct Row {
        const char *name;
        // Only operations on two complex records fit this pointer type; the unary and mixed forms
        // are checked one by one after the loop.
        Cmplx *(*op)(const Cmplx *, const Cmplx *);
        Std a, b;
        double re, im;
    };
    // Infinity carries no sign in these results: Infinity plus -Infinity is expected to be
    // Infinity, where IEEE doubles would give NaN. Sums treat the parts separately, so an infinite
    // real part leaves 1 + 2 = 3 in the imaginary one.
    const Row rows[] = {
        {"div by 0", divCmplx, {1, 2}, {0, 0}, NAN_D, NAN_D},
        {"div 0 by 0", divCmplx, {0, 0}, {0, 0}, NAN_D, NAN_D},
        // d = Inf, both numerators Infinity: an Infinity dividend stays Infinity
        {"div by Inf", divCmplx, {1, 0}, {INF_D, 0}, INF_D, INF_D},
        {"add Inf Inf", addCmplx, {INF_D, 1}, {-INF_D, 2}, INF_D, 3},
        {"sub Inf Inf", subCmplx, {INF_D, 1}, {INF_D, 2}, INF_D, -1},
        {"add NaN", addCmplx, {NAN_D, 1}, {INF_D, 1}, NAN_D, 2},
        // im = Inf * 0 + 0 * 1: 0 times Infinity is Infinity
        {"mul Inf", mulCmplx, {INF_D, 0}, {1, 0}, INF_D, INF_D},
        {"mul NaN", mulCmplx, {NAN_D, 0}, {1, 0}, NAN_D, NAN_D},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cmplx *a = makeCmplx(row.a.real(), row.a.imag());
        Cmplx *b = makeCmplx(row.b.real(), row.b.imag());
        expectCmplx(row.op(a, b), row.re, row.im);
        freeCmplx(a);
        freeCmplx(b);
    }
    Cmplx *zero = makeCmplx(0, 0);
    Cmplx *z = makeCmplx(1, 2);
    Real *x0 = makeReal(0.0);
    Real *one = makeReal(1.0);
    Real *inf = makeReal(INF_D);
    expectCmplx(invCmplx(zero), NAN_D, NAN_D);
    expectCmplx(divCmplxReal(z, x0), NAN_D, NAN_D);
    expectCmplx(divRealCmplx(one, zero), NAN_D, NAN_D);
    // A real operand touches only the real part of a sum or difference: the imaginary part is just
    // negated here, to -2, and kept as 2 in the next check.
    expectCmplx(subRealCmplx(inf, z), INF_D, -2);
    expectCmplx(addCmplxReal(z, inf), INF_D, 2);
    freeReal(x0);
    freeReal(one);
    freeReal(inf);
    freeCmplx(zero);
    freeCmplx(z);
}

// ---- Modulus, argument, polar conversion ----

TEST(CmplxPolar, ModulusAndArgument)
{
    struct Row {
        Std z;
        double abs, arg;
    };
    // The rows at 1e300 and 1e-300 rule out a plain sqrt(re * re + im * im): the squares would
    // overflow to infinity or underflow to 0, although the modulus itself is an ordinary double.
    // The argument is in radians, and for 0 it is pi/2, where std::arg gives 0.
    const Row rows[] = {
        {{3, 4}, 5, std::atan(4.0 / 3.0)},
        {{1e300, 1e300}, std::sqrt(2.0) * 1e300, PI / 4}, // no overflow
        {{1e-300, -1e-300}, std::sqrt(2.0) * 1e-300, -PI / 4},
        {{1, -1}, std::sqrt(2.0), -PI / 4},
        {{-1, -1}, std::sqrt(2.0), -3 * PI / 4},
        {{-1, 0}, 1, PI},
        {{-1, -0.0}, 1, PI}, // the negative real axis is +pi either way
        {{0, 0}, 0, 1.5707963267948966},
        {{0, -2}, 2, -1.5707963267948966},
        {{0, 2}, 2, 1.5707963267948966},
        {{-4, 3}, 5, std::atan2(3.0, -4.0)},
        // a quotient im / re that overflows lies on the imaginary axis to a double
        {{1e-300, 1e300}, 1e300, 1.5707963267948966},
        {{-1e-300, -1e300}, 1e300, -1.5707963267948966},
        // non-finite parts: 3 / Infinity is NaN; atan of Infinity stays Infinity
        {{INF_D, 3}, NAN_D, NAN_D},
        {{3, INF_D}, INF_D, INF_D},
        {{NAN_D, 1}, NAN_D, NAN_D},
        // a zero part beside a non-finite one: the modulus is not 0
        {{0, INF_D}, INF_D, 1.5707963267948966},
        {{0, NAN_D}, NAN_D, 1.5707963267948966},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.z);
        Cmplx *z = makeCmplx(row.z.real(), row.z.imag());
        Real *a = absCmplx(z);
        Real *t = argCmplx(z);
        expectPart(a, row.abs, "abs");
        expectPart(t, row.arg, "arg");
        // The polar form is a Cmplx too, with the modulus in re and the argument in im, so the
        // same two expected numbers serve for it.
        Cmplx *p = toPolarCmplx(z);
        expectCmplx(p, row.abs, row.arg);
        freeReal(a);
        freeReal(t);
        freeCmplx(z);
    }
}

TEST(CmplxPolar, FromPolarInvertsToPolar)
{
    for (Std a : OPERANDS) {
        SCOPED_TRACE(testing::Message() << a);
        Cmplx *z = makeCmplx(a.real(), a.imag());
        Cmplx *p = toPolarCmplx(z);
        Cmplx *back = fromPolarCmplx(p);
        // The tolerance follows the modulus and not the part, because a rounding error in the
        // angle moves the point in proportion to its distance from 0. For (1e-3, 700) it is about
        // 7e-10 on both parts; for (5, 0) a tolerance relative to the imaginary part would be 0.
        EXPECT_NEAR(back->re->value, a.real(), 1e-12 * std::abs(a));
        EXPECT_NEAR(back->im->value, a.imag(), 1e-12 * std::abs(a));
        freeCmplx(back);
        freeCmplx(p);
        freeCmplx(z);
    }
    // A known point, 2 at 30 degrees, checks the conversion on its own; the round trip alone would
    // also pass if both directions shared the same mistake.
    Cmplx *p = makeCmplx(2, PI / 6);
    expectCmplx(fromPolarCmplx(p), std::sqrt(3.0), 1.0);
    freeCmplx(p);
}

TEST(CmplxPolar, SetFromCoordinateMode)
{
    struct Row {
        int polar, radix;
        double a, b, re, im;
    };
    // In rectangular mode the pair is stored as entered and the angle unit has no effect, so 90
    // stays 90. In polar mode b is an angle in the current unit: 2 at -150 degrees gives 2 * cos =
    // -sqrt(3) and 2 * sin = -1. A modulus of 0 gives 0 at any angle.
    const Row rows[] = {
        {RECTANGULAR, DEGREES, 2, 90, 2, 90},
        {RECTANGULAR, RADIANS, -1, NAN_D, -1, NAN_D},
        {POLAR, DEGREES, 2, 90, 2 * std::cos(PI / 2), 2},
        {POLAR, DEGREES, 2, -150, -std::sqrt(3.0), -1},
        {POLAR, RADIANS, 2, PI / 6, std::sqrt(3.0), 1},
        {POLAR, RADIANS, 0, 1, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.polar << "/" << row.radix << " " << row.a << ", " << row.b);
        setPolarMode(row.polar);
        setRadixMode(row.radix);
        Real *a = makeReal(row.a);
        Real *b = makeReal(row.b);
        // The target starts with the parts 5 and 5, so a mode that failed to write one of them
        // would show up as a 5.
        Cmplx *c = setCmplxModeReal(makeCmplx(5, 5), a, b);
        EXPECT_NE(c->re, a);
        expectCmplx(c, row.re, row.im);
        freeReal(a);
        freeReal(b);
    }
    // the polar degrees entry reduces the angle in degrees: 2 at 90 is 2i exactly
    setPolarMode(POLAR);
    setRadixMode(DEGREES);
    Real *r = makeReal(2);
    Real *deg = makeReal(90);
    Cmplx *c = setCmplxModeReal(newCmplx(), r, deg);
    EXPECT_EQ(c->re->value, 0.0);
    // -0.0 compares equal to 0.0, so the equality above cannot tell them apart; the sign needs its
    // own check.
    EXPECT_FALSE(std::signbit(c->re->value));
    EXPECT_EQ(c->im->value, 2.0);
    freeCmplx(c);
    freeReal(r);
    freeReal(deg);
}

// ---- Text forms ----

TEST(CmplxText, ShortAndLongFormsInEveryMode)
{
    struct Row {
        int polar, radix, base;
        double re, im;
        const char *text;
    };
    // Outside decimal the fraction is cut off, and a part that becomes 0 loses its sign: -0.25
    // prints as 00 in octal. The sign stands before the prefix, as in -0x5. Polar text converts
    // first, then applies the base: -32i in degrees has modulus 32 and angle -90, hence 0x20 and
    // -0x5a. Decimal text shows up to 15 significant digits without trailing zeros.
    const Row rows[] = {
        {RECTANGULAR, RADIANS, DECIMAL, 1, 2, "(1, 2)"},
        {RECTANGULAR, DEGREES, DECIMAL, -0.5, 1e-20, "(-0.5, 1e-20)"},
        {RECTANGULAR, RADIANS, DECIMAL, NAN_D, INF_D, "(NaN, Infinity)"},
        {RECTANGULAR, RADIANS, HEXADECIMAL, 255, 16, "(0xff, 0x10)"},
        {RECTANGULAR, RADIANS, HEXADECIMAL, -5, 0.5, "(-0x5, 0x0)"},
        {RECTANGULAR, RADIANS, BINARY, 5, -2, "(101, -10)"},
        {RECTANGULAR, RADIANS, OCTAL, 8, -0.25, "(010, 00)"},
        {POLAR, RADIANS, DECIMAL, 0, 1, "(1, 1.5707963267949)"},
        {POLAR, RADIANS, DECIMAL, -1, 0, "(1, 3.14159265358979)"},
        {POLAR, DEGREES, DECIMAL, 0, 1, "(1, 90)"},
        {POLAR, DEGREES, DECIMAL, -1, 0, "(1, 180)"},
        {POLAR, RADIANS, DECIMAL, 0, 0, "(0, 1.5707963267949)"},
        {POLAR, DEGREES, DECIMAL, 0, 0, "(0, 90)"},
        {POLAR, DEGREES, DECIMAL, 3, -4, "(5, -53.130102354156)"},
        {POLAR, DEGREES, HEXADECIMAL, 0, -32, "(0x20, -0x5a)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        setPolarMode(row.polar);
        setRadixMode(row.radix);
        setBaseMode(row.base);
        Cmplx *c = makeCmplx(row.re, row.im);
        EXPECT_EQ(takeText(printShortCmplx(c)), row.text);
        EXPECT_EQ(takeText(printCmplx(c)), row.text); // numCols is 0: no break
        expectCmplx(c, row.re, row.im);             // polar text leaves c rectangular
    }
}

TEST(CmplxText, LongFormBreaksAfterTheCommaWhenWiderThanTheRowLessFour)
{
    struct Row {
        int cols;
        double re, im;
        const char *text;
    };
    // The length compared is that of the one-line text, with brackets, comma and space: 1 + 6 + 2
    // + 7 + 1 = 17 for the first row. When the text breaks, the newline takes the place of the
    // space.
    const Row rows[] = {
        {20, 123456, 1234567, "(123456,\n1234567)"}, // 17 characters > 16
        {20, 123456, 123456, "(123456, 123456)"},    // 16 characters fit
        {20, -123456, 123456, "(-123456,\n123456)"}, // the sign counts
        {21, 123456, 1234567, "(123456, 1234567)"},
        {4, 1, 2, "(1,\n2)"},                 // a margin of 4 leaves no room
        {3, 123456, 1234567, "(123456, 1234567)"}, // too narrow to be laid out: never breaks
        {0, 123456, 1234567, "(123456, 1234567)"}, // not laid out yet
        {-5, 123456, 1234567, "(123456, 1234567)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.cols << " " << row.text);
        // Built anew in each pass, so the old width is back before the next row sets its own.
        LcdWidth width(row.cols);
        Cmplx *c = makeCmplx(row.re, row.im);
        EXPECT_EQ(takeText(printCmplx(c)), row.text);
        // The short form stays on one line at every width in the table, including those where the
        // long form breaks.
        std::string shortText = takeText(printShortCmplx(c));
        EXPECT_EQ(shortText.find('\n'), std::string::npos);
        freeCmplx(c);
    }
}

TEST(CmplxText, WidthIsReadAtEachCallAndLongBinaryPartsFit)
{
    Cmplx *c = makeCmplx(123456, 1234567);
    {
        LcdWidth width(20);
        EXPECT_EQ(takeText(printCmplx(c)), "(123456,\n1234567)");
        // Assigned directly under the guard, which still restores the width saved on entry. The
        // second text must follow the new value, so a width remembered from the first call would
        // fail.
        numCols = 40;
        EXPECT_EQ(takeText(printCmplx(c)), "(123456, 1234567)");
    }
    freeCmplx(c);

    // The largest doubles: 1024 binary digits a part, well over a thousand each.
    setBaseMode(BINARY);
    Cmplx *big = makeCmplx(-1.7976931348623157e308, 1.7976931348623157e308);
    // The largest double is (2^53 - 1) * 2^971, which in binary is 53 ones followed by 971 zeros,
    // 1024 digits in all.
    std::string ones(53, '1');
    std::string part = ones + std::string(1024 - 53, '0');
    LcdWidth width(80);
    // On one line the text takes 2 + 1024 + 2 + 1024 + 1 = 2053 characters, far above 80 - 4 = 76,
    // so the long form breaks once after the comma; the parts themselves are not split.
    EXPECT_EQ(takeText(printCmplx(big)), "(-" + part + ",\n" + part + ")");
    EXPECT_EQ(takeText(printShortCmplx(big)), "(-" + part + ", " + part + ")");
    freeCmplx(big);
}

// ---- Fatal paths: a missing record ends the program with its message ----

TEST(CmplxDeathTest, NullOperandsOfTheSetters)
{
    Real *r = makeReal(1.0);
    Cmplx *c = makeCmplx(1, 2);
    // EXPECT_EXIT runs its statement in a child process, so the exit leaves r and c usable here
    // for the next checks and for the release at the end. The anchors require the message to be
    // the whole error output.
    EXPECT_EXIT(setCmplxReal(nullptr, r, r), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxReal(c, nullptr, r), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxReal(c, r, nullptr), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    // The expected name is setCmplxReal, not setCmplxModeReal: both setters report a missing
    // operand with the same message.
    EXPECT_EXIT(setCmplxModeReal(nullptr, r, r), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxModeReal(c, nullptr, r), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxModeReal(c, r, nullptr), testing::ExitedWithCode(1), "^setCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxCmplx(nullptr, c), testing::ExitedWithCode(1), "^setCmplxCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(setCmplxCmplx(c, nullptr), testing::ExitedWithCode(1), "^setCmplxCmplx\\(NULL\\)\n$");
    // The record exists but its parts are null, and as a source that is reported like a null
    // record.
    Cmplx *fresh = newCmplx();
    EXPECT_EXIT(setCmplxCmplx(c, fresh), testing::ExitedWithCode(1), "^setCmplxCmplx\\(NULL\\)\n$");
    freeCmplx(fresh);
    freeCmplx(c);
    freeReal(r);
}

TEST(CmplxDeathTest, NullOperandOfAnOperationNamesIt)
{
    Cmplx *c = makeCmplx(1, 2);
    Real *r = makeReal(1.0);
    Cmplx *fresh = newCmplx(); // parts absent: as unusable as a null record
    // The release around each call only matters if the call returns, which already fails the
    // check. It matches the result: free for text, freeReal or freeCmplx for records.
    EXPECT_EXIT(free(printCmplx(nullptr)), testing::ExitedWithCode(1), "^printCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(free(printShortCmplx(fresh)), testing::ExitedWithCode(1), "^printShortCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(freeReal(absCmplx(nullptr)), testing::ExitedWithCode(1), "^absCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(freeReal(argCmplx(fresh)), testing::ExitedWithCode(1), "^argCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(freeCmplx(addCmplx(c, nullptr)), testing::ExitedWithCode(1), "^addCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(freeCmplx(divCmplx(nullptr, c)), testing::ExitedWithCode(1), "^divCmplx\\(NULL\\)\n$");
    EXPECT_EXIT(freeCmplx(mulCmplxReal(c, nullptr)), testing::ExitedWithCode(1), "^mulCmplxReal\\(NULL\\)\n$");
    EXPECT_EXIT(freeCmplx(divRealCmplx(nullptr, c)), testing::ExitedWithCode(1), "^divRealCmplx\\(NULL\\)\n$");
    // The first operand is valid, so the message can only come from the check of the second one,
    // whose parts are absent.
    EXPECT_EXIT(freeCmplx(subRealCmplx(r, fresh)), testing::ExitedWithCode(1), "^subRealCmplx\\(NULL\\)\n$");
    freeCmplx(fresh);
    freeReal(r);
    freeCmplx(c);
}

} // namespace
