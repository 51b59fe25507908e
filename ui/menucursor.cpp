// See menucursor.h. While the toolkit starts, a converter of its own stands in
// for Xt's string-to-cursor converter: it notes the name and gives None. Xt's
// own converter is then put back for everything after, and the name noted is
// converted through it when the menu cursor is made.
#include "ui/menucursor.h"

#include <X11/StringDefs.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

// How long after the window is realized the cursor waits: its first frame is
// drawn by then, and no person has reached a menu yet.
constexpr unsigned long MAKE_AFTER_MS = 50;

static char *menuCursorName;       // the name the toolkit asked for, or null
static Font cursorFont = None;     // the server's cursor font, opened while noting

// Xlib makes a named cursor from the server's "cursor" font. The font is
// opened here, where the toolkit would have opened it, so that a server
// without it fails at start-up as before (see main.cpp's X error handler).
static Boolean noteCursorName(Display *display, XrmValue *, Cardinal *, XrmValue *from,
                              XrmValue *to, XtPointer *converterData)
{
    static Cursor none = None;
    if (cursorFont == None)
        cursorFont = XLoadFont(display, "cursor");
    char *name = strdup(from->addr ? static_cast<const char *>(from->addr) : "");
    if (!name) {
        // Without memory for the note the cursor is made now, as Xt would.
        XrmValue displayArg = {sizeof(Display *), reinterpret_cast<XPointer>(&display)};
        Cardinal one = 1;
        return XtCvtStringToCursor(display, &displayArg, &one, from, to, converterData);
    }
    free(menuCursorName);
    menuCursorName = name;
    if (to->addr) {
        if (to->size < sizeof(Cursor)) {
            to->size = sizeof(Cursor);
            return False;
        }
        *reinterpret_cast<Cursor *>(to->addr) = None;
    } else {
        to->addr = reinterpret_cast<XPointer>(&none);
    }
    to->size = sizeof(Cursor);
    return True;
}

void putOffCursors(void)
{
    XtToolkitInitialize();
    XtSetTypeConverter(XtRString, XtRCursor, noteCursorName, nullptr, 0, XtCacheNone, nullptr);
}

// Xt's converter takes the display as its one argument.
static void fetchDisplay(Widget widget, Cardinal *, XrmValue *value)
{
    static Display *display;
    display = XtDisplayOfObject(widget);
    value->size = sizeof(Display *);
    value->addr = reinterpret_cast<XPointer>(&display);
}

static XtConvertArgRec displayArg[] = {
    {XtProcedureArg, reinterpret_cast<XtPointer>(fetchDisplay), 0},
};

void convertCursors(XtAppContext app)
{
    XtAppSetTypeConverter(app, XtRString, XtRCursor, XtCvtStringToCursor, displayArg,
                          XtNumber(displayArg), XtCacheByDisplay, nullptr);
}

static Widget cursorShell;      // set while the menu cursor is still to be made

static bool convertCursor(const char *name, Cursor *cursor)
{
    XrmValue from = {static_cast<unsigned>(strlen(name) + 1), const_cast<XPointer>(name)};
    XrmValue to = {sizeof(Cursor), reinterpret_cast<XPointer>(cursor)};
    return XtConvertAndStore(cursorShell, XtRString, &from, XtRCursor, &to);
}

// A name that does not convert falls back to Motif's own default, as the
// resource's default would have at start-up.
void makeMenuCursor(void)
{
    if (!cursorShell)
        return;
    Display *display = XtDisplay(cursorShell);
    Cursor cursor = None;
    if (convertCursor(menuCursorName, &cursor) ||
        (strcmp(menuCursorName, "arrow") != 0 && convertCursor("arrow", &cursor)))
        XmSetMenuCursor(display, cursor);
    XUnloadFont(display, cursorFont); // the cursor holds the font itself
    cursorShell = nullptr;
}

static Boolean makeMenuCursorCB(XtPointer)
{
    makeMenuCursor();
    return True; // done: once
}

// Work procedures run only while no event waits: the frame goes first.
static void makeMenuCursorTimerCB(XtPointer clientData, XtIntervalId *)
{
    if (cursorShell)
        XtAppAddWorkProc(static_cast<XtAppContext>(clientData), makeMenuCursorCB, nullptr);
}

void makeMenuCursorSoon(XtAppContext app, Widget shell)
{
    if (!menuCursorName)
        return;
    cursorShell = shell;
    XtAppAddTimeOut(app, MAKE_AFTER_MS, makeMenuCursorTimerCB, app);
}
