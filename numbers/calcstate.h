// What the number model reads from the calculator's state, and who provides
// it. The number model includes nothing above itself: it declares here what
// it needs, and the engine defines each one (the file is named beside it). A
// program that links the number model without the engine provides these itself.
#pragma once

// The mode values, each a distinct bit, also across modes (the display
// lengths of the LCD, 256 and 512, follow them).
// ORDER MODE: the values here and the words in engine/modes.cpp go together.
constexpr int BINARY = 1;
constexpr int OCTAL = 2;
constexpr int DECIMAL = 4;
constexpr int HEXADECIMAL = 8;
constexpr int DEGREES = 16;
constexpr int RADIANS = 32;
constexpr int RECTANGULAR = 64;
constexpr int POLAR = 128;

// The display formats of decimal reals, distinct bits beyond the display
// lengths of the LCD (256, 512): today's 15 significant digits, or n digits
// after the point (FIXED), before the exponent (SCIENTIFIC), or an exponent
// that is a multiple of 3 with n + 1 significant digits (ENGINEERING).
constexpr int STANDARD = 1024;
constexpr int FIXED = 2048;
constexpr int SCIENTIFIC = 4096;
constexpr int ENGINEERING = 8192;
constexpr int FORMAT_DIGITS_MAX = 15; // n is 0 ... 15

// engine/modes.cpp: the base the text of a real is written in, the angle unit
// of polar text and of the angle conversions, the form of complex text, and
// the display format of decimal reals with its digit count.
int getBaseMode(void);
int getRadixMode(void);
int getPolarMode(void);
int getFormatMode(void);
int getFormatDigits(void);
// The size of words in bits (1 ... 64) and whether they read unsigned (else
// signed, in two's complement).
int getWordSize(void);
int isWordUnsigned(void);

// engine/lcdgrid.cpp: characters per LCD row, 0 before the grid is sized; the
// long text of a complex value breaks into two lines to fit it.
extern int numCols;

// engine/errorline.cpp: the one message of a user's error (dimensions that
// differ, kinds that do not fit, a singular matrix).
void setError(const char *text);
void setTypeError(const char *name);

// engine/interrupt.cpp: 1 when the running command must stop, because the
// person asked (Escape, an interrupt signal) or because it allocated more
// than its memory budget. The number model asks through numbers/stopcheck.h.
int isCommandStopped(void);
