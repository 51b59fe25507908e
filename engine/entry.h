// The entry line, which the user types into, and the reading of numbers in the
// current base. The line holds at most ENTRY_MAX bytes; any byte is accepted,
// and its text reads up to its first NUL.
#pragma once
#include "numbers/number.h"

constexpr int ENTRY_BUFFER_SIZE = 1024;
constexpr int ENTRY_MAX = 1022;

int hasEntry(void);
char *getEntryText(void);      // NUL-terminated; owned here, valid until the next edit
int getEntryCursor(void);
void setEntryCursor(int n);    // clamped to 0 .. length
char getEntryPrevChar(void);   // the byte before the cursor, 0 at position 0
void insertEntryChar(char c);
void deleteEntryChar(void);    // backspace
void moveCursorLeft(void);
void moveCursorRight(void);
void moveCursorHome(void);
void moveCursorEnd(void);
void clearEntry(void);

// Reads a number at the start of text in the current base: a new Number
// owned by the caller and the count of bytes used, or null. Decimal digits
// make a REAL; the digits of the other bases and the word notation of
// numbers/wordformat.h ("#ffh", in every base) make a WORD of the word size.
Number *readNumber(const char *text, int *consumed);
int isBaseDigit(char c);

// A number as a person writes one, the reading that the entry line and the
// words reader share: what readNumber reads, and in every base a sign ("-",
// "+" or dc's "_") before a digit of the base or a point, the hexadecimal
// floating form with its exponent ("0x1.8p+1", "-0x1p-3"), and the words the
// display writes for the two kinds without a value, "NaN" and "Infinity". A
// new REAL Number owned by the caller and the count of bytes used, or null.
Number *readTypedNumber(const char *text, int *consumed);
// The same, where only a real can stand (a complex number's parts): the
// digits of the other bases are a real's, not a word's; the word notation is
// refused (null).
Number *readTypedReal(const char *text, int *consumed);
// Whether a text entered is read as a number first (and the rest as a
// command name), rather than as a command name.
bool startsNumber(const char *text);
