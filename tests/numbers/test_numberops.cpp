// Operations on Numbers: the dispatch on the kinds of the operands, the
// promotion of a real to a complex number where no real result exists, the
// angle mode of the real trigonometry, and the fatal paths.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "engine/modes.h"
#include "numbers/number.h"
#include "numbers/numberops.h"
#include "tests/support.h"

namespace {

const double PI = 3.14159265358979323846;

typedef Number *(*BinaryOp)(const Number *, const Number *);
typedef Number *(*UnaryOp)(const Number *);

// The operands of the dispatch tables, one of each kind: the real 2, the
// complex 1 + 2i and the 2 x 2 matrix with rows (1, 2), (3, 4).
Number *makeOperand(char kind)
{
    switch (kind) {
    case 'R':
        return makeRealNumber(2);
    case 'C':
        return makeCmplxNumber(1, 2);
    default:
        return makeRealMatrixNumber(2, 2, {1, 2, 3, 4});
    }
}

int32_t kindOf(char kind)
{
    return kind == 'R' ? REAL : kind == 'C' ? COMPLEX : MATRIX;
}

std::string errorText(void)
{
    return getErrorText();
}

std::complex<double> cmplxValue(const Number *n)
{
    const Cmplx *c = getNumberCmplx(n);
    return {c->re->value, c->im->value};
}

struct BinaryRow {
    char a;              // kind of the first operand
    char b;              // kind of the second operand
    const char *text;    // the expected long text; null: compare approx instead
    const char *error;   // non-null: the result is null with this message
    std::complex<double> approx = {};
};

// Runs one table: every row on fresh operands, which must print as before.
void checkBinaryTable(BinaryOp op, const std::vector<BinaryRow> &rows)
{
    for (const BinaryRow &row : rows) {
        SCOPED_TRACE(std::string(1, row.a) + " with " + row.b);
        clearError();
        Number *a = makeOperand(row.a);
        Number *b = makeOperand(row.b);
        std::string aBefore = numberText(a), bBefore = numberText(b);
        Number *r = op(a, b);
        if (row.error) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(errorText(), row.error);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(hasError()) << errorText();
            // A matrix with any operand gives a matrix; otherwise a complex
            // operand makes the result complex.
            int32_t kind = (row.a == 'M' || row.b == 'M') ? MATRIX
                           : (row.a == 'C' || row.b == 'C') ? COMPLEX
                                                             : REAL;
            EXPECT_EQ(r->kind, kind);
            if (row.text) {
                EXPECT_EQ(numberText(r), row.text);
            } else {
                ASSERT_EQ(r->kind, COMPLEX);
                std::complex<double> z = cmplxValue(r);
                EXPECT_NEAR(z.real(), row.approx.real(), 1e-12);
                EXPECT_NEAR(z.imag(), row.approx.imag(), 1e-12);
            }
        }
        EXPECT_EQ(numberText(a), aBefore);
        EXPECT_EQ(numberText(b), bBefore);
        EXPECT_EQ(a->kind, kindOf(row.a));
        EXPECT_EQ(b->kind, kindOf(row.b));
        freeNumber(r);
        freeNumber(a);
        freeNumber(b);
    }
}

TEST(NumberDispatch, Multiply)
{
    checkBinaryTable(mulNumber, {
        {'R', 'R', "4", nullptr},
        {'R', 'C', "(2, 4)", nullptr},
        {'R', 'M', "[ 2 4  \n6 8 ]", nullptr},
        {'C', 'R', "(2, 4)", nullptr},
        {'C', 'C', "(-3, 4)", nullptr},
        {'C', 'M', "[ (1, 2) (2, 4)  \n(3, 6) (4, 8) ]", nullptr},
        {'M', 'R', "[ 2 4  \n6 8 ]", nullptr},
        {'M', 'C', "[ (1, 2) (2, 4)  \n(3, 6) (4, 8) ]", nullptr},
        {'M', 'M', "[ 7 10  \n15 22 ]", nullptr},
    });
}

TEST(NumberDispatch, Add)
{
    checkBinaryTable(addNumber, {
        {'R', 'R', "4", nullptr},
        {'R', 'C', "(3, 2)", nullptr},
        {'R', 'M', "[ 3 4  \n5 6 ]", nullptr},
        {'C', 'R', "(3, 2)", nullptr},
        {'C', 'C', "(2, 4)", nullptr},
        {'C', 'M', "[ (2, 2) (3, 2)  \n(4, 2) (5, 2) ]", nullptr},
        {'M', 'R', "[ 3 4  \n5 6 ]", nullptr},
        {'M', 'C', "[ (2, 2) (3, 2)  \n(4, 2) (5, 2) ]", nullptr},
        {'M', 'M', "[ 2 4  \n6 8 ]", nullptr},
    });
}

