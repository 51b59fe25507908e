// The LCD on screen. The engine lays the grid out (engine/lcdgrid); this module
// only loads the font, sizes the grid to the window and paints it. Expose and
// resize only draw; they never change the calculator's state.
#include "ui/lcd.h"

#include <string>

#include <Xm/DrawingA.h>

#include "engine/frontend.h"
#include "engine/xkey.h"
#include "ui/selection.h"

Widget lcdWidget;
int charWidth;
int lineHeight;
int fontDescent;
int fontsLoaded;
int selState;
int firstCol, lastCol;
int firstRow, lastRow;

static GC normalGC;
static GC inverseGC;
static bool framePutOff;   // a frame was skipped and a work procedure will draw it
static bool clearPending;  // an exposure asked for a cleared window before the next frame

static const char *const lcdFontNames[] = {
    "12x24",
    "-*-courier-medium-r-*-*-24-*",
    "-misc-fixed-medium-r-normal-*-20-*",
    "10x20",
    "-*-courier-medium-r-*-*-12-*",
    "fixed",
};
// A glyph metric above this is taken for a broken entry, not a real size.
constexpr int MAX_GLYPH_METRIC = 80;

static Display *lcdDisplay(void)
{
    return XtDisplay(lcdWidget);
}

static XFontStruct *loadFirstFont(void)
{
    for (const char *name : lcdFontNames) {
        XFontStruct *font = XLoadQueryFont(lcdDisplay(), name);
        if (font)
            return font;
    }
    std::string message = "Error: Could open font:\n";
    for (const char *name : lcdFontNames)
        message += std::string(name) + "\n";
    fatalError(stderr, message.c_str());
}

// The cell size from the font's metrics, with the fall-backs for fonts that
// leave some of them zero.
static void measureFont(XFontStruct *font)
{
    charWidth = font->max_bounds.width;
    lineHeight = font->ascent + font->descent;
    fontDescent = font->descent;
    if (lineHeight == 0) {
        lineHeight = font->max_bounds.ascent + font->max_bounds.descent;
        fontDescent = font->max_bounds.descent;
    }
    if ((lineHeight == 0 || charWidth == 0) && font->per_char) {
        int width = 0, ascent = 0, descent = 0;
        int glyphs = (font->max_char_or_byte2 - font->min_char_or_byte2 + 1) *
                     (font->max_byte1 - font->min_byte1 + 1);
        for (int i = 0; i < glyphs; i++) {
            const XCharStruct &glyph = font->per_char[i];
            int w = glyph.width > MAX_GLYPH_METRIC ? 0 : glyph.width;
            int a = glyph.ascent > MAX_GLYPH_METRIC ? 0 : glyph.ascent;
            int d = glyph.descent > MAX_GLYPH_METRIC ? 0 : glyph.descent;
            if (w > width)
                width = w;
            if (a > ascent)
                ascent = a;
            if (d > descent)
                descent = d;
        }
        if (charWidth == 0)
            charWidth = width;
        if (lineHeight == 0) {
            lineHeight = ascent + descent;
            fontDescent = descent;
        }
    }
    if (charWidth == 0)
        charWidth = XTextWidth(font, "WWWMMM", 6) / 6;
    if (charWidth == 0 || lineHeight == 0) {
        fatalError(stderr, "Error: can not determine font dimentions.\n");
    }
}

void loadLCDFont(void)
{
    Pixel foreground = 0, background = 0;
    XtVaGetValues(lcdWidget, XtNforeground, &foreground, XtNbackground, &background, nullptr);
    Display *display = lcdDisplay();
    Window window = XtWindow(lcdWidget);
    XGCValues values;
    values.foreground = foreground;
    values.background = background;
    normalGC = XCreateGC(display, window, GCForeground | GCBackground, &values);
    values.foreground = background;
    values.background = foreground;
    inverseGC = XCreateGC(display, window, GCForeground | GCBackground, &values);

    XFontStruct *font = loadFirstFont();
    XSetFont(display, normalGC, font->fid);
    XSetFont(display, inverseGC, font->fid);
    measureFont(font);
    // Only the font's identifier lives on, in the two graphics contexts.
    XFreeFontInfo(nullptr, font, 1);
}

void resizeLCD(void)
{
    Dimension width = 0, height = 0;
    XtVaGetValues(lcdWidget, XtNwidth, &width, XtNheight, &height, nullptr);
    resizeLCDGrid((height - 4) / lineHeight, (width - 4) / charWidth); // negatives count as 0
    XClearWindow(lcdDisplay(), XtWindow(lcdWidget));
    redrawLCD();
}

