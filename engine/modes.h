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
// What runs after setFormatMode has changed the format (the window's mode
// line): the format is the one mode that a typed command changes, so the menu
// callbacks alone cannot keep the line true. Null for nothing.
void setFormatChangeHandler(void (*handler)(void));
// The format's name and digits as the mode line shows them ("Fix 2"), or
// "Std"; in a module-owned buffer, overwritten by the next call.
const char *printFormatMode(void);

// The mode text in a module-owned buffer, overwritten by the next call.
const char *printModes(void);
