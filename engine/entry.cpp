// The entry line's bytes and cursor, and the reading of a number in the current base.
#include "engine/entry.h"

#include <langinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/modes.h"
#include "numbers/wordformat.h"

// The line's bytes from the first; not kept terminated while it is edited.
// Always 0 <= entryCursor <= entryEnd <= ENTRY_MAX.
static char entryBuffer[ENTRY_BUFFER_SIZE];
static int entryCursor = 0; // characters are inserted before it
static int entryEnd = 0;    // the length of the text

int hasEntry(void)
{
    return entryEnd > 0;
}

char *getEntryText(void)
{
    entryBuffer[entryEnd] = '\0';
    return entryBuffer;
}

int getEntryCursor(void)
{
    return entryCursor;
}

void setEntryCursor(int n)
{
    if (n < 0)
        n = 0;
    if (n > entryEnd)
        n = entryEnd;
    entryCursor = n;
}

char getEntryPrevChar(void)
{
    return entryCursor > 0 ? entryBuffer[entryCursor - 1] : '\0';
}

// The move takes the byte at entryEnd along, so it writes at most at position
// ENTRY_MAX + 1, still inside the buffer. A full line keeps its length: what is
// pushed past the last place is lost, and the cursor never passes ENTRY_MAX - 1.
void insertEntryChar(char c)
{
    memmove(entryBuffer + entryCursor + 1, entryBuffer + entryCursor,
            static_cast<size_t>(entryEnd - entryCursor + 1));
    entryBuffer[entryCursor] = c;
    entryCursor++;
    entryEnd++;
    if (entryEnd >= ENTRY_MAX)
        entryEnd = ENTRY_MAX;
    if (entryCursor >= ENTRY_MAX)
        entryCursor = ENTRY_MAX - 1;
}

void deleteEntryChar(void)
{
    if (entryCursor == 0)
        return;
    memmove(entryBuffer + entryCursor - 1, entryBuffer + entryCursor,
            static_cast<size_t>(entryEnd - entryCursor));
    entryCursor--;
    entryEnd--;
}

void moveCursorLeft(void)
{
    if (entryCursor > 0)
        entryCursor--;
}

void moveCursorRight(void)
{
    if (entryCursor < entryEnd)
        entryCursor++;
}

void moveCursorHome(void)
{
    entryCursor = 0;
}

void moveCursorEnd(void)
{
    entryCursor = entryEnd;
}

void clearEntry(void)
{
    entryCursor = 0;
    entryEnd = 0;
    entryBuffer[0] = '\0';
}

static int baseOfMode(int mode)
{
    switch (mode) {
    case BINARY: return 2;
    case OCTAL: return 8;
    case DECIMAL: return 10;
    case HEXADECIMAL: return 16;
    default: return 0;
    }
}

int isBaseDigit(char c)
{
    int base = baseOfMode(getBaseMode());
    return base != 0 && digitOfBase(c, base) >= 0;
}

// glibc's "%lg" takes an exponent mark without digits ("1e", "100ergs") or a
// bare "0x." into its count although those characters are no number; strtod
// stops at the longest real number. A count beyond that is refused, so such a
// text reads as nothing rather than as a mantissa with its mark swallowed.
static int readDecimalByLibrary(const char *text, double *value)
{
    int used = 0;
    if (sscanf(text, "%lg%n", value, &used) != 1)
        return 0;
    char *end;
    strtod(text, &end);
    if (end - text < used)
        return 0;
    return used;
}

static bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The powers of ten that a double holds exactly.
static constexpr double exactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// What the library pair above gives, for the plain forms a user types, read in
// one pass: [sign] digits [point digits] [e [sign] digits], at least one
// mantissa digit. With at most 19 significant digits making at most 2^53 and
// a power of ten that a double holds exactly, one IEEE multiplication or
// division rounds exactly as the library's correctly rounded conversion does;
// other plain forms go to strtod alone, which then agrees with "%lg". Returns
// the count used, or -1 when the text needs the library pair: no plain form,
// an exponent mark without digits, a "0x" or a locale whose point is not '.'.
static int readPlainDecimal(const char *text, double *value)
{
    const char *point = nl_langinfo(RADIXCHAR);
    if (point[0] != '.' || point[1] != '\0')
        return -1;
    const char *p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    uint64_t mantissa = 0;
    int significant = 0;  // digits in mantissa, leading zeros not counted
    int scale = 0;        // the point's place: value = mantissa * 10^(scale + exponent)
    int digits = 0;
    for (; isDecimalDigit(*p); p++, digits++) {
        if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            significant += mantissa != 0;
        } else {
            significant = 20; // too many for the exact path
        }
    }
    if (*p == '.') {
        for (p++; isDecimalDigit(*p); p++, digits++) {
            if (significant < 19) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
                significant += mantissa != 0;
                scale--;
            } else {
                significant = 20;
            }
        }
    }
    if (digits == 0 || *p == 'x' || *p == 'X')
        return -1;
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        bool negativeExponent = *q == '-';
        if (*q == '-' || *q == '+')
            q++;
        if (!isDecimalDigit(*q))
            return -1;
        for (; isDecimalDigit(*q); q++)
            if (exponent < 100000)
                exponent = exponent * 10 + (*q - '0');
        if (negativeExponent)
            exponent = -exponent;
        p = q;
    }
    int used = static_cast<int>(p - text);
    int power = scale + exponent;
    if (significant > 19 || mantissa > (uint64_t(1) << 53) || power < -22 || power > 22) {
        *value = strtod(text, nullptr);
        return used;
    }
    double d = static_cast<double>(mantissa);
    d = power < 0 ? d / exactPowersOfTen[-power] : d * exactPowersOfTen[power];
    *value = negative ? -d : d;
    return used;
}

