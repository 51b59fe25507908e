// The text of a Real in the current base and display format.
#include "numbers/realformat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "numbers/calcstate.h"
#include "numbers/displayformat.h"
#include "numbers/fatal.h"

// The base-b digits of the integer part of x (x >= 0), most significant first,
// behind prefix. They are made in floating point from the least significant
// upwards, so every digit of even the largest double is exact: fmod and the
// products of a digit with a power of b are exact for b = 2, 8 and 16. The
// powers of b may overflow to infinity at the top end; a weight of infinity
// then simply yields the final 0 digit.
static void formatBaseReal(char *text, double x, int base, const char *prefix)
{
    static const char DIGITS[] = "0123456789abcdef";
    char reversed[REAL_TEXT_SIZE];
    int count = 0;
    double weight = 1.0; // b to the power k-1
    for (;;) {
        double modulus = weight * base; // b to the power k
        double remainder = fmod(x, modulus);
        int digit = 0;
        for (int j = base - 1; j > 0; j--)
            if (remainder >= j * weight) {
                digit = j;
                break;
            }
        reversed[count++] = DIGITS[digit];
        // x / b^k < 1 / b, written so that it holds also where b^k overflows.
        if (x < weight)
            break;
        weight = modulus;
    }
    // The digit of the last step is always 0: octal keeps it as its leading 0.
    count--;
    size_t length = strlen(prefix);
    memcpy(text, prefix, length);
    for (int i = count - 1; i >= 0; i--)
        text[length++] = reversed[i];
    text[length] = '\0';
}

static void formatRadixReal(char *text, double x, int base, const char *prefix,
                            const char *zeroForm)
{
    // A negative value shows a minus sign before the form of its magnitude;
    // a magnitude below 1 has only the zero form, without sign.
    if (x < 0.0 && -x >= 1.0) {
        text[0] = '-';
        formatBaseReal(text + 1, -x, base, prefix);
    } else if (x < 1.0) {
        strcpy(text, zeroForm);
    } else {
        formatBaseReal(text, x, base, prefix);
    }
}

// "%.15g" of an integral x with |x| < 10^15: with at most 15 digits the
// conversion shows the integer itself, without point, exponent or rounding
// ("-0" for minus zero). Made here because the LCD prints a value after every
// key, and snprintf was most of that.
static int isShortIntegerReal(double x)
{
    return std::fabs(x) < 1e15 && x == std::trunc(x);
}

static void formatShortInteger(char *text, double x)
{
    char digits[24];
    int count = 0;
    uint64_t n = static_cast<uint64_t>(std::fabs(x));
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    size_t length = 0;
    if (std::signbit(x))
        text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    text[length] = '\0';
}

char *printReal(const Real *r)
{
    return printRealInModes(r, getBaseMode(), getFormatMode(), getFormatDigits());
}

char *printRealInModes(const Real *r, int base, int format, int digits)
{
    checkReal(r, "printReal(NULL)\n");
    if (r->type != REAL_FINITE && r->type != REAL_NAN && r->type != REAL_INFINITY)
        fatalError(stderr, "Error: printReal: invalid type\n");
    char *text = static_cast<char *>(checkedMalloc(REAL_TEXT_SIZE, "Malloc"));
    if (r->type == REAL_NAN) {
        strcpy(text, "NaN");
        return text;
    }
    if (r->type == REAL_INFINITY) {
        strcpy(text, "Infinity");
        return text;
    }
    switch (base) {
    case BINARY:
        formatRadixReal(text, r->value, 2, "", "0");
        break;
    case OCTAL:
        formatRadixReal(text, r->value, 8, "0", "00");
        break;
    case HEXADECIMAL:
        formatRadixReal(text, r->value, 16, "0x", "0x0");
        break;
    default: // decimal, and any base that no caller stores
        if (format != STANDARD)
            formatDisplayReal(text, REAL_TEXT_SIZE, r->value, format, digits);
        else if (isShortIntegerReal(r->value))
            formatShortInteger(text, r->value);
        else
            snprintf(text, REAL_TEXT_SIZE, "%.15g", r->value);
    }
    return text;
}
