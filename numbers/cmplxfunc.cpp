// The elementary functions of complex values.
#include "numbers/cmplxfunc.h"

#include <cmath>
#include <cstdio>

#include "numbers/constants.h"
#include "numbers/fatal.h"

static void negEqCmplx(Cmplx *z)
{
    negEqReal(z->re);
    negEqReal(z->im);
}

// A part counts as negative when it lies below zero or is not finite.
static int isNegativePart(const Real *part)
{
    return compareReal(zeroReal, part) == 1;
}

// Where a formula as first written cancels or overflows, the parts are computed
// in doubles and stored through setRealDouble, which classifies them as every
// Real operation does. Those paths are taken only for finite operands, so the
// NaN and Infinity rules are the formulas' own.
// A zero part is stored as +0: the number model ignores the sign of zero, and
// the text form would show "-0".
static Cmplx *makeCmplxDouble(double re, double im)
{
    return wrapCmplx(setRealDouble(newReal(), re + 0.0), setRealDouble(newReal(), im + 0.0));
}

static int isFiniteCmplx(const Cmplx *z)
{
    return z->re->type == REAL_FINITE && z->im->type == REAL_FINITE;
}

static int isZeroCmplx(const Cmplx *z)
{
    return isFiniteCmplx(z) && z->re->value == 0.0 && z->im->value == 0.0;
}

// A zero base has no logarithm: its power is 0 for an exponent with a positive
// real part, 1 for a zero exponent, Infinity for a negative real part, and NaN
// otherwise (a purely imaginary or a non-finite exponent).
static Cmplx *powOfZero(double re, double im, int finite)
{
    if (!finite || (re == 0.0 && im != 0.0))
        return makeCmplxDouble(NAN, NAN);
    if (re > 0.0)
        return makeCmplxDouble(0.0, 0.0);
    if (re < 0.0)
        return makeCmplxDouble(HUGE_VAL, HUGE_VAL);
    return makeCmplxDouble(1.0, 0.0);
}

// ln |z| without overflow or underflow of the squares.
static double logModulus(double x, double y)
{
    double larger = std::fmax(std::fabs(x), std::fabs(y));
    double smaller = std::fmin(std::fabs(x), std::fabs(y));
    double ratio = smaller / larger;
    return std::log(larger) + 0.5 * std::log1p(ratio * ratio);
}

// The principal square root of a finite, non-zero z by Kahan's method, with no
// logarithm: t = sqrt((|x| + |z|) / 2) and y / 2t are the two parts, so the
// root of -4 is 2i and of a square of a Gaussian integer that integer, exactly.
// The operands are scaled by a power of 4 so that the sum cannot overflow and
// the parts of a tiny z keep their digits. The upper half-plane takes the
// negative real axis, as the logarithm's argument of pi does.
static Cmplx *sqrtDirect(double x, double y)
{
    double scale = 1.0;
    double larger = std::fmax(std::fabs(x), std::fabs(y));
    if (larger > 0x1p1000) {
        x = std::ldexp(x, -2);
        y = std::ldexp(y, -2);
        scale = 2.0;
    } else if (larger < 0x1p-1000) {
        x = std::ldexp(x, 200);
        y = std::ldexp(y, 200);
        scale = 0x1p-100;
    }
    double t = std::sqrt(0.5 * (std::fabs(x) + std::hypot(x, y)));
    double other = std::fabs(y) / (2.0 * t);
    if (x >= 0.0)
        return makeCmplxDouble(t * scale, (y < 0.0 ? -other : other) * scale);
    return makeCmplxDouble(other * scale, (y < 0.0 ? -t : t) * scale);
}

// z to the whole power n, |n| <= 64, by repeated squaring and one division for
// a negative n, as Python's complex power does: each product of Gaussian
// integers below 2^53 is exact, so i^2 is -1 and (1 + i)^2 is 2i, where
// exp(n ln z) leaves an ulp-sized rest in the other part.
constexpr double LARGEST_SQUARED_POWER = 64.0;

static int isSmallWholeNumber(const Real *x)
{
    return x->type == REAL_FINITE && std::fabs(x->value) <= LARGEST_SQUARED_POWER &&
           x->value == std::trunc(x->value);
}

