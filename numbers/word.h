// Words: exact integers of the word size (1 to 64 bits), read signed (two's
// complement) or unsigned, with the arithmetic that wraps at the size, the
// logic, shifts and rotates, and the conversions to and from doubles. The
// operations on bits take the size and return bits within it; a Word record
// is made by newWord and freed by freeWord.
#pragma once
#include <cstdint>

constexpr int WORD_SIZE_MAX = 64;
constexpr int WORD_SIZE_DEFAULT = 64;

struct Word {
    uint64_t bits; // within the word size it was made at; the bits above are 0
};

// Ends the program with message when w is missing: an internal inconsistency.
void checkWord(const Word *w, const char *message);
Word *newWord(uint64_t bits);  // bits reduced to the current word size
void freeWord(Word *w);        // null is ignored

// The bits of a size (1 ... 64), and the bits reduced to it.
uint64_t wordMask(int size);
inline uint64_t reduceWord(uint64_t bits, int size) { return bits & wordMask(size); }
// The value of the bits as a signed number of size bits (two's complement).
int64_t signedWordValue(uint64_t bits, int size);
// 1 when the top bit of the size is set.
int isTopBitWord(uint64_t bits, int size);

// Arithmetic that wraps at the size. In the signed mode division truncates
// toward zero and the remainder is floored (the sign of the divisor), as the
// remainder of reals; divWordBits needs a divisor other than 0 and the most
// negative word divided by -1 wraps to itself.
uint64_t addWordBits(uint64_t a, uint64_t b, int size);
uint64_t subWordBits(uint64_t a, uint64_t b, int size);
uint64_t mulWordBits(uint64_t a, uint64_t b, int size);
uint64_t divWordBits(uint64_t a, uint64_t b, int size, int isSigned);
uint64_t modWordBits(uint64_t a, uint64_t b, int size, int isSigned); // b = 0 gives a
uint64_t negWordBits(uint64_t a, int size);
uint64_t absWordBits(uint64_t a, int size, int isSigned);

// Logic, shifts and rotates; n is 0 ... size (a shift by size gives 0, or all
// ones for an arithmetic shift of a word with its top bit set; a rotate by
// size gives the word).
uint64_t notWordBits(uint64_t a, int size);
uint64_t shiftLeftWordBits(uint64_t a, int n, int size);
uint64_t shiftRightWordBits(uint64_t a, int n, int size);
uint64_t shiftArithmeticWordBits(uint64_t a, int n, int size);
uint64_t rotateLeftWordBits(uint64_t a, int n, int size);
uint64_t rotateRightWordBits(uint64_t a, int n, int size);

// The value as a double: exact up to 2^53, rounded beyond as C converts.
double doubleOfWordBits(uint64_t bits, int size, int isSigned);
// x truncated toward zero and reduced modulo 2^size; 0 for NaN and the
// infinities, which have no word.
int wordBitsOfDouble(double x, int size, uint64_t *bits);
