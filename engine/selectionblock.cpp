// The selected block's geometry and text, read from the LCD's grid, and the
// block marked now.
#include "engine/selectionblock.h"

#include <cstring>

#include "engine/entry.h"
#include "engine/lcdgrid.h"

static bool blockShown = false; // a block is marked
static CellBlock shownBlock;     // the marked block, meaningful while blockShown

bool gridHasCells(void)
{
    return numCols > 0 && numRows > 0 && lcdLines;
}

// Integer division truncated toward zero, as the pointer's cell is defined;
// a cell size of 0 (no font yet) counts as one pixel so nothing divides by 0.
static int clampedCell(int pixel, int cellSize, int cells)
{
    int cell = (pixel - LCD_MARGIN) / (cellSize > 0 ? cellSize : 1);
    if (cell >= cells)
        cell = cells - 1;
    return cell < 0 ? 0 : cell;
}

int pointerColumn(int x, int cellWidth)
{
    return clampedCell(x, cellWidth, numCols);
}

int pointerRow(int y, int cellHeight)
{
    return clampedCell(y, cellHeight, numRows);
}

CellBlock spanCells(int anchorCol, int anchorRow, int col, int row)
{
    CellBlock block;
    block.firstCol = anchorCol < col ? anchorCol : col;
    block.lastCol = anchorCol < col ? col : anchorCol;
    block.firstRow = anchorRow < row ? anchorRow : row;
    block.lastRow = anchorRow < row ? row : anchorRow;
    return block;
}

bool sameBlock(const CellBlock &a, const CellBlock &b)
{
    return a.firstCol == b.firstCol && a.lastCol == b.lastCol && a.firstRow == b.firstRow &&
           a.lastRow == b.lastRow;
}

void setShownBlock(const CellBlock *block)
{
    blockShown = block != nullptr;
    if (block)
        shownBlock = *block;
}

const CellBlock *getShownBlock(void)
{
    return blockShown ? &shownBlock : nullptr;
}

// The block cut to the grid; false when nothing of it is inside.
static bool clipBlock(const CellBlock &block, CellBlock *clipped)
{
    if (!gridHasCells())
        return false;
    clipped->firstCol = block.firstCol < 0 ? 0 : block.firstCol;
    clipped->firstRow = block.firstRow < 0 ? 0 : block.firstRow;
    clipped->lastCol = block.lastCol < numCols ? block.lastCol : numCols - 1;
    clipped->lastRow = block.lastRow < numRows ? block.lastRow : numRows - 1;
    return clipped->firstCol <= clipped->lastCol && clipped->firstRow <= clipped->lastRow;
}

size_t blockTextLength(const CellBlock &block)
{
    CellBlock clipped;
    if (!clipBlock(block, &clipped))
        return 0;
    size_t width = static_cast<size_t>(clipped.lastCol - clipped.firstCol + 1);
    size_t height = static_cast<size_t>(clipped.lastRow - clipped.firstRow + 1);
    return (width + 1) * height - 1;
}

void writeBlockText(const CellBlock &block, char *text)
{
    CellBlock clipped;
    if (!clipBlock(block, &clipped)) {
        text[0] = '\0';
        return;
    }
    size_t width = static_cast<size_t>(clipped.lastCol - clipped.firstCol + 1);
    char *out = text;
    for (int row = clipped.firstRow; row <= clipped.lastRow; row++) {
        if (row > clipped.firstRow)
            *out++ = '\n';
        memcpy(out, lcdLines[row] + clipped.firstCol, width);
        out += width;
    }
    *out = '\0';
}

bool clickEntryLine(int x, int y, int cellWidth, int cellHeight)
{
    if (!gridHasCells() || !hasEntry())
        return false;
    // The row without clamping: a click below the grid is not on the entry line.
    if ((y - LCD_MARGIN) / (cellHeight > 0 ? cellHeight : 1) != numRows - 1)
        return false;
    int column = pointerColumn(x, cellWidth);
    int cursor = getEntryCursor();
    if (cursor > numCols) {
        // The line is shown scrolled so that the cursor sits at the row's end.
        setEntryCursor(column + cursor - numCols);
        layoutLCD();
    } else {
        setEntryCursor(column);
    }
    return true;
}