static Cmplx *powWholeCmplx(const Cmplx *z, double exponent)
{
    int n = static_cast<int>(std::fabs(exponent));
    Cmplx *result = makeCmplxDouble(1.0, 0.0);
    Cmplx *square = setCmplxCmplx(newCmplx(), z);
    while (n > 0) {
        if (n & 1) {
            Cmplx *product = mulCmplx(result, square);
            freeCmplx(result);
            result = product;
        }
        n >>= 1;
        if (n > 0) {
            Cmplx *next = mulCmplx(square, square);
            freeCmplx(square);
            square = next;
        }
    }
    freeCmplx(square);
    if (exponent < 0.0) {
        Cmplx *inverse = invCmplx(result);
        freeCmplx(result);
        result = inverse;
    }
    // The products may leave a -0 part, which the text would show.
    if (result->re->type == REAL_FINITE)
        result->re->value += 0.0;
    if (result->im->type == REAL_FINITE)
        result->im->value += 0.0;
    return result;
}

// The square root as exp(0.5 * ln z), on the principal branch of ln.
static Cmplx *sqrtCmplx(const Cmplx *z)
{
    Cmplx *l = lnCmplx(z);
    Cmplx *h = mulCmplxReal(l, halfReal);
    Cmplx *s = expCmplx(h);
    freeCmplx(l);
    freeCmplx(h);
    return s;
}

// Close to 1 the logarithm of the modulus is small, and ln |z| of a modulus
// rounded near 1 keeps only its absolute error of an ulp or two. There
// ln |z| = log1p((x - 1)(x + 1) + y^2) / 2, where x - 1 is exact and the sum
// cancels only where the argument, not small then, carries the result. Sets
// *lnModulus and gives 1 for such z.
static int lnModulusNearOne(const Cmplx *z, double *lnModulus)
{
    if (!isFiniteCmplx(z))
        return 0;
    double x = z->re->value;
    double y = z->im->value;
    if (x < 0.5 || x > 2.0 || std::fabs(y) > 0.5)
        return 0;
    double v = (x - 1.0) * (x + 1.0) + y * y; // |z|^2 - 1
    if (std::fabs(v) >= 0.25)
        return 0;
    *lnModulus = 0.5 * std::log1p(v);
    return 1;
}

Cmplx *lnCmplx(const Cmplx *z)
{
    checkCmplx(z, "lnCmplx(NULL)\n");
    double nearOne;
    if (lnModulusNearOne(z, &nearOne))
        return wrapCmplx(setRealDouble(newReal(), nearOne), argCmplx(z));
    // The modulus is never negative, so lnEqReal cannot end the program here.
    Cmplx *r = wrapCmplx(absCmplx(z), argCmplx(z));
    lnEqReal(r->re);
    return r;
}

Cmplx *logCmplx(const Cmplx *z)
{
    checkCmplx(z, "logCmplx(NULL)\n");
    double nearOne;
    if (lnModulusNearOne(z, &nearOne)) {
        Real *ln10 = lnReal(tenReal);
        Cmplx *r = wrapCmplx(setRealDouble(newReal(), nearOne / ln10->value), argCmplx(z));
        divEqReal(r->im, ln10);
        freeReal(ln10);
        return r;
    }
    Cmplx *r = wrapCmplx(absCmplx(z), argCmplx(z));
    Real *ln10 = lnReal(tenReal);
    logEqReal(r->re);
    divEqReal(r->im, ln10);
    freeReal(ln10);
    return r;
}

// ln of the largest double: e^x overflows beyond it.
constexpr double LN_DOUBLE_MAX = 709.782712893384;

// e^x overflows from x = 709.79, but e^x cos y stays finite up to 710.48 when
// |cos y| is small: the halves e^(x/2) (exact halving) are applied one by one.
static int expOverflows(const Cmplx *z)
{
    return isFiniteCmplx(z) && z->re->value > LN_DOUBLE_MAX;
}

static Cmplx *expByHalves(double x, double y)
{
    double h = std::exp(0.5 * x);
    return makeCmplxDouble(std::cos(y) * h * h, std::sin(y) * h * h);
}

Cmplx *expCmplx(const Cmplx *z)
{
    checkCmplx(z, "expCmplx(NULL)\n");
    if (expOverflows(z))
        return expByHalves(z->re->value, z->im->value);
    Real *c = cosReal(z->im);
    Real *s = sinReal(z->im);
    Real *e = expReal(z->re);
    mulEqReal(c, e);
    mulEqReal(s, e);
    freeReal(e);
    return wrapCmplx(c, s);
}

