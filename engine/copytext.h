// What Edit -> Copy puts on CLIPBOARD, without a window: the marked block's
// text, or with no block level 1's value as the LCD shows it in its long form
// (a matrix's rows joined by "\n"). It reads the grid (engine/lcdgrid) and the
// Stack and changes neither; owning CLIPBOARD is the window's (ui/selection).
#pragma once
#include "engine/selectionblock.h"

// A new NUL-terminated text that the caller frees with free(), or null when
// there is nothing to copy: no block is given and the Stack is empty, or the
// block lies wholly outside the grid.
char *copyText(const CellBlock *block);
