// The computing modes (angle unit, coordinate form, number base), the display
// format of decimal reals, and the mode text that the mode display shows. Every mode value is a distinct bit,
// also across modes; the display lengths of the LCD (256, 512) follow them.
#pragma once
// The mode values (BINARY ... POLAR) live with the number model, which reads
// them; the getters are declared there too, for it.
#include "numbers/calcstate.h"

int getRadixMode(void);        // the angle unit: DEGREES or RADIANS (initially RADIANS)
void setRadixMode(int mode);   // refuses anything else with a message on standard output
int getPolarMode(void);        // RECTANGULAR (initially) or POLAR
void setPolarMode(int mode);   // stored as given
int getBaseMode(void);         // BINARY, OCTAL, DECIMAL (initially) or HEXADECIMAL
void setBaseMode(int mode);    // stored as given
int getFormatMode(void);       // STANDARD (initially), FIXED, SCIENTIFIC or ENGINEERING
int getFormatDigits(void);     // n of the format, 0 ... FORMAT_DIGITS_MAX; 0 in STANDARD
// Refuses a format or digit count outside those with a message on standard
// output and changes nothing; STANDARD takes no digits (stored as 0).
void setFormatMode(int format, int digits);
int getWordSize(void);         // the bits of a word, 1 ... 64 (initially 64)
// Refuses a size outside 1 ... 64 with a message on standard output. Only
// the mode: the words on the Stack are cut by the wsize command.
void setWordSize(int size);
int isWordUnsigned(void);      // 0 (signed, two's complement; initially) or 1
void setWordUnsigned(int isUnsigned);
// The word mode as the mode line shows it ("64 bits signed"), in a
// module-owned buffer, overwritten by the next call.
const char *printWordMode(void);
// What runs after setFormatMode, setWordSize or setWordUnsigned has changed
// a mode (the window's mode line): typed commands change these modes, so the
// menu callbacks alone cannot keep the line true. Null for nothing.
void setFormatChangeHandler(void (*handler)(void));
// The format's name and digits as the mode line shows them ("Fix 2"), or
// "Std"; in a module-owned buffer, overwritten by the next call.
const char *printFormatMode(void);

// The mode text in a module-owned buffer, overwritten by the next call. It
// follows the Stack too (the word mode shows in Dec while a word is on it),
// so a display asks it at every frame; it costs the same at any depth.
const char *printModes(void);