Cmplx *expEqCmplx(Cmplx *z)
{
    checkCmplx(z, "expEqCmplx(NULL)\n");
    if (expOverflows(z)) {
        Cmplx *r = expByHalves(z->re->value, z->im->value);
        setRealReal(z->re, r->re);
        setRealReal(z->im, r->im);
        freeCmplx(r);
        return z;
    }
    Real *e = expReal(z->re);
    Real *c = cosReal(z->im);
    mulEqReal(expEqReal(z->re), c);
    mulEqReal(sinEqReal(z->im), e);
    freeReal(e);
    freeReal(c);
    return z;
}

Cmplx *powCmplx(const Cmplx *a, const Cmplx *b)
{
    checkCmplx(a, "powCmplx(NULL)\n");
    checkCmplx(b, "powCmplx(NULL)\n");
    if (isZeroCmplx(a))
        return powOfZero(b->re->value, b->im->value, isFiniteCmplx(b));
    if (isFiniteCmplx(a) && isSmallWholeNumber(b->re) && b->im->type == REAL_FINITE &&
        b->im->value == 0.0)
        return powWholeCmplx(a, b->re->value);
    Cmplx *t = lnCmplx(a);
    Cmplx *u = mulCmplx(t, b);
    freeCmplx(t);
    return expEqCmplx(u);
}

Cmplx *powCmplxReal(const Cmplx *a, const Real *x)
{
    checkCmplx(a, "powCmplxReal(NULL)\n");
    checkReal(x, "powCmplxReal(NULL)\n");
    if (isZeroCmplx(a))
        return powOfZero(x->value, 0.0, x->type == REAL_FINITE);
    if (isFiniteCmplx(a) && x->type == REAL_FINITE && x->value == 0.5)
        return sqrtDirect(a->re->value, a->im->value);
    if (isFiniteCmplx(a) && isSmallWholeNumber(x))
        return powWholeCmplx(a, x->value);
    Cmplx *t = lnCmplx(a);
    Cmplx *u = mulCmplxReal(t, x);
    Cmplx *result = expCmplx(u);
    freeCmplx(t);
    freeCmplx(u);
    return result;
}

Cmplx *powRealCmplx(const Real *x, const Cmplx *b)
{
    checkReal(x, "powRealCmplx(NULL)\n");
    checkCmplx(b, "powRealCmplx(NULL)\n");
    if (x->type == REAL_FINITE && x->value == 0.0)
        return powOfZero(b->re->value, b->im->value, isFiniteCmplx(b));
    if (x->type == REAL_FINITE && isSmallWholeNumber(b->re) && b->im->type == REAL_FINITE &&
        b->im->value == 0.0) {
        // A real to a whole power is real: the library's power is exact
        // wherever the result is a double.
        Real *power = powReal(x, b->re);
        return wrapCmplx(power, newReal());
    }
    Cmplx *u;
    if (compareReal(x, zeroReal) == -1) {
        // A negative base has only a complex logarithm.
        Cmplx *w = setCmplxReal(newCmplx(), x, zeroReal);
        Cmplx *t = lnCmplx(w);
        u = mulCmplx(b, t);
        freeCmplx(w);
        freeCmplx(t);
    } else {
        Real *l = lnReal(x);
        u = mulCmplxReal(b, l);
        freeReal(l);
    }
    Cmplx *result = expCmplx(u);
    freeCmplx(u);
    return result;
}

// e^(iz) into *plus and e^(-iz) into *minus, shared by the sine and cosine.
static void expITimesCmplx(const Cmplx *z, Cmplx **plus, Cmplx **minus)
{
    Cmplx *w = mulCmplx(iCmplx, z);
    *plus = expCmplx(w);
    negEqCmplx(w);
    *minus = expCmplx(w);
    freeCmplx(w);
}

// cosh y and sinh y for the sine and cosine. The exponentials of the formulas
// cancel for |y| below 1/2 (sinh y as e^y - e^-y loses digits near 0) and
// overflow from |y| = 709.78, where cosh y is still finite; between the two
// they are accurate and kept as they are.
static int hyperbolicNeeded(const Cmplx *z)
{
    if (!isFiniteCmplx(z))
        return 0;
    double y = std::fabs(z->im->value);
    return y < 0.5 || y > LN_DOUBLE_MAX;
}