TEST(NumberDispatch, Subtract)
{
    checkBinaryTable(subNumber, {
        {'R', 'R', "0", nullptr},
        {'R', 'C', "(1, -2)", nullptr},
        {'R', 'M', nullptr, "- Error: Invalid Type."},
        {'C', 'R', "(-1, 2)", nullptr},
        {'C', 'C', "(0, 0)", nullptr},
        {'C', 'M', nullptr, "- Error: Invalid Type."},
        {'M', 'R', "[ -1 0  \n1 2 ]", nullptr},
        {'M', 'C', "[ (0, -2) (1, -2)  \n(2, -2) (3, -2) ]", nullptr},
        {'M', 'M', "[ 0 0  \n0 0 ]", nullptr},
    });
}

TEST(NumberDispatch, Divide)
{
    checkBinaryTable(divNumber, {
        {'R', 'R', "1", nullptr},
        {'R', 'C', "(0.4, -0.8)", nullptr},
        {'R', 'M', nullptr, "/ Error: Invalid Type."},
        {'C', 'R', "(0.5, 1)", nullptr},
        {'C', 'C', "(1, 0)", nullptr},
        {'C', 'M', nullptr, "/ Error: Invalid Type."},
        {'M', 'R', "[ 0.5 1  \n1.5 2 ]", nullptr},
        {'M', 'C', "[ (0.2, -0.4) (0.4, -0.8)  \n(0.6, -1.2) (0.8, -1.6) ]", nullptr},
        {'M', 'M', nullptr, "/ Error: Invalid Type."},
    });
}

TEST(NumberDispatch, Power)
{
    const std::complex<double> z(1, 2);
    checkBinaryTable(powNumber, {
        {'R', 'R', "4", nullptr},
        {'R', 'C', nullptr, nullptr, std::pow(2.0, z)},
        {'R', 'M', nullptr, "pow Error: Invalid Type."},
        {'C', 'R', nullptr, nullptr, z * z},
        {'C', 'C', nullptr, nullptr, std::pow(z, z)},
        {'C', 'M', nullptr, "pow Error: Invalid Type."},
        {'M', 'R', nullptr, "pow Error: Invalid Type."},
        {'M', 'C', nullptr, "pow Error: Invalid Type."},
        {'M', 'M', nullptr, "pow Error: Invalid Type."},
    });
}

