// Real arithmetic and functions with the kind rules of finite, NaN and Infinity.
#include "numbers/real.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numbers/fatal.h"
#include "numbers/recordcache.h"

// Shared by newReal and freeReal. Every record put here must be a Real, because newCachedRecord
// ignores the size when it hands out a kept one.
static RecordCache realRecords;

// A null operand or a kind outside the three is an internal inconsistency: the
// program cannot go on with a value it does not understand.
[[noreturn]] static void failNullReal(const char *name)
{
    char message[96];
    snprintf(message, sizeof message, "%s(NULL)\n", name);
    fatalError(stderr, message);
}

[[noreturn]] static void failTypeReal(const char *name)
{
    char message[96];
    snprintf(message, sizeof message, "%s unknown real type\n", name);
    fatalError(stderr, message);
}

// Tests the pointer alone; a caller that depends on the kind must test that itself, as printReal
// does.
void checkReal(const Real *r, const char *message)
{
    if (!r)
        fatalError(stderr, message);
}

static int isValidTypeReal(signed char type)
{
    return type == REAL_FINITE || type == REAL_NAN || type == REAL_INFINITY;
}

static void checkOperandReal(const Real *r, const char *name)
{
    // The null test has to come first, since the kind is read through the pointer.
    if (!r)
        failNullReal(name);
    if (!isValidTypeReal(r->type))
        failTypeReal(name);
}

// The kind that a non-finite operand forces on a result; the value then holds
// 0.0, as normalisation leaves it.
static void setKindReal(Real *r, signed char type)
{
    r->type = type;
    r->value = 0.0;
}

static void storeFiniteReal(Real *r, double d)
{
    // The kind is set before normalising because normalizeReal changes it only for a NaN or
    // infinite value; otherwise a reused destination would keep its old kind. For 1e200 * 1e200
    // the double is infinite, so the result becomes REAL_INFINITY with 0.0.
    r->type = REAL_FINITE;
    r->value = d;
    normalizeReal(r);
}

Real *newReal(void)
{
    Real *r = static_cast<Real *>(newCachedRecord(&realRecords, sizeof(Real)));
    // A record from the cache still holds the contents of its last use, so both fields are set
    // here.
    r->type = REAL_FINITE;
    r->value = 0.0;
    return r;
}

// The record may come back from the very next newReal, so a pointer kept after this call could
// show another value.
void freeReal(Real *r)
{
    freeCachedRecord(&realRecords, r);
}

Real *setRealDouble(Real *r, double d)
{
    if (!r)
        failNullReal("setRealDouble");
    storeFiniteReal(r, d);
    return r;
}

Real *setRealReal(Real *dst, const Real *src)
{
    if (!dst || !src)
        return dst;
    if (src->type == REAL_FINITE)
        storeFiniteReal(dst, src->value);
    else
        setKindReal(dst, src->type);
    return dst;
}

// Null also gives 0.0, but without a warning. A caller that must tell a true zero from these cases
// has to look at the kind first.
double setDoubleReal(const Real *r)
{
    if (!r)
        return 0.0;
    switch (r->type) {
    case REAL_FINITE:
        return r->value;
    case REAL_NAN:
        fputs("setDoubleReal trying to return NAN\n", stderr);
        return 0.0;
    case REAL_INFINITY:
        fputs("setDoubleReal trying to return INF\n", stderr);
        return 0.0;
    default:
        fatalError(stderr, "Error: setDoubleReal: invalid type\n");
    }
}

// Judges by the value alone: a Real already marked NaN or Infinity holds 0.0 and so keeps its
// kind. The sign of an infinite value is dropped here.
void normalizeReal(Real *r)
{
    if (!r)
        return;
    if (std::isnan(r->value)) {
        r->type = REAL_NAN;
        r->value = 0.0;
    } else if (!std::isfinite(r->value)) {
        r->type = REAL_INFINITY;
        r->value = 0.0;
    }
}