// f * cosh y and g * sinh y. Beyond |y| = 709 both are e^|y| / 2 to the last
// bit; they are built from e^(|y|/2) twice so as to overflow only where the
// product does, and a zero factor gives an exact zero.
static Cmplx *timesHyperbolic(double f, double g, double y)
{
    double a = std::fabs(y);
    if (a < 1.0)
        return makeCmplxDouble(f * std::cosh(y), g * std::sinh(y));
    double h = std::exp(0.5 * a);
    double re = f == 0.0 ? 0.0 : f * 0.5 * h * h;
    double im = g == 0.0 ? 0.0 : g * 0.5 * h * h;
    return makeCmplxDouble(re, y < 0.0 ? -im : im);
}

Cmplx *sinCmplx(const Cmplx *z)
{
    checkCmplx(z, "sinCmplx(NULL)\n");
    // sin(x + iy) = sin x cosh y + i cos x sinh y
    if (hyperbolicNeeded(z)) {
        double x = z->re->value;
        return timesHyperbolic(std::sin(x), std::cos(x), z->im->value);
    }
    Cmplx *e1;
    Cmplx *e2;
    expITimesCmplx(z, &e1, &e2);
    Cmplx *d = subCmplx(e1, e2);
    Real *two = setRealDouble(newReal(), 2.0);
    Cmplx *twoI = setCmplxReal(newCmplx(), zeroReal, two);
    Cmplx *result = divCmplx(d, twoI);
    freeReal(two);
    freeCmplx(twoI);
    freeCmplx(d);
    freeCmplx(e1);
    freeCmplx(e2);
    return result;
}

Cmplx *cosCmplx(const Cmplx *z)
{
    checkCmplx(z, "cosCmplx(NULL)\n");
    // cos(x + iy) = cos x cosh y - i sin x sinh y
    if (hyperbolicNeeded(z)) {
        double x = z->re->value;
        return timesHyperbolic(std::cos(x), -std::sin(x), z->im->value);
    }
    Cmplx *e1;
    Cmplx *e2;
    expITimesCmplx(z, &e1, &e2);
    Cmplx *s = addCmplx(e1, e2);
    mulEqReal(s->re, halfReal);
    mulEqReal(s->im, halfReal);
    freeCmplx(e1);
    freeCmplx(e2);
    return s;
}

// tan(x + iy) = (t + i b cosh y sinh y) / (1 + b sinh^2 y), t = tan x and
// b = 1 + t^2 (Kahan's form of tanh, turned by a quarter). It never divides two
// huge numbers, as sin z / cos z does, and beyond |y| = 22, where tanh |y| is 1
// to the last bit, it is taken at its limit: the imaginary part is +-1, the real
// part 4 sin x cos x e^(-2|y|).
static Cmplx *tanByTanh(double x, double y)
{
    double a = std::fabs(y);
    if (a > 22.0) {
        double e = std::exp(-a);
        return makeCmplxDouble(4.0 * std::sin(x) * std::cos(x) * e * e, y < 0.0 ? -1.0 : 1.0);
    }
    double t = std::tan(x);
    double b = 1.0 + t * t;
    double s = std::sinh(y);
    double d = 1.0 + b * s * s;
    return makeCmplxDouble(t / d, b * std::sqrt(1.0 + s * s) * s / d);
}

Cmplx *tanCmplx(const Cmplx *z)
{
    checkCmplx(z, "tanCmplx(NULL)\n");
    // The quotient of the sine and cosine cancels in its real part by a factor
    // of cosh 2y and overflows beyond |y| = 355; below |y| = 1 it is accurate.
    if (isFiniteCmplx(z) && std::fabs(z->im->value) > 1.0)
        return tanByTanh(z->re->value, z->im->value);
    Cmplx *s = sinCmplx(z);
    Cmplx *c = cosCmplx(z);
    Cmplx *result = divCmplx(s, c);
    freeCmplx(s);
    freeCmplx(c);
    return result;
}

