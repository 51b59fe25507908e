// The LCD's character grid and its layout. The grid is a cache of the latest
// layout: layoutLCD rewrites every cell from the Stack, the entry line and the
// error message, which takes as many top rows as it needs; the window's
// drawer (if any) paints it.
#include "engine/lcdgrid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/stack.h"
#include "engine/textwrap.h"
#include "numbers/fatal.h"
#include "numbers/number.h"

int numCols = 0;
int numRows = 0;
char **lcdLines = nullptr;

static int displayMode = LONG_LCD;
static void (*lcdDrawer)(void) = nullptr;
static int redrawHolds = 0;       // nesting depth of holdLCDRedraw
static bool redrawPending = false; // a redraw was asked for during a hold
static int scrollLevel = 0;        // the level on the lowest stack row
static int markedLevel = -1;       // the browser's level, or -1
static int markedTop = 0, markedBottom = 0; // its rows in the last layout, or empty
static int deepestShown = -1;      // of the last layout
static int *rowLevels = nullptr;   // the level each row showed in the last layout, or -1

void resizeLCDGrid(int rows, int cols)
{
    numRows = rows < 0 ? 0 : rows;
    numCols = cols < 0 ? 0 : cols;
    if (lcdLines) {
        free(lcdLines[0]);
        free(lcdLines);
    }
    size_t rowCount = static_cast<size_t>(numRows);
    size_t colCount = static_cast<size_t>(numCols);
    lcdLines = static_cast<char **>(checkedMalloc((rowCount + 1) * sizeof(char *), "malloc"));
    char *buffer = static_cast<char *>(checkedMalloc(rowCount * colCount + 1, "malloc"));
    // The spare last slot first: with no rows it is slot 0, which must keep
    // the buffer so that the next resize frees it.
    lcdLines[rowCount] = nullptr;
    free(rowLevels);
    rowLevels = static_cast<int *>(checkedMalloc((rowCount + 1) * sizeof(int), "malloc"));
    for (size_t r = 0; r < rowCount; r++)
        rowLevels[r] = -1;
    lcdLines[0] = buffer;
    for (size_t r = 0; r < rowCount; r++)
        lcdLines[r] = buffer + r * colCount;
}

// Copies at most len bytes of text into row at column col, never past the row.
static void writeCells(int row, int col, const char *text, size_t len)
{
    if (col >= numCols)
        return;
    size_t room = static_cast<size_t>(numCols - col);
    memcpy(lcdLines[row] + col, text, len < room ? len : room);
}

// Writes the level label "n: " (as "%d: " gives it) at the start of row and
// returns its width on the row. The digits are made here: the layout after
// every key writes a label on every stack row, and snprintf was most of it.
static int writeLevelLabel(int row, int level)
{
    char label[24];
    char *end = label + sizeof label;
    char *p = end;
    *--p = ' ';
    *--p = ':';
    unsigned n = static_cast<unsigned>(level); // levels count from 1
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    int len = static_cast<int>(end - p);
    if (len > numCols)
        len = numCols;
    writeCells(row, 0, p, static_cast<size_t>(len));
    return len;
}

// Puts one stack value's text into the rows from top to bottom - 1, each line
// right-aligned and clear of the label's columns; returns the rows used.
static int writeStackValue(const char *text, int level, int top, int bottom)
{
    int labelWidth = writeLevelLabel(top, level);
    int row = top;
    const char *line = text;
    while (row < bottom) {
        const char *end = strchr(line, '\n');
        size_t len = end ? static_cast<size_t>(end - line) : strlen(line);
        long start = static_cast<long>(numCols) - static_cast<long>(len);
        if (start < labelWidth)
            start = labelWidth;
        writeCells(row, static_cast<int>(start), line, len);
        row++;
        if (!end)
            break;
        line = end + 1;
    }
    return row - top;
}

// The error message from the top row down, broken at blanks where a row is
// too narrow for it, on at most rows rows; returns the rows it takes.
static int writeMessage(const char *message, int rows)
{
    size_t length = strlen(message);
    if (numCols <= 0)
        return 1;
    size_t at = 0;
    int row = 0;
    do {
        size_t next = 0;
        size_t line = wrapLine(message + at, length - at, static_cast<size_t>(numCols), &next);
        writeCells(row++, 0, message + at, line);
        at += next;
    } while (row < rows && at < length);
    return row;
}

