// The help text: a fixed introduction, then one line per named entry of the
// command table. Written into a buffer that the caller owns; no X.
#pragma once
#include <cstddef>

// Bytes that writeHelpText (and so writeCommandLines) needs at most:
// 3000 + 60 for every entry of the command table.
size_t helpTextCapacity(void);

// The introduction, whose second line is "VEXA  v" and the version, then the
// command lines; terminated.
void writeHelpText(char *buffer);

// Only the command lines: for every entry with a name, in table order, the name
// padded with blanks to 12 characters, its help text and a newline; terminated.
void writeCommandLines(char *buffer);
