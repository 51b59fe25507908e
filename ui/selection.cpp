// The LCD's selection. Button 1 marks a block (a click moves the entry cursor),
// button 3 adjusts a shown block, and the block is owned as PRIMARY from the
// release on; button 2 pastes PRIMARY, or CLIPBOARD when PRIMARY gives no text,
// as typed keys.
#include "ui/selection.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <iterator>

#include "engine/frontend.h"
#include "ui/lcd.h"

// The block itself is the LCD's (getShownBlock); the selection keeps where
// button 1 went down and whether it is still a click.
static int anchorCol = 0;
static int anchorRow = 0;
static bool pressed = false; // button 1 is down and has marked no block yet

static Atom internAtom(Widget widget, const char *name)
{
    return XInternAtom(XtDisplay(widget), name, False);
}

void startSelection(XButtonEvent *event)
{
    if (getShownBlock()) {
        setShownBlock(nullptr);
        XtDisownSelection(getLCDWidget(), XA_PRIMARY, event->time);
    }
    anchorCol = pointerColumn(event->x, getCharWidth());
    anchorRow = pointerRow(event->y, getLineHeight());
    pressed = true;
}

void extendSelection(int x, int y)
{
    CellBlock block = spanCells(anchorCol, anchorRow, pointerColumn(x, getCharWidth()),
                                pointerRow(y, getLineHeight()));
    // A drag inside the anchor cell is still a click.
    const CellBlock *shown = getShownBlock();
    CellBlock before = shown ? *shown : spanCells(anchorCol, anchorRow, anchorCol, anchorRow);
    if (sameBlock(block, before))
        return;
    pressed = false;
    setShownBlock(&block);
}

void finishSelection(XButtonEvent *event)
{
    if (pressed) {
        pressed = false;
        clickEntryLine(event->x, event->y, getCharWidth(), getLineHeight());
        drawLCD();
    } else if (getShownBlock()) {
        if (!XtOwnSelection(getLCDWidget(), XA_PRIMARY, event->time, convertSelection,
                            loseSelection, nullptr)) {
            fputs("failed to gain selection\n", stderr);
            setShownBlock(nullptr);
        }
    }
}

// The text targets all get the same bytes: the cells as they stand now.
static Boolean convertBlockText(Atom replyType, Atom *type, XtPointer *value,
                                unsigned long *length, int *format)
{
    const CellBlock *block = getShownBlock();
    size_t size = block ? blockTextLength(*block) : 0;
    if (size == 0)
        return False;
    // No cap on the size: the toolkit sends a large text in pieces (INCR).
    char *text = XtMalloc(static_cast<Cardinal>(size + 1));
    writeBlockText(*block, text);
    *type = replyType;
    *value = text;
    *length = size;
    *format = 8;
    return True;
}

Boolean convertSelection(Widget widget, Atom *selection, Atom *target, Atom *type, XtPointer *value,
                         unsigned long *length, int *format)
{
    if (*selection != XA_PRIMARY || !getShownBlock())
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
        return convertBlockText(utf8, type, value, length, format);
    if (*target == XA_STRING || *target == text)
        return convertBlockText(XA_STRING, type, value, length, format);
    return False;
}

void loseSelection(Widget, Atom *)
{
    if (getShownBlock())
        setShownBlock(nullptr);
}

// One paste walks these requests in order until one gives text.
enum PasteStep { PRIMARY_UTF8, PRIMARY_STRING, CLIPBOARD_UTF8, CLIPBOARD_STRING, PASTE_DONE };

struct PasteRequest {
    Time time;      // the button release's time, for every request of the paste
    PasteStep step; // the request now waiting for its answer
};

static void requestStep(PasteRequest *request)
{
    Atom selection = XA_PRIMARY;
    if (request->step >= CLIPBOARD_UTF8) {
        // Only an existing atom: a display where nobody ever used CLIPBOARD has none.
        selection = XInternAtom(XtDisplay(getLCDWidget()), "CLIPBOARD", True);
        if (selection == None) {
            fputs("Selecton failed, and no CLIPBOARD atom exists\n", stderr);
            XtFree(reinterpret_cast<char *>(request));
            return;
        }
    }
    Atom target = (request->step == PRIMARY_UTF8 || request->step == CLIPBOARD_UTF8)
                      ? internAtom(getLCDWidget(), "UTF8_STRING")
                      : XA_STRING;
    XtGetSelectionValue(getLCDWidget(), selection, target, receiveSelection, request, request->time);
}

void pasteSelection(XButtonEvent *event)
{
    PasteRequest *request = reinterpret_cast<PasteRequest *>(XtMalloc(sizeof(PasteRequest)));
    request->time = event->time;
    request->step = PRIMARY_UTF8;
    requestStep(request);
}

void receiveSelection(Widget widget, XtPointer clientData, Atom *, Atom *type, XtPointer value,
                      unsigned long *length, int *format)
{
    PasteRequest *request = static_cast<PasteRequest *>(clientData);
    const char *bytes = static_cast<const char *>(value);
    unsigned long size = value ? *length : 0;
    bool isText = (*type == XA_STRING || *type == internAtom(widget, "UTF8_STRING")) && *format == 8;
    // Some owners (GTK 4 among them) end a STRING reply with a NUL byte.
    if (isText && size > 0 && bytes[size - 1] == '\0')
        size--;
    if (isText && size > 0) {
        feedKeys(bytes, size);
        XtFree(static_cast<char *>(value));
        XtFree(reinterpret_cast<char *>(request));
        return;
    }
    XtFree(static_cast<char *>(value));
    // An owner that did not answer in time is not asked again for another type.
    bool timedOut = *type == XT_CONVERT_FAIL;
    switch (request->step) {
    case PRIMARY_UTF8:
        request->step = timedOut ? CLIPBOARD_UTF8 : PRIMARY_STRING;
        break;
    case PRIMARY_STRING:
        request->step = CLIPBOARD_UTF8;
        break;
    case CLIPBOARD_UTF8:
        request->step = timedOut ? PASTE_DONE : CLIPBOARD_STRING;
        break;
    default:
        request->step = PASTE_DONE;
        break;
    }
    if (request->step == PASTE_DONE)
        XtFree(reinterpret_cast<char *>(request));
    else
        requestStep(request);
}

void buttonHandler(Widget, XtPointer, XEvent *event, Boolean *)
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

void motionHandler(Widget, XtPointer, XEvent *event, Boolean *)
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
