// The Number operations on words, and the conversions between words and reals.
#include "numbers/wordnumber.h"

#include <cmath>
#include <cstdio>

#include "numbers/calcstate.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"

// Cuts the bits to the current size, then reads them in the current mode, so one stored word can
// give different reals: at size 8, ff is -1 signed and 255 unsigned.
Number *realOfWordNumber(const Number *w)
{
    double value = doubleOfWordBits(wordBitsOf(w), getWordSize(), !isWordUnsigned());
    return setNumberDouble(newNumber(), value);
}

uint64_t wordBitsOf(const Number *w)
{
    return reduceWord(getNumberWord(w)->bits, getWordSize());
}

int readCountValue(const Number *n, double *value)
{
    if (n->kind == WORD) {
        *value = doubleOfWordBits(wordBitsOf(n), getWordSize(), !isWordUnsigned());
        return 1;
    }
    if (n->kind != REAL)
        return 0;
    // A real that is not REAL_FINITE still returns 1, with NaN as the value, so a caller has to
    // check the value as well as the result.
    const Real *r = getNumberReal(n);
    *value = r->type == REAL_FINITE ? r->value : NAN;
    return 1;
}

Number *applyRealOfWord(Number *(*f)(const Number *), const Number *a)
{
    Number *real = realOfWordNumber(a);
    Number *result = f(real);
    // The temporary goes before the result is handed back, so f must return a Number that does not
    // point into its argument.
    freeNumber(real);
    return result;
}

Number *applyRealsOfWords(Number *(*f)(const Number *, const Number *), const Number *a,
                          const Number *b)
{
    // Null marks an operand that is no word: it goes to f as it stands, and only the converted
    // copies are released below. f therefore never receives a word.
    Number *x = a->kind == WORD ? realOfWordNumber(a) : nullptr;
    Number *y = b->kind == WORD ? realOfWordNumber(b) : nullptr;
    Number *result = f(x ? x : a, y ? y : b);
    freeNumber(x);
    freeNumber(y);
    return result;
}

static const char *nameOfArith(WordArith op)
{
    switch (op) {
    case WORD_ADD: return "+";
    case WORD_SUB: return "-";
    case WORD_MUL: return "*";
    default: return "/";
    }
}

// Expects a and b already within the word size, as wordBitsOf gives them, since unsigned division
// uses them uncut. At size 8, unsigned 200 + 100 = 300 wraps to 44.
static Number *arithWords(WordArith op, uint64_t a, uint64_t b)
{
    int size = getWordSize();
    switch (op) {
    case WORD_ADD: return newWordNumber(addWordBits(a, b, size));
    case WORD_SUB: return newWordNumber(subWordBits(a, b, size));
    case WORD_MUL: return newWordNumber(mulWordBits(a, b, size));
    default:
        // Tested here because divWordBits divides without looking, and an integer division by zero
        // is undefined.
        if (b == 0) {
            setError("/ Error: Division by zero.");
            return nullptr;
        }
        return newWordNumber(divWordBits(a, b, size, !isWordUnsigned()));
    }
}

Number *arithWordNumber(WordArith op, const Number *a, const Number *b,
                        Number *(*numberOp)(const Number *, const Number *))
{
    if (a->kind == WORD && b->kind == WORD)
        return arithWords(op, wordBitsOf(a), wordBitsOf(b));
    // Two words were handled above, so this is the one operand that is not a word, and its kind
    // picks the path.
    const Number *other = a->kind == WORD ? b : a;
    switch (other->kind) {
    case REAL:
    case COMPLEX:
        return applyRealsOfWords(numberOp, a, b);
    case MATRIX:
        // The matrix is on the left of every element operation; a word on
        // the left of a difference or quotient has no such form.
        if (a->kind == WORD && (op == WORD_SUB || op == WORD_DIV)) {
            setTypeError(nameOfArith(op));
            return nullptr;
        }
        {
            // For + and * a word on the left moves to the right of each element, which leaves the
            // result unchanged.
            Matrix *m = scaleMatrixNumber(getNumberMatrix(other), a->kind == WORD ? a : b, numberOp);
            return m ? wrapNumberMatrix(m) : nullptr;
        }
    default:
        fatalError(stderr, "Error: Unknown number type\n");
    }
}

Number *wordOfNumber(const Number *a, const char *name)
{
    char message[96];
    switch (a->kind) {
    case WORD:
        return setNumberNumber(newNumber(), a);
    case REAL: {
        const Real *r = getNumberReal(a);
        uint64_t bits = 0;
        // The type is tested first, so value is read only from a finite real. At size 8, 300.7
        // truncates to 300 and gives 44, and -1.5 gives ff.
        if (r->type != REAL_FINITE || !wordBitsOfDouble(r->value, getWordSize(), &bits)) {
            snprintf(message, sizeof message, "%s Error: NaN and Infinity have no word.", name);
            setError(message);
            return nullptr;
        }
        return newWordNumber(bits);
    }
    case COMPLEX:
    case MATRIX:
        setTypeError(name);
        return nullptr;
    default:
        fatalError(stderr, "Error: Unknown number type\n");
    }
}
