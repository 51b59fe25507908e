// The LCD's selected block without a window: the cell a pointer position falls
// in, the block that the anchor cell and the pointer's cell span, the text that
// the block's cells show, and where a click on the entry line puts the cursor;
// and the marked block itself, which the window's selection (ui/selection)
// changes and its display (ui/lcd) paints, so that neither knows the other.
// These functions read the grid (engine/lcdgrid) and change only the entry
// line's cursor and the marked block.
#pragma once
#include <cstddef>

// A block of cells, corners inclusive: firstCol <= lastCol, firstRow <= lastRow.
// It may reach past the grid after the window has been made smaller.
struct CellBlock {
    int firstCol;
    int lastCol;
    int firstRow;
    int lastRow;
};

// Grid cells begin 2 pixels from the window's top and left edges.
constexpr int LCD_MARGIN = 2;

// While the grid has no cells, the first and third buttons select nothing.
bool gridHasCells(void);

// The column and row of a pointer position for cells of cellWidth x
// cellHeight pixels, clamped into the grid (0 .. numCols - 1, 0 .. numRows - 1).
// Only meaningful while the grid has cells.
int pointerColumn(int x, int cellWidth);
int pointerRow(int y, int cellHeight);

// The block with the anchor cell and the other cell as opposite corners.
CellBlock spanCells(int anchorCol, int anchorRow, int col, int row);
bool sameBlock(const CellBlock &a, const CellBlock &b);

// The block marked on the display, or nullptr for none; setShownBlock copies
// it (the caller draws), getShownBlock lends the copy until the next
// setShownBlock.
void setShownBlock(const CellBlock *block);
const CellBlock *getShownBlock(void);

// The block's text: the part of the block inside the grid, its rows from top
// to bottom joined by "\n", no newline after the last: (w + 1) x h - 1 bytes for
// w columns and h rows. A block wholly outside the grid has no text (length 0).
size_t blockTextLength(const CellBlock &block);
// Writes blockTextLength(block) bytes and a NUL into text.
void writeBlockText(const CellBlock &block, char *text);

// A click (no drag) at pointer position x, y: when the entry line holds text
// and the click is on the grid's last row, the cursor moves before the
// character shown under the pointer, also when the line is shown scrolled
// (then the grid is laid out again, since the line's shown part moves).
// Returns whether the cursor was moved. The caller draws.
bool clickEntryLine(int x, int y, int cellWidth, int cellHeight);
