// The LCD on screen: the drawing area "lcdDA", its font, its two graphics
// contexts and the cell size, and the painting of the engine's character grid
// (engine/lcdgrid) with the selected block and the entry line's cursor. The
// selection (ui/selection) sets the block's state here and calls drawLCD.
#pragma once
#include <X11/Intrinsic.h>

// States of the selected block; only SEL_SHOWN is drawn. 0 means SEL_IDLE too.
constexpr int SEL_PRESSED = 1;
constexpr int SEL_IDLE = 2;
constexpr int SEL_SHOWN = 4;

extern Widget lcdWidget;  // the drawing area, set once by createLCD
extern int charWidth;     // pixels per cell across; 0 until the first exposure
extern int lineHeight;    // pixels per row; 0 until the first exposure
extern int fontDescent;   // pixels from the baseline to the bottom of a row
extern int fontsLoaded;   // 1 once the first exposure has loaded the font
extern int selState;      // SEL_IDLE, SEL_PRESSED or SEL_SHOWN
extern int firstCol, lastCol; // the block's columns, inclusive, firstCol <= lastCol
extern int firstRow, lastRow; // the block's rows, inclusive, firstRow <= lastRow

Widget createLCD(Widget parent);

// Paints the grid, the block and the cursor over the old picture. While more
// input is already queued the frame is put off, and drawn once the queue is
// empty, so a burst of keys costs one frame. Does nothing before the font is loaded.
void drawLCD(void);

void exposeCB(Widget widget, XtPointer clientData, XtPointer callData);
void resizeCB(Widget widget, XtPointer clientData, XtPointer callData);
void resizeLCD(void);
void loadLCDFont(void);
void keyPressHandler(Widget widget, XtPointer clientData, XEvent *event, Boolean *dispatch);
