// What Edit -> Copy puts on CLIPBOARD, without a window: the marked block's
// text as the screen shows it, or with no block level 1's value in the text
// that reads back to it bit for bit (engine/valuetext), whatever the display
// format. It reads the grid (engine/lcdgrid) and the Stack and changes
// neither; owning CLIPBOARD is the window's (ui/selection).
#pragma once
#include "engine/selectionblock.h"

// A new NUL-terminated text that the caller frees with free(), or null when
// there is nothing to copy: no block is given and the Stack is empty, or the
// block lies wholly outside the grid.
char *copyText(const CellBlock *block);
