// The LCD on screen. The engine lays the grid out (engine/lcdgrid); this module
// only sizes the grid to the window and paints it. Expose and resize only draw;
// they never change the calculator's state. The font is the core font that
// ui/lcdfont loads, or the scalable face that ui/lcdface draws.
#include "ui/lcd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <X11/keysym.h>
#include <Xm/DrawingA.h>

#include "engine/frontend.h"
#include "engine/xkey.h"
#include "ui/lcdface.h"
#include "ui/lcdfont.h"
#include "ui/modedisplay.h"

// Where the entry line's cursor stood in a frame.
struct CursorPlace {
    bool shown;   // an entry line was there
    int col;      // its cell, clamped to the row
    bool onBlock; // drawn in the block's colours
};

// What the window shows now, as the last frame painted it: a frame paints
// only the cells that differ from it.
struct ShownFrame {
    bool valid;        // false: the next frame paints everything
    char *cells;       // rows * cols, row-major, owned
    int rows, cols;
    bool blockShown;
    CellBlock block;
    CursorPlace cursor;
};

// Everything the LCD keeps, in one record; other modules ask through lcd.h.
static struct {
    Widget widget;       // the drawing area, set once by createLCD
    GC normalGC;         // foreground on background
    GC inverseGC;        // background on foreground: the block, a wiped cursor
    int charWidth;       // pixels per cell across; 0 until the first exposure
    int lineHeight;      // pixels per row; 0 until the first exposure
    int fontDescent;     // pixels from the baseline to the bottom of a row
    bool fontLoaded;     // the first exposure has loaded the font
    bool framePutOff;    // a frame was skipped and a work procedure or a timer will draw it
    bool clearPending;   // an exposure asked for a cleared window before the next frame
    bool inkInCells;     // no glyph's ink leaves its cell (a core character-cell font)
    bool typing;         // a key typed in the LCD is being handled
    bool paintAll;       // a frame not asked for by a typed key is due: it paints every cell
    double lastFrameMs;  // when the last frame was painted, on the steady clock
    ShownFrame shown;
} lcd;

// The window opens with 8 rows of 33 cells of the first font, and as many of a
// scalable face's cells.
constexpr int OPENING_WIDTH = 400;
constexpr int OPENING_HEIGHT = 200;
constexpr int OPENING_COLUMNS = 33;
constexpr int OPENING_ROWS = 8;
// Frames come at most this often: far more often than a screen shows them.
constexpr double FRAME_INTERVAL_MS = 1;

Widget getLCDWidget(void)
{
    return lcd.widget;
}

int getCharWidth(void)
{
    return lcd.charWidth;
}

int getLineHeight(void)
{
    return lcd.lineHeight;
}

int minimumLCDHeight(void)
{
    if (hasLCDFace()) {
        int width, height, descent;
        getLCDFaceCell(&width, &height, &descent);
        return height + 2 * LCD_MARGIN;
    }
    return firstLCDFontHeight() + 2 * LCD_MARGIN;
}

static Display *lcdDisplay(void)
{
    return XtDisplay(lcd.widget);
}

static void loadLCDFont(void)
{
    Pixel foreground = 0, background = 0;
    XtVaGetValues(lcd.widget, XtNforeground, &foreground, XtNbackground, &background, nullptr);
    Display *display = lcdDisplay();
    Window window = XtWindow(lcd.widget);
    XGCValues values;
    values.foreground = foreground;
    values.background = background;
    lcd.normalGC = XCreateGC(display, window, GCForeground | GCBackground, &values);
    values.foreground = background;
    values.background = foreground;
    lcd.inverseGC = XCreateGC(display, window, GCForeground | GCBackground, &values);
    // A graphics context is allocated in this program first, and that can fail.
    if (!lcd.normalGC || !lcd.inverseGC)
        fatalPerror("XCreateGC");

    if (hasLCDFace()) {
        getLCDFaceCell(&lcd.charWidth, &lcd.lineHeight, &lcd.fontDescent);
        startLCDFaceDrawing(lcd.widget, foreground, background);
        return;
    }
    LCDCell cell;
    Font font = loadLCDCoreFont(display, &cell);
    XSetFont(display, lcd.normalGC, font);
    XSetFont(display, lcd.inverseGC, font);
    lcd.charWidth = cell.width;
    lcd.lineHeight = cell.height;
    lcd.fontDescent = cell.descent;
    lcd.inkInCells = cell.inkInCells;
}

