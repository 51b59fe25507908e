// The three computing modes (angle unit, coordinate form, number base) and the
// mode text that the mode display shows. Every mode value is a distinct bit,
// also across modes; the display lengths of the LCD (256, 512) follow them.
#pragma once

// ORDER MODE: the values here and the words in modes.cpp go together.
constexpr int BINARY = 1;
constexpr int OCTAL = 2;
constexpr int DECIMAL = 4;
constexpr int HEXADECIMAL = 8;
constexpr int DEGREES = 16;
constexpr int RADIANS = 32;
constexpr int RECTANGULAR = 64;
constexpr int POLAR = 128;

int getRadixMode(void);        // the angle unit: DEGREES or RADIANS (initially RADIANS)
void setRadixMode(int mode);   // refuses anything else with a message on standard output
int getPolarMode(void);        // RECTANGULAR (initially) or POLAR
void setPolarMode(int mode);   // stored as given
int getBaseMode(void);         // BINARY, OCTAL, DECIMAL (initially) or HEXADECIMAL
void setBaseMode(int mode);    // stored as given

// The mode text in a module-owned buffer, overwritten by the next call.
const char *printModes(void);
