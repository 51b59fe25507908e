// The operations on Numbers, dispatched on their operands' kinds.
#include "numbers/numberops.h"

#include <cstdio>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/cmplxfunc.h"
#include "numbers/constants.h"
#include "numbers/degrees.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"
#include "numbers/real.h"
#include "numbers/wordnumber.h"

// The result Number takes the value record itself (wrapNumberReal and its
// kin): it is new already, so it needs no further copy. A null matrix (a
// failed matrix routine) gives null.
static Number *wrapMatrix(Matrix *m)
{
    return m ? wrapNumberMatrix(m) : nullptr;
}

// Callers return this null directly, so an operand of an unsupported kind costs the user a message
// and no result. It is the mild counterpart of failUnknownKind, which ends the program. The name
// passed in is the one the message shows, as in "abs Error: Invalid Type."
static Number *refuseType(const char *name)
{
    setTypeError(name);
    return nullptr;
}

// Because the function never returns, a switch can end in a default that calls it and still needs
// no return value afterwards.
[[noreturn]] static void failUnknownKind(void)
{
    fatalError(stderr, "Error: Unknown number type\n");
}

// The two-operand functions need this test up front: their switches use default for matrix with
// matrix, so an unknown kind that got that far would have its value read as a Matrix.
static void checkKind(const Number *n)
{
    if (n->kind != REAL && n->kind != COMPLEX && n->kind != MATRIX && n->kind != WORD)
        failUnknownKind();
}

// The temporary a + 0i through which a real with no real result is promoted.
static Cmplx *promoteReal(const Real *a)
{
    // The shared constant zeroReal supplies the imaginary part. The caller owns the new Cmplx and
    // has to free it.
    return setCmplxReal(newCmplx(), a, zeroReal);
}

// Applies a complex function to a promoted real and frees the temporary.
static Number *promotedResult(Cmplx *(*f)(const Cmplx *), const Real *a)
{
    // f has to return a new record and not z itself, since z is freed before the result is
    // wrapped.
    Cmplx *z = promoteReal(a);
    Cmplx *result = f(z);
    freeCmplx(z);
    return wrapNumberCmplx(result);
}