// One run of cells of a row, drawn in one request at its first cell.
static void drawRun(Display *display, Window window, GC gc, int row, int from, int to)
{
    if (from >= to)
        return;
    int x = from * charWidth + 2;
    int y = (row + 1) * lineHeight - fontDescent + 2;
    XDrawImageString(display, window, gc, x, y, lcdLines[row] + from, to - from);
}

static int clampToCols(int col)
{
    if (col < 0)
        return 0;
    return col < numCols ? col : numCols;
}

// Paints every row, the block and the cursor. Never waits for the server.
static void paintLCD(void)
{
    Display *display = lcdDisplay();
    Window window = XtWindow(lcdWidget);
    if (clearPending) {
        XClearWindow(display, window);
        clearPending = false;
    }
    if (!lcdLines)
        return;
    bool shown = selState == SEL_SHOWN;
    int blockStart = clampToCols(firstCol);
    int blockEnd = clampToCols(lastCol + 1);
    for (int r = 0; r < numRows; r++) {
        if (shown && r >= firstRow && r <= lastRow) {
            drawRun(display, window, normalGC, r, 0, blockStart);
            drawRun(display, window, inverseGC, r, blockStart, blockEnd);
            drawRun(display, window, normalGC, r, blockEnd, numCols);
        } else {
            drawRun(display, window, normalGC, r, 0, numCols);
        }
    }
    if (numRows <= 0)
        return;
    int last = numRows - 1;
    bool blockOnLast = shown && last >= firstRow && last <= lastRow;
    int top = last * lineHeight + 2;
    int bottom = numRows * lineHeight + 1;
    // The pixel column left of the first cell, which no cell reaches, is where
    // a cursor at column 0 stands. It is wiped on every frame, also when the
    // entry line has just been emptied, so that no old cursor stays behind.
    if (!(blockOnLast && blockStart == 0 && blockEnd > 0))
        XDrawLine(display, window, inverseGC, 1, top, 1, bottom);
    if (!hasEntry())
        return;
    int c = clampToCols(getEntryCursor());
    bool onBlock = blockOnLast && c >= blockStart && c < blockEnd;
    int x = c * charWidth + 1;
    XDrawLine(display, window, onBlock ? inverseGC : normalGC, x, top, x, bottom);
}

static Boolean drawPutOffFrame(XtPointer)
{
    framePutOff = false;
    paintLCD();
    XFlush(lcdDisplay());
    return True; // done: remove this work procedure
}

// Events already read from the server but not yet handled; asking costs no
// round trip.
static bool inputQueued(void)
{
    return XEventsQueued(lcdDisplay(), QueuedAfterReading) > 0;
}

void drawLCD(void)
{
    if (!fontsLoaded)
        return;
    if (framePutOff)
        return; // the work procedure will draw the latest grid
    if (inputQueued()) {
        // Xt runs work procedures only when no event is waiting, so the frame
        // after the last queued event is always drawn.
        framePutOff = true;
        XtAppAddWorkProc(XtWidgetToApplicationContext(lcdWidget), drawPutOffFrame, nullptr);
        return;
    }
    paintLCD();
}

void exposeCB(Widget, XtPointer, XtPointer)
{
    if (!fontsLoaded) {
        loadLCDFont();
        resizeLCD();
        fontsLoaded = 1;
    }
    // Every exposure repaints everything; a burst of them paints once.
    clearPending = true;
    drawLCD();
}

void resizeCB(Widget, XtPointer, XtPointer)
{
    if (fontsLoaded)
        resizeLCD();
}

void keyPressHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type == KeyPress)
        handleKey(&event->xkey, 0);
}

Widget createLCD(Widget parent)
{
    lcdWidget = XtVaCreateManagedWidget("lcdDA", xmDrawingAreaWidgetClass, parent,
        XtNwidth, 400,
        XtNheight, 200,
        nullptr);
    XtAddCallback(lcdWidget, XmNexposeCallback, exposeCB, nullptr);
    XtAddCallback(lcdWidget, XmNresizeCallback, resizeCB, nullptr);
    XtAddEventHandler(lcdWidget, KeyPressMask, False, keyPressHandler, nullptr);
    XtAddEventHandler(lcdWidget, ButtonPressMask, False, buttonHandler, nullptr);
    XtAddEventHandler(lcdWidget, ButtonReleaseMask, False, buttonHandler, nullptr);
    XtAddEventHandler(lcdWidget, ButtonMotionMask, False, motionHandler, nullptr);
    setLCDDrawer(drawLCD);
    return lcdWidget;
}
