// The text of words: "#" and the digits in the current base with the base's
// letter after them ("#ffh", "#377o", "#1111_1111b", "#-1d"), and the reading
// of that notation and of plain digits. Binary digits are grouped in fours
// with "_"; the whole text reads back to the same word in every base. Each
// print returns a new buffer that the caller frees.
#pragma once
#include <cstdint>

#include "numbers/word.h"

constexpr int WORD_TEXT_SIZE = 128; // 64 binary digits, their groups, the marks and a line end

// Hexadecimal, octal and binary show the bits (two's complement of a negative
// signed word); decimal shows the signed or unsigned value. The long form
// breaks a binary text wider than the LCD row (numCols less a margin of four)
// over as many lines as it needs, at groups: two for 64 bits on a row of 40.
char *printWord(const Word *w);
char *printShortWord(const Word *w); // one line

// The word notation at text ("#" [-] digits [h|d|o|b]; "_" may stand between
// digits): the bits, reduced to size, and the count of bytes used; 0 when it
// is none. Without a letter the digits are of base (2, 8, 10 or 16); a "b" or
// "d" that ends hexadecimal digits is the letter when the digits before it
// are of its base (HP's rule: "#1011b" is eleven in every base).
int readWordText(const char *text, int base, int size, uint64_t *bits);
// The value of c as a digit of base (2 to 16, either case), or -1.
int digitOfBase(char c, int base);
// Plain digits of base 2, 8 or 16 (hexadecimal may start with "0x"), as the
// entry line takes them in those bases; as readWordText.
int readWordDigits(const char *text, int base, int size, uint64_t *bits);