static int readDecimal(const char *text, double *value)
{
    int used = readPlainDecimal(text, value);
    return used >= 0 ? used : readDecimalByLibrary(text, value);
}

// A word: the word notation ("#ffh") in every base, or in binary, octal and
// hexadecimal the plain digits that a person types there. Decimal digits
// without the mark are a real.
Number *readNumber(const char *text, int *consumed)
{
    if (!text)
        return nullptr;
    int base = baseOfMode(getBaseMode());
    if (base == 0)
        return nullptr;
    if (text[0] == '#' || base != 10) {
        uint64_t bits = 0;
        int used = text[0] == '#' ? readWordText(text, base, getWordSize(), &bits)
                                  : readWordDigits(text, base, getWordSize(), &bits);
        if (used == 0)
            return nullptr;
        if (consumed)
            *consumed = used;
        return newWordNumber(bits);
    }
    double value = 0.0;
    int used = readDecimal(text, &value);
    if (used == 0)
        return nullptr;
    if (consumed)
        *consumed = used;
    return setNumberDouble(newNumber(), value);
}

// The words the display writes for the kinds without a value.
struct NamedValue {
    const char *word;
    size_t length;
    bool nan; // NaN, else the unsigned Infinity
};
static const NamedValue namedValues[] = {{"NaN", 3, true}, {"Infinity", 8, false}};

static const NamedValue *findNamedValue(const char *text)
{
    for (const NamedValue &named : namedValues)
        if (strncmp(text, named.word, named.length) == 0)
            return &named;
    return nullptr;
}

// "0x", hexadecimal digits with an optional point, "p", an optionally signed
// decimal exponent: C's exact form of a double, which Copy writes where the
// base's own digits cannot hold the value. The exponent is required, so no
// text that read otherwise before ("0x1" followed by a name) changes.
static int readHexFloat(const char *text, double *value)
{
    if (text[0] != '0' || text[1] != 'x')
        return 0;
    const char *p = text + 2;
    int digits = 0;
    for (; digitOfBase(*p, 16) >= 0; p++)
        digits++;
    if (*p == '.')
        for (p++; digitOfBase(*p, 16) >= 0; p++)
            digits++;
    if (digits == 0 || *p != 'p')
        return 0;
    p++;
    if (*p == '+' || *p == '-')
        p++;
    if (!isDecimalDigit(*p))
        return 0;
    while (isDecimalDigit(*p))
        p++;
    *value = strtod(text, nullptr);
    return static_cast<int>(p - text);
}

static bool isSign(char c)
{
    return c == '-' || c == '+' || c == '_';
}

// A sign is a number's only before what begins one: "-" alone or "--5" is not.
static bool signsNumber(const char *text)
{
    return isSign(text[0]) && (isBaseDigit(text[1]) || text[1] == '.');
}

static Number *readUnsignedNumber(const char *text, int *consumed)
{
    const NamedValue *named = findNamedValue(text);
    if (named) {
        *consumed = static_cast<int>(named->length);
        Real r = {named->nan ? REAL_NAN : REAL_INFINITY, 0.0};
        return setNumberReal(newNumber(), &r);
    }
    double value;
    int used = readHexFloat(text, &value);
    if (used > 0) {
        *consumed = used;
        return setNumberDouble(newNumber(), value);
    }
    return readNumber(text, consumed);
}

Number *readTypedNumber(const char *text, int *consumed)
{
    int used = 0;
    if (!text)
        return nullptr;
    if (!signsNumber(text)) {
        Number *n = readUnsignedNumber(text, &used);
        if (n && consumed)
            *consumed = used;
        return n;
    }
    Number *n = readUnsignedNumber(text + 1, &used);
    if (!n)
        return nullptr;
    if (n->kind == WORD) {
        // A word typed with a sign: its two's complement, as neg gives.
        Word *w = getNumberWord(n);
        if (text[0] != '+')
            w->bits = negWordBits(w->bits, getWordSize());
    } else {
        Real *r = getNumberReal(n);
        if (text[0] != '+' && r->type == REAL_FINITE)
            r->value = -r->value;
    }
    if (consumed)
        *consumed = used + 1;
    return n;
}

// The base's digits as a double, as reals were typed before words: exact for
// every whole number a double holds, Infinity beyond.
static int readRealDigits(const char *text, int base, double *value)
{
    int used = base == 16 && text[0] == '0' && text[1] == 'x' ? 2 : 0;
    int digits = 0;
    *value = 0.0;
    for (int d; (d = digitOfBase(text[used], base)) >= 0; used++, digits++)
        *value = *value * base + d;
    return digits > 0 ? used : 0;
}

Number *readTypedReal(const char *text, int *consumed)
{
    int used = 0;
    Number *n = readTypedNumber(text, &used);
    if (n && n->kind == WORD) {
        bool sign = signsNumber(text);
        const char *digits = sign ? text + 1 : text;
        freeNumber(n);
        n = nullptr;
        double value = 0.0;
        if (digits[0] == '#' || readRealDigits(digits, baseOfMode(getBaseMode()), &value) + (sign ? 1 : 0) != used)
            return nullptr;
        n = setNumberDouble(newNumber(), sign && text[0] != '+' ? -value : value);
    }
    if (n && consumed)
        *consumed = used;
    return n;
}

bool startsNumber(const char *text)
{
    char first = text[0];
    return isBaseDigit(first) || first == '-' || first == '+' || first == '.' || first == '#' ||
           signsNumber(text) || findNamedValue(text);
}
