// Elementary functions of complex values: against the standard library's
// complex functions and known closed forms, their branches and singular
// points, the arc tangent around +-i, and the fatal paths.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "numbers/cmplxfunc.h"
#include "numbers/constants.h"
#include "tests/support.h"

namespace {

typedef std::complex<double> Std;

const double NAN_D = std::nan("");
const double INF_D = HUGE_VAL;
const double PI = 3.14159265358979323846;

bool isFinitePart(const Real *r)
{
    return r->type == REAL_FINITE;
}

// A part of a valid kind: finite with a finite value, or NaN or Infinity
// holding 0.0.
void expectValidPart(const Real *r)
{
    ASSERT_NE(r, nullptr);
    if (r->type == REAL_FINITE) {
        EXPECT_TRUE(std::isfinite(r->value));
    } else {
        EXPECT_TRUE(r->type == REAL_NAN || r->type == REAL_INFINITY) << int(r->type);
        EXPECT_EQ(r->value, 0.0);
    }
}

typedef Cmplx *(*Unary)(const Cmplx *);
struct UnaryFunction {
    const char *name;
    Unary op;
    Std (*ref)(const Std &);
};

Std stdLog10(const Std &z) { return std::log10(z); }

const UnaryFunction FUNCTIONS[] = {
    {"ln", lnCmplx, std::log},   {"log", logCmplx, stdLog10}, {"exp", expCmplx, std::exp},
    {"sin", sinCmplx, std::sin}, {"cos", cosCmplx, std::cos}, {"tan", tanCmplx, std::tan},
    {"asin", asinCmplx, std::asin}, {"acos", acosCmplx, std::acos}, {"atan", atanCmplx, std::atan},
};

// Off every branch cut (the real axis beyond +-1, the imaginary axis beyond
// +-i, the negative real axis), in all four quadrants.
const std::vector<Std> POINTS = {
    {0.5, 0.3}, {-1.2, 0.7}, {2.0, -1.5}, {-0.3, -2.2}, {3.0, 0.1},
    {0.2, 4.0}, {-0.7, -0.4}, {1e-3, -0.9}, {0.25, 0.0}, {-0.6, 0.0},
};

// ---- Agreement with std::complex ----

TEST(CmplxFunctions, AgreeWithStdComplexOffTheCuts)
{
    for (const UnaryFunction &f : FUNCTIONS)
        for (Std z : POINTS) {
            SCOPED_TRACE(testing::Message() << f.name << z);
            Cmplx *c = makeCmplx(z);
            expectCmplx(f.op(c), f.ref(z));
            expectCmplx(c, z); // the operand is left alone
        }
}

TEST(CmplxFunctions, ExpEqOverwritesItsOperand)
{
    for (Std z : POINTS) {
        SCOPED_TRACE(testing::Message() << z);
        Cmplx *c = makeCmplx(z);
        Real *re = c->re;
        EXPECT_EQ(expEqCmplx(c), c);
        EXPECT_EQ(c->re, re);
        expectCmplx(c, std::exp(z));
    }
}

TEST(CmplxFunctions, PowersAgreeWithExpOfProductWithTheLogarithm)
{
    const std::vector<Std> exponents = {{2, 0}, {0.5, 0}, {-1.5, 0.75}, {0, 1}, {1.0 / 3, 0}};
    for (Std a : POINTS) {
        if (a == Std(0, 0))
            continue;
        Cmplx *ca = makeCmplx(a);
        for (Std b : exponents) {
            SCOPED_TRACE(testing::Message() << a << " ^ " << b);
            Cmplx *cb = makeCmplx(b);
            expectCmplx(powCmplx(ca, cb), std::exp(std::log(a) * b));
            if (b.imag() == 0) {
                Real *x = makeReal(b.real());
                expectCmplx(powCmplxReal(ca, x), std::exp(std::log(a) * b.real()));
                freeReal(x);
            }
            freeCmplx(cb);
        }
        freeCmplx(ca);
    }
    // A real base: positive through the real logarithm, negative through the
    // complex one (ln(-2) = ln 2 + pi i).
    const double bases[] = {2.0, 0.3, -2.0, -0.5};
    for (double x : bases)
        for (Std b : exponents) {
            SCOPED_TRACE(testing::Message() << x << " ^ " << b);
            Real *r = makeReal(x);
            Cmplx *cb = makeCmplx(b);
            expectCmplx(powRealCmplx(r, cb), std::exp(b * std::log(Std(x, 0.0))));
            freeCmplx(cb);
            freeReal(r);
        }
}

// ---- Known values, the branches on the cuts, singular points ----

TEST(CmplxFunctions, KnownValues)
{
    const double acosh2 = std::log(2 + std::sqrt(3.0)); // 1.31695789692482
    struct Row {
        const char *name;
        Unary op;
        Std z;
        double re, im;
    };
    const Row rows[] = {
        {"ln -1", lnCmplx, {-1, 0}, 0, PI},
        {"ln i", lnCmplx, {0, 1}, 0, PI / 2},
        {"ln 0", lnCmplx, {0, 0}, INF_D, PI / 2}, // the argument of 0 is pi/2
        {"log -10", logCmplx, {-10, 0}, 1, 1.36437635384184},
        {"log 0", logCmplx, {0, 0}, INF_D, PI / 2 / std::log(10.0)},
        {"exp pi i", expCmplx, {0, PI}, -1, 1.22464679914735e-16},
        {"sin i", sinCmplx, {0, 1}, 0, std::sinh(1.0)},
        {"cos i", cosCmplx, {0, 1}, std::cosh(1.0), 0},
        {"tan 1+i", tanCmplx, {1, 1}, 0.271752585319512, 1.08392332733869},
        {"asin 0.5", asinCmplx, {0.5, 0}, PI / 6, 0},
        // on the cut beyond 1 the imaginary part is negative, beyond -1 positive
        {"asin 2", asinCmplx, {2, 0}, PI / 2, -acosh2},
        {"asin -2", asinCmplx, {-2, 0}, -PI / 2, acosh2},
        {"asin 2+i", asinCmplx, {2, 1}, 1.06344002357775, 1.46935174436819},
        {"asin -2-i", asinCmplx, {-2, -1}, -1.06344002357775, -1.46935174436819},
        {"acos 0.5", acosCmplx, {0.5, 0}, PI / 3, 0},
        {"acos 2", acosCmplx, {2, 0}, 0, acosh2},
        {"atan 1", atanCmplx, {1, 0}, PI / 4, 0},
        {"atan 2i", atanCmplx, {0, 2}, PI / 2, std::atanh(0.5)},
        {"atan -2i", atanCmplx, {0, -2}, PI / 2, -std::atanh(0.5)},
        {"atan -1+1e-3i", atanCmplx, {-1, 1e-3}, std::atan(Std(-1, 1e-3)).real(),
         std::atan(Std(-1, 1e-3)).imag()},
        // a zero dividend: the logarithm of 0 is Infinity
        {"atan -i", atanCmplx, {0, -1}, 0, INF_D},
        // a zero divisor: a finite value over zero is NaN
        {"atan i", atanCmplx, {0, 1}, 0, NAN_D},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cmplx *z = makeCmplx(row.z);
        expectCmplx(row.op(z), row.re, row.im);
        freeCmplx(z);
    }

    Cmplx *piI = makeCmplx(0, PI);
    Cmplx *e = expCmplx(piI);
    EXPECT_EQ(e->im->value, std::sin(PI)); // 1.22464679914735e-16, not zero
    freeCmplx(e);
    freeCmplx(piI);

    Cmplx *minusEight = makeCmplx(-8, 0);
    Real *third = makeReal(1.0 / 3);
    expectCmplx(powCmplxReal(minusEight, third), 1, std::sqrt(3.0));
    freeReal(third);
    freeCmplx(minusEight);

    Cmplx *i = makeCmplx(0, 1);
    expectCmplx(powCmplx(i, i), std::exp(-PI / 2), 0); // 0.207879576350762
    freeCmplx(i);
}

// A zero base has no logarithm, so exp(b ln 0) cannot give its powers.
TEST(CmplxFunctions, PowersOfAZeroBase)
{
    struct Row {
        const char *name;
        Std b;
        double re, im;
    };
    const Row rows[] = {
        {"square", {2, 0}, 0, 0},         {"square root", {0.5, 0}, 0, 0},
        {"positive real part", {1e-300, -7}, 0, 0},
        {"zero exponent", {0, 0}, 1, 0},  {"negative real part", {-1, 5}, INF_D, INF_D},
        {"imaginary", {0, 1}, NAN_D, NAN_D}, {"NaN exponent", {NAN_D, 0}, NAN_D, NAN_D},
        {"Infinity exponent", {INF_D, 0}, NAN_D, NAN_D},
    };
    // A zero made by a subtraction, and zeros of either sign.
    Cmplx *one = makeCmplx(1, 1);
    Cmplx *zeros[] = {subCmplx(one, one), makeCmplx(-0.0, 0.0), makeCmplx(0.0, -0.0)};
    Real *realZero = makeReal(0.0);
    for (const Row &row : rows)
        for (Cmplx *zero : zeros) {
            SCOPED_TRACE(row.name);
            Cmplx *b = makeCmplx(row.b);
            expectCmplx(powCmplx(zero, b), row.re, row.im);
            expectCmplx(powRealCmplx(realZero, b), row.re, row.im);
            if (row.b.imag() == 0) {
                Real *x = makeReal(row.b.real());
                expectCmplx(powCmplxReal(zero, x), row.re, row.im);
                freeReal(x);
            }
            freeCmplx(b);
        }
    freeReal(realZero);
    for (Cmplx *zero : zeros)
        freeCmplx(zero);
    freeCmplx(one);
}

// The mended paths keep the conventions of the formulas: the side of each cut
// that a zero imaginary part takes, and the last bits where the formulas are
// accurate.
TEST(CmplxFunctions, ConventionsKeptByTheMendedPaths)
{
    const double acosh2 = std::log(2 + std::sqrt(3.0));
    struct Row {
        const char *name;
        Unary op;
        Std z;
        double re, im;
    };
    const Row rows[] = {
        // just off the cut beyond 1 the imaginary part follows y; on it, it is negative
        {"asin 2+tiny i", asinCmplx, {2, 1e-300}, PI / 2, acosh2},
        {"asin 2-tiny i", asinCmplx, {2, -1e-300}, PI / 2, -acosh2},
        {"asin -2-tiny i", asinCmplx, {-2, -1e-300}, -PI / 2, -acosh2},
        {"asin 1e300", asinCmplx, {1e300, 0}, PI / 2, -(std::log(2.0) + std::log(1e300))},
        {"asin -1e300", asinCmplx, {-1e300, 0}, -PI / 2, std::log(2.0) + std::log(1e300)},
        {"acos 1e300", acosCmplx, {1e300, 0}, 0, std::log(2.0) + std::log(1e300)},
        {"acos -1e300", acosCmplx, {-1e300, 0}, PI, -(std::log(2.0) + std::log(1e300))},
        {"acos -2", acosCmplx, {-2, 0}, PI, -acosh2},
        {"asin 0.3", asinCmplx, {0.3, 0}, std::asin(0.3), 0}, // no ulp-sized imaginary rest
        {"acos 0.3", acosCmplx, {0.3, 0}, std::acos(0.3), 0},
        {"asin tiny", asinCmplx, {-1e-300, 0}, -1e-300, 0},
        // the imaginary axis beyond +-i takes the real part pi/2 on both sides
        {"atan 1e200i", atanCmplx, {0, 1e200}, PI / 2, 1e-200},
        {"atan -1e200i", atanCmplx, {0, -1e200}, PI / 2, -1e-200},
        // a zero real part of either sign
        {"atan -0+2i", atanCmplx, {-0.0, 2}, PI / 2, std::atanh(0.5)},
        {"atan -0-1e200i", atanCmplx, {-0.0, -1e200}, PI / 2, -1e-200},
        {"tan 1+356i", tanCmplx, {1, 356}, 0, 1},
        {"sin 800i", sinCmplx, {0, 800}, 0, INF_D},
        {"cos 800i", cosCmplx, {0, 800}, INF_D, 0},
        {"exp 710", expCmplx, {710, 0}, INF_D, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cmplx *z = makeCmplx(row.z);
        expectCmplx(row.op(z), row.re, row.im);
        freeCmplx(z);
    }

    // The square root of -4 is exactly 2i, with no cosine of pi/2 left in its
    // real part.
    Cmplx *minusFour = makeCmplx(-4, 0);
    Cmplx *root = powCmplxReal(minusFour, halfReal);
    EXPECT_EQ(root->re->value, 0.0);
    EXPECT_EQ(root->im->value, 2.0);
    freeCmplx(root);
    freeCmplx(minusFour);
    // Square roots taken directly beyond 2^64 stay on the principal branch,
    // the negative real axis going to the upper half-plane.
    Cmplx *big = makeCmplx(-1e300, 0);
    expectCmplx(powCmplxReal(big, halfReal), 0, 1e150);
    freeCmplx(big);
    Cmplx *below = makeCmplx(-1e300, -1);
    expectCmplx(powCmplxReal(below, halfReal), 0, -1e150);
    freeCmplx(below);
}

TEST(CmplxFunctions, AsinOfPlusMinusOneIsSingular)
{
    const double points[] = {1.0, -1.0};
    for (double x : points) {
        SCOPED_TRACE(x);
        Cmplx *z = makeCmplx(x, 0);
        Cmplx *s = asinCmplx(z);
        Cmplx *c = acosCmplx(z);
        EXPECT_FALSE(isFinitePart(s->re) && isFinitePart(s->im));
        EXPECT_FALSE(isFinitePart(c->re) && isFinitePart(c->im));
        freeCmplx(s);
        freeCmplx(c);
        freeCmplx(z);
    }
}

// No operand ends the program: every function returns two valid parts, and
// an operand with a NaN or Infinity part gives a result with one.
TEST(CmplxFunctions, SpecialOperandsNeverEndTheProgram)
{
    const std::vector<Std> finite = {
        {0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1e300, 1e300}, {-1e300, 1}, {1e-300, 0},
        {0, -1e-300}, {800, 0}, {0, 800}, {-1e154, 0}, {0, 1e154},
    };
    const std::vector<Std> nonFinite = {
        {NAN_D, 0}, {0, NAN_D}, {INF_D, 0}, {0, INF_D}, {INF_D, INF_D}, {-INF_D, 1}, {NAN_D, INF_D},
    };
    for (int pass = 0; pass < 2; pass++)
        for (Std z : pass ? nonFinite : finite) {
            Cmplx *c = makeCmplx(z);
            for (const UnaryFunction &f : FUNCTIONS) {
                SCOPED_TRACE(testing::Message() << f.name << z);
                Cmplx *r = f.op(c);
                expectValidPart(r->re);
                expectValidPart(r->im);
                if (pass) {
                    EXPECT_FALSE(isFinitePart(r->re) && isFinitePart(r->im));
                }
                freeCmplx(r);
            }
            Real *x = makeReal(pass ? z.real() : 2.0);
            Cmplx *two = makeCmplx(2, 0);
            Cmplx *powers[] = {powCmplx(c, two), powCmplx(two, c), powCmplxReal(c, x),
                               powRealCmplx(x, c)};
            for (Cmplx *r : powers) {
                expectValidPart(r->re);
                expectValidPart(r->im);
                freeCmplx(r);
            }
            freeCmplx(two);
            freeReal(x);
            freeCmplx(c);
        }
    // powRealCmplx of a NaN and Infinity base takes the real logarithm
    const double bases[] = {NAN_D, INF_D};
    for (double b : bases) {
        SCOPED_TRACE(b);
        Real *x = makeReal(b);
        Cmplx *one = makeCmplx(1, 0);
        Cmplx *r = powRealCmplx(x, one);
        EXPECT_FALSE(isFinitePart(r->re) && isFinitePart(r->im));
        freeCmplx(r);
        freeCmplx(one);
        freeReal(x);
    }
}

// ---- The arc tangent around +-i ----

// The real part by its definition, half the angle of (1 - |z|^2, 2x), in long
// double and with 1 - |z|^2 as (1 - y)(1 + y) - x^2, which near +-i is a small
// difference that the squared modulus would round away.
double atanRealPart(double x, double y)
{
    long double lx = x, ly = y;
    return static_cast<double>(std::atan2(2.0L * lx, (1.0L - ly) * (1.0L + ly) - lx * lx) * 0.5L);
}

// Within 1e-7 of +-i the two squared distances x^2 + (y -+ 1)^2 are of the
// order of their rounding. The result must still exist: the real part as
// defined, the imaginary part large with the sign of y, or NaN or Infinity.
void expectAtanNearPole(double x, double y)
{
    SCOPED_TRACE(testing::Message() << std::scientific << x << " + " << y << "i");
    Cmplx *z = makeCmplx(x, y);
    Cmplx *t = atanCmplx(z);
    expectValidPart(t->im);
    expectPart(t->re, atanRealPart(x, y), "re");
    if (isFinitePart(t->im)) {
        if (y > 0) {
            EXPECT_GT(t->im->value, 5.0);
        } else {
            EXPECT_LT(t->im->value, -5.0);
        }
    }
    freeCmplx(t);
    freeCmplx(z);
}

TEST(CmplxAtan, PointsAroundPlusMinusIHaveAResult)
{
    const double above = std::nextafter(1.0, 2.0), below = std::nextafter(1.0, 0.0);
    const Std points[] = {
        {0, 1.0000000001}, {1e-9, 1}, {-1e-9, 1}, {0, 1}, {0, -1}, {1e-9, -1}, {-1e-9, -1},
        {0, 0.9999999999}, {0, -0.9999999999}, {0, -1.0000000001}, {1e-8, 1 + 1e-8},
        {-3e-8, -1 + 2e-8}, {2e-8, 1 - 1e-8}, {1.5e-8, 1}, {-1.5e-8, -1}, {0, above},
        {0, below}, {0, -above}, {0, -below}, {1e-300, 1}, {5e-324, -1},
    };
    for (Std p : points)
        expectAtanNearPole(p.real(), p.imag());
    for (int sign = -1; sign <= 1; sign += 2)
        for (int i = -20; i <= 20; i++)
            for (int j = -20; j <= 20; j++)
                expectAtanNearPole(i * 7.3e-10, sign * (1.0 + j * 3.1e-10));
}

// ---- Fatal paths ----

// A missing operand ends the program with the function's name; the arc sine
// and cosine report it from the copy they start with.
TEST(CmplxFunctionsDeathTest, NullOperandEndsTheProgram)
{
    struct Row {
        const char *name;
        void (*call)(void);
        const char *message;
    };
    static const Cmplx one = {makeReal(1), makeReal(0)};
    static const Real two = {REAL_FINITE, 2.0};
    static const Cmplx fresh = {nullptr, nullptr}; // as newCmplx makes it
    const Row rows[] = {
        {"ln", [] { freeCmplx(lnCmplx(nullptr)); }, "lnCmplx(NULL)\n"},
        {"log", [] { freeCmplx(logCmplx(nullptr)); }, "logCmplx(NULL)\n"},
        {"exp", [] { freeCmplx(expCmplx(nullptr)); }, "expCmplx(NULL)\n"},
        {"expEq", [] { expEqCmplx(nullptr); }, "expEqCmplx(NULL)\n"},
        {"sin", [] { freeCmplx(sinCmplx(nullptr)); }, "sinCmplx(NULL)\n"},
        {"cos", [] { freeCmplx(cosCmplx(nullptr)); }, "cosCmplx(NULL)\n"},
        {"tan", [] { freeCmplx(tanCmplx(nullptr)); }, "tanCmplx(NULL)\n"},
        {"atan", [] { freeCmplx(atanCmplx(nullptr)); }, "atanCmplx(NULL)\n"},
        {"asin", [] { freeCmplx(asinCmplx(nullptr)); }, "setCmplxCmplx(NULL)\n"},
        {"acos", [] { freeCmplx(acosCmplx(nullptr)); }, "setCmplxCmplx(NULL)\n"},
        {"asin of a Cmplx without parts", [] { freeCmplx(asinCmplx(&fresh)); },
         "setCmplxCmplx(NULL)\n"},
        {"pow exponent", [] { freeCmplx(powCmplx(&one, nullptr)); }, "powCmplx(NULL)\n"},
        {"pow real exponent", [] { freeCmplx(powCmplxReal(&one, nullptr)); },
         "powCmplxReal(NULL)\n"},
        {"pow real base", [] { freeCmplx(powRealCmplx(nullptr, &one)); }, "powRealCmplx(NULL)\n"},
        {"pow of a real, exponent", [] { freeCmplx(powRealCmplx(&two, nullptr)); },
         "powRealCmplx(NULL)\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(row.call(), testing::ExitedWithCode(1), literalRegex(row.message));
    }
}

} // namespace
