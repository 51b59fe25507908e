// abs, arg, conj and the floored mod on Numbers of every kind.
#include "numbers/numberfunc.h"

#include <cmath>
#include <cstdio>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"
#include "numbers/wordnumber.h"

[[noreturn]] static void failUnknownKind(void)
{
    fatalError(stderr, "Error: Unknown number type\n");
}

static int isKnownKind(int32_t kind)
{
    return kind == REAL || kind == COMPLEX || kind == MATRIX || kind == WORD;
}

static Number *refuseType(const char *name)
{
    setTypeError(name);
    return nullptr;
}

// sqrt of the sum of the squared moduli, accumulated as hypot(norm, |e|):
// nothing overflows before the norm does, and [3 4] is exactly 5. A NaN
// element gives NaN and an Infinity (without NaN) the Infinity.
static Number *frobeniusNumber(const Matrix *m)
{
    size_t count = countSlots(m->rows, m->cols);
    for (size_t i = 0; i < count; i++)
        if (m->elements[i]->kind != REAL && m->elements[i]->kind != COMPLEX)
            return refuseType("abs");
    double norm = 0.0;
    signed char kind = REAL_FINITE;
    for (size_t i = 0; i < count; i++) {
        Real *modulus = modulusElement(m->elements[i]);
        if (modulus->type == REAL_NAN)
            kind = REAL_NAN;
        else if (modulus->type == REAL_INFINITY && kind != REAL_NAN)
            kind = REAL_INFINITY;
        else if (modulus->type == REAL_FINITE)
            norm = std::hypot(norm, modulus->value);
        freeReal(modulus);
    }
    Real *result = setRealDouble(newReal(), norm);
    if (kind != REAL_FINITE) {
        result->type = kind;
        result->value = 0.0;
    }
    return wrapNumberReal(result);
}

Number *absNumber(const Number *a)
{
    checkNumber(a, "absNumber(NULL)\n");
    switch (a->kind) {
    case REAL:
        return wrapNumberReal(absReal(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberReal(absCmplx(getNumberCmplx(a)));
    case MATRIX:
        return frobeniusNumber(getNumberMatrix(a));
    case WORD:
        return newWordNumber(absWordBits(wordBitsOf(a), getWordSize(), !isWordUnsigned()));
    default:
        failUnknownKind();
    }
}

// A real lies on the real axis: its angle is 0, or the half turn below zero.
// The unsigned Infinity has no direction, so its angle is NaN.
static Real *argReal(const Real *x)
{
    Real *r = newReal();
    if (x->type != REAL_FINITE) {
        r->type = REAL_NAN;
        return r;
    }
    if (x->value < 0.0)
        setRealDouble(r, getRadixMode() == DEGREES ? 180.0 : piReal->value);
    return r;
}

Number *argNumber(const Number *a)
{
    checkNumber(a, "argNumber(NULL)\n");
    switch (a->kind) {
    case REAL:
        return wrapNumberReal(argReal(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberReal(argModeCmplx(getNumberCmplx(a)));
    case MATRIX:
        return refuseType("arg");
    case WORD:
        return applyRealOfWord(argNumber, a);
    default:
        failUnknownKind();
    }
}

// Element by element; the elements are reals and complex numbers, as in
// every operation on a matrix that is not arithmetic.
static Number *conjMatrixNumber(const Matrix *m)
{
    size_t count = countSlots(m->rows, m->cols);
    for (size_t i = 0; i < count; i++)
        if (m->elements[i]->kind != REAL && m->elements[i]->kind != COMPLEX)
            return refuseType("conj");
    Matrix *result = newShapedMatrix(m->rows, m->cols);
    for (size_t i = 0; i < count; i++) {
        const Number *e = m->elements[i];
        result->elements[i] = e->kind == REAL ? setNumberNumber(newNumber(), e)
                                              : wrapNumberCmplx(conjCmplx(getNumberCmplx(e)));
    }
    return wrapNumberMatrix(result);
}

Number *conjNumber(const Number *a)
{
    checkNumber(a, "conjNumber(NULL)\n");
    switch (a->kind) {
    case REAL:
    case WORD:
        return setNumberNumber(newNumber(), a);
    case COMPLEX:
        return wrapNumberCmplx(conjCmplx(getNumberCmplx(a)));
    case MATRIX:
        return conjMatrixNumber(getNumberMatrix(a));
    default:
        failUnknownKind();
    }
}

// fmod is exact and has the sign of y; one step of x puts it on x's side.
static double flooredMod(double y, double x)
{
    if (x == 0.0)
        return y;
    double r = std::fmod(y, x);
    if (r != 0.0 && (r < 0.0) != (x < 0.0))
        r += x;
    return r + 0.0;
}

Number *modNumber(const Number *y, const Number *x)
{
    checkNumber(y, "modNumber(NULL)\n");
    checkNumber(x, "modNumber(NULL)\n");
    if (!isKnownKind(y->kind) || !isKnownKind(x->kind))
        failUnknownKind();
    if (y->kind == WORD && x->kind == WORD)
        return newWordNumber(modWordBits(wordBitsOf(y), wordBitsOf(x),
                                         getWordSize(), !isWordUnsigned()));
    if ((y->kind == WORD && x->kind == REAL) || (y->kind == REAL && x->kind == WORD))
        return applyRealsOfWords(modNumber, y, x);
    if (y->kind != REAL || x->kind != REAL)
        return refuseType("mod");
    const Real *a = getNumberReal(y);
    const Real *b = getNumberReal(x);
    Real *r = newReal();
    if (a->type != REAL_FINITE || b->type != REAL_FINITE)
        r->type = REAL_NAN;
    else
        setRealDouble(r, flooredMod(a->value, b->value));
    return wrapNumberReal(r);
}
