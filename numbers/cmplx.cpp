// Complex arithmetic, modulus and argument, and the text forms of a Cmplx.
#include "numbers/cmplx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/calcstate.h"
#include "numbers/constants.h"
#include "numbers/degrees.h"
#include "numbers/fatal.h"
#include "numbers/realformat.h"

// A Cmplx handed to an operation must be whole; a missing record is an
// internal inconsistency, reported by the operation's name.
void checkCmplx(const Cmplx *c, const char *message)
{
    if (!c || !c->re || !c->im)
        fatalError(stderr, message);
}

static Real *copyReal(const Real *r)
{
    return setRealReal(newReal(), r);
}

Cmplx *wrapCmplx(Real *re, Real *im)
{
    Cmplx *c = newCmplx();
    c->re = re;
    c->im = im;
    return c;
}

// Replaces c's parts by re and im, taking ownership of them. The new parts are
// made before the old ones go, so a caller may pass c's own parts as sources.
static Cmplx *storeCmplx(Cmplx *c, Real *re, Real *im)
{
    freeReal(c->re);
    freeReal(c->im);
    c->re = re;
    c->im = im;
    return c;
}

Cmplx *newCmplx(void)
{
    Cmplx *c = static_cast<Cmplx *>(checkedMalloc(sizeof(Cmplx), "Malloc"));
    c->re = nullptr;
    c->im = nullptr;
    return c;
}

void freeCmplx(Cmplx *c)
{
    if (!c)
        return;
    freeReal(c->re);
    freeReal(c->im);
    free(c);
}

Cmplx *setCmplxReal(Cmplx *c, const Real *re, const Real *im)
{
    if (!c || !re || !im)
        fatalError(stderr, "setCmplxReal(NULL)\n");
    return storeCmplx(c, copyReal(re), copyReal(im));
}

Cmplx *setCmplxCmplx(Cmplx *c, const Cmplx *src)
{
    if (!c || !src || !src->re || !src->im)
        fatalError(stderr, "setCmplxCmplx(NULL)\n");
    return storeCmplx(c, copyReal(src->re), copyReal(src->im));
}

Cmplx *setCmplxModeReal(Cmplx *c, const Real *a, const Real *b)
{
    if (!c || !a || !b)
        fatalError(stderr, "setCmplxReal(NULL)\n");
    if (getPolarMode() != POLAR)
        return storeCmplx(c, copyReal(a), copyReal(b));
    if (getRadixMode() == DEGREES && a->type == REAL_FINITE && b->type == REAL_FINITE) {
        // In degrees the angle is reduced in degrees: 2 at 90 is exactly 2i.
        double sine;
        double cosine;
        sinCosDegrees(b->value, &sine, &cosine);
        return storeCmplx(c, setRealDouble(newReal(), a->value * cosine + 0.0),
                          setRealDouble(newReal(), a->value * sine + 0.0));
    }

    Real *theta = getRadixMode() == DEGREES ? divReal(b, degPerRadReal) : copyReal(b);
    Cmplx *p = setCmplxReal(newCmplx(), a, theta);
    Cmplx *q = fromPolarCmplx(p);
    storeCmplx(c, q->re, q->im);
    q->re = q->im = nullptr;
    freeCmplx(q);
    freeCmplx(p);
    freeReal(theta);
    return c;
}

// The two part texts of c in the current coordinate, angle and base modes,
// joined as "(first, second)". Sets *firstLength to the first text's length.
static char *joinCmplxText(const Cmplx *c, size_t *firstLength)
{
    char *first;
    char *second;
    if (getPolarMode() == POLAR) {
        Real *modulus = absCmplx(c);
        Real *angle = argModeCmplx(c);
        first = printReal(modulus);
        second = printReal(angle);
        freeReal(modulus);
        freeReal(angle);
    } else {
        first = printReal(c->re);
        second = printReal(c->im);
    }
    size_t lengthFirst = strlen(first);
    size_t size = lengthFirst + strlen(second) + 5;
    char *text = static_cast<char *>(checkedMalloc(size, "Malloc"));
    snprintf(text, size, "(%s, %s)", first, second);
    free(first);
    free(second);
    *firstLength = lengthFirst;
    return text;
}