int compareReal(const Real *a, const Real *b)
{
    if (!a || !b)
        failNullReal("compareReal");
    if (a->type == REAL_FINITE && b->type == REAL_FINITE) {
        if (a->value > b->value)
            return 1;
        if (a->value < b->value)
            return -1;
        return 0;
    }
    // Two Infinities are equal, while every other pair with a non-finite member gives 1 in either
    // order: Infinity against 5, 5 against Infinity, and NaN against NaN. The result is therefore
    // an ordering only for finite values.
    if (a->type == REAL_INFINITY && b->type == REAL_INFINITY)
        return 0;
    return 1;
}

int isIntegerReal(const Real *r)
{
    if (!r)
        failNullReal("isIntegerReal");
    if (r->type != REAL_FINITE)
        return 0;
    double v = r->value;
    // Outside this open interval the truncation to int32 is undefined, and no
    // such value lies in the range anyway.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    // The cast drops the fraction, so the quotient is 1 only for a whole number: -3 gives -3 / -3
    // = 1, while 7.5 gives 7 / 7.5, about 0.93, and 0.5 gives 0.
    double truncated = static_cast<double>(static_cast<int>(v));
    return truncated / v == 1.0; // 0 / 0 is NaN: zero is not integral
}

// The two-operand rule: NaN wins over Infinity, Infinity over any finite value.
// Stores the result in r, which may be a itself.
typedef double (*BinaryDouble)(double, double);

static Real *applyBinaryReal(Real *r, const Real *a, const Real *b, BinaryDouble f,
                             const char *name)
{
    checkOperandReal(a, name);
    checkOperandReal(b, name);
    // The function f is not called for non-finite operands, so Infinity minus Infinity and
    // Infinity times 0 are both Infinity here, where IEEE arithmetic would give NaN. Both operands
    // are read before r is written, which is what lets r be one of them.
    if (a->type == REAL_NAN || b->type == REAL_NAN)
        setKindReal(r, REAL_NAN);
    else if (a->type == REAL_INFINITY || b->type == REAL_INFINITY)
        setKindReal(r, REAL_INFINITY);
    else
        storeFiniteReal(r, f(a->value, b->value));
    return r;
}

static Real *newBinaryReal(const Real *a, const Real *b, BinaryDouble f, const char *name)
{
    // Checked here as well as in applyBinaryReal, because the argument newReal() is evaluated
    // before that function's own checks run.
    checkOperandReal(a, name);
    checkOperandReal(b, name);
    return applyBinaryReal(newReal(), a, b, f, name);
}

// Operators have no address and the cmath functions are overloaded, so each gets a plain wrapper
// that fits the function pointer types.
static double addDouble(double a, double b) { return a + b; }
static double subDouble(double a, double b) { return a - b; }
static double mulDouble(double a, double b) { return a * b; }
// A negative base with a fractional exponent makes pow return NaN, which is stored as REAL_NAN; 0
// to the power -1 is infinite and becomes REAL_INFINITY.
static double powDouble(double a, double b) { return pow(a, b); }
static double atan2Double(double a, double b) { return atan2(a, b); }

Real *addReal(const Real *a, const Real *b) { return newBinaryReal(a, b, addDouble, "addReal"); }
Real *subReal(const Real *a, const Real *b) { return newBinaryReal(a, b, subDouble, "subReal"); }
Real *mulReal(const Real *a, const Real *b) { return newBinaryReal(a, b, mulDouble, "mulReal"); }
Real *powReal(const Real *a, const Real *b) { return newBinaryReal(a, b, powDouble, "powReal"); }

// The first operand is the ordinate: a = 1 and b = 0 give pi / 2, about 1.5708.
Real *atan2Real(const Real *a, const Real *b)
{
    return newBinaryReal(a, b, atan2Double, "atan2Real");
}

