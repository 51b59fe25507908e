// Real values: the kind rules for NaN and Infinity, the in-place forms, the
// comparisons and the fatal paths.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include "numbers/real.h"
#include "tests/support.h"

namespace {

// Plain double inputs for the tables. makeReal turns them into kinds, so a row never builds a
// non-finite Real by hand; -INF_D feeds in the negative infinity.
const double NAN_D = std::nan("");
const double INF_D = HUGE_VAL;

// What a result must be: its kind and, when finite, its value.
struct Expected {
    // One of the REAL_ kinds. It decides whether the value below counts: for NaN and Infinity
    // expectReal ignores it and demands a stored 0.0.
    signed char type;
    double value;
};

// There is a single Infinity with no sign, so the same constant is expected for results that
// overflow upwards and downwards.
const Expected NAN_R = {REAL_NAN, 0.0};
const Expected INF_R = {REAL_INFINITY, 0.0};
Expected fin(double v) { return {REAL_FINITE, v}; }

// Non-finite results must also hold 0.0, so nothing can read a stale value.
void expectReal(const Real *r, Expected e)
{
    // A failed ASSERT returns from this helper only. The calling test carries on with its
    // remaining checks and still frees its operands.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, e.type);
    // EXPECT_DOUBLE_EQ tolerates 4 units in the last place, which lets results such as tan(pi/4)
    // differ from 1 by rounding. The 0.0 of a non-finite result is compared exactly, though ==
    // also accepts -0.0.
    if (e.type == REAL_FINITE)
        EXPECT_DOUBLE_EQ(r->value, e.value);
    else
        EXPECT_EQ(r->value, 0.0);
}

// Runs stmt in a death test with its standard output sent to the captured
// standard error and the real standard error discarded, so that the message
// regex proves the text went to standard output and nowhere else.
void onlyStdoutToStderr()
{
    // Text still buffered from before must leave through the old descriptors. Otherwise it would
    // be written after the switch and end up in the stream the regex is matched against.
    fflush(stdout);
    fflush(stderr);
    // The order matters: descriptor 1 has to take over the captured stream while descriptor 2
    // still points to it. With the null device put on 2 first, both streams would be discarded and
    // no message could match.
    dup2(2, 1);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
}

// The New types take const operands and return a Real that the caller frees. The Eq types take a
// writable first operand and return that same pointer.
typedef Real *(*BinaryNew)(const Real *, const Real *);
typedef Real *(*BinaryEq)(Real *, const Real *);
typedef Real *(*UnaryNew)(const Real *);
typedef Real *(*UnaryEq)(Real *);

struct BinaryRow {
    // Shown by SCOPED_TRACE when a check fails, since all rows share the same assertion lines.
    const char *name;
    BinaryNew op;
    BinaryEq eqOp; // null where there is no in-place form
    double a, b;
    Expected result;
};

// Both forms of each operation give the same result; the new form leaves its
// operands alone, the in-place form changes only its first operand.
void checkBinaryRow(const BinaryRow &row)
{
    SCOPED_TRACE(row.name);
    Real *a = makeReal(row.a);
    Real *b = makeReal(row.b);
    // Copies of the whole records, taken before the call, are the reference for the checks that
    // operands stay unchanged.
    Real aBefore = *a, bBefore = *b;
    Real *r = row.op(a, b);
    expectReal(r, row.result);
    // The result must be a separate object from both operands, as all three are freed below; a
    // shared pointer would be freed twice.
    EXPECT_NE(r, a);
    EXPECT_NE(r, b);
    EXPECT_EQ(a->type, aBefore.type);
    // The bytes are compared because == treats -0.0 and 0.0 as equal. In the row 1 / -0, losing
    // the sign of the divisor would go unnoticed otherwise.
    EXPECT_EQ(std::memcmp(&a->value, &aBefore.value, sizeof(double)), 0);
    EXPECT_EQ(b->type, bBefore.type);
    EXPECT_EQ(std::memcmp(&b->value, &bBefore.value, sizeof(double)), 0);
    // The in-place form has to run last: it overwrites a, which the checks above still needed in
    // its original state. From here on a holds the result, while b must still match its snapshot.
    if (row.eqOp) {
        EXPECT_EQ(row.eqOp(a, b), a);
        expectReal(a, row.result);
        EXPECT_EQ(b->type, bBefore.type);
        EXPECT_EQ(std::memcmp(&b->value, &bBefore.value, sizeof(double)), 0);
    }
    freeReal(r);
    freeReal(a);
    freeReal(b);
}

TEST(RealArithmetic, TwoOperandKindRule)
{
    // Kinds are settled before any arithmetic: NaN wins over Infinity in either position, and
    // Infinity wins over a finite operand. So Inf - Inf and 0 * Inf give Infinity where IEEE
    // arithmetic gives NaN, and 1 ^ Inf gives Infinity where C's pow gives 1. With two finite
    // operands the computed double is classified instead: 1e308 * 10 exceeds DBL_MAX, about
    // 1.8e308, and becomes Infinity.
    const BinaryRow rows[] = {
        {"2 + 3", addReal, addEqReal, 2, 3, fin(5)},
        {"2 - 3", subReal, subEqReal, 2, 3, fin(-1)},
        {"2 * 3", mulReal, mulEqReal, 2, 3, fin(6)},
        {"2 ^ 10", powReal, powEqReal, 2, 10, fin(1024)},
        {"2 ^ -1", powReal, powEqReal, 2, -1, fin(0.5)},
        {"atan2(1, 0) is the angle of (0, 1)", atan2Real, nullptr, 1, 0, fin(M_PI / 2)},
        {"atan2(0, -1) is the angle of (-1, 0)", atan2Real, nullptr, 0, -1, fin(M_PI)},
        {"atan2(-1, 1)", atan2Real, nullptr, -1, 1, fin(-M_PI / 4)},
        {"NaN + 1", addReal, addEqReal, NAN_D, 1, NAN_R},
        {"1 + NaN", addReal, addEqReal, 1, NAN_D, NAN_R},
        {"Inf + 1", addReal, addEqReal, INF_D, 1, INF_R},
        {"1 - Inf", subReal, subEqReal, 1, INF_D, INF_R},
        {"Inf - Inf", subReal, subEqReal, INF_D, INF_D, INF_R},
        {"0 * Inf", mulReal, mulEqReal, 0, INF_D, INF_R},
        {"Inf * NaN", mulReal, mulEqReal, INF_D, NAN_D, NAN_R},
        {"NaN * Inf", mulReal, mulEqReal, NAN_D, INF_D, NAN_R},
        {"1 ^ Inf", powReal, powEqReal, 1, INF_D, INF_R},
        {"atan2(Inf, 1)", atan2Real, nullptr, INF_D, 1, INF_R},
        {"atan2(1, NaN)", atan2Real, nullptr, 1, NAN_D, NAN_R},
        {"(-8) ^ (1/3) has no real value", powReal, powEqReal, -8, 1.0 / 3, NAN_R},
        {"0 ^ -1 overflows", powReal, powEqReal, 0, -1, INF_R},
        {"1e308 * 10 overflows", mulReal, mulEqReal, 1e308, 10, INF_R},
        {"-1e308 - 1e308 overflows to an unsigned Infinity", subReal, subEqReal, -1e308, 1e308,
         INF_R},
        {"-DBL_MAX + -DBL_MAX", addReal, addEqReal, -DBL_MAX, -DBL_MAX, INF_R},
    };
    for (const BinaryRow &row : rows)
        checkBinaryRow(row);
}

TEST(RealArithmetic, DivisionRule)
{
    // Division does not follow the rule of the other operations. A non-finite dividend is kept
    // whatever the divisor, so Inf / NaN is Infinity. With a finite dividend, a divisor that is
    // zero, NaN or Infinity gives NaN, so 5 / Inf is not 0 and 1 / 0 is not Infinity. Only a
    // finite, non-zero divisor reaches the quotient, where 1e308 / 1e-308 would be 1e616 and
    // overflows to Infinity.
    const BinaryRow rows[] = {
        {"6 / 3", divReal, divEqReal, 6, 3, fin(2)},
        {"-1 / 4", divReal, divEqReal, -1, 4, fin(-0.25)},
        {"1 / 0 is NaN", divReal, divEqReal, 1, 0, NAN_R},
        {"0 / 0", divReal, divEqReal, 0, 0, NAN_R},
        {"1 / -0", divReal, divEqReal, 1, -0.0, NAN_R},
        {"5 / Inf is NaN", divReal, divEqReal, 5, INF_D, NAN_R},
        {"5 / NaN", divReal, divEqReal, 5, NAN_D, NAN_R},
        {"Inf / NaN keeps the dividend", divReal, divEqReal, INF_D, NAN_D, INF_R},
        {"Inf / 0", divReal, divEqReal, INF_D, 0, INF_R},
        {"Inf / 2", divReal, divEqReal, INF_D, 2, INF_R},
        {"NaN / Inf", divReal, divEqReal, NAN_D, INF_D, NAN_R},
        {"NaN / 2", divReal, divEqReal, NAN_D, 2, NAN_R},
        {"1e308 / 1e-308 overflows", divReal, divEqReal, 1e308, 1e-308, INF_R},
    };
    for (const BinaryRow &row : rows)
        checkBinaryRow(row);
}

struct UnaryRow {
    const char *name;
    UnaryNew op;
    // Null where only the form that returns a new Real is tested.
    UnaryEq eqOp;
    double x;
    Expected result;
};

// The one-operand counterpart of checkBinaryRow, with the same order: new form, check that the
// operand is intact, then the in-place form, which destroys it.
void checkUnaryRow(const UnaryRow &row)
{
    SCOPED_TRACE(row.name);
    Real *x = makeReal(row.x);
    Real before = *x;
    Real *r = row.op(x);
    expectReal(r, row.result);
    EXPECT_NE(r, x);
    EXPECT_EQ(x->type, before.type);
    EXPECT_EQ(std::memcmp(&x->value, &before.value, sizeof(double)), 0);
    if (row.eqOp) {
        EXPECT_EQ(row.eqOp(x), x);
        expectReal(x, row.result);
    }
    freeReal(r);
    freeReal(x);
}

TEST(RealFunctions, UnaryRule)
{
    // A NaN or Infinity operand passes through with its kind, without the limit or domain error of
    // the C function: atan Inf is Infinity, not pi/2, and sin Inf is Infinity, not NaN. For finite
    // input the computed value decides. Thus asin 2 gives NaN, e^1000 is too large and gives
    // Infinity, and e^-1000 is below the smallest subnormal and gives a finite 0. Angles are
    // radians at this level.
    const UnaryRow rows[] = {
        {"exp 1", expReal, expEqReal, 1, fin(M_E)},
        {"exp 1000 overflows", expReal, expEqReal, 1000, INF_R},
        {"exp -1000 underflows to 0", expReal, expEqReal, -1000, fin(0)},
        {"exp NaN", expReal, expEqReal, NAN_D, NAN_R},
        {"exp Inf", expReal, expEqReal, INF_D, INF_R},
        {"sin pi/2", sinReal, sinEqReal, M_PI / 2, fin(1)},
        {"sin Inf stays Infinity", sinReal, sinEqReal, INF_D, INF_R},
        {"sin NaN", sinReal, sinEqReal, NAN_D, NAN_R},
        {"cos 0", cosReal, nullptr, 0, fin(1)},
        {"cos Inf", cosReal, nullptr, INF_D, INF_R},
        {"tan pi/4", tanReal, nullptr, M_PI / 4, fin(1)},
        {"tan NaN", tanReal, nullptr, NAN_D, NAN_R},
        {"asin 1", asinReal, nullptr, 1, fin(M_PI / 2)},
        {"asin 2 has no real value", asinReal, nullptr, 2, NAN_R},
        {"asin Inf", asinReal, nullptr, INF_D, INF_R},
        {"acos -1", acosReal, nullptr, -1, fin(M_PI)},
        {"acos -1.5", acosReal, nullptr, -1.5, NAN_R},
        {"acos Inf stays Infinity", acosReal, nullptr, INF_D, INF_R},
        {"atan 1", atanReal, atanEqReal, 1, fin(M_PI / 4)},
        {"atan Inf", atanReal, atanEqReal, INF_D, INF_R},
        {"abs -3", absReal, nullptr, -3, fin(3)},
        {"abs Inf", absReal, nullptr, -INF_D, INF_R},
        {"abs NaN", absReal, nullptr, NAN_D, NAN_R},
        {"neg 2.5", negReal, negEqReal, 2.5, fin(-2.5)},
        {"neg -DBL_MAX", negReal, negEqReal, -DBL_MAX, fin(DBL_MAX)},
        {"neg Inf", negReal, negEqReal, INF_D, INF_R},
        {"neg NaN", negReal, negEqReal, NAN_D, NAN_R},
    };
    for (const UnaryRow &row : rows)
        checkUnaryRow(row);
}

TEST(RealFunctions, InverseRule)
{
    // The inverse behaves as divReal with a dividend of 1, so zero and Infinity both give NaN.
    // 1e-310 is subnormal but not zero: its reciprocal, 1e310, is past DBL_MAX and becomes
    // Infinity.
    const UnaryRow rows[] = {
        {"1 / 4", invReal, nullptr, 4, fin(0.25)},
        {"1 / -0.5", invReal, nullptr, -0.5, fin(-2)},
        {"1 / 0 is NaN", invReal, nullptr, 0, NAN_R},
        {"1 / -0 is NaN", invReal, nullptr, -0.0, NAN_R},
        {"1 / Inf is NaN", invReal, nullptr, INF_D, NAN_R},
        {"1 / NaN", invReal, nullptr, NAN_D, NAN_R},
        {"1 / 1e-310 overflows", invReal, nullptr, 1e-310, INF_R},
    };
    for (const UnaryRow &row : rows)
        checkUnaryRow(row);
}

TEST(RealFunctions, LogarithmRule)
{
    // The logarithm of zero tends to minus infinity, which is stored as the unsigned Infinity.
    // -0.0 counts as zero, not as negative. Operands below zero have no row here because they end
    // the process; the death test further down covers them. The smallest subnormal is 2^-1074, so
    // its logarithm is -1074 * ln 2, about -744.44, and must stay finite.
    const UnaryRow rows[] = {
        {"ln e", lnReal, lnEqReal, M_E, fin(1)},
        {"ln 1", lnReal, lnEqReal, 1, fin(0)},
        {"ln 0 is Infinity", lnReal, lnEqReal, 0, INF_R},
        {"ln -0 is Infinity", lnReal, lnEqReal, -0.0, INF_R},
        {"ln NaN", lnReal, lnEqReal, NAN_D, NAN_R},
        {"ln Inf", lnReal, lnEqReal, INF_D, INF_R},
        {"ln of the smallest subnormal", lnReal, lnEqReal, 4.9406564584124654e-324,
         fin(-744.44007192138126)},
        {"log 1000", logReal, logEqReal, 1000, fin(3)},
        {"log 0.01", logReal, logEqReal, 0.01, fin(-2)},
        {"log 0 is Infinity", logReal, logEqReal, 0, INF_R},
        {"log NaN", logReal, logEqReal, NAN_D, NAN_R},
        {"log Inf", logReal, logEqReal, INF_D, INF_R},
    };
    for (const UnaryRow &row : rows)
        checkUnaryRow(row);
}

TEST(RealRecord, NewAndSet)
{
    Real *r = newReal();
    expectReal(r, fin(0));
    // expectReal would accept -0.0 as well, so the sign bit of a new Real is checked separately.
    EXPECT_EQ(std::signbit(r->value), 0);

    const struct {
        const char *name;
        double d;
        Expected result;
    } rows[] = {
        {"finite", -7.25, fin(-7.25)},
        {"NaN", NAN_D, NAN_R},
        {"+inf", INF_D, INF_R},
        {"-inf", -INF_D, INF_R},
        {"largest", DBL_MAX, fin(DBL_MAX)},
    };
    // One Real is reused for all rows, so each row also starts from whatever the previous one left
    // in the value field.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Start from each non-finite kind: setRealDouble sets the kind afresh.
        r->type = REAL_NAN;
        EXPECT_EQ(setRealDouble(r, row.d), r);
        expectReal(r, row.result);
        r->type = REAL_INFINITY;
        setRealDouble(r, row.d);
        expectReal(r, row.result);
    }
    freeReal(r);
    // Freeing null must be harmless. The table helpers count on it when an operation wrongly
    // returns null.
    freeReal(nullptr);
}