char *printCmplx(const Cmplx *c)
{
    checkCmplx(c, "printCmplx(NULL)\n");
    size_t firstLength;
    char *text = joinCmplxText(c, &firstLength);
    // A value wider than the LCD row less a margin of four goes on two lines.
    int width = numCols;
    if (width >= 4 && strlen(text) > static_cast<size_t>(width - 4))
        text[firstLength + 2] = '\n';
    return text;
}

char *printShortCmplx(const Cmplx *c)
{
    checkCmplx(c, "printShortCmplx(NULL)\n");
    size_t firstLength;
    return joinCmplxText(c, &firstLength);
}

// Scales by the larger part so that squaring cannot overflow.
Real *absCmplx(const Cmplx *c)
{
    checkCmplx(c, "absCmplx(NULL)\n");
    Real *a = absReal(c->re);
    Real *b = absReal(c->im);
    Real *larger = b;
    Real *smaller = a;
    if (compareReal(a, b) == 1) {
        larger = a;
        smaller = b;
    }
    // Zero only when both parts are zero. compareReal ranks a finite part above
    // a non-finite one, so 0 + Infinity i has 0 as its "larger" part, and
    // testing that part alone would give it the modulus 0.
    Real *s;
    if (compareReal(larger, zeroReal) == 0 && compareReal(smaller, zeroReal) == 0) {
        s = newReal();
    } else {
        s = divReal(smaller, larger);
        Real *square = mulReal(s, s);
        freeReal(s);
        s = square;
        addEqReal(s, oneReal);
        powEqReal(s, halfReal);
        mulEqReal(s, larger);
    }
    freeReal(a);
    freeReal(b);
    return s;
}

Real *argCmplx(const Cmplx *c)
{
    checkCmplx(c, "argCmplx(NULL)\n");
    Real *t = divReal(c->im, c->re);
    atanEqReal(t);
    int imNegative = compareReal(c->im, zeroReal) == -1;
    int reSign = compareReal(c->re, zeroReal);
    // A quotient of two finite parts that overflows (1e300 / 1e-300) lies as
    // close to the imaginary axis as a double can tell: its angle is +-pi/2 on
    // either side, where atan of the Infinity would give Infinity.
    int overflowed = t->type == REAL_INFINITY && c->re->type == REAL_FINITE &&
                     c->im->type == REAL_FINITE;
    if (reSign == 0 || overflowed) {
        // atan(im / 0) is NaN; the imaginary axis has a fixed angle.
        setRealDouble(t, imNegative ? -1.5707963267948966 : 1.5707963267948966);
    } else if (reSign == -1) {
        if (imNegative)
            subEqReal(t, piReal);
        else
            addEqReal(t, piReal);
    }
    return t;
}

Real *argModeCmplx(const Cmplx *c)
{
    checkCmplx(c, "argModeCmplx(NULL)\n");
    if (getRadixMode() != DEGREES)
        return argCmplx(c);
    if (c->re->type == REAL_FINITE && c->im->type == REAL_FINITE)
        return setRealDouble(newReal(), atan2Degrees(c->im->value, c->re->value));
    Real *angle = argCmplx(c);
    mulEqReal(angle, degPerRadReal);
    return angle;
}

Cmplx *toPolarCmplx(const Cmplx *c)
{
    checkCmplx(c, "toPolarCmplx(NULL)\n");
    return wrapCmplx(absCmplx(c), argCmplx(c));
}

Cmplx *fromPolarCmplx(const Cmplx *p)
{
    checkCmplx(p, "fromPolarCmplx(NULL)\n");
    Real *re = cosReal(p->im);
    mulEqReal(re, p->re);
    Real *im = sinReal(p->im);
    mulEqReal(im, p->re);
    return wrapCmplx(re, im);
}

Cmplx *negCmplx(const Cmplx *z)
{
    checkCmplx(z, "negCmplx(NULL)\n");
    return wrapCmplx(negReal(z->re), negReal(z->im));
}

// The text would show a negated zero part as "-0": (3, 0) stays (3, 0).
Cmplx *conjCmplx(const Cmplx *z)
{
    checkCmplx(z, "conjCmplx(NULL)\n");
    Real *im = negReal(z->im);
    if (im->type == REAL_FINITE)
        im->value += 0.0;
    return wrapCmplx(copyReal(z->re), im);
}

// The squared modulus re * re + im * im, unscaled as division wants it.
static Real *normCmplx(const Cmplx *z)
{
    Real *d = mulReal(z->re, z->re);
    Real *im2 = mulReal(z->im, z->im);
    addEqReal(d, im2);
    freeReal(im2);
    return d;
}

