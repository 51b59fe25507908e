// The LCD's selections. Button 1 marks a block (a click moves the entry cursor),
// button 3 adjusts a shown block, and the block is owned as PRIMARY from the
// release on; button 2 pastes PRIMARY, or CLIPBOARD when PRIMARY gives no text,
// as words (engine/words). Edit -> Copy owns CLIPBOARD with a copy of the text
// taken at that moment; Edit -> Paste asks CLIPBOARD first, then PRIMARY, as
// words, and Edit -> Paste Keys the same as typed keys. Both selections go
// through one owner and one receiver. Escape cancels the pastes still
// arriving.
#include "ui/selection.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/frontend.h"
#include "ui/pastereceive.h"

// The LCD the selection is attached to: its events, its selections, its cells.
static Widget lcdWidget = nullptr;
static CellPixels cellPixels = {};
// The block itself is the engine's (getShownBlock); the selection keeps where
// button 1 went down and whether it is still a click.
static int anchorCol = 0;
static int anchorRow = 0;
static bool pressed = false; // button 1 is down and has marked no block yet
// The text Copy took, served as CLIPBOARD until another program takes it;
// malloc'd, null while the calculator does not own CLIPBOARD.
static char *clipboardText = nullptr;

static Atom internAtom(Widget widget, const char *name)
{
    return XInternAtom(XtDisplay(widget), name, False);
}

static Atom clipboardAtom(void)
{
    return internAtom(lcdWidget, "CLIPBOARD");
}

// Both selections are owned here, with the same procedures.
static bool ownSelection(Atom selection, Time time)
{
    if (XtOwnSelection(lcdWidget, selection, time, convertSelection, loseSelection, nullptr))
        return true;
    fputs("failed to gain selection\n", stderr);
    return false;
}

// The block marked anew, or none, and drawn.
static void markBlock(const CellBlock &block)
{
    setShownBlock(&block);
    redrawLCD();
}

static void unmarkBlock(void)
{
    setShownBlock(nullptr);
    redrawLCD();
}

void startSelection(XButtonEvent *event)
{
    // A press leaves the stack browser; a click (the release) may browse again.
    if (getBrowseLevel() > 0) {
        leaveBrowse();
        redrawLCD();
    }
    if (getShownBlock()) {
        unmarkBlock();
        XtDisownSelection(lcdWidget, XA_PRIMARY, event->time);
    }
    anchorCol = pointerColumn(event->x, cellPixels.width());
    anchorRow = pointerRow(event->y, cellPixels.height());
    pressed = true;
}

void extendSelection(int x, int y)
{
    CellBlock block = spanCells(anchorCol, anchorRow, pointerColumn(x, cellPixels.width()),
                                pointerRow(y, cellPixels.height()));
    // A drag inside the anchor cell is still a click.
    const CellBlock *shown = getShownBlock();
    CellBlock before = shown ? *shown : spanCells(anchorCol, anchorRow, anchorCol, anchorRow);
    if (sameBlock(block, before))
        return;
    pressed = false;
    markBlock(block);
}

void finishSelection(XButtonEvent *event)
{
    if (pressed) {
        pressed = false;
        // A click on a level browses the Stack there.
        if (!clickEntryLine(event->x, event->y, cellPixels.width(), cellPixels.height()))
            browseAtRow(pointerRow(event->y, cellPixels.height()));
        redrawLCD();
    } else if (getShownBlock()) {
        if (!ownSelection(XA_PRIMARY, event->time))
            unmarkBlock();
    }
}

void copyToClipboard(Time time)
{
    char *text = copyText(getShownBlock());
    if (!text) {
        XBell(XtDisplay(lcdWidget), 0);
        return;
    }
    if (!ownSelection(clipboardAtom(), time)) {
        free(text);
        return;
    }
    // Owning CLIPBOARD again may or may not have called loseSelection first.
    free(clipboardText);
    clipboardText = text;
}