// Unary operations on each kind. A matrix is negated and inverted element by
// element or as a whole; every other function refuses it by name.
TEST(NumberDispatch, UnaryOnEachKind)
{
    struct Row {
        const char *name;
        UnaryOp op;
        int32_t realKind; // the kind of the result for the real 2
    };
    const Row rows[] = {
        {"neg", negNumber, REAL},   {"inv", invNumber, REAL},   {"ln", lnNumber, REAL},
        {"log", logNumber, REAL},   {"exp", expNumber, REAL},   {"sin", sinNumber, REAL},
        {"cos", cosNumber, REAL},   {"tan", tanNumber, REAL},   {"asin", asinNumber, COMPLEX},
        {"acos", acosNumber, COMPLEX}, {"atan", atanNumber, REAL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (char kind : {'R', 'C', 'M'}) {
            SCOPED_TRACE(kind);
            clearError();
            Number *a = makeOperand(kind);
            std::string before = numberText(a);
            Number *r = row.op(a);
            std::string name = row.name;
            if (kind == 'M' && name != "neg" && name != "inv") {
                EXPECT_EQ(r, nullptr);
                EXPECT_EQ(errorText(), name + " Error: Invalid Type.");
            } else {
                ASSERT_NE(r, nullptr);
                EXPECT_FALSE(hasError()) << errorText();
                EXPECT_EQ(r->kind, kind == 'R' ? row.realKind : kindOf(kind));
            }
            EXPECT_EQ(numberText(a), before);
            freeNumber(r);
            freeNumber(a);
        }
    }
}

TEST(NumberDispatch, NegateAndInvertValues)
{
    Number *m = makeOperand('M');
    Number *r = negNumber(m);
    EXPECT_EQ(numberText(r), "[ -1 -2  \n-3 -4 ]");
    freeNumber(r);
    freeNumber(m);

    Number *c = makeCmplxNumber(3, 4);
    r = invNumber(c);
    EXPECT_EQ(numberText(r), "(0.12, -0.16)"); // (3 - 4i) / 25
    freeNumber(r);
    freeNumber(c);

    Number *x = makeRealNumber(4);
    r = invNumber(x);
    EXPECT_EQ(numberText(r), "0.25");
    freeNumber(r);
    freeNumber(x);
}

// Where a real has no real result, the operation goes the complex way; the
// boundaries (zero, exactly 1 and -1, NaN, Infinity) are the interesting rows.
TEST(NumberPromotion, UnaryFunctionsOfReals)
{
    const double inf = INFINITY;
    const double nan = NAN;
    const double ASIN2_IM = std::log(2 + std::sqrt(3.0)); // arcosh 2
    struct Row {
        const char *name;
        UnaryOp op;
        double x;
        int32_t kind;
        std::complex<double> value; // re only for a REAL; ignored when not finite
        signed char realType;       // the kind of a REAL result
    };
    const Row rows[] = {
        {"ln -1", lnNumber, -1, COMPLEX, {0, PI}, REAL_FINITE},
        {"ln -e", lnNumber, -std::exp(1.0), COMPLEX, {1, PI}, REAL_FINITE},
        {"ln 0", lnNumber, 0, REAL, {}, REAL_INFINITY},
        {"ln NaN", lnNumber, nan, REAL, {}, REAL_NAN},
        {"ln Infinity", lnNumber, inf, REAL, {}, REAL_INFINITY},
        {"ln e", lnNumber, std::exp(1.0), REAL, {1, 0}, REAL_FINITE},
        {"log -100", logNumber, -100, COMPLEX, {2, PI / std::log(10.0)}, REAL_FINITE},
        {"log 1000", logNumber, 1000, REAL, {3, 0}, REAL_FINITE},
        {"log 0", logNumber, 0, REAL, {}, REAL_INFINITY},
        // The calculator's branch: asin 2 = pi/2 - 1.3169...i, acos 2 = pi/2 - asin 2.
        {"asin 2", asinNumber, 2, COMPLEX, {PI / 2, -ASIN2_IM}, REAL_FINITE},
        {"asin -2", asinNumber, -2, COMPLEX, {-PI / 2, ASIN2_IM}, REAL_FINITE},
        {"asin 1", asinNumber, 1, REAL, {PI / 2, 0}, REAL_FINITE},
        {"asin -1", asinNumber, -1, REAL, {-PI / 2, 0}, REAL_FINITE},
        {"acos 2", acosNumber, 2, COMPLEX, {0, ASIN2_IM}, REAL_FINITE},
        {"acos -1", acosNumber, -1, REAL, {PI, 0}, REAL_FINITE},
        {"acos 0.5", acosNumber, 0.5, REAL, {PI / 3, 0}, REAL_FINITE},
        {"atan 1e300", atanNumber, 1e300, REAL, {PI / 2, 0}, REAL_FINITE},
        {"exp 0", expNumber, 0, REAL, {1, 0}, REAL_FINITE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Number *a = makeRealNumber(row.x);
        std::string before = numberText(a);
        Number *r = row.op(a);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind, row.kind);
        if (row.kind == COMPLEX) {
            std::complex<double> z = cmplxValue(r);
            EXPECT_NEAR(z.real(), row.value.real(), 1e-12);
            EXPECT_NEAR(z.imag(), row.value.imag(), 1e-12);
        } else {
            EXPECT_EQ(getNumberReal(r)->type, row.realType);
            if (row.realType == REAL_FINITE) {
                EXPECT_NEAR(getNumberReal(r)->value, row.value.real(), 1e-12);
            }
        }
        EXPECT_EQ(numberText(a), before);
        freeNumber(r);
        freeNumber(a);
    }
}

// NaN and Infinity rank above every finite value, so the arc sine and arc
// cosine take them the complex way.
TEST(NumberPromotion, ArcSineOfNonFiniteGoesComplex)
{
    for (double x : {(double)NAN, (double)INFINITY}) {
        Number *a = makeRealNumber(x);
        Number *s = asinNumber(a);
        Number *c = acosNumber(a);
        EXPECT_EQ(s->kind, COMPLEX);
        EXPECT_EQ(c->kind, COMPLEX);
        freeNumber(s);
        freeNumber(c);
        freeNumber(a);
    }
}

// A negative real base stays real only for a non-zero whole exponent within
// the 32-bit range.
TEST(NumberPromotion, PowersOfNegativeReals)
{
    struct Row {
        double a, b;
        int32_t kind;
        std::complex<double> value;
    };
    const Row rows[] = {
        {-8, 3, REAL, {-512, 0}},
        {-3, 2, REAL, {9, 0}},
        {-2, -2, REAL, {0.25, 0}},
        {-8, 0.5, COMPLEX, {0, std::sqrt(8.0)}},
        {-4, 0.5, COMPLEX, {0, 2}},        // the square root of -4
        {-2, 0, COMPLEX, {1, 0}},          // zero counts as not whole
        {-1, 3e9, COMPLEX, {1, 0}},        // beyond the 32-bit range
        {-8, 1.0 / 3, COMPLEX, {1, std::sqrt(3.0)}},
        {2, 0.5, REAL, {std::sqrt(2.0), 0}},
        {0, 0.5, REAL, {0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " ^ " + std::to_string(row.b));
        Number *a = makeRealNumber(row.a);
        Number *b = makeRealNumber(row.b);
        std::string aBefore = numberText(a), bBefore = numberText(b);
        Number *r = powNumber(a, b);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->kind, row.kind);
        if (row.kind == REAL) {
            EXPECT_NEAR(getNumberReal(r)->value, row.value.real(), 1e-12);
        } else {
            std::complex<double> z = cmplxValue(r);
            // 3e9 * pi loses digits in the angle; the others are exact-ish.
            double tolerance = row.b == 3e9 ? 1e-5 : 1e-12;
            EXPECT_NEAR(z.real(), row.value.real(), tolerance);
            EXPECT_NEAR(z.imag(), row.value.imag(), tolerance);
        }
        EXPECT_EQ(numberText(a), aBefore);
        EXPECT_EQ(numberText(b), bBefore);
        freeNumber(r);
        freeNumber(a);
        freeNumber(b);
    }
}

// A negative real to a complex power goes through (a + 0i) ^ b: (-1) ^ i is
// exp(i * i pi) = e^-pi.
TEST(NumberPromotion, NegativeRealToComplexPower)
{
    Number *a = makeRealNumber(-1);
    Number *b = makeCmplxNumber(0, 1);
    Number *r = powNumber(a, b);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, COMPLEX);
    EXPECT_NEAR(cmplxValue(r).real(), std::exp(-PI), 1e-12);
    EXPECT_NEAR(cmplxValue(r).imag(), 0, 1e-12);
    EXPECT_EQ(numberText(a), "-1");
    freeNumber(r);
    freeNumber(a);
    freeNumber(b);
}

