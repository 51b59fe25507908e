#include "engine/entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/modes.h"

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

// The value of c as a digit of base (2, 8 or 16), or -1.
static int digitValue(char c, int base)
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
    return base != 0 && digitValue(c, base) >= 0;
}

// glibc's "%lg" takes an exponent mark without digits ("1e", "100ergs") or a
// bare "0x." into its count although those characters are no number; strtod
// stops at the longest real number. A count beyond that is refused, so such a
// text reads as nothing rather than as a mantissa with its mark swallowed.
static int readDecimal(const char *text, double *value)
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

// Digits only, no sign, point or exponent; hexadecimal may start with "0x".
// The value grows in a double, so a long digit string ends at Infinity.
static int readDigits(const char *text, int base, double *value)
{
    int used = 0;
    if (base == 16 && text[0] == '0' && text[1] == 'x')
        used = 2;
    int digits = 0;
    *value = 0.0;
    for (;;) {
        int digit = digitValue(text[used], base);
        if (digit < 0)
            break;
        *value = *value * base + digit;
        used++;
        digits++;
    }
    return digits > 0 ? used : 0;
}

Number *readNumber(const char *text, int *consumed)
{
    if (!text)
        return nullptr;
    int base = baseOfMode(getBaseMode());
    double value = 0.0;
    int used;
    if (base == 10)
        used = readDecimal(text, &value);
    else if (base != 0)
        used = readDigits(text, base, &value);
    else
        used = 0;
    if (used == 0)
        return nullptr;
    if (consumed)
        *consumed = used;
    Real *r = setRealDouble(newReal(), value);
    Number *n = setNumberReal(newNumber(), r);
    freeReal(r);
    return n;
}