// Replaces *u by x - *u.
static void subRealEqCmplx(const Real *x, Cmplx **u)
{
    Cmplx *v = subRealCmplx(x, *u);
    freeCmplx(*u);
    *u = v;
}

// pi/2 - i ln(iz + sqrt(1 - z^2)) written as pi/2 - i ln(w + sqrt(w+1) sqrt(w-1))
// on the right half-plane, then folded into the principal range; the left
// half-plane follows from asin(-z) = -asin(z).
static Cmplx *asinByLogarithm(const Cmplx *z)
{
    Cmplx *w = setCmplxCmplx(newCmplx(), z);
    int leftHalf = isNegativePart(z->re);
    if (leftHalf)
        negEqCmplx(w);

    Cmplx *wPlusOne = addCmplxReal(w, oneReal);
    Cmplx *s1 = sqrtCmplx(wPlusOne);
    Cmplx *wMinusOne = subCmplxReal(w, oneReal);
    Cmplx *s2 = sqrtCmplx(wMinusOne);
    if (isNegativePart(s1->im))
        negEqCmplx(s1);

    Cmplx *product = mulCmplx(s1, s2);
    Cmplx *q = addCmplx(product, w);
    Cmplx *r = lnCmplx(q);
    Cmplx *t = mulCmplx(r, iCmplx);
    Cmplx *u = subRealCmplx(halfPiReal, t);

    if (compareReal(u->re, halfPiReal) == 1)
        subRealEqCmplx(piReal, &u);
    Real *minusPi = negReal(piReal);
    if (compareReal(u->re, minusPi) == -1)
        subRealEqCmplx(minusPi, &u);
    if (leftHalf)
        negEqCmplx(u);

    freeReal(minusPi);
    freeCmplx(t);
    freeCmplx(r);
    freeCmplx(q);
    freeCmplx(product);
    freeCmplx(s2);
    freeCmplx(wMinusOne);
    freeCmplx(s1);
    freeCmplx(wPlusOne);
    freeCmplx(w);
    return u;
}

// The arc sine and arc cosine of x + iy with x, y >= 0 by the algorithm of
// Hull, Fairgrieve and Tang (ACM TOMS 23, 1997): with r = |z + 1|, s = |z - 1|,
// A = (r + s) / 2 and B = x / A, asin z = asin B + i ln(A + sqrt(A^2 - 1)) and
// acos z = acos B - i ln(...). Where B is near 1 or A near 1 the differences
// A - x and A - 1 are rewritten without cancellation; beyond |z| = 1e9 and below
// 1e-9 the terms that are left out lie below half an ulp.
struct ArcParts {
    double asinRe; // real part of asin, in [0, pi/2]
    double acosRe; // real part of acos, in [0, pi/2]
    double im;     // |imaginary part|, the same for both
};

static ArcParts arcSineParts(double x, double y)
{
    const double halfPi = 1.5707963267948966;
    ArcParts p;
    double larger = std::fmax(x, y);
    if (larger > 1e9) {
        p.asinRe = std::atan2(x, y);
        p.acosRe = std::atan2(y, x);
        p.im = 0.6931471805599453 + logModulus(x, y); // ln 2|z|
        return p;
    }
    if (larger < 1e-9) {
        p.asinRe = x;
        p.acosRe = halfPi - x;
        p.im = y;
        return p;
    }
    double xp1 = x + 1.0;
    double xm1 = x - 1.0;
    double r = std::hypot(xp1, y);
    double s = std::hypot(xm1, y);
    double a = 0.5 * (r + s);
    double b = x / a;
    double y2 = y * y;

    if (b <= 0.6417) {
        p.asinRe = std::asin(b);
        p.acosRe = std::acos(b);
    } else {
        // d = sqrt(A^2 - x^2) = A sqrt(1 - B^2)
        double apx = a + x;
        double d = x <= 1.0 ? std::sqrt(0.5 * apx * (y2 / (r + xp1) + (s + (1.0 - x))))
                            : y * std::sqrt(0.5 * (apx / (r + xp1) + apx / (s + xm1)));
        p.asinRe = d == 0.0 ? halfPi : std::atan(x / d);
        p.acosRe = std::atan(d / x);
    }

    if (x < 1.0 && y < 1e-60) {
        // y^2 would lose its digits; the terms in y^2 are below an ulp here.
        p.im = y / std::sqrt((1.0 - x) * xp1);
    } else if (a <= 1.5) {
        double am1 = x < 1.0 ? 0.5 * (y2 / (r + xp1) + y2 / (s + (1.0 - x)))
                             : 0.5 * (y2 / (r + xp1) + (s + xm1));
        p.im = std::log1p(am1 + std::sqrt(am1 * (a + 1.0)));
    } else {
        p.im = std::log(a + std::sqrt(a * a - 1.0));
    }
    return p;
}