// The real trigonometry follows the angle mode; complex operands are radians
// in either mode.
TEST(NumberAngles, RealTrigFollowsTheModeComplexDoesNot)
{
    struct Row {
        const char *name;
        UnaryOp op;
        double x;
        double degrees; // result in degrees mode
        double radians; // result in radians mode
    };
    const Row rows[] = {
        {"sin", sinNumber, 90, 1, std::sin(90.0)},
        {"cos", cosNumber, 60, 0.5, std::cos(60.0)},
        {"tan", tanNumber, 45, 1, std::tan(45.0)},
        {"asin", asinNumber, 1, 90, PI / 2},
        {"acos", acosNumber, 0, 90, PI / 2},
        {"atan", atanNumber, 1, 45, PI / 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Number *a = makeRealNumber(row.x);
        setRadixMode(DEGREES);
        Number *d = row.op(a);
        setRadixMode(RADIANS);
        Number *r = row.op(a);
        ASSERT_EQ(d->kind, REAL);
        ASSERT_EQ(r->kind, REAL);
        EXPECT_NEAR(getNumberReal(d)->value, row.degrees, 1e-12);
        EXPECT_NEAR(getNumberReal(r)->value, row.radians, 1e-12);
        freeNumber(d);
        freeNumber(r);
        freeNumber(a);
    }

    // Complex operands, and the complex way of asin 2, are radians in both modes.
    struct CmplxRow {
        const char *name;
        UnaryOp op;
        std::complex<double> (*expected)(const std::complex<double> &);
    };
    const CmplxRow cmplxRows[] = {
        {"sin", sinNumber, std::sin},   {"cos", cosNumber, std::cos},
        {"tan", tanNumber, std::tan},   {"asin", asinNumber, std::asin},
        {"acos", acosNumber, std::acos}, {"atan", atanNumber, std::atan},
    };
    for (const CmplxRow &row : cmplxRows) {
        SCOPED_TRACE(row.name);
        Number *z = makeCmplxNumber(0.5, 0.25);
        setRadixMode(DEGREES);
        Number *d = row.op(z);
        setRadixMode(RADIANS);
        Number *r = row.op(z);
        ASSERT_EQ(d->kind, COMPLEX);
        EXPECT_EQ(numberText(d), numberText(r));
        std::complex<double> want = row.expected(std::complex<double>(0.5, 0.25));
        EXPECT_NEAR(cmplxValue(d).real(), want.real(), 1e-12);
        EXPECT_NEAR(cmplxValue(d).imag(), want.imag(), 1e-12);
        freeNumber(d);
        freeNumber(r);
        freeNumber(z);
    }
    Number *two = makeRealNumber(2);
    setRadixMode(DEGREES);
    Number *d = asinNumber(two);
    setRadixMode(RADIANS);
    Number *r = asinNumber(two);
    ASSERT_EQ(d->kind, COMPLEX);
    EXPECT_EQ(numberText(d), numberText(r));
    freeNumber(d);
    freeNumber(r);
    freeNumber(two);
}

// Exact text of a regex: the death tests match the whole message, its
// newline included.
TEST(NumberOpsDeathTest, NullOperandsAndUnknownKinds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static Number unknown = {3, nullptr};
    static Number *real = makeRealNumber(1);
    static Number *matrix = makeRealMatrixNumber(1, 1, {1});
    struct Row {
        const char *name;
        std::function<void()> call;
        const char *message;
    };
    const Row rows[] = {
        {"neg", [] { negNumber(nullptr); }, "negNumber(NULL)\n"},
        {"inv", [] { invNumber(nullptr); }, "invNumber(NULL)\n"},
        {"ln", [] { lnNumber(nullptr); }, "lnNumber(NULL)\n"},
        {"log", [] { logNumber(nullptr); }, "logNumber(NULL)\n"},
        {"exp", [] { expNumber(nullptr); }, "expNumber(NULL)\n"},
        {"sin", [] { sinNumber(nullptr); }, "sin Number(NULL)\n"},
        {"cos", [] { cosNumber(nullptr); }, "cos Number(NULL)\n"},
        {"tan", [] { tanNumber(nullptr); }, "tan Number(NULL)\n"},
        {"asin", [] { asinNumber(nullptr); }, "asin Number(NULL)\n"},
        {"acos", [] { acosNumber(nullptr); }, "acos Number(NULL)\n"},
        {"atan", [] { atanNumber(nullptr); }, "atan Number(NULL)\n"},
        {"pow a", [] { powNumber(nullptr, real); }, "powNumber(NULL)\n"},
        {"pow b", [] { powNumber(real, nullptr); }, "powNumber(NULL)\n"},
        {"mul", [] { mulNumber(real, nullptr); }, "mulNumber(NULL)\n"},
        {"div", [] { divNumber(nullptr, real); }, "divNumber(NULL)\n"},
        {"add", [] { addNumber(nullptr, real); }, "addNumber(NULL)\n"},
        {"sub", [] { subNumber(real, nullptr); }, "subNumber(NULL)\n"},
        {"neg unknown", [] { negNumber(&unknown); }, "Error: Unknown number type\n"},
        {"ln unknown", [] { lnNumber(&unknown); }, "Error: Unknown number type\n"},
        {"sin unknown", [] { sinNumber(&unknown); }, "Error: Unknown number type\n"},
        {"mul unknown a", [] { mulNumber(&unknown, real); }, "Error: Unknown number type\n"},
        {"add matrix, unknown b", [] { addNumber(matrix, &unknown); },
         "Error: Unknown number type\n"},
        {"pow unknown a", [] { powNumber(&unknown, matrix); }, "Error: Unknown number type\n"},
        {"pow real, unknown b", [] { powNumber(real, &unknown); },
         "Error: Unknown number type\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(row.call(), ::testing::ExitedWithCode(1), literalRegex(row.message));
    }
}

// A matrix base is refused before the exponent's kind is looked at.
TEST(NumberOps, MatrixBaseRefusedWhateverTheExponent)
{
    Number unknown = {3, nullptr};
    Number *m = makeRealMatrixNumber(1, 1, {1});
    EXPECT_EQ(powNumber(m, &unknown), nullptr);
    EXPECT_STREQ(getErrorText(), "pow Error: Invalid Type.");
    freeNumber(m);
}

} // namespace
