// The text of a finite decimal real in the fixed, scientific and engineering
// display formats, n digits as the format mode gives them. The value is never
// changed: only its text. A tie (a value exactly halfway, such as 0.125 in
// Fix 2) rounds away from zero, as a person rounds by hand; every other value
// rounds to the nearest text.
#pragma once
#include <cstddef>

// Writes x in format (FIXED, SCIENTIFIC or ENGINEERING) with digits n into
// text (size bytes, at least 400). Fixed turns to scientific for a value of
// 10^15 or more, whose digits beyond the 15th mean nothing, for a non-zero
// value that would show as 0, and for a text wider than the LCD's row less
// four (numCols, when the grid is sized), which the row would cut.
void formatDisplayReal(char *text, size_t size, double x, int format, int digits);

// x rounded to the digits that format with digits n shows, a tie away from
// zero as in the text: n places after the point in Fixed (also where the text
// turns to Scientific), n + 1 significant digits in Scientific and
// Engineering, 15 in the standard format (any other format). NaN, the
// infinities and zeros are returned as they are.
double roundDisplayReal(double x, int format, int digits);