// Negation keeps the kind of its operand. A null pointer ends the program, whereas a null result
// only means that the matrix routine failed and has left its message.
Number *negNumber(const Number *a)
{
    checkNumber(a, "negNumber(NULL)\n");
    switch (a->kind) {
    case REAL:
        return wrapNumberReal(negReal(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberCmplx(negCmplx(getNumberCmplx(a)));
    case MATRIX:
        return wrapMatrix(negMatrix(getNumberMatrix(a)));
    case WORD:
        // A word is negated on its bits at the current word size, so it stays a word and does not
        // pass through a real as it does in invNumber.
        return newWordNumber(negWordBits(wordBitsOf(a), getWordSize()));
    default:
        failUnknownKind();
    }
}

Number *invNumber(const Number *a)
{
    checkNumber(a, "invNumber(NULL)\n");
    // Words have to leave here because the switch below has no case for them and would end the
    // program. The function hands itself over as the operation to apply to the word's real value.
    // The other functions of one operand that start with this test rely on the same pattern.
    if (a->kind == WORD)
        return applyRealOfWord(invNumber, a);
    switch (a->kind) {
    case REAL:
        return wrapNumberReal(invReal(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberCmplx(invCmplx(getNumberCmplx(a)));
    case MATRIX:
        return wrapMatrix(invMatrix(getNumberMatrix(a)));
    default:
        failUnknownKind();
    }
}

static int isNegativeReal(const Real *a)
{
    // Zero is not negative, and neither is NaN or Infinity, which rank above the finite values.
    // All of these therefore stay on the real path of the callers.
    return compareReal(a, zeroReal) == -1;
}

// Beyond -1 ... 1; NaN and Infinity rank above every finite value, so they
// count as beyond too.
static int isBeyondUnitReal(const Real *a)
{
    // The bounds themselves are inside: 1 and -1 both give 0 here and keep a real result, while
    // 1.5 and -1.5 give 1.
    return compareReal(a, oneReal) == 1 || compareReal(a, minusOneReal) == -1;
}

// The logarithms: a negative real has only a complex logarithm.
static Number *logarithmNumber(const Number *a, const char *name, Real *(*realF)(const Real *),
                               Cmplx *(*cmplxF)(const Cmplx *))
{
    // The result's kind depends on the operand's sign as well as its kind: 2 gives a real, while
    // -2 is promoted to -2 + 0i and gives a complex number. Zero, NaN and Infinity go to realF.
    // Words must be converted before the call, since they have no case here.
    switch (a->kind) {
    case REAL:
        if (isNegativeReal(getNumberReal(a)))
            return promotedResult(cmplxF, getNumberReal(a));
        return wrapNumberReal(realF(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberCmplx(cmplxF(getNumberCmplx(a)));
    case MATRIX:
        return refuseType(name);
    default:
        failUnknownKind();
    }
}

Number *lnNumber(const Number *a)
{
    checkNumber(a, "lnNumber(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(lnNumber, a);
    return logarithmNumber(a, "ln", lnReal, lnCmplx);
}

Number *logNumber(const Number *a)
{
    checkNumber(a, "logNumber(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(logNumber, a);
    return logarithmNumber(a, "log", logReal, logCmplx);
}

// The exponential of any real is real, so no sign test or promotion is needed here, unlike in the
// logarithms.
Number *expNumber(const Number *a)
{
    checkNumber(a, "expNumber(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(expNumber, a);
    switch (a->kind) {
    case REAL:
        return wrapNumberReal(expReal(getNumberReal(a)));
    case COMPLEX:
        return wrapNumberCmplx(expCmplx(getNumberCmplx(a)));
    case MATRIX:
        return refuseType("exp");
    default:
        failUnknownKind();
    }
}

// Sine, cosine and tangent: a real operand is an angle in the current unit;
// one in degrees is reduced in degrees (degreesF) before any conversion.
typedef Real *(*RealFunction)(const Real *);

// The two real functions expect different units: degreesF takes the operand as it stands, in
// degrees, and realF takes radians. Swapping them in a call would compile and give wrong angles.
static Number *trigNumber(const Number *a, const char *name, RealFunction realF,
                          RealFunction degreesF, Cmplx *(*cmplxF)(const Cmplx *))
{
    switch (a->kind) {
    case REAL: {
        if (getRadixMode() == DEGREES)
            return wrapNumberReal(degreesF(getNumberReal(a)));
        // The converted angle is a temporary record of its own, freed once realF has used it; the
        // operand stays as it was.
        Real *radians = toRadiansReal(getNumberReal(a));
        Real *result = realF(radians);
        freeReal(radians);
        return wrapNumberReal(result);
    }
    case COMPLEX:
        // The angle unit is not consulted for a complex operand, which goes to cmplxF unconverted
        // in either mode.
        return wrapNumberCmplx(cmplxF(getNumberCmplx(a)));
    case MATRIX:
        return refuseType(name);
    default:
        failUnknownKind();
    }
}

Number *sinNumber(const Number *a)
{
    checkNumber(a, "sin Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(sinNumber, a);
    return trigNumber(a, "sin", sinReal, sinDegreesReal, sinCmplx);
}

Number *cosNumber(const Number *a)
{
    checkNumber(a, "cos Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(cosNumber, a);
    return trigNumber(a, "cos", cosReal, cosDegreesReal, cosCmplx);
}

Number *tanNumber(const Number *a)
{
    checkNumber(a, "tan Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(tanNumber, a);
    return trigNumber(a, "tan", tanReal, tanDegreesReal, tanCmplx);
}

// The inverse functions: a real result is an angle in the current unit (in
// degrees from degreesF, exact at whole multiples of 30 and 45); with promote
// set, a real beyond -1 ... 1 goes the complex way, in radians.
static Number *arcNumber(const Number *a, const char *name, int promote, RealFunction realF,
                         RealFunction degreesF, Cmplx *(*cmplxF)(const Cmplx *))
{
    switch (a->kind) {
    case REAL: {
        // This test comes before the one for the angle unit, so asin of 2 gives a complex number
        // in radians even in degrees mode, while asin of 1 goes on to degreesF and gives 90.
        if (promote && isBeyondUnitReal(getNumberReal(a)))
            return promotedResult(cmplxF, getNumberReal(a));
        if (getRadixMode() == DEGREES)
            return wrapNumberReal(degreesF(getNumberReal(a)));
        // The order is the reverse of trigNumber: the function runs first and its result, not its
        // operand, is converted to the current unit.
        Real *radians = realF(getNumberReal(a));
        Real *result = fromRadiansReal(radians);
        freeReal(radians);
        return wrapNumberReal(result);
    }
    case COMPLEX:
        return wrapNumberCmplx(cmplxF(getNumberCmplx(a)));
    case MATRIX:
        return refuseType(name);
    default:
        failUnknownKind();
    }
}

Number *asinNumber(const Number *a)
{
    checkNumber(a, "asin Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(asinNumber, a);
    return arcNumber(a, "asin", 1, asinReal, asinDegreesReal, asinCmplx);
}

Number *acosNumber(const Number *a)
{
    checkNumber(a, "acos Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(acosNumber, a);
    return arcNumber(a, "acos", 1, acosReal, acosDegreesReal, acosCmplx);
}

Number *atanNumber(const Number *a)
{
    checkNumber(a, "atan Number(NULL)\n");
    if (a->kind == WORD)
        return applyRealOfWord(atanNumber, a);
    // The arctangent is real for every real operand, so promote is 0 and a value such as 5 stays
    // on the real path.
    return arcNumber(a, "atan", 0, atanReal, atanDegreesReal, atanCmplx);
}

// Two reals give a real unless the base is negative and the exponent is not whole; a complex
// operand on either side gives a complex result. A word is dealt with first, and a matrix on
// either side is refused.
Number *powNumber(const Number *a, const Number *b)
{
    checkNumber(a, "powNumber(NULL)\n");
    checkNumber(b, "powNumber(NULL)\n");
    if (a->kind == WORD || b->kind == WORD)
        return applyRealsOfWords(powNumber, a, b);
    // A matrix base is refused before the exponent's kind is looked at.
    checkKind(a);
    if (a->kind == MATRIX)
        return refuseType("pow");
    checkKind(b);
    if (b->kind == MATRIX)
        return refuseType("pow");

    if (a->kind == REAL) {
        const Real *x = getNumberReal(a);
        if (b->kind == REAL) {
            // A negative base stays real only for a whole exponent.
            if (isNegativeReal(x) && isIntegerReal(getNumberReal(b)) == 0) {
                // For example, -8 to the power 0.5 comes here and gives a complex number, while -8
                // to the power 2 goes to powReal and gives 64. Only the base is promoted; the
                // exponent stays real.
                Cmplx *z = promoteReal(x);
                Cmplx *result = powCmplxReal(z, getNumberReal(b));
                freeCmplx(z);
                return wrapNumberCmplx(result);
            }
            return wrapNumberReal(powReal(x, getNumberReal(b)));
        }
        // A negative base is promoted here whatever the complex exponent is, so powRealCmplx below
        // never receives a negative base.
        if (isNegativeReal(x)) {
            Cmplx *z = promoteReal(x);
            Cmplx *result = powCmplx(z, getNumberCmplx(b));
            freeCmplx(z);
            return wrapNumberCmplx(result);
        }
        return wrapNumberCmplx(powRealCmplx(x, getNumberCmplx(b)));
    }
    // From here on a is complex, and b is real or complex, because words and matrices have already
    // returned.
    if (b->kind == REAL)
        return wrapNumberCmplx(powCmplxReal(getNumberCmplx(a), getNumberReal(b)));
    return wrapNumberCmplx(powCmplx(getNumberCmplx(a), getNumberCmplx(b)));
}

Number *mulNumber(const Number *a, const Number *b)
{
    checkNumber(a, "mulNumber(NULL)\n");
    checkNumber(b, "mulNumber(NULL)\n");
    checkKind(a);
    checkKind(b);
    // With the words gone, only nine pairs of kinds remain for the switch. A word that slipped
    // through would match no case and be treated as a matrix by default.
    if (a->kind == WORD || b->kind == WORD)
        return arithWordNumber(WORD_MUL, a, b, mulNumber);
    // The pair of kinds becomes one key. REAL, COMPLEX and MATRIX are 1, 2 and 4, all below 8, so
    // no two pairs share a key: real with complex is 10, complex with real is 17.
    switch (a->kind * 8 + b->kind) {
    case REAL * 8 + REAL:
        return wrapNumberReal(mulReal(getNumberReal(a), getNumberReal(b)));
    case REAL * 8 + COMPLEX:
        // The operands change places because the routine wants the complex number first; the
        // product is the same in either order. The matrix cases with a scalar on the left do
        // likewise.
        return wrapNumberCmplx(mulCmplxReal(getNumberCmplx(b), getNumberReal(a)));
    case REAL * 8 + MATRIX:
        return wrapMatrix(mulMatrixReal(getNumberMatrix(b), getNumberReal(a)));
    case COMPLEX * 8 + REAL:
        return wrapNumberCmplx(mulCmplxReal(getNumberCmplx(a), getNumberReal(b)));
    case COMPLEX * 8 + COMPLEX:
        return wrapNumberCmplx(mulCmplx(getNumberCmplx(a), getNumberCmplx(b)));
    case COMPLEX * 8 + MATRIX:
        return wrapMatrix(mulMatrixCmplx(getNumberMatrix(b), getNumberCmplx(a)));
    case MATRIX * 8 + REAL:
        return wrapMatrix(mulMatrixReal(getNumberMatrix(a), getNumberReal(b)));
    case MATRIX * 8 + COMPLEX:
        return wrapMatrix(mulMatrixCmplx(getNumberMatrix(a), getNumberCmplx(b)));
    default:
        return wrapMatrix(mulMatrix(getNumberMatrix(a), getNumberMatrix(b)));
    }
}

Number *divNumber(const Number *a, const Number *b)
{
    checkNumber(a, "divNumber(NULL)\n");
    checkNumber(b, "divNumber(NULL)\n");
    checkKind(a);
    checkKind(b);
    if (a->kind == WORD || b->kind == WORD)
        return arithWordNumber(WORD_DIV, a, b, divNumber);
    switch (a->kind * 8 + b->kind) {
    case REAL * 8 + REAL:
        return wrapNumberReal(divReal(getNumberReal(a), getNumberReal(b)));
    case REAL * 8 + COMPLEX:
        // Division depends on the order of its operands, so they cannot be swapped to reuse
        // divCmplxReal as multiplication does; each order has its own routine.
        return wrapNumberCmplx(divRealCmplx(getNumberReal(a), getNumberCmplx(b)));
    case REAL * 8 + MATRIX:
        // A matrix as divisor is refused whatever the dividend: this routine, divCmplxMatrix and
        // divMatrix each set a message and return null, which wrapMatrix passes on.
        return wrapMatrix(divRealMatrix(getNumberReal(a), getNumberMatrix(b)));
    case COMPLEX * 8 + REAL:
        return wrapNumberCmplx(divCmplxReal(getNumberCmplx(a), getNumberReal(b)));
    case COMPLEX * 8 + COMPLEX:
        return wrapNumberCmplx(divCmplx(getNumberCmplx(a), getNumberCmplx(b)));
    case COMPLEX * 8 + MATRIX:
        return wrapMatrix(divCmplxMatrix(getNumberCmplx(a), getNumberMatrix(b)));
    case MATRIX * 8 + REAL:
        return wrapMatrix(divMatrixReal(getNumberMatrix(a), getNumberReal(b)));
    case MATRIX * 8 + COMPLEX:
        return wrapMatrix(divMatrixCmplx(getNumberMatrix(a), getNumberCmplx(b)));
    default:
        return wrapMatrix(divMatrix(getNumberMatrix(a), getNumberMatrix(b)));
    }
}

Number *addNumber(const Number *a, const Number *b)
{
    checkNumber(a, "addNumber(NULL)\n");
    checkNumber(b, "addNumber(NULL)\n");
    checkKind(a);
    checkKind(b);
    if (a->kind == WORD || b->kind == WORD)
        return arithWordNumber(WORD_ADD, a, b, addNumber);
    switch (a->kind * 8 + b->kind) {
    case REAL * 8 + REAL:
        return wrapNumberReal(addReal(getNumberReal(a), getNumberReal(b)));
    case REAL * 8 + COMPLEX:
        return wrapNumberCmplx(addCmplxReal(getNumberCmplx(b), getNumberReal(a)));
    case REAL * 8 + MATRIX:
        // The scalar is added to every element, so 2 + [1 2] gives [3 4], the same as [1 2] + 2.
        return wrapMatrix(addMatrixReal(getNumberMatrix(b), getNumberReal(a)));
    case COMPLEX * 8 + REAL:
        return wrapNumberCmplx(addCmplxReal(getNumberCmplx(a), getNumberReal(b)));
    case COMPLEX * 8 + COMPLEX:
        return wrapNumberCmplx(addCmplx(getNumberCmplx(a), getNumberCmplx(b)));
    case COMPLEX * 8 + MATRIX:
        return wrapMatrix(addMatrixCmplx(getNumberMatrix(b), getNumberCmplx(a)));
    case MATRIX * 8 + REAL:
        return wrapMatrix(addMatrixReal(getNumberMatrix(a), getNumberReal(b)));
    case MATRIX * 8 + COMPLEX:
        return wrapMatrix(addMatrixCmplx(getNumberMatrix(a), getNumberCmplx(b)));
    default:
        return wrapMatrix(addMatrix(getNumberMatrix(a), getNumberMatrix(b)));
    }
}

Number *subNumber(const Number *a, const Number *b)
{
    checkNumber(a, "subNumber(NULL)\n");
    checkNumber(b, "subNumber(NULL)\n");
    checkKind(a);
    checkKind(b);
    // The operands are passed in their original order, which matters for subtraction and division.
    if (a->kind == WORD || b->kind == WORD)
        return arithWordNumber(WORD_SUB, a, b, subNumber);
    switch (a->kind * 8 + b->kind) {
    case REAL * 8 + REAL:
        return wrapNumberReal(subReal(getNumberReal(a), getNumberReal(b)));
    case REAL * 8 + COMPLEX:
        return wrapNumberCmplx(subRealCmplx(getNumberReal(a), getNumberCmplx(b)));
    case REAL * 8 + MATRIX:
        // Subtraction from a scalar is refused with a message although the reverse works: [5 7] -
        // 2 gives [3 5], but 2 - [5 7] gives null.
        return wrapMatrix(subRealMatrix(getNumberReal(a), getNumberMatrix(b)));
    case COMPLEX * 8 + REAL:
        return wrapNumberCmplx(subCmplxReal(getNumberCmplx(a), getNumberReal(b)));
    case COMPLEX * 8 + COMPLEX:
        return wrapNumberCmplx(subCmplx(getNumberCmplx(a), getNumberCmplx(b)));
    case COMPLEX * 8 + MATRIX:
        return wrapMatrix(subCmplxMatrix(getNumberCmplx(a), getNumberMatrix(b)));
    case MATRIX * 8 + REAL:
        return wrapMatrix(subMatrixReal(getNumberMatrix(a), getNumberReal(b)));
    case MATRIX * 8 + COMPLEX:
        return wrapMatrix(subMatrixCmplx(getNumberMatrix(a), getNumberCmplx(b)));
    default:
        // Unlike division, two matrices do have a difference here; null comes back only when
        // subMatrix fails.
        return wrapMatrix(subMatrix(getNumberMatrix(a), getNumberMatrix(b)));
    }
}
