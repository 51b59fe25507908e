#include "numbers/cmplxfunc.h"

#include <cstdio>

#include "numbers/constants.h"
#include "numbers/fatal.h"

static void requireCmplx(const Cmplx *c, const char *message)
{
    if (!c || !c->re || !c->im)
        fatalError(stderr, message);
}

// Takes ownership of re and im.
static Cmplx *makeCmplx(Real *re, Real *im)
{
    Cmplx *c = newCmplx();
    c->re = re;
    c->im = im;
    return c;
}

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

Cmplx *lnCmplx(const Cmplx *z)
{
    requireCmplx(z, "lnCmplx(NULL)\n");
    // The modulus is never negative, so lnEqReal cannot end the program here.
    Cmplx *r = makeCmplx(absCmplx(z), argCmplx(z));
    lnEqReal(r->re);
    return r;
}

Cmplx *logCmplx(const Cmplx *z)
{
    requireCmplx(z, "logCmplx(NULL)\n");
    Cmplx *r = makeCmplx(absCmplx(z), argCmplx(z));
    Real *ln10 = lnReal(tenReal);
    logEqReal(r->re);
    divEqReal(r->im, ln10);
    freeReal(ln10);
    return r;
}

Cmplx *expCmplx(const Cmplx *z)
{
    requireCmplx(z, "expCmplx(NULL)\n");
    Real *c = cosReal(z->im);
    Real *s = sinReal(z->im);
    Real *e = expReal(z->re);
    mulEqReal(c, e);
    mulEqReal(s, e);
    freeReal(e);
    return makeCmplx(c, s);
}

Cmplx *expEqCmplx(Cmplx *z)
{
    requireCmplx(z, "expEqCmplx(NULL)\n");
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
    requireCmplx(a, "powCmplx(NULL)\n");
    requireCmplx(b, "powCmplx(NULL)\n");
    Cmplx *t = lnCmplx(a);
    Cmplx *u = mulCmplx(t, b);
    freeCmplx(t);
    return expEqCmplx(u);
}

Cmplx *powCmplxReal(const Cmplx *a, const Real *x)
{
    requireCmplx(a, "powCmplxReal(NULL)\n");
    if (!x)
        fatalError(stderr, "powCmplxReal(NULL)\n");
    Cmplx *t = lnCmplx(a);
    Cmplx *u = mulCmplxReal(t, x);
    Cmplx *result = expCmplx(u);
    freeCmplx(t);
    freeCmplx(u);
    return result;
}

Cmplx *powRealCmplx(const Real *x, const Cmplx *b)
{
    if (!x)
        fatalError(stderr, "powRealCmplx(NULL)\n");
    requireCmplx(b, "powRealCmplx(NULL)\n");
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

Cmplx *sinCmplx(const Cmplx *z)
{
    requireCmplx(z, "sinCmplx(NULL)\n");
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
    requireCmplx(z, "cosCmplx(NULL)\n");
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

Cmplx *tanCmplx(const Cmplx *z)
{
    requireCmplx(z, "tanCmplx(NULL)\n");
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
Cmplx *asinCmplx(const Cmplx *z)
{
    // The copy below would report a missing operand; report it before the
    // copy's record exists, so that nothing is left behind at the exit.
    if (!z || !z->re || !z->im)
        fatalError(stderr, "setCmplxCmplx(NULL)\n");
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

Cmplx *acosCmplx(const Cmplx *z)
{
    Cmplx *a = asinCmplx(z);
    Cmplx *result = subRealCmplx(halfPiReal, a);
    freeCmplx(a);
    return result;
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
Cmplx *atanCmplx(const Cmplx *z)
{
    requireCmplx(z, "atanCmplx(NULL)\n");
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
    return makeCmplx(re, im);
}
