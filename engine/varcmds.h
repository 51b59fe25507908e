// The typed forms of the variables and constants, and the commands purge and
// vars. A form is a word of its own on the entry line or in a paste:
//
//     >name    stores level 1 under name, which keeps it on the Stack
//     >>name   stores level 1 and drops it
//     >+name   >-name  >*name  >/name: name becomes name + level 1 (and so on)
//     @name    pushes a copy of the variable's or the constant's value
//     purge name   removes the variable
//
// The registers >0 ... >9 and @0 ... @9 are the variables named 0 ... 9. Each
// change of a variable is one step of the history; a failure writes one
// message and changes nothing.
#pragma once
#include "numbers/number.h"

// Runs text when it is one of the forms (a word that begins with '>' or '@',
// or a name of purge, a blank and a name) and returns 1; 0 for any other text.
int runVariableForm(const char *text);
// Whether text is a whole name or a unique prefix of the command purge, after
// which a typed blank is part of the line ("purge x").
int isPurgeWord(const char *text);

// What the window's menu and dialogs do with a name: the entry line is
// entered first, as before any command, then name (taken whole, never read
// as a form) is recalled, stored into from level 1, or purged, with the
// messages of the typed forms.
constexpr int VARIABLE_RECALL = 1;
constexpr int VARIABLE_STORE = 2;
constexpr int VARIABLE_PURGE = 3;
void runVariableAction(int action, const char *name);

// purge without a name asks the front end (the window's Purge dialog), or
// says the name is missing; vars shows the variables through the front end's
// handler (vexa-cli lists them), or does nothing.
void purgeCmd(void);
void varsCmd(void);
void setPurgeHandler(void (*handler)(void));
void setVarsHandler(void (*handler)(void));

// The value as one line, for a listing: a matrix in its short form ("[2 x 3
// Matrix]"), every other value in its long form on one line. A new buffer
// that the caller frees.
char *printVariableValue(const Number *n);