TEST(RealRecord, SetRealRealCopies)
{
    // -0.0 is included because only the byte comparison below can tell that its sign was copied.
    const double sources[] = {3.5, -0.0, NAN_D, INF_D};
    for (double s : sources) {
        SCOPED_TRACE(s);
        Real *src = makeReal(s);
        // 99 matches no source, so a destination left unwritten fails the checks.
        Real *dst = makeReal(99);
        EXPECT_EQ(setRealReal(dst, src), dst);
        EXPECT_EQ(dst->type, src->type);
        EXPECT_EQ(std::memcmp(&dst->value, &src->value, sizeof(double)), 0);
        freeReal(src);
        freeReal(dst);
    }

    // A non-finite source stores 0.0 whatever its own value field holds.
    Real odd = {REAL_INFINITY, 42.0};
    // The destination starts finite and non-zero, so both its kind and its value have to change.
    Real *dst = makeReal(1);
    setRealReal(dst, &odd);
    expectReal(dst, INF_R);

    // Back to a finite value first, so that the null source can be seen to change nothing. A null
    // on either side makes setRealReal a no-op that returns its first argument, while
    // setRealDouble ends the program on a null destination.
    setRealDouble(dst, 8);
    EXPECT_EQ(setRealReal(dst, nullptr), dst);
    expectReal(dst, fin(8));
    Real *src = makeReal(2);
    EXPECT_EQ(setRealReal(nullptr, src), nullptr);
    expectReal(src, fin(2));
    freeReal(src);
    freeReal(dst);
}

