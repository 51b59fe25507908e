// Words among the other kinds of Number: the Number operations when an
// operand is a word, and the conversions between words and reals. Two words
// give a word that wraps at the word size; a word beside a real or a complex
// number is its value as a real; a matrix and a word work element by element.
// Results are new Numbers owned by the caller, or null after a message in
// the error line; operands are never changed or freed.
#pragma once
#include "numbers/number.h"

enum WordArith { WORD_ADD, WORD_SUB, WORD_MUL, WORD_DIV };

// a op b where a or b is a word; numberOp is the Number operation itself,
// for the kinds that are computed as reals.
Number *arithWordNumber(WordArith op, const Number *a, const Number *b,
                        Number *(*numberOp)(const Number *, const Number *));
// f of the word's value as a real (ln, sin, 1/x ...).
Number *applyRealOfWord(Number *(*f)(const Number *), const Number *a);
// f of the two operands with each word made a real (pow).
Number *applyRealsOfWords(Number *(*f)(const Number *, const Number *), const Number *a,
                          const Number *b);

// A word's bits within the current word size. The Stack's words are cut when
// the size changes; a word kept elsewhere (a variable, a step of the history)
// reads as its cut value too, so that no hidden bit is ever seen or saved.
uint64_t wordBitsOf(const Number *w);

// The value of a count (a level, digits, a matrix's rows) given as a real or
// a word, so that counts typed in any base work: 1 and *value (NaN for NaN
// and Infinity), or 0 for a complex number or a matrix.
int readCountValue(const Number *n, double *value);

// A new REAL Number of the word's value: exact up to 2^53, rounded beyond.
Number *realOfWordNumber(const Number *w);
// The word of a real, truncated toward zero and reduced to the word size; a
// word is copied. NaN, Infinity and the other kinds are refused ("name
// Error: ..."), giving null.
Number *wordOfNumber(const Number *a, const char *name);