// The text targets all get the same bytes: PRIMARY the block's cells as they
// stand now, CLIPBOARD the text Copy took.
static Boolean convertText(Atom selection, Atom replyType, Atom *type, XtPointer *value,
                           unsigned long *length, int *format)
{
    size_t size = 0;
    const CellBlock *block = getShownBlock();
    if (selection == XA_PRIMARY)
        size = block ? blockTextLength(*block) : 0;
    else if (clipboardText)
        size = strlen(clipboardText);
    if (size == 0)
        return False;
    // No cap on the size: the toolkit sends a large text in pieces (INCR).
    char *text = XtMalloc(static_cast<Cardinal>(size + 1));
    if (selection == XA_PRIMARY)
        writeBlockText(*block, text);
    else
        memcpy(text, clipboardText, size + 1);
    *type = replyType;
    *value = text;
    *length = size;
    *format = 8;
    return True;
}

static bool ownsText(Atom selection)
{
    if (selection == XA_PRIMARY)
        return getShownBlock() != nullptr;
    return selection == clipboardAtom() && clipboardText;
}

Boolean convertSelection(Widget widget, Atom *selection, Atom *target, Atom *type, XtPointer *value,
                         unsigned long *length, int *format)
{
    if (!ownsText(*selection))
        return False;
    Atom targets = internAtom(widget, "TARGETS");
    Atom multiple = internAtom(widget, "MULTIPLE");
    Atom timestamp = internAtom(widget, "TIMESTAMP");
    Atom utf8 = internAtom(widget, "UTF8_STRING");
    Atom text = internAtom(widget, "TEXT");
    if (*target == targets) {
        // GTK 4 and Qt learn what they may ask for only from this list; the
        // toolkit itself answers MULTIPLE and TIMESTAMP requests.
        const Atom offered[] = {targets, multiple, timestamp, utf8, text, XA_STRING};
        constexpr Cardinal count = std::size(offered);
        Atom *list = reinterpret_cast<Atom *>(XtMalloc(count * sizeof(Atom)));
        for (Cardinal k = 0; k < count; k++)
            list[k] = offered[k];
        *type = XA_ATOM;
        *value = list;
        *length = count;
        *format = 32;
        return True;
    }
    if (*target == utf8)
        return convertText(*selection, utf8, type, value, length, format);
    if (*target == XA_STRING || *target == text)
        return convertText(*selection, XA_STRING, type, value, length, format);
    return False;
}

void loseSelection(Widget, Atom *selection)
{
    if (*selection != XA_PRIMARY) {
        free(clipboardText);
        clipboardText = nullptr;
    } else if (getShownBlock()) {
        unmarkBlock();
    }
}

// One paste asks its two selections in turn, each for UTF8_STRING and then
// STRING, until one gives text: button 2 PRIMARY first, Paste CLIPBOARD first.
enum PasteSource { PRIMARY_FIRST, CLIPBOARD_FIRST };

struct PasteRequest {
    Time time;          // the event's time, for every request of the paste
    PasteSource order;
    int source;         // 0 for the first selection, 1 for the other
    bool asString;      // the request now waiting asks for STRING, else UTF8_STRING
    bool asKeys;        // the text is typed key by key, else read as words
};

static bool asksClipboard(const PasteRequest *request)
{
    return (request->order == CLIPBOARD_FIRST) == (request->source == 0);
}

static void receivePaste(const char *bytes, size_t size, PasteOutcome outcome, void *closure);

static void requestStep(PasteRequest *request)
{
    Atom selection = XA_PRIMARY;
    if (asksClipboard(request)) {
        // Only an existing atom: a display where nobody ever used CLIPBOARD has none.
        selection = XInternAtom(XtDisplay(lcdWidget), "CLIPBOARD", True);
        if (selection == None && request->source == 0) {
            // Nobody owns it: the fallback is asked straight away.
            request->source = 1;
            selection = XA_PRIMARY;
        } else if (selection == None) {
            fputs("Selecton failed, and no CLIPBOARD atom exists\n", stderr);
            XtFree(reinterpret_cast<char *>(request));
            return;
        }
    }
    Atom target = request->asString ? XA_STRING : internAtom(lcdWidget, "UTF8_STRING");
    receiveSelectionText(lcdWidget, selection, target, request->time, receivePaste, request);
}

