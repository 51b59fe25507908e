// Word arithmetic, logic, shifts and rotates at the word size, and the conversions.
#include "numbers/word.h"

#include <cmath>
#include <cstdio>

#include "numbers/calcstate.h"
#include "numbers/fatal.h"
#include "numbers/recordcache.h"

static RecordCache wordRecords;

void checkWord(const Word *w, const char *message)
{
    if (!w)
        fatalError(stderr, message);
}

Word *newWord(uint64_t bits)
{
    Word *w = static_cast<Word *>(newCachedRecord(&wordRecords, sizeof(Word)));
    w->bits = reduceWord(bits, getWordSize());
    return w;
}

void freeWord(Word *w)
{
    freeCachedRecord(&wordRecords, w);
}

uint64_t wordMask(int size)
{
    return size >= 64 ? ~uint64_t(0) : (uint64_t(1) << size) - 1;
}

int isTopBitWord(uint64_t bits, int size)
{
    return static_cast<int>((bits >> (size - 1)) & 1);
}

int64_t signedWordValue(uint64_t bits, int size)
{
    uint64_t extended = isTopBitWord(bits, size) ? bits | ~wordMask(size) : bits;
    return static_cast<int64_t>(extended);
}

uint64_t addWordBits(uint64_t a, uint64_t b, int size)
{
    return reduceWord(a + b, size);
}

uint64_t subWordBits(uint64_t a, uint64_t b, int size)
{
    return reduceWord(a - b, size);
}

uint64_t mulWordBits(uint64_t a, uint64_t b, int size)
{
    return reduceWord(a * b, size);
}

uint64_t negWordBits(uint64_t a, int size)
{
    return reduceWord(0 - a, size);
}

// The magnitude of a signed value as unsigned bits: the most negative one has
// no positive twin in int64_t, but its magnitude fits in uint64_t.
static uint64_t magnitudeOf(int64_t v)
{
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

uint64_t divWordBits(uint64_t a, uint64_t b, int size, int isSigned)
{
    if (!isSigned)
        return a / b;
    int64_t x = signedWordValue(a, size);
    int64_t y = signedWordValue(b, size);
    uint64_t q = magnitudeOf(x) / magnitudeOf(y);
    return reduceWord((x < 0) != (y < 0) ? 0 - q : q, size);
}

uint64_t modWordBits(uint64_t a, uint64_t b, int size, int isSigned)
{
    if (b == 0)
        return a;
    if (!isSigned)
        return a % b;
    int64_t x = signedWordValue(a, size);
    int64_t y = signedWordValue(b, size);
    uint64_t r = magnitudeOf(x) % magnitudeOf(y);
    uint64_t bits = x < 0 ? 0 - r : r; // truncated: the sign of x
    if (r != 0 && (x < 0) != (y < 0))
        bits += b;                     // floored: the sign of y
    return reduceWord(bits, size);
}

uint64_t absWordBits(uint64_t a, int size, int isSigned)
{
    return isSigned && isTopBitWord(a, size) ? negWordBits(a, size) : a;
}

uint64_t notWordBits(uint64_t a, int size)
{
    return reduceWord(~a, size);
}

uint64_t shiftLeftWordBits(uint64_t a, int n, int size)
{
    return n >= 64 ? 0 : reduceWord(a << n, size);
}

uint64_t shiftRightWordBits(uint64_t a, int n, int size)
{
    return n >= 64 ? 0 : reduceWord(a, size) >> n;
}

uint64_t shiftArithmeticWordBits(uint64_t a, int n, int size)
{
    int64_t v = signedWordValue(a, size);
    return reduceWord(static_cast<uint64_t>(n >= 64 ? (v < 0 ? -1 : 0) : v >> n), size);
}

uint64_t rotateLeftWordBits(uint64_t a, int n, int size)
{
    n %= size;
    if (n == 0)
        return a;
    return reduceWord((a << n) | (a >> (size - n)), size);
}

uint64_t rotateRightWordBits(uint64_t a, int n, int size)
{
    n %= size;
    return n == 0 ? a : rotateLeftWordBits(a, size - n, size);
}

double doubleOfWordBits(uint64_t bits, int size, int isSigned)
{
    if (isSigned)
        return static_cast<double>(signedWordValue(bits, size));
    return static_cast<double>(bits);
}

// 2^64 as a double: fmod by it keeps every bit of the truncated value that a
// word of any size can hold, exactly.
static constexpr double TWO_TO_64 = 18446744073709551616.0;

int wordBitsOfDouble(double x, int size, uint64_t *bits)
{
    if (!std::isfinite(x))
        return 0;
    double r = std::fmod(std::trunc(x), TWO_TO_64); // -2^64 < r < 2^64, whole
    uint64_t magnitude = static_cast<uint64_t>(std::fabs(r));
    *bits = reduceWord(r < 0 ? 0 - magnitude : magnitude, size);
    return 1;
}