TEST(RealRecord, NormalizeClassifiesTheValue)
{
    // Built directly rather than with makeReal, because the kind has to contradict the value
    // before normalizeReal is called.
    Real r = {REAL_FINITE, NAN_D};
    normalizeReal(&r);
    expectReal(&r, NAN_R);
    r = {REAL_FINITE, -INF_D};
    normalizeReal(&r);
    expectReal(&r, INF_R);
    // Normalisation never turns a kind back into finite.
    r = {REAL_NAN, 5.0};
    normalizeReal(&r);
    // Only the kind is asserted here; the test leaves open what happens to the 5.0 stored beside
    // it.
    EXPECT_EQ(r.type, REAL_NAN);
    r = {REAL_FINITE, 5.0};
    normalizeReal(&r);
    expectReal(&r, fin(5));
    normalizeReal(nullptr);
}

TEST(RealRecord, SetDoubleReal)
{
    Real *r = makeReal(-12.5);
    // The empty capture below proves that a finite value and a null pointer are both converted
    // silently, the null to 0.0.
    testing::internal::CaptureStderr();
    EXPECT_EQ(setDoubleReal(r), -12.5);
    EXPECT_EQ(setDoubleReal(nullptr), 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const struct {
        double d;
        const char *message;
    } rows[] = {
        {NAN_D, "setDoubleReal trying to return NAN\n"},
        {INF_D, "setDoubleReal trying to return INF\n"},
    };
    // NaN and Infinity produce a warning and 0.0, but the program continues. An invalid kind is
    // fatal instead, as the last death test expects.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        setRealDouble(r, row.d);
        // Capturing restarts for each row because GetCapturedStderr ends it, and it starts after
        // setRealDouble so that only the conversion's own output is compared.
        testing::internal::CaptureStderr();
        EXPECT_EQ(setDoubleReal(r), 0.0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
    }
    freeReal(r);
}

TEST(RealTests, CompareReal)
{
    // A result of 1 does not always mean greater. Two Infinities are equal, whatever sign they
    // were made from, but the other pairs with a non-finite member give 1: 5 with Infinity and
    // Infinity with 5 both do, and a NaN is not equal to another NaN. Callers can read an order
    // from the result only when both operands are finite.
    const struct {
        const char *name;
        double a, b;
        int result;
    } rows[] = {
        {"2 < 3", 2, 3, -1},
        {"3 > 2", 3, 2, 1},
        {"equal", 4.5, 4.5, 0},
        {"-0 equals 0", -0.0, 0.0, 0},
        {"-1 < 0", -1, 0, -1},
        {"two Infinities", INF_D, -INF_D, 0},
        {"two NaNs", NAN_D, NAN_D, 1},
        {"5 and Infinity", 5, INF_D, 1},
        {"Infinity and 5", INF_D, 5, 1},
        {"NaN and Infinity", NAN_D, INF_D, 1},
        {"5 and NaN", 5, NAN_D, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Real *a = makeReal(row.a);
        Real *b = makeReal(row.b);
        EXPECT_EQ(compareReal(a, b), row.result);
        freeReal(a);
        freeReal(b);
    }
}

TEST(RealTests, IsIntegerReal)
{
    // Whole means a non-zero integer within the signed 32-bit range, both ends included. Zero
    // gives 0, which agrees with (-2) ^ 0 being expected as a complex number in the power tests.
    // 2147483647.5 checks the upper edge: cutting off its fraction would bring it into range, yet
    // it must be refused.
    const struct {
        double d;
        int result;
    } rows[] = {
        {3, 1},           {-2, 1},          {-2147483648.0, 1}, {2147483647.0, 1},
        {1, 1},           {0, 0},           {-0.0, 0},          {2.5, 0},
        {-0.5, 0},        {2147483648.0, 0}, {-2147483649.0, 0}, {2147483647.5, 0},
        {3e9, 0},         {-3e9, 0},        {1e300, 0},         {NAN_D, 0},
        {INF_D, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.d);
        Real *r = makeReal(row.d);
        EXPECT_EQ(isIntegerReal(r), row.result);
        freeReal(r);
    }
}

// divEqReal does not write a non-finite dividend at all, not even its value
// field; divReal's new result holds 0.0 there.
TEST(RealArithmetic, DivEqLeavesANonFiniteDividendUntouched)
{
    // makeReal would store 0.0 for these kinds. The 7.0 and -3.0 are markers that show whether the
    // value field was written.
    const Real dividends[] = {{REAL_NAN, 7.0}, {REAL_INFINITY, -3.0}};
    // A zero and a NaN divisor would each turn a finite dividend into NaN, so they show that the
    // dividend's kind is examined first.
    const Real divisors[] = {{REAL_FINITE, 2.0}, {REAL_FINITE, 0.0}, {REAL_NAN, 0.0}};
    for (const Real &dividend : dividends)
        for (const Real &divisor : divisors) {
            SCOPED_TRACE(testing::Message() << int(dividend.type) << " / " << divisor.value);
            // A fresh copy for each divisor, as divEqReal takes a writable operand and the table
            // is const.
            Real a = dividend;
            EXPECT_EQ(divEqReal(&a, &divisor), &a);
            EXPECT_EQ(a.type, dividend.type);
            EXPECT_EQ(a.value, dividend.value);
            Real *r = divReal(&dividend, &divisor);
            // The new form keeps the dividend's kind but not its marker: {REAL_NAN, 7.0} / 2 must
            // come back as NaN holding 0.0.
            expectReal(r, {dividend.type, 0.0});
            freeReal(r);
        }
}

// Aliasing: an in-place form given the same Real twice reads it before writing.
TEST(RealArithmetic, InPlaceWithItself)
{
    // The steps form a chain, each using the previous result: 3 + 3 = 6, 6 * 6 = 36, 36 / 36 = 1,
    // 1 - 1 = 0. The last division then meets a zero divisor and gives NaN, so steps cannot be
    // reordered without new expectations.
    Real *r = makeReal(3);
    addEqReal(r, r);
    expectReal(r, fin(6));
    mulEqReal(r, r);
    expectReal(r, fin(36));
    divEqReal(r, r);
    expectReal(r, fin(1));
    subEqReal(r, r);
    expectReal(r, fin(0));
    divEqReal(r, r);
    expectReal(r, NAN_R);
    freeReal(r);
}

TEST(RealDeathTest, NegativeLogarithmEndsTheProgram)
{
    // Each row sets exactly one of op and eqOp. The messages are regular expressions, hence the
    // escaped parentheses, and the anchors rule out any further output before or after the text.
    const struct {
        const char *name;
        UnaryNew op;
        UnaryEq eqOp;
        const char *message;
    } rows[] = {
        {"lnReal", lnReal, nullptr, "^lnReal\\(<0\\)\n$"},
        {"lnEqReal", nullptr, lnEqReal, "^lnEqReal\\(<0\\)\n$"},
        {"logReal", logReal, nullptr, "^logReal\\(<0\\)\n$"},
        {"logEqReal", nullptr, logEqReal, "^logEqReal\\(<0\\)\n$"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Real x = {REAL_FINITE, -1.0};
        // The comma expression runs the redirection and then the call inside the death test's
        // child process, so the output descriptors of the test program itself stay as they are.
        if (row.op)
            EXPECT_EXIT((onlyStdoutToStderr(), row.op(&x)), testing::ExitedWithCode(1),
                        row.message);
        else
            EXPECT_EXIT((onlyStdoutToStderr(), row.eqOp(&x)), testing::ExitedWithCode(1),
                        row.message);
    }
}

// An operand of no valid kind, or none at all, ends the program with the
// operation's name; the operations without a message of their own use the
// same form.
TEST(RealDeathTest, BadOperandEndsTheProgram)
{
    struct Row {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*call)(void);
        const char *message;
    };
    // Static, so that the lambdas can name it without a capture. Its kind, 3, is outside the valid
    // ones, while the value is ordinary, so only the kind can trigger the exit.
    static Real bad = {3, 1.0};
    static Real good = {REAL_FINITE, 1.0};
    // The name in a message is not always that of the function called: lnEqReal reports lnReal and
    // divEqReal reports divReal, while logEqReal and negEqReal report their own. In the
    // two-operand rows the bad operand appears on either side, so both must be checked.
    const Row rows[] = {
        {"ln, unknown kind", [] { lnReal(&bad); }, "lnReal unknown real type\n"},
        {"lnEq, unknown kind", [] { lnEqReal(&bad); }, "lnReal unknown real type\n"},
        {"log, unknown kind", [] { logReal(&bad); }, "logReal unknown real type\n"},
        {"logEq, unknown kind", [] { logEqReal(&bad); }, "logEqReal unknown real type\n"},
        {"div, unknown dividend", [] { divReal(&bad, &good); }, "divReal unknown real type\n"},
        {"div, unknown divisor", [] { divReal(&good, &bad); }, "divReal unknown real type\n"},
        {"divEq, unknown divisor", [] { divEqReal(&good, &bad); }, "divReal unknown real type\n"},
        {"setDoubleReal, unknown kind", [] { setDoubleReal(&bad); },
         "Error: setDoubleReal: invalid type\n"},
        {"add, unknown kind", [] { addReal(&good, &bad); }, "addReal unknown real type\n"},
        {"negEq, unknown kind", [] { negEqReal(&bad); }, "negEqReal unknown real type\n"},
        {"inv, unknown kind", [] { invReal(&bad); }, "invReal unknown real type\n"},
        {"add, null", [] { addReal(&good, nullptr); }, "addReal(NULL)\n"},
        {"powEq, null", [] { powEqReal(nullptr, &good); }, "powEqReal(NULL)\n"},
        {"div, null", [] { divReal(nullptr, &good); }, "divReal(NULL)\n"},
        {"ln, null", [] { lnReal(nullptr); }, "lnReal(NULL)\n"},
        {"sin, null", [] { sinReal(nullptr); }, "sinReal(NULL)\n"},
        {"compare, null", [] { compareReal(&good, nullptr); }, "compareReal(NULL)\n"},
        {"setRealDouble, null", [] { setRealDouble(nullptr, 1.0); }, "setRealDouble(NULL)\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // No redirection here: these messages are expected on standard error, unlike those for
        // negative logarithms. Exit code 1 is required, so a crash from dereferencing the null
        // pointer would not pass.
        EXPECT_EXIT(row.call(), testing::ExitedWithCode(1), literalRegex(row.message));
    }
}

} // namespace