// The imaginary part of asin takes the sign of y; on the real axis beyond +-1
// (y zero of either sign) it is negative for x > 1 and positive for x < -1, as
// the logarithmic formula gives there.
static double asinImaginarySign(double x, double y)
{
    if (y != 0.0)
        return y < 0.0 ? -1.0 : 1.0;
    return x > 0.0 ? -1.0 : 1.0;
}

// The logarithmic formula is accurate in the first and third quadrants and on
// the real axis beyond +-1, at moderate sizes. Elsewhere it loses digits: in the
// second and fourth quadrants q becomes a difference of nearly equal numbers
// (about 2|z|^2 ulps lost); near 0 the result pi/2 - (pi/2 - z) cancels; on and
// next to the real axis between -1 and 1 the imaginary part is left as an
// ulp-sized rest of ln |q| with |q| = 1; and just off the axis beyond +-1 the
// real part rounds to pi/2 before the fold of step 8, which puts the result on
// the wrong side of the cut. At +-1 it is singular, as it is meant to be.
static int asinFormulaHolds(const Cmplx *z)
{
    if (!isFiniteCmplx(z))
        return 1;
    double x = z->re->value;
    double y = z->im->value;
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    if (y == 0.0 && ax == 1.0)
        return 1;
    double m = std::fmax(ax, ay);
    int oddQuadrant = (x > 0.0 && y < 0.0) || (x < 0.0 && y > 0.0);
    int nearAxis = ax > 1.0 ? y != 0.0 && ay < 1e-6 * (ax - 1.0) : ay <= 1e-6 * (1.0 - ax);
    return !oddQuadrant && !nearAxis && m >= 0.5 && m <= 1e7;
}

Cmplx *asinCmplx(const Cmplx *z)
{
    // The copy of the formula would report a missing operand; report it before
    // any record exists, so that nothing is left behind at the exit.
    checkCmplx(z, "setCmplxCmplx(NULL)\n");
    if (asinFormulaHolds(z))
        return asinByLogarithm(z);
    double x = z->re->value;
    double y = z->im->value;
    ArcParts p = arcSineParts(std::fabs(x), std::fabs(y));
    return makeCmplxDouble(x < 0.0 ? -p.asinRe : p.asinRe, asinImaginarySign(x, y) * p.im);
}

// pi/2 - asin z cancels where acos z is small, near z = 1, and so does the
// formula for points of the first and third quadrants close to 1.
static int acosFormulaHolds(const Cmplx *z)
{
    if (!asinFormulaHolds(z))
        return 0;
    if (!isFiniteCmplx(z))
        return 1;
    double x = z->re->value;
    double y = z->im->value;
    return (y == 0.0 && std::fabs(x) == 1.0) || std::hypot(x - 1.0, y) >= 0.5;
}

Cmplx *acosCmplx(const Cmplx *z)
{
    checkCmplx(z, "setCmplxCmplx(NULL)\n");
    if (acosFormulaHolds(z)) {
        Cmplx *a = asinByLogarithm(z);
        Cmplx *result = subRealCmplx(halfPiReal, a);
        freeCmplx(a);
        return result;
    }
    double x = z->re->value;
    double y = z->im->value;
    ArcParts p = arcSineParts(std::fabs(x), std::fabs(y));
    double re = x < 0.0 ? 3.141592653589793 - p.acosRe : p.acosRe;
    return makeCmplxDouble(re, -asinImaginarySign(x, y) * p.im);
}

// A squared distance x^2 + (y -+ 1)^2, taken as (|z|^2 + 1) -+ 2y, cannot be
// negative. With round-to-nearest it never comes out so either: the scaled
// modulus is never below |y|, and 2|y| - 1 and 2|y| are doubles wherever the
// two terms are close, so the rounded |z|^2 + 1 is never below 2|y|. Should a
// modulus ever come out an ulp low, the distance counts as zero: the logarithm
// then meets the Infinity (0 / d) or NaN (d / 0) of the singular points +-i
// instead of a negative quotient, which would end the program.
static void clampSquareReal(Real *r)
{
    if (compareReal(r, zeroReal) == -1)
        setRealDouble(r, 0.0);
}

