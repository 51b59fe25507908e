// Results a person checks by hand: where the exact result is a double, it is
// the result, to the last bit and without a "-0". Each row types a session and
// reads level 1's value itself, not only its 15 digits (sin 30 as 0.49999999999999994
// would show "0.5").
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/keyboard.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "numbers/number.h"
#include "tests/support.h"

namespace {

// Feeds one character per call, as typing does, so the length is passed and no terminating NUL is
// needed.
void typeText(const std::string &text)
{
    for (char c : text)
        feedKeys(&c, 1);
}

// Stands for the one unsigned Infinity in the rows. expectExactPart only asks whether the wanted
// value is infinite, so its sign plays no part.
const double INF_D = HUGE_VAL;

// One session and its expected result. Rows are written in member order and may stop after im;
// text is then null and shownPolar false, which leaves out the text check. A real row still fills
// im with 0, which is not read.
struct Exact {
    const char *name;
    const char *input;
    // The angle mode handed to setRadixMode, DEGREES or RADIANS in these tables.
    int radix;
    int polar;
    bool complex;   // level 1 is complex (re, im), or else real re
    double re;
    double im;
    const char *text = nullptr; // level 1's text, where the row checks it
    bool shownPolar = false;    // the text is read in polar coordinates
};

// A part equal to want, bit for bit; the unsigned Infinity for +-inf.
void expectExactPart(const Real *part, double want, const char *which)
{
    SCOPED_TRACE(which);
    // An infinite part is told by its type alone, so the value is not compared and the function
    // ends here.
    if (std::isinf(want)) {
        EXPECT_EQ(part->type, REAL_INFINITY);
        return;
    }
    ASSERT_EQ(part->type, REAL_FINITE);
    EXPECT_EQ(part->value, want);
    // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign bit needs its own check. A sine of -180
    // degrees that came out as -0.0 would pass the line above and fail here.
    EXPECT_EQ(std::signbit(part->value), std::signbit(want)) << "a zero of the wrong sign";
}

// Runs each row as a fresh session: reset, set the modes, type, then compare level 1. An ASSERT
// that fails in this function returns from it, so the rows after that one are not run; a failed
// EXPECT lets the table go on.
void runExactRows(const Exact *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Exact &row = rows[i];
        SCOPED_TRACE(row.name);
        resetCalculator();
        // Both modes must be in place before the typing, since they decide how it is read: "2
        // 90cplx " is 2i in polar degrees, but 2 + 90i in rectangular mode.
        setRadixMode(row.radix);
        setPolarMode(row.polar);
        typeText(row.input);
        // Exactly one level may remain. An operand left behind, or a command that failed and kept
        // both, would show as another depth.
        ASSERT_EQ(getStackDepth(), 1);
        const Number *n = peekStack(0);
        if (row.complex) {
            // The kind is settled before the matching getter is used. A complex result must stay
            // complex even where its imaginary part is 0, as for i squared.
            ASSERT_EQ(n->kind, COMPLEX);
            expectExactPart(getNumberCmplx(n)->re, row.re, "real part");
            expectExactPart(getNumberCmplx(n)->im, row.im, "imaginary part");
        } else {
            ASSERT_EQ(n->kind, REAL);
            expectExactPart(getNumberReal(n), row.re, "value");
        }
        // Switched only now, after the value was compared, so these rows enter a rectangular
        // number and test the conversion made for display: 1 + i reads as "(1.4142135623731, 45)".
        if (row.shownPolar)
            setPolarMode(POLAR);
        if (row.text) {
            EXPECT_EQ(numberText(n), row.text);
        }
    }
}

constexpr int DEG = DEGREES;
constexpr int RAD = RADIANS;
constexpr int RECT = RECTANGULAR;

