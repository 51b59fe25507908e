// The text form of a Real in the current base mode and, in decimal, the current
// display format. printReal returns a new buffer of REAL_TEXT_SIZE bytes that
// the caller releases with free.
#pragma once
#include "numbers/real.h"

constexpr int REAL_TEXT_SIZE = 2048; // the largest double in binary needs 1024 digits

char *printReal(const Real *r);
// The same text in the given base, display format and digits (the modes'
// values), for a text made later than its value: the tape's lines.
char *printRealInModes(const Real *r, int base, int format, int digits);