static void startPaste(PasteSource order, Time time, bool asKeys)
{
    PasteRequest *request = reinterpret_cast<PasteRequest *>(XtMalloc(sizeof(PasteRequest)));
    request->time = time;
    request->order = order;
    request->source = 0;
    request->asString = false;
    request->asKeys = asKeys;
    requestStep(request);
}

void pasteSelection(XButtonEvent *event)
{
    startPaste(PRIMARY_FIRST, event->time, false);
}

void pasteClipboard(Time time)
{
    startPaste(CLIPBOARD_FIRST, time, false);
}

void pasteClipboardKeys(Time time)
{
    startPaste(CLIPBOARD_FIRST, time, true);
}

static void receivePaste(const char *bytes, size_t size, PasteOutcome outcome, void *closure)
{
    PasteRequest *request = static_cast<PasteRequest *>(closure);
    // Some owners (GTK 4 among them) end a STRING reply with a NUL byte.
    if (outcome == PASTE_TEXT && bytes[size - 1] == '\0')
        size--;
    if (outcome == PASTE_TEXT && size > 0) {
        if (request->asKeys)
            feedKeys(bytes, size);
        else
            feedWords(bytes, size);
        XtFree(reinterpret_cast<char *>(request));
        return;
    }
    if (outcome == PASTE_TOO_LARGE || outcome == PASTE_CANCELLED) {
        // Nothing of it is typed, and no other selection is asked.
        setError(getStopMessage(outcome == PASTE_TOO_LARGE ? STOP_MEMORY : STOP_INTERRUPTED));
        redrawLCD();
        XtFree(reinterpret_cast<char *>(request));
        return;
    }
    // An owner that did not answer in time is not asked again for another type.
    bool timedOut = outcome == PASTE_TIMED_OUT;
    if (!request->asString && !timedOut) {
        request->asString = true;
    } else {
        request->source++;
        request->asString = false;
    }
    if (request->source > 1)
        XtFree(reinterpret_cast<char *>(request));
    else
        requestStep(request);
}

void stopPastes(void)
{
    cancelSelectionTexts();
}

static void buttonHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type != ButtonPress && event->type != ButtonRelease)
        return;
    XButtonEvent *button = &event->xbutton;
    if (button->button == Button2) {
        if (event->type == ButtonRelease)
            pasteSelection(button);
        return;
    }
    // Without cells, the first and third buttons select nothing.
    if (!gridHasCells())
        return;
    if (button->button == Button1) {
        if (event->type == ButtonPress)
            startSelection(button);
        else
            finishSelection(button);
    } else if (button->button == Button3 && event->type == ButtonRelease && getShownBlock()) {
        extendSelection(button->x, button->y);
        finishSelection(button);
    }
}

static void motionHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type != MotionNotify || !gridHasCells())
        return;
    XMotionEvent *motion = &event->xmotion;
    // A drag begun where there was nothing to mark (no cells then) marks nothing.
    bool shown = getShownBlock() != nullptr;
    if ((motion->state & Button1Mask) && (pressed || shown))
        extendSelection(motion->x, motion->y);
    else if ((motion->state & Button3Mask) && shown)
        extendSelection(motion->x, motion->y);
}

// Escape cancels the pastes still arriving, after the key's own work in the
// LCD's key handler (which clears the error line): this handler comes last.
static void escapeHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type == KeyPress && XLookupKeysym(&event->xkey, 0) == XK_Escape)
        stopPastes();
}

void attachSelection(Widget lcd, CellPixels cell)
{
    lcdWidget = lcd;
    cellPixels = cell;
    XtInsertEventHandler(lcd, KeyPressMask, False, escapeHandler, nullptr, XtListTail);
    XtAddEventHandler(lcd, ButtonPressMask, False, buttonHandler, nullptr);
    XtAddEventHandler(lcd, ButtonReleaseMask, False, buttonHandler, nullptr);
    XtAddEventHandler(lcd, ButtonMotionMask, False, motionHandler, nullptr);
}
