// The three computing modes (angle unit, coordinate form, number base) and the
// mode text that the mode display shows. Every mode value is a distinct bit,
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

// The mode text in a module-owned buffer, overwritten by the next call.
const char *printModes(void);