// The in-place forms allocate nothing and return a itself, so the result must not be freed in
// addition to a. Both operands may be the same Real: addEqReal(x, x) doubles x.
Real *addEqReal(Real *a, const Real *b) { return applyBinaryReal(a, a, b, addDouble, "addEqReal"); }
Real *subEqReal(Real *a, const Real *b) { return applyBinaryReal(a, a, b, subDouble, "subEqReal"); }
Real *mulEqReal(Real *a, const Real *b) { return applyBinaryReal(a, a, b, mulDouble, "mulEqReal"); }
Real *powEqReal(Real *a, const Real *b) { return applyBinaryReal(a, a, b, powDouble, "powEqReal"); }

// Division looks at the dividend first; a finite dividend over a zero or
// non-finite divisor is NaN, so no division by zero is ever carried out.
static Real *applyDivReal(Real *r, const Real *a, const Real *b, const char *name)
{
    if (!a || !b)
        failNullReal(name);
    if (!isValidTypeReal(a->type) || !isValidTypeReal(b->type))
        fatalError(stderr, "divReal unknown real type\n");
    // Unlike the two-operand rule, a non-finite dividend decides alone: Infinity / NaN is
    // Infinity. With a finite dividend, 6 / 0 and 6 / Infinity are NaN, and 1e300 / 1e-300
    // overflows to Infinity.
    if (a->type != REAL_FINITE) {
        if (r != a) // the in-place form leaves a non-finite dividend untouched
            setKindReal(r, a->type);
    } else if (b->type != REAL_FINITE || b->value == 0.0)
        setKindReal(r, REAL_NAN);
    else
        storeFiniteReal(r, a->value / b->value);
    return r;
}

Real *divReal(const Real *a, const Real *b)
{
    if (!a || !b)
        failNullReal("divReal");
    if (!isValidTypeReal(a->type) || !isValidTypeReal(b->type))
        fatalError(stderr, "divReal unknown real type\n");
    return applyDivReal(newReal(), a, b, "divReal");
}

Real *divEqReal(Real *a, const Real *b)
{
    return applyDivReal(a, a, b, "divEqReal");
}

Real *invReal(const Real *x)
{
    checkOperandReal(x, "invReal");
    Real *r = newReal();
    // Follows the division rule for a dividend of 1, not the unary rule: the inverse of Infinity
    // is NaN, not 0 or Infinity. An inverse too large for a double, as of 1e-310, becomes
    // Infinity.
    if (x->type != REAL_FINITE || x->value == 0.0)
        setKindReal(r, REAL_NAN);
    else
        storeFiniteReal(r, 1.0 / x->value);
    return r;
}

// The logarithms. A negative operand has no real logarithm; callers that can
// meet one take the complex logarithm instead, so reaching it here is fatal.
typedef double (*UnaryDouble)(double);

static Real *applyLogReal(Real *r, const Real *x, UnaryDouble f, const char *name,
                          const char *negativeMessage, const char *typeMessage)
{
    if (!x)
        failNullReal(name);
    // The in-place logarithms come here without an earlier check, so this switch must itself
    // refuse negative values and unknown kinds. The logarithm of zero, minus zero included, is the
    // unsigned Infinity. The message for a negative operand goes to standard output, unlike the
    // other fatal messages.
    switch (x->type) {
    case REAL_NAN:
    case REAL_INFINITY:
        setKindReal(r, x->type);
        break;
    case REAL_FINITE:
        if (x->value > 0.0)
            storeFiniteReal(r, f(x->value));
        else if (x->value == 0.0)
            setKindReal(r, REAL_INFINITY);
        else
            fatalError(stdout, negativeMessage);
        break;
    default:
        fatalError(stderr, typeMessage);
    }
    return r;
}

// The C library's log is the natural logarithm, so ln maps to log and log maps to log10:
// lnReal(100) is about 4.605 and logReal(100) is 2.
static double lnDouble(double x) { return log(x); }
static double logDouble(double x) { return log10(x); }

