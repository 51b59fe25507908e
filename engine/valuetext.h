// The text of a value that reads back to it bit for bit through the words
// reader (engine/words): what Edit -> Copy gives, whatever the display format.
// A real is the shortest decimal text that reads back in the decimal base; in
// the other bases a whole number is the base's own digits and any other value
// C's hexadecimal floating form ("0x1.8p+0"); NaN and Infinity are named. A
// complex value is "(a, b)" in the coordinates of the current mode, a matrix
// "[ a b" / "c d ]", one row a line, its matrix elements nested the same way.
#pragma once
#include "numbers/number.h"

// A new NUL-terminated text that the caller frees with free().
char *writeValueText(const Number *n);