static void resizeLCD(void)
{
    Dimension width = 0, height = 0;
    XtVaGetValues(lcd.widget, XtNwidth, &width, XtNheight, &height, nullptr);
    resizeLCDGrid((height - 2 * LCD_MARGIN) / lcd.lineHeight, (width - 2 * LCD_MARGIN) / lcd.charWidth); // negatives count as 0
    XClearWindow(lcdDisplay(), XtWindow(lcd.widget));
    lcd.shown.valid = false;
    redrawLCD();
}

// One run of cells of a row, drawn in one request at its first cell.
static void drawRun(Display *display, Window window, bool inverse, int row, int from, int to)
{
    if (from >= to)
        return;
    int x = from * lcd.charWidth + LCD_MARGIN;
    if (hasLCDFace()) {
        drawLCDFaceRun(x, row * lcd.lineHeight + LCD_MARGIN, lcdLines[row] + from, to - from, inverse);
        return;
    }
    int y = (row + 1) * lcd.lineHeight - lcd.fontDescent + LCD_MARGIN;
    XDrawImageString(display, window, inverse ? lcd.inverseGC : lcd.normalGC, x, y,
                     lcdLines[row] + from, to - from);
}

static int clampToCols(int col)
{
    if (col < 0)
        return 0;
    return col < numCols ? col : numCols;
}

// The cells of row that the block covers, [*from, *to); empty when none.
static void blockCellsOfRow(const CellBlock *block, int row, int *from, int *to)
{
    *from = *to = 0;
    if (!block || row < block->firstRow || row > block->lastRow)
        return;
    *from = clampToCols(block->firstCol);
    *to = clampToCols(block->lastCol + 1);
}

// Whether a row belongs to the stack browser's level, which is drawn inverse whole.
static bool isMarkedRow(int row)
{
    int top, bottom;
    return getLCDMarkedRows(&top, &bottom) && row >= top && row < bottom;
}

// Cells [from, to) of a row in their colours, split where the block begins and ends.
static void drawCells(Display *display, Window window, int row, int from, int to)
{
    if (isMarkedRow(row)) {
        drawRun(display, window, true, row, from, to);
        return;
    }
    int blockFrom, blockTo;
    blockCellsOfRow(getShownBlock(), row, &blockFrom, &blockTo);
    if (blockFrom >= blockTo) {
        drawRun(display, window, false, row, from, to);
        return;
    }
    drawRun(display, window, false, row, from, std::min(to, blockFrom));
    drawRun(display, window, true, row, std::max(from, blockFrom), std::min(to, blockTo));
    drawRun(display, window, false, row, std::max(from, blockTo), to);
}

// Repaints cells [from, to) of a row as a whole-row paint would leave them.
// A glyph's ink may reach a neighbouring cell (an antialiased W does), so a
// cell's pixels depend on its neighbours too: the neighbours of the changed
// cells are painted again, and everything is drawn from one cell further out,
// clipped to the changed cells and their neighbours.
static void repaintCells(Display *display, Window window, int row, int from, int to)
{
    if (lcd.inkInCells) {
        drawCells(display, window, row, from, to);
        return;
    }
    int clipFrom = std::max(from - 1, 0), clipTo = std::min(to + 1, numCols);
    int x = clipFrom * lcd.charWidth + LCD_MARGIN, top = row * lcd.lineHeight + LCD_MARGIN;
    int width = (clipTo - clipFrom) * lcd.charWidth;
    XRectangle clip = {short(x), short(top), static_cast<unsigned short>(width),
                       static_cast<unsigned short>(lcd.lineHeight)};
    if (hasLCDFace()) {
        setLCDFaceClip(clip);
    } else {
        XSetClipRectangles(display, lcd.normalGC, 0, 0, &clip, 1, YXBanded);
        XSetClipRectangles(display, lcd.inverseGC, 0, 0, &clip, 1, YXBanded);
    }
    drawCells(display, window, row, std::max(clipFrom - 1, 0), std::min(clipTo + 1, numCols));
    if (hasLCDFace()) {
        clearLCDFaceClip();
    } else {
        XSetClipMask(display, lcd.normalGC, None);
        XSetClipMask(display, lcd.inverseGC, None);
    }
}

// The shown frame's copy of the grid, sized to it; false after a change of
// size, when nothing of the old frame counts.
static bool keepShownSize(void)
{
    ShownFrame &shown = lcd.shown;
    if (shown.rows == numRows && shown.cols == numCols)
        return true;
    size_t cells = static_cast<size_t>(numRows) * static_cast<size_t>(numCols);
    shown.cells = static_cast<char *>(checkedRealloc(shown.cells, cells ? cells : 1, "realloc"));
    shown.rows = numRows;
    shown.cols = numCols;
    return false;
}