// What a person (and Python, HP, qalc) gets where the formulas through radians
// or exp(b ln a) left an ulp-sized rest.
TEST(Exact, TheCasesPeopleMet)
{
    // In the input a space ends an entry or a command, and a command may follow the digits
    // directly. Negative numbers are typed with neg behind the digits, so "4neg sqrt " is the root
    // of -4.
    static const Exact rows[] = {
        {"180 sin in degrees", "180 sin ", DEG, RECT, false, 0, 0, "0"},
        {"90 cos in degrees", "90 cos ", DEG, RECT, false, 0, 0, "0"},
        {"360 sin in degrees", "360 sin ", DEG, RECT, false, 0, 0, "0"},
        {"sqrt of -4", "4neg sqrt ", RAD, RECT, true, 0, 2, "(0, 2)"},
        {"i squared", "0 1cplx sqr ", RAD, RECT, true, -1, 0, "(-1, 0)"},
        {"(1 + i) squared", "1 1cplx sqr ", RAD, RECT, true, 0, 2, "(0, 2)"},
        {"i cubed", "0 1cplx 3pow ", RAD, RECT, true, 0, -1, "(0, -1)"},
        {"polar entry, 2 at 90 degrees", "2 90cplx ", DEG, POLAR, true, 0, 2, "(2, 90)"},
    };
    runExactRows(rows, std::size(rows));
}

TEST(Exact, DegreesReducedInDegrees)
{
    // 0.5 and 0.75 are exact doubles and sqrt rounds correctly, so these are the doubles nearest
    // to sin 45 and sin 60. They can be compared bit for bit, where sin of a converted angle might
    // be one ulp off.
    const double halfRoot2 = std::sqrt(0.5);
    const double halfRoot3 = std::sqrt(0.75);
    // Angles beyond one turn must be reduced while still in degrees: 36000090 is 100000 times 360
    // plus 90, so its sine is exactly 1. The poles of the tangent give Infinity and not a huge
    // finite number, and zeros come without a minus sign.
    static const Exact rows[] = {
        {"sin 30", "30 sin ", DEG, RECT, false, 0.5, 0},
        {"sin 150", "150 sin ", DEG, RECT, false, 0.5, 0},
        {"sin 210", "210 sin ", DEG, RECT, false, -0.5, 0},
        {"sin -90", "90neg sin ", DEG, RECT, false, -1, 0},
        {"sin 270", "270 sin ", DEG, RECT, false, -1, 0},
        {"sin -180 has no minus zero", "180neg sin ", DEG, RECT, false, 0, 0, "0"},
        {"sin 45", "45 sin ", DEG, RECT, false, halfRoot2, 0},
        {"sin 60", "60 sin ", DEG, RECT, false, halfRoot3, 0},
        {"sin of 100000 turns and a quarter", "36000090 sin ", DEG, RECT, false, 1, 0},
        {"cos 60", "60 cos ", DEG, RECT, false, 0.5, 0},
        {"cos 30", "30 cos ", DEG, RECT, false, halfRoot3, 0},
        {"cos 135", "135 cos ", DEG, RECT, false, -halfRoot2, 0},
        {"cos 180", "180 cos ", DEG, RECT, false, -1, 0},
        {"cos 270", "270 cos ", DEG, RECT, false, 0, 0, "0"},
        {"cos 720", "720 cos ", DEG, RECT, false, 1, 0},
        {"tan 45", "45 tan ", DEG, RECT, false, 1, 0},
        {"tan 135", "135 tan ", DEG, RECT, false, -1, 0},
        {"tan -45", "45neg tan ", DEG, RECT, false, -1, 0},
        {"tan 180", "180 tan ", DEG, RECT, false, 0, 0, "0"},
        {"tan 90", "90 tan ", DEG, RECT, false, INF_D, 0, "Infinity"},
        {"tan 270", "270 tan ", DEG, RECT, false, INF_D, 0},
        {"asin 1", "1asin ", DEG, RECT, false, 90, 0},
        {"asin -1", "1neg asin ", DEG, RECT, false, -90, 0},
        {"asin 1/2", "0.5asin ", DEG, RECT, false, 30, 0},
        {"asin 0", "0asin ", DEG, RECT, false, 0, 0},
        {"acos 1", "1acos ", DEG, RECT, false, 0, 0, "0"},
        {"acos 0", "0acos ", DEG, RECT, false, 90, 0},
        {"acos -1", "1neg acos ", DEG, RECT, false, 180, 0},
        {"acos 1/2", "0.5acos ", DEG, RECT, false, 60, 0},
        {"acos -1/2", "0.5neg acos ", DEG, RECT, false, 120, 0},
        {"atan 1", "1atan ", DEG, RECT, false, 45, 0},
        {"atan -1", "1neg atan ", DEG, RECT, false, -45, 0},
        {"polar entry, 1 at 180", "1 180cplx ", DEG, POLAR, true, -1, 0},
        {"polar entry, 3 at -90", "3 90neg cplx ", DEG, POLAR, true, 0, -3},
        {"polar entry, 2 at 30", "2 30cplx ", DEG, POLAR, true, 2 * halfRoot3, 1},
        {"polar display on the diagonal", "1 1cplx ", DEG, RECT, true, 1, 1,
         "(1.4142135623731, 45)", true},
        {"polar display of -1 - i", "1neg 1neg cplx ", DEG, RECT, true, -1, -1,
         "(1.4142135623731, -135)", true},
        {"polar display of -1", "1neg 0cplx ", DEG, RECT, true, -1, 0, "(1, 180)", true},
        {"polar display of -3i", "0 3neg cplx ", DEG, RECT, true, 0, -3, "(3, -90)", true},
    };
    runExactRows(rows, std::size(rows));
}