void layoutLCD(void)
{
    if (!lcdLines)
        return;
    int avail = hasEntry() ? numRows - 1 : numRows;
    markedTop = markedBottom = 0;
    deepestShown = -1;
    for (int r = 0; r < numRows; r++)
        rowLevels[r] = -1;
    if (avail <= 0)
        return;
    memset(lcdLines[0], ' ', static_cast<size_t>(numRows) * static_cast<size_t>(numCols));

    int first = hasError() ? writeMessage(getErrorText(), avail) : 0;

    // Only the levels that fit are printed, and of them only the rows and
    // characters that fit, so the cost follows the grid's size.
    int bottom = avail;
    int depth = getStackDepth();
    int level = scrollLevel < depth ? scrollLevel : (depth > 0 ? depth - 1 : 0);
    while (bottom > first && level < depth) {
        Number *n = peekStack(level);
        if (!n)
            break;
        // Only the part that fits is printed: a value's lines beyond the free
        // rows, and the characters of a line beyond the row, never show.
        bool shortForm = level > 0 && displayMode == SHORT_LCD;
        int lines;
        char *text =
            printNumberPart(n, shortForm, bottom - first, static_cast<size_t>(numCols), &lines);
        if (!text)
            break;
        int top = bottom - lines > first ? bottom - lines : first;
        int used = writeStackValue(text, level + 1, top, bottom);
        if (level == markedLevel) {
            markedTop = bottom - used;
            markedBottom = bottom;
        }
        for (int r = bottom - used; r < bottom; r++)
            rowLevels[r] = level;
        bottom -= used;
        free(text);
        deepestShown = level;
        level++;
    }
    // Every stack row carries a level number, also when that level is empty.
    for (int row = bottom - 1; row >= first; row--)
        writeLevelLabel(row, ++level);

    if (hasEntry()) {
        const char *text = getEntryText();
        size_t len = strlen(text);
        int cursor = getEntryCursor();
        size_t skip = cursor > numCols ? static_cast<size_t>(cursor - numCols) : 0;
        if (skip > len)
            skip = len;
        writeCells(numRows - 1, 0, text + skip, len - skip);
    }
}

void showLCDNotice(const char *text)
{
    if (!lcdLines || numRows <= 0)
        return;
    memset(lcdLines[0], ' ', static_cast<size_t>(numCols));
    writeCells(0, 0, text, strlen(text));
}

void setLCDScroll(int level)
{
    scrollLevel = level > 0 ? level : 0;
}

int getLCDScroll(void)
{
    return scrollLevel;
}

void setLCDMarkedLevel(int level)
{
    markedLevel = level;
}

bool getLCDMarkedRows(int *top, int *bottom)
{
    *top = markedTop;
    *bottom = markedBottom;
    return markedTop < markedBottom;
}

int getLCDDeepestShown(void)
{
    return deepestShown;
}

int getLCDLevelAtRow(int row)
{
    return lcdLines && row >= 0 && row < numRows ? rowLevels[row] : -1;
}

void setShortLCD(int mode)
{
    if (mode == LONG_LCD || mode == SHORT_LCD)
        displayMode = mode;
    else
        fputs("setShortLCD invalid mode\n", stdout);
}

int getDisplayMode(void)
{
    return displayMode;
}

void setLCDDrawer(void (*draw)(void))
{
    lcdDrawer = draw;
}

void holdLCDRedraw(void)
{
    redrawHolds++;
}

void releaseLCDRedraw(void)
{
    if (redrawHolds > 0)
        redrawHolds--;
    if (redrawHolds == 0 && redrawPending)
        redrawLCD();
}

void redrawLCD(void)
{
    if (redrawHolds > 0) {
        redrawPending = true;
        return;
    }
    redrawPending = false;
    layoutLCD();
    if (lcdDrawer)
        lcdDrawer();
    // What a failed command left is freed once its message is out.
    freeLaterMatrices();
}