static bool samePlace(const CursorPlace &a, const CursorPlace &b)
{
    return a.shown == b.shown && (!a.shown || (a.col == b.col && a.onBlock == b.onBlock));
}

// Paints the grid, the block and the cursor. A frame for typed keys paints
// the cells that differ from the shown frame; any other (a menu, a button, a
// paste, an exposure, a resize) paints every cell, so that choosing a mode
// repaints a damaged display. Never waits for the server.
static void paintLCD(void)
{
    updateModeDisplay(); // the mode line follows the Stack in the same frame
    Display *display = lcdDisplay();
    Window window = XtWindow(lcd.widget);
    if (lcd.clearPending) {
        XClearWindow(display, window);
        lcd.clearPending = false;
        lcd.shown.valid = false;
    }
    if (!lcdLines || numRows <= 0)
        return;
    ShownFrame &shown = lcd.shown;
    // The browser's highlight moving repaints the whole grid: one frame per key.
    static int shownMarkTop = 0, shownMarkBottom = 0;
    int markTop, markBottom;
    getLCDMarkedRows(&markTop, &markBottom);
    bool markMoved = markTop != shownMarkTop || markBottom != shownMarkBottom;
    shownMarkTop = markTop;
    shownMarkBottom = markBottom;
    bool all = !keepShownSize() || !shown.valid || lcd.paintAll || markMoved;
    lcd.paintAll = false;
    const CellBlock *block = getShownBlock(); // the selection marks it (engine/selectionblock)
    int last = numRows - 1;
    int blockFrom, blockTo;
    blockCellsOfRow(block, last, &blockFrom, &blockTo);
    CursorPlace cursor = {hasEntry() != 0, 0, false};
    if (cursor.shown) {
        cursor.col = clampToCols(getEntryCursor());
        cursor.onBlock = cursor.col >= blockFrom && cursor.col < blockTo;
    }
    bool cursorMoved = all || !samePlace(cursor, shown.cursor);
    bool lastRowPainted = false;
    for (int r = 0; r < numRows; r++) {
        char *was = shown.cells + static_cast<size_t>(r) * static_cast<size_t>(numCols);
        const char *now = lcdLines[r];
        int oldFrom, oldTo, newFrom, newTo;
        blockCellsOfRow(shown.blockShown ? &shown.block : nullptr, r, &oldFrom, &oldTo);
        blockCellsOfRow(block, r, &newFrom, &newTo);
        if (all || oldFrom != newFrom || oldTo != newTo) {
            drawCells(display, window, r, 0, numCols);
            lastRowPainted = lastRowPainted || r == last;
        } else {
            int from = 0, to = numCols;
            while (from < to && was[from] == now[from])
                from++;
            while (to > from && was[to - 1] == now[to - 1])
                to--;
            // An old cursor stands in the last pixel column of the cell
            // left of its own; painting that cell wipes it.
            if (r == last && cursorMoved && shown.cursor.shown && shown.cursor.col > 0) {
                from = std::min(from, shown.cursor.col - 1);
                to = std::max(to, shown.cursor.col);
            }
            if (from < to) {
                repaintCells(display, window, r, from, to);
                lastRowPainted = lastRowPainted || r == last;
            }
        }
        memcpy(was, now, static_cast<size_t>(numCols));
    }
    shown.valid = true;
    shown.blockShown = block != nullptr;
    if (block)
        shown.block = *block;
    shown.cursor = cursor;
    if (!lastRowPainted && !cursorMoved)
        return;
    int top = last * lcd.lineHeight + LCD_MARGIN;
    int bottom = numRows * lcd.lineHeight + LCD_MARGIN - 1;
    // A cursor stands in the pixel column left of its cell; at column 0 that
    // is the margin's last column, which no cell reaches. It is wiped on every
    // frame that paints the last row or moves the cursor, also when the entry
    // line has just been emptied, so that no old cursor stays behind.
    int marginEdge = LCD_MARGIN - 1;
    if (!(blockFrom == 0 && blockTo > 0))
        XDrawLine(display, window, lcd.inverseGC, marginEdge, top, marginEdge, bottom);
    if (!cursor.shown)
        return;
    int x = cursor.col * lcd.charWidth + marginEdge;
    XDrawLine(display, window, cursor.onBlock ? lcd.inverseGC : lcd.normalGC, x, top, x, bottom);
}

static double nowMs(void)
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

