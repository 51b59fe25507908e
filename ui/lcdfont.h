// The LCD's core font: the first of a list of fonts that the server has,
// loaded once at the display's first exposure and measured into a cell. The
// painting (ui/lcd) keeps only the font's identifier and the cell; a
// scalable face is ui/lcdface's instead.
#pragma once
#include <X11/Xlib.h>

// A cell of the display's grid, in pixels.
struct LCDCell {
    int width;       // across
    int height;      // down: a row
    int descent;     // from the baseline to the bottom of a row
    bool inkInCells; // no glyph's ink leaves its cell (a character-cell font)
};

// Loads the first font of the list that the server has and measures its cell;
// ends the program (status 1) when it has none of them, or when no cell size
// can be told from the font's metrics. The caller keeps the font.
Font loadLCDCoreFont(Display *display, LCDCell *cell);

// The height of a row of the list's first font, before any font is loaded.
int firstLCDFontHeight(void);
