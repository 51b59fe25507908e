// The LCD on screen: the drawing area "lcdDA", its two graphics contexts and
// the cell size of its font (ui/lcdfont, ui/lcdface), and the painting of the engine's character grid
// (engine/lcdgrid) with the marked block (engine/selectionblock) and the entry
// line's cursor. This module alone keeps that state; it knows nothing of the
// selection (ui/selection), which the main window gives the cell size.
#pragma once
#include <X11/Intrinsic.h>

#include "engine/frontend.h"
#include "engine/xkey.h"

Widget createLCD(Widget parent);
Widget getLCDWidget(void);  // the drawing area, once createLCD has made it

// Pixels per cell across and per row; 0 until the first exposure has loaded
// the font. Cells begin LCD_MARGIN pixels from the top and left edges.
int getCharWidth(void);
int getLineHeight(void);

// A plain key typed in the LCD, handed over by the event loop without the
// toolkit's dispatch: to the engine, as the key handler would have it.
void typeIntoLCD(const TranslatedKey &key);

// The first exposure has loaded the font and painted the first frame.
bool lcdShown(void);

// Waits until the server has handled every request sent so far, so that the
// exposures of the window's map are queued (the event loop's first frame).
void awaitFirstFrameEvents(void);

// The least height that shows one row of the first font of the LCD's list
// with its margins; the font itself is loaded only on first exposure.
int minimumLCDHeight(void);

// Paints the grid, the marked block (getShownBlock) and the cursor over the old picture: for a typed
// key only the cells that changed, for anything else every cell. While more
// input is already queued the frame is put off, and drawn once the queue is
// empty, so a burst of keys costs one frame; frames also come at least a
// millisecond apart, so keys that arrive one by one faster than that share
// one. Does nothing before the font is loaded.
void drawLCD(void);

// Paints the grid at once, also while input is queued: for the window's word
// while a command computes, when no later frame would come.
void paintLCDNow(void);
