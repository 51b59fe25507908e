// The LCD's character grid and its layout: the Stack levels, the entry line and
// the error line (broken over as many top rows as it needs, all but the entry
// line's at most) written into numRows x numCols cells. Drawing the grid belongs
// to the window, which registers itself with setLCDDrawer; without one (the
// headless front end, the tests) redrawLCD only lays out.
#pragma once
#include "numbers/calcstate.h" // numCols, which the complex text form reads too

// Display lengths, distinct bits beside the mode values.
constexpr int LONG_LCD = 256;
constexpr int SHORT_LCD = 512;

extern int numCols;     // characters per row; 0 until the grid is first sized
extern int numRows;     // rows; 0 until the grid is first sized
extern char **lcdLines; // numRows + 1 row pointers into one buffer; rows are not terminated

void resizeLCDGrid(int rows, int cols);  // negative sizes count as 0
void layoutLCD(void);                    // costs the grid's size, never the Stack's depth
void setShortLCD(int mode);              // LONG_LCD or SHORT_LCD
int getDisplayMode(void);               // LONG_LCD or SHORT_LCD, for tests
void redrawLCD(void);                    // layoutLCD, the registered drawer, then freeLaterMatrices
void setLCDDrawer(void (*draw)(void));
// Between hold and release redrawLCD only notes that it was asked for; the
// release then redraws once if it was. Holds nest.
void holdLCDRedraw(void);
void releaseLCDRedraw(void);
// Writes text over the top row, the error line's, until the next layout: a
// word from the window while a command computes. The other rows keep the last
// frame.
void showLCDNotice(const char *text);

// The stack browser's view: the level (0 the top) laid out on the lowest
// stack row, and a level whose rows are marked (-1 for none). The layout
// shows from the given level on, or from the deepest level there is.
void setLCDScroll(int level);
int getLCDScroll(void);
void setLCDMarkedLevel(int level);
// Of the last layout: the marked level's rows [*top, *bottom) (false when it
// was not shown), and the deepest level shown at least in part (-1 for none).
bool getLCDMarkedRows(int *top, int *bottom);
int getLCDDeepestShown(void);
int getLCDLevelAtRow(int row); // the level a row showed, -1 for none