// The operand is checked before a result is allocated, so a fatal path leaks nothing.
static Real *newLogReal(const Real *x, UnaryDouble f, const char *name,
                        const char *negativeMessage, const char *typeMessage)
{
    if (!x)
        failNullReal(name);
    if (x->type == REAL_FINITE && x->value < 0.0)
        fatalError(stdout, negativeMessage);
    if (!isValidTypeReal(x->type))
        fatalError(stderr, typeMessage);
    return applyLogReal(newReal(), x, f, name, negativeMessage, typeMessage);
}

Real *lnReal(const Real *x)
{
    return newLogReal(x, lnDouble, "lnReal", "lnReal(<0)\n", "lnReal unknown real type\n");
}

Real *lnEqReal(Real *x)
{
    return applyLogReal(x, x, lnDouble, "lnEqReal", "lnEqReal(<0)\n",
                        "lnReal unknown real type\n");
}

Real *logReal(const Real *x)
{
    return newLogReal(x, logDouble, "logReal", "logReal(<0)\n", "logReal unknown real type\n");
}

Real *logEqReal(Real *x)
{
    return applyLogReal(x, x, logDouble, "logEqReal", "logEqReal(<0)\n",
                        "logEqReal unknown real type\n");
}

// The unary rule: the result keeps the operand's kind; only a finite operand is
// computed, so the sine or the negation of Infinity stays Infinity.
static Real *applyUnaryReal(Real *r, const Real *x, UnaryDouble f, const char *name)
{
    checkOperandReal(x, name);
    // A finite operand can still give a non-finite result, which storeFiniteReal then marks.
    if (x->type == REAL_FINITE)
        storeFiniteReal(r, f(x->value));
    else
        setKindReal(r, x->type);
    return r;
}

static Real *newUnaryReal(const Real *x, UnaryDouble f, const char *name)
{
    checkOperandReal(x, name);
    return applyUnaryReal(newReal(), x, f, name);
}

// Overflows to Infinity for large x, such as 1000, but underflows to a finite 0 for -1000.
static double expDouble(double x) { return exp(x); }
static double sinDouble(double x) { return sin(x); }
static double cosDouble(double x) { return cos(x); }
// No double equals pi / 2 exactly, so the tangent at the nearest one is a huge finite number, not
// Infinity.
static double tanDouble(double x) { return tan(x); }
// Outside -1 to 1 the C library returns NaN for asin and acos, so asinReal of 2 is REAL_NAN and
// not a fatal error.
static double asinDouble(double x) { return asin(x); }
static double acosDouble(double x) { return acos(x); }
static double atanDouble(double x) { return atan(x); }
static double absDouble(double x) { return fabs(x); }
// Negating 0 gives minus zero, which compares equal to 0 but which printReal shows as "-0" in the
// standard decimal format.
static double negDouble(double x) { return -x; }

Real *expReal(const Real *x) { return newUnaryReal(x, expDouble, "expReal"); }
Real *expEqReal(Real *x) { return applyUnaryReal(x, x, expDouble, "expEqReal"); }
Real *sinReal(const Real *x) { return newUnaryReal(x, sinDouble, "sinReal"); }
Real *sinEqReal(Real *x) { return applyUnaryReal(x, x, sinDouble, "sinEqReal"); }
Real *cosReal(const Real *x) { return newUnaryReal(x, cosDouble, "cosReal"); }
Real *tanReal(const Real *x) { return newUnaryReal(x, tanDouble, "tanReal"); }
Real *asinReal(const Real *x) { return newUnaryReal(x, asinDouble, "asinReal"); }
Real *acosReal(const Real *x) { return newUnaryReal(x, acosDouble, "acosReal"); }
Real *atanReal(const Real *x) { return newUnaryReal(x, atanDouble, "atanReal"); }
Real *atanEqReal(Real *x) { return applyUnaryReal(x, x, atanDouble, "atanEqReal"); }
Real *absReal(const Real *x) { return newUnaryReal(x, absDouble, "absReal"); }
Real *negReal(const Real *x) { return newUnaryReal(x, negDouble, "negReal"); }
Real *negEqReal(Real *x) { return applyUnaryReal(x, x, negDouble, "negEqReal"); }