TEST(Exact, RootsAndWholePowers)
{
    // The roots are the principal ones, with a real part that is not negative: -2i gives 1 - i and
    // not -1 + i. The powers can be followed by multiplying: (1 + 2i) squared is -3 + 4i, and
    // times 1 + 2i again is -11 - 2i. (1 + i) squared is 2i, so the 64th power is 2i to the 32nd,
    // which is 2 to the 32nd or 4294967296.
    static const Exact rows[] = {
        {"sqrt of 2i", "0 2cplx sqrt ", RAD, RECT, true, 1, 1},
        {"sqrt of -2i", "0 2neg cplx sqrt ", RAD, RECT, true, 1, -1},
        {"sqrt of -7 + 24i", "7neg 24cplx sqrt ", RAD, RECT, true, 3, 4},
        {"sqrt of -9 as a complex", "9neg 0cplx sqrt ", RAD, RECT, true, 0, 3},
        {"(3 + 4i) squared", "3 4cplx sqr ", RAD, RECT, true, -7, 24},
        {"(1 + 2i) cubed", "1 2cplx 3pow ", RAD, RECT, true, -11, -2},
        {"(1 + i) to the 4th", "1 1cplx 4pow ", RAD, RECT, true, -4, 0},
        {"(1 + i) to the 64th", "1 1cplx 64pow ", RAD, RECT, true, 4294967296.0, 0},
        {"i to the -1", "0 1cplx 1neg pow ", RAD, RECT, true, 0, -1},
        {"(2i) to the -2", "0 2cplx 2neg pow ", RAD, RECT, true, -0.25, 0},
        {"i to the 0", "0 1cplx 0pow ", RAD, RECT, true, 1, 0},
        {"a complex exponent with no imaginary part", "0 1cplx 2 0cplx pow ", RAD, RECT, true, -1,
         0},
        {"a negative real to a complex whole power", "2neg 3 0cplx pow ", RAD, RECT, true, -8, 0},
        {"a real to a whole power", "3 4pow ", RAD, RECT, false, 81, 0},
        {"a negative real to a negative whole power", "2neg 3neg pow ", RAD, RECT, false, -0.125,
         0},
    };
    runExactRows(rows, std::size(rows));
}

// pi is not exact, so exp(pi i) keeps the sine of the double pi, as every peer.
TEST(Exact, WhatRoundingCannotAvoidStays)
{
    // The double nearest to pi is slightly below it, so its sine is about 1.2e-16 and not 0. These
    // rows guard against a shortcut that would round such small results away, and they want the
    // same bits as std::sin gives.
    static const Exact rows[] = {
        {"exp of pi i", "0 pi cplx exp ", RAD, RECT, true, -1, std::sin(3.141592653589793)},
        {"sin pi in radians", "pi sin ", RAD, RECT, false, std::sin(3.141592653589793), 0},
    };
    runExactRows(rows, std::size(rows));
}

} // namespace
