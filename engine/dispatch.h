// The dispatch of the command table: entering the entry line (the auto-enter
// with which every command but "drop" begins), reading it as a number and/or a
// command name, the prefix lookup, and the three button callbacks through
// which both the pad's buttons and the typed names act.
#pragma once
#include "engine/cmdtable.h"

void enterEntry(void);                  // the auto-enter; the line is empty afterwards
void enterText(const char *text);       // a number and/or a command name
void lookupCommand(const char *text);   // runs the entry a unique prefix names
// The entry a whole line names (a name or a unique prefix), or null: also for
// a line of digits of the current base alone, which is a number ("fad", "f").
const Command *findLineCommand(const char *text);
// The entry that text names and the number of entries it matches (1 for a whole
// name); the entry is meaningful only when *matches is 1.
const Command *findCommand(const char *text, int *matches);

void commandCB(void *widget, void *clientData, void *callData);
void charCB(void *widget, void *clientData, void *callData);
void negCB(void *widget, void *clientData, void *callData);
// The "_" key: the sign edit of "+/-" on a line with text; on an empty line
// dc's sign "_", which entered alone negates level 1.
void changeSignKey(void);
