// The desk calculator's commands, as on the HP 48: the percentages (%, %ch,
// %t, each taking both levels and pushing the result), rnd (level 1 rounded
// to the digits the display format shows) and sgn (the sign, or a complex
// number's unit vector). Reals, complex numbers and words; a matrix is refused.
#pragma once

void percentCmd(void);       // y x / 100
void percentChangeCmd(void); // 100 (x - y) / y
void percentTotalCmd(void);  // 100 x / y
void rndCmd(void);
void sgnCmd(void);
