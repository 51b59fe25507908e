// The text of a word in the current base and the reading of the word notation.
#include "numbers/wordformat.h"

#include <cstring>

#include "numbers/calcstate.h"
#include "numbers/fatal.h"

static const char DIGITS[] = "0123456789abcdef";

// The digits of bits in base (2, 8, 16; or 10 of the magnitude), most
// significant first, into text; returns their count.
static int formatDigits(char *text, uint64_t bits, unsigned base)
{
    char reversed[64];
    int count = 0;
    do {
        reversed[count++] = DIGITS[bits % base];
        bits /= base;
    } while (bits);
    for (int i = 0; i < count; i++)
        text[i] = reversed[count - 1 - i];
    return count;
}

static int baseOfModeWord(int mode)
{
    switch (mode) {
    case BINARY: return 2;
    case OCTAL: return 8;
    case HEXADECIMAL: return 16;
    default: return 10;
    }
}

static char letterOfBase(int base)
{
    switch (base) {
    case 2: return 'b';
    case 8: return 'o';
    case 16: return 'h';
    default: return 'd';
    }
}

// The one-line text; *groupEnds gets the offsets after which a line may
// break (every "_"), *groups their count.
static char *formatWord(const Word *w, int *groupEnds, int *groups)
{
    checkWord(w, "printWord(NULL)\n");
    char *text = static_cast<char *>(checkedMalloc(WORD_TEXT_SIZE, "Malloc"));
    int size = getWordSize();
    uint64_t bits = reduceWord(w->bits, size);
    int base = baseOfModeWord(getBaseMode());
    size_t length = 0;
    text[length++] = '#';
    char digits[64];
    int count;
    if (base == 10 && !isWordUnsigned() && isTopBitWord(bits, size)) {
        text[length++] = '-';
        count = formatDigits(digits, negWordBits(bits, size), 10);
    } else {
        count = formatDigits(digits, bits, static_cast<unsigned>(base));
    }
    *groups = 0;
    for (int i = 0; i < count; i++) {
        if (base == 2 && i > 0 && (count - i) % 4 == 0) {
            groupEnds[(*groups)++] = static_cast<int>(length);
            text[length++] = '_';
        }
        text[length++] = digits[i];
    }
    text[length++] = letterOfBase(base);
    text[length] = '\0';
    return text;
}

char *printShortWord(const Word *w)
{
    int groupEnds[16];
    int groups;
    return formatWord(w, groupEnds, &groups);
}

// A text wider than the row breaks at the last "_" that keeps each line
// within it; a text without groups (never wider than 24 characters) stays
// whole.
char *printWord(const Word *w)
{
    int groupEnds[16];
    int groups;
    char *text = formatWord(w, groupEnds, &groups);
    if (numCols < 8)
        return text;
    long width = numCols - 4;
    long start = 0;
    long length = static_cast<long>(strlen(text));
    while (length - start > width) {
        long best = -1;
        for (int g = 0; g < groups; g++)
            if (groupEnds[g] > start && groupEnds[g] - start <= width)
                best = groupEnds[g];
        if (best < 0)
            break;
        text[best] = '\n';
        start = best + 1;
    }
    return text;
}

int digitOfBase(char c, int base)
{
    int value;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return -1;
    return value < base ? value : -1;
}

// Digits of base in text[0 .. length), "_" between them passed over; the value
// wraps modulo 2^64, which keeps every bit a word can hold. 0 when a
// character is no digit or there is none.
static int readDigitRun(const char *text, size_t length, int base, uint64_t *bits)
{
    uint64_t value = 0;
    int digits = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '_' && i > 0)
            continue;
        int d = digitOfBase(text[i], base);
        if (d < 0)
            return 0;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        digits++;
    }
    *bits = value;
    return digits > 0;
}

static int baseOfLetter(char c)
{
    switch (c) {
    case 'h': case 'H': return 16;
    case 'o': case 'O': return 8;
    case 'b': case 'B': return 2;
    case 'd': case 'D': return 10;
    default: return 0;
    }
}

int readWordText(const char *text, int base, int size, uint64_t *bits)
{
    if (text[0] != '#')
        return 0;
    size_t start = 1;
    bool negative = text[start] == '-';
    if (negative)
        start++;
    size_t end = start;
    while (digitOfBase(text[end], 16) >= 0 || (text[end] == '_' && end > start))
        end++;
    size_t digitsEnd = end;
    int digitBase = base;
    int letterBase = baseOfLetter(text[end]);
    uint64_t value = 0;
    if (letterBase == 16 || letterBase == 8) {
        digitBase = letterBase;
        end++;
    } else if (end > start + 1 && baseOfLetter(text[end - 1]) != 0 &&
               readDigitRun(text + start, end - 1 - start, baseOfLetter(text[end - 1]), &value)) {
        digitBase = baseOfLetter(text[end - 1]);
        digitsEnd = end - 1;
    }
    if (!readDigitRun(text + start, digitsEnd - start, digitBase, &value))
        return 0;
    *bits = reduceWord(negative ? 0 - value : value, size);
    return static_cast<int>(end);
}

int readWordDigits(const char *text, int base, int size, uint64_t *bits)
{
    size_t start = base == 16 && text[0] == '0' && text[1] == 'x' ? 2 : 0;
    size_t end = start;
    while (digitOfBase(text[end], base) >= 0)
        end++;
    uint64_t value = 0;
    if (!readDigitRun(text + start, end - start, base, &value))
        return 0;
    *bits = reduceWord(value, size);
    return static_cast<int>(end);
}
