// The help window's text, without X: a fixed introduction, the variables'
// forms with a line for every constant of the catalogue, then one line for
// every named command of the command table. The caller owns the buffer. The
// help window shows it; the golden file tests/data/command_lines.txt holds the
// command lines as they must read.
#pragma once
#include <cstddef>

// Bytes enough for writeHelpText: 3000 plus 60 for every entry of the table,
// the variables' text and 80 for every constant.
size_t helpTextCapacity(void);

// The introduction (its second line names the version), the variables and
// constants, and the command lines, terminated, into buffer of
// helpTextCapacity() bytes.
void writeHelpText(char *buffer);

// Only the command lines, terminated: for each entry with a name, in table
// order, the name padded with blanks to 12 columns, its help text and "\n".
void writeCommandLines(char *buffer);