Cmplx *invCmplx(const Cmplx *z)
{
    checkCmplx(z, "invCmplx(NULL)\n");
    Real *d = normCmplx(z);
    Real *re = divReal(z->re, d);
    Real *im = divReal(z->im, d);
    negEqReal(im);
    freeReal(d);
    return wrapCmplx(re, im);
}

Cmplx *addCmplx(const Cmplx *a, const Cmplx *b)
{
    checkCmplx(a, "addCmplx(NULL)\n");
    checkCmplx(b, "addCmplx(NULL)\n");
    return wrapCmplx(addReal(a->re, b->re), addReal(a->im, b->im));
}

Cmplx *subCmplx(const Cmplx *a, const Cmplx *b)
{
    checkCmplx(a, "subCmplx(NULL)\n");
    checkCmplx(b, "subCmplx(NULL)\n");
    return wrapCmplx(subReal(a->re, b->re), subReal(a->im, b->im));
}

Cmplx *mulCmplx(const Cmplx *a, const Cmplx *b)
{
    checkCmplx(a, "mulCmplx(NULL)\n");
    checkCmplx(b, "mulCmplx(NULL)\n");
    Real *re = mulReal(a->re, b->re);
    Real *imim = mulReal(a->im, b->im);
    Real *im = mulReal(a->re, b->im);
    Real *imre = mulReal(a->im, b->re);
    subEqReal(re, imim);
    addEqReal(im, imre);
    freeReal(imim);
    freeReal(imre);
    return wrapCmplx(re, im);
}

Cmplx *divCmplx(const Cmplx *a, const Cmplx *b)
{
    checkCmplx(a, "divCmplx(NULL)\n");
    checkCmplx(b, "divCmplx(NULL)\n");
    Real *d = normCmplx(b);
    Real *re = mulReal(a->re, b->re);
    Real *term = mulReal(a->im, b->im);
    addEqReal(re, term);
    freeReal(term);
    Real *im = mulReal(a->im, b->re);
    term = mulReal(a->re, b->im);
    subEqReal(im, term);
    freeReal(term);
    divEqReal(re, d);
    divEqReal(im, d);
    freeReal(d);
    return wrapCmplx(re, im);
}

Cmplx *addCmplxReal(const Cmplx *z, const Real *x)
{
    checkCmplx(z, "addCmplxReal(NULL)\n");
    checkReal(x, "addCmplxReal(NULL)\n");
    return wrapCmplx(addReal(z->re, x), copyReal(z->im));
}

Cmplx *subCmplxReal(const Cmplx *z, const Real *x)
{
    checkCmplx(z, "subCmplxReal(NULL)\n");
    checkReal(x, "subCmplxReal(NULL)\n");
    return wrapCmplx(subReal(z->re, x), copyReal(z->im));
}

Cmplx *subRealCmplx(const Real *x, const Cmplx *z)
{
    checkReal(x, "subRealCmplx(NULL)\n");
    checkCmplx(z, "subRealCmplx(NULL)\n");
    return wrapCmplx(subReal(x, z->re), negReal(z->im));
}

Cmplx *mulCmplxReal(const Cmplx *z, const Real *x)
{
    checkCmplx(z, "mulCmplxReal(NULL)\n");
    checkReal(x, "mulCmplxReal(NULL)\n");
    return wrapCmplx(mulReal(z->re, x), mulReal(z->im, x));
}

Cmplx *divCmplxReal(const Cmplx *z, const Real *x)
{
    checkCmplx(z, "divCmplxReal(NULL)\n");
    checkReal(x, "divCmplxReal(NULL)\n");
    return wrapCmplx(divReal(z->re, x), divReal(z->im, x));
}

Cmplx *divRealCmplx(const Real *x, const Cmplx *z)
{
    checkReal(x, "divRealCmplx(NULL)\n");
    checkCmplx(z, "divRealCmplx(NULL)\n");
    Real *d = normCmplx(z);
    Real *re = divReal(z->re, d);
    Real *im = divReal(z->im, d);
    Real *minusX = negReal(x);
    mulEqReal(re, x);
    mulEqReal(im, minusX);
    freeReal(minusX);
    freeReal(d);
    return wrapCmplx(re, im);
}
