// The percentages are the Number operations on a hundred, so a complex
// operand works as the operations make it work; rnd rounds as the display's
// text rounds (numbers/displayformat). A word is its value as a real in a
// percentage, stays as it is in rnd, and gives a word in sgn.
#include "engine/deskcmds.h"

#include <cmath>

#include "engine/commands.h"
#include "engine/errorline.h"
#include "engine/modes.h"
#include "numbers/cmplx.h"
#include "numbers/displayformat.h"
#include "numbers/number.h"
#include "numbers/numberfunc.h"
#include "numbers/numberops.h"
#include "numbers/word.h"
#include "numbers/wordnumber.h"

namespace {

bool isScalar(const Number *n)
{
    return n->kind == REAL || n->kind == COMPLEX;
}

// a * b / c, c * a / b or the like, with the hundred as one of them; null
// (and the operation's message) on a failure.
Number *productQuotient(const Number *a, const Number *b, const Number *c)
{
    Number *product = mulNumber(a, b);
    if (!product)
        return nullptr;
    Number *result = divNumber(product, c);
    freeNumber(product);
    return result;
}

Number *newHundred(void)
{
    return setNumberDouble(newNumber(), 100.0);
}

// Both operands scalars, or the command's type message.
bool takesBoth(const char *name, const Number *y, const Number *x)
{
    if (isScalar(y) && isScalar(x))
        return true;
    setTypeError(name);
    return false;
}

// A word in a percentage is its value as a real, as in every other
// function: a percentage is a fraction, which two words would truncate (and
// their product could wrap).
bool hasWord(const Number *y, const Number *x)
{
    return y->kind == WORD || x->kind == WORD;
}

Number *percentNumber(const Number *y, const Number *x)
{
    if (hasWord(y, x))
        return applyRealsOfWords(percentNumber, y, x);
    if (!takesBoth("%", y, x))
        return nullptr;
    Number *hundred = newHundred();
    Number *result = productQuotient(y, x, hundred);
    freeNumber(hundred);
    return result;
}

Number *percentChangeNumber(const Number *y, const Number *x)
{
    if (hasWord(y, x))
        return applyRealsOfWords(percentChangeNumber, y, x);
    if (!takesBoth("%ch", y, x))
        return nullptr;
    Number *change = subNumber(x, y);
    if (!change)
        return nullptr;
    Number *hundred = newHundred();
    Number *result = productQuotient(hundred, change, y);
    freeNumber(hundred);
    freeNumber(change);
    return result;
}

Number *percentTotalNumber(const Number *y, const Number *x)
{
    if (hasWord(y, x))
        return applyRealsOfWords(percentTotalNumber, y, x);
    if (!takesBoth("%t", y, x))
        return nullptr;
    Number *hundred = newHundred();
    Number *result = productQuotient(hundred, x, y);
    freeNumber(hundred);
    return result;
}

Real *roundReal(const Real *r)
{
    return setRealDouble(newReal(), roundDisplayReal(r->value, getFormatMode(), getFormatDigits()));
}

Number *rndNumber(const Number *x)
{
    if (x->kind == REAL) {
        Real *r = roundReal(getNumberReal(x));
        r->type = getNumberReal(x)->type;
        return wrapNumberReal(r);
    }
    if (x->kind == COMPLEX) {
        const Cmplx *z = getNumberCmplx(x);
        Real *re = roundReal(z->re);
        Real *im = roundReal(z->im);
        re->type = z->re->type;
        im->type = z->im->type;
        return wrapNumberCmplx(wrapCmplx(re, im));
    }
    if (x->kind == WORD) // whole, and shown with all its digits in every format
        return setNumberNumber(newNumber(), x);
    setTypeError("rnd");
    return nullptr;
}

// -1, 0 or 1; NaN for NaN and for the unsigned Infinity, which has no sign.
// A complex number's unit vector z / |z|, and 0 for 0.
Number *sgnNumber(const Number *x)
{
    if (x->kind == REAL) {
        const Real *r = getNumberReal(x);
        double sign = NAN;
        if (r->type == REAL_FINITE)
            sign = r->value > 0 ? 1.0 : r->value < 0 ? -1.0 : 0.0;
        return setNumberDouble(newNumber(), sign);
    }
    if (x->kind == COMPLEX) {
        Number *modulus = absNumber(x);
        if (!modulus)
            return nullptr;
        const Real *m = getNumberReal(modulus);
        Number *result = m->type == REAL_FINITE && m->value == 0.0
                             ? setNumberNumber(newNumber(), x)
                             : divNumber(x, modulus);
        freeNumber(modulus);
        return result;
    }
    if (x->kind == WORD) {
        // As a word, like neg and abs: -1 (signed, top bit set), 0 or 1.
        uint64_t bits = wordBitsOf(x);
        int size = getWordSize();
        if (bits != 0 && !isWordUnsigned() && isTopBitWord(bits, size))
            return newWordNumber(negWordBits(1, size));
        return newWordNumber(bits != 0);
    }
    setTypeError("sgn");
    return nullptr;
}

} // namespace

void percentCmd(void) { runBinary("%", percentNumber); }
void percentChangeCmd(void) { runBinary("%ch", percentChangeNumber); }
void percentTotalCmd(void) { runBinary("%t", percentTotalNumber); }
void rndCmd(void) { runUnary("rnd", rndNumber); }
void sgnCmd(void) { runUnary("sgn", sgnNumber); }