// atan z = (atan2(2x, 1 - |z|^2) / 2, ln((x^2 + (y+1)^2) / (x^2 + (y-1)^2)) / 4).
static Cmplx *atanByFormula(const Cmplx *z)
{
    Real *m = absCmplx(z);
    Real *m2 = mulReal(m, m);

    Real *x2 = mulReal(z->re, twoReal);
    Real *oneMinusM2 = subReal(oneReal, m2);
    Real *re = atan2Real(x2, oneMinusM2);
    mulEqReal(re, halfReal);

    Real *e = addReal(m2, oneReal);
    Real *y2 = mulReal(z->im, twoReal);
    Real *above = addReal(e, y2); // x^2 + (y + 1)^2
    Real *below = subReal(e, y2); // x^2 + (y - 1)^2
    clampSquareReal(above);
    clampSquareReal(below);
    Real *q = divReal(above, below);
    Real *quarter = mulReal(halfReal, halfReal);
    Real *im = lnReal(q);
    mulEqReal(im, quarter);

    freeReal(quarter);
    freeReal(q);
    freeReal(below);
    freeReal(above);
    freeReal(y2);
    freeReal(e);
    freeReal(oneMinusM2);
    freeReal(x2);
    freeReal(m2);
    freeReal(m);
    return wrapCmplx(re, im);
}

// The formula above is accurate where the quotient of the two squared distances
// is at least 2 and neither distance, taken as |z|^2 + 1 -+ 2y, cancels by more
// than a factor 16. It loses digits near 0 and wherever y is small against
// 1 + |z|^2 (ln q of a q near 1), close to +-i (the distance to the pole as a
// difference), and overflows in |z|^2 beyond 1e154. Exactly at +-i it gives the
// singular values, and is kept there.
static int atanFormulaHolds(double x, double y)
{
    double ay = std::fabs(y);
    double m = std::hypot(x, y);
    if (m > 1e150)
        return 0;
    double below = x * x + (1.0 - ay) * (1.0 - ay);
    return below == 0.0 || (4.0 * ay >= below && 16.0 * below >= m * m + 1.0);
}

// The same two parts without the cancellations: 1 - |z|^2 as (1 - |y|)(1 + |y|)
// - x^2, and the logarithm of the quotient as log1p(4|y| / (x^2 + (1 - |y|)^2)).
// Beyond |z| = 1e150 the terms in 1 are below an ulp: the real part is the
// angle of (1/m - m, 2x/m), the imaginary part y / |z|^2.
static Cmplx *atanWithoutCancellation(double x, double y)
{
    double ay = std::fabs(y);
    double m = std::hypot(x, y);
    if (m > 1e150)
        return makeCmplxDouble(0.5 * std::atan2(2.0 * (x / m), 1.0 / m - m), y / m / m);
    double re = 0.5 * std::atan2(2.0 * x, (1.0 - ay) * (1.0 + ay) - x * x);
    double im = 0.25 * std::log1p(4.0 * ay / (x * x + (1.0 - ay) * (1.0 - ay)));
    return makeCmplxDouble(re, y < 0.0 ? -im : im);
}

Cmplx *atanCmplx(const Cmplx *z)
{
    checkCmplx(z, "atanCmplx(NULL)\n");
    if (isFiniteCmplx(z) && !atanFormulaHolds(z->re->value, z->im->value))
        return atanWithoutCancellation(z->re->value + 0.0, z->im->value);
    if (z->re->type == REAL_FINITE && z->re->value == 0.0 && std::signbit(z->re->value)) {
        // atan2(-0, negative) is -pi: a real part of -0 would put the imaginary
        // axis beyond +-i on the other side of its cut. The sign of a zero
        // means nothing here; the formula takes +0.
        Cmplx *w = setCmplxCmplx(newCmplx(), z);
        setRealDouble(w->re, 0.0);
        Cmplx *result = atanByFormula(w);
        freeCmplx(w);
        return result;
    }
    return atanByFormula(z);
}