static void paintFrame(void)
{
    lcd.framePutOff = false;
    paintLCD();
    XFlush(lcdDisplay());
    lcd.lastFrameMs = nowMs();
}

static void drawPutOffFrameCB(XtPointer, XtIntervalId *)
{
    paintFrame();
}

// Milliseconds until the next frame may be painted; 0 or less: now.
static double frameWait(void)
{
    return lcd.lastFrameMs + FRAME_INTERVAL_MS - nowMs();
}

static void putOffByTime(double wait)
{
    XtAppAddTimeOut(XtWidgetToApplicationContext(lcd.widget), static_cast<unsigned long>(std::ceil(wait)),
                    drawPutOffFrameCB, nullptr);
}

static Boolean drawPutOffFrame(XtPointer)
{
    double wait = frameWait();
    if (wait > 0)
        putOffByTime(wait);
    else
        paintFrame();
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
    if (!lcd.fontLoaded)
        return;
    lcd.paintAll = lcd.paintAll || !lcd.typing;
    if (lcd.framePutOff)
        return; // the work procedure or the timer will draw the latest grid
    if (inputQueued()) {
        // Xt runs work procedures only when no event is waiting, so the frame
        // after the last queued event is always drawn.
        lcd.framePutOff = true;
        XtAppAddWorkProc(XtWidgetToApplicationContext(lcd.widget), drawPutOffFrame, nullptr);
        return;
    }
    // Keys that come faster than frames can be seen (a burst that the
    // program keeps up with) are shown a frame interval apart.
    double wait = frameWait();
    if (wait > 0) {
        lcd.framePutOff = true;
        putOffByTime(wait);
        return;
    }
    paintFrame();
}

void paintLCDNow(void)
{
    if (!lcd.fontLoaded)
        return;
    paintLCD();
    XFlush(lcdDisplay());
}

bool lcdShown(void)
{
    return lcd.fontLoaded;
}

// A drawn face needs the display's colours from the server: that round trip
// is the wait.
void awaitFirstFrameEvents(void)
{
    if (!hasLCDFace()) {
        XSync(lcdDisplay(), False);
        return;
    }
    Pixel foreground = 0, background = 0;
    XtVaGetValues(lcd.widget, XtNforeground, &foreground, XtNbackground, &background, nullptr);
    askLCDFaceColours(lcd.widget, foreground, background);
}

static void exposeCB(Widget, XtPointer, XtPointer)
{
    if (!lcd.fontLoaded) {
        loadLCDFont();
        resizeLCD(); // clears the window
        lcd.fontLoaded = true;
        // At once: the rest of the window's events are still queued, and
        // drawLCD would put the frame off until they are all handled. Then
        // the server draws it before anything else is sent: it serves a
        // client as long as requests of that client are queued, and so serves
        // the others (a compositing manager putting the frame on the screen)
        // before the rest of the window, not after it.
        paintLCD();
        XSync(lcdDisplay(), False);
        return;
    }
    // Every exposure repaints everything; a burst of them paints once.
    lcd.clearPending = true;
    drawLCD();
}

static void resizeCB(Widget, XtPointer, XtPointer)
{
    if (lcd.fontLoaded)
        resizeLCD();
}

static void keyPressHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type == KeyPress) {
        lcd.typing = true;
        handleKey(&event->xkey, 0);
        lcd.typing = false;
    }
}

void typeIntoLCD(const TranslatedKey &key)
{
    lcd.typing = true;
    handleKeyText(key);
    lcd.typing = false;
}

Widget createLCD(Widget parent)
{
    int width = OPENING_WIDTH, height = OPENING_HEIGHT;
    if (hasLCDFace()) {
        int charWidth, lineHeight, descent;
        getLCDFaceCell(&charWidth, &lineHeight, &descent);
        width = OPENING_COLUMNS * charWidth + 2 * LCD_MARGIN;
        height = OPENING_ROWS * lineHeight + 2 * LCD_MARGIN;
    }
    lcd.widget = XtVaCreateManagedWidget("lcdDA", xmDrawingAreaWidgetClass, parent,
        XtNwidth, width,
        XtNheight, height,
        nullptr);
    XtAddCallback(lcd.widget, XmNexposeCallback, exposeCB, nullptr);
    XtAddCallback(lcd.widget, XmNresizeCallback, resizeCB, nullptr);
    XtAddEventHandler(lcd.widget, KeyPressMask, False, keyPressHandler, nullptr);
    setLCDDrawer(drawLCD);
    return lcd.widget;
}
