// The event loop and its steps: every event read from the server meets the
// steps of one table in order, before and after the toolkit's dispatch, and
// the stop poll of a computing command picks its events by the same table.
// No other module reads the queue or replaces one of Xt's dispatchers.
#include "ui/eventloop.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "engine/frontend.h"
#include "engine/xkey.h"
#include "ui/lcd.h"
#include "ui/menubar.h"
#include "ui/menucursor.h"
#include "ui/pastereceive.h"
#include "ui/session.h"

namespace {

// Where a step looks at an event.
enum Place {
    BEFORE_XT,     // may take the event: true, and Xt never sees it
    AFTER_XT,      // sees every event, once Xt or a step has had it
    STOPS_COMMAND, // while a command computes: true picks the event out of the queue
    TYPED_AHEAD,   // when an Escape stops a command: true drops the event if queued before it
};

struct Step {
    Place place;
    bool (*look)(XEvent *event);
};

bool displayFirst(XEvent *event);
bool plainLCDKey(XEvent *event);
bool cancelledPaste(XEvent *event);
bool menuKey(XEvent *event);
bool menuCursorFirst(XEvent *event);
bool saveTimerNote(XEvent *event);
bool escapeKey(XEvent *event);
bool windowClose(XEvent *event);
bool keyOrClick(XEvent *event);

// Every step, in the order an event meets it.
//
// displayFirst: until the display (ui/lcd) has been exposed once, a map
//   notice or an exposure of another window first takes the display's own
//   exposure out of the queue and dispatches it. The server sends a new
//   window's map notices and exposures in one go, and Xt would handle them in
//   order: the other widgets' map notices (on one of them Motif sends its
//   key grabs), their exposures (every label drawn, each asking the server for
//   its colour), and only then the display's. The first time it waits until
//   the server has handled every request sent so far (the top level's map
//   among them), so that the display's exposure is in the queue, unless a
//   window manager maps the window later.
// plainLCDKey: a plain key typed in the display (a printable character or a
//   modifier such as Shift, with at most Shift, Caps Lock and Num Lock held)
//   goes straight to the engine, as the display's key handler would have it.
//   Xt's dispatch of a key matches it against the bar's key grabs and the
//   drawing area's translations: many times the cost of the key itself. Every
//   other key goes on: the menu items' keys (menuKey, below), the bar's
//   mnemonics and F10 (the server reports them to the window that grabs
//   them), keys while a menu has the keyboard focus, and the keys the drawing
//   area's own bindings act on (Return, Tab, the arrows, F1, Escape).
// cancelledPaste: the replies and pieces that still come to a paste that
//   Escape cancelled (ui/pastereceive) are dropped: Xt would answer each piece
//   by asking its owner for the next.
// menuKey: a key press of a menu item's key (ui/menubar's tables: Ctrl+l,
//   Shift+Insert ...) activates the item. Motif is given no accelerators:
//   it would ask the server for a passive grab of each key with every
//   combination of the locks, about a hundred grabs that the server checks
//   at every key press, a typed digit's as much as Ctrl+x's.
// menuCursorFirst: the first key or button press that reaches Xt makes the
//   menu cursor (ui/menucursor) before Motif sees it, if the quiet moment
//   after the first frame has not come yet: only a press posts a menu.
// -- Xt's dispatch of every event not taken --
// saveTimerNote: a key, a click or a paste arriving restarts the save's
//   idle timer (ui/session).
// escapeKey, windowClose: while a command computes this loop does not run;
//   the stop poll (ui/computing) takes an Escape key press or the window
//   manager's close out of the queue through takeStopEvent, and leaves every
//   other event queued for when the command has ended.
// keyOrClick: an Escape that stops a command also drops the keys and clicks
//   queued before it, as an HP's ATTN empties the key buffer: a run of
//   commands typed ahead stops with the one that computes. What comes after
//   the Escape runs as usual.
const Step steps[] = {
    {BEFORE_XT, displayFirst},
    {BEFORE_XT, plainLCDKey},
    {BEFORE_XT, cancelledPaste},
    {BEFORE_XT, menuKey},
    {BEFORE_XT, menuCursorFirst},
    {AFTER_XT, saveTimerNote},
    {STOPS_COMMAND, escapeKey},
    {STOPS_COMMAND, windowClose},
    {TYPED_AHEAD, keyOrClick},
};

bool mapAwaited; // displayFirst has waited for the server once
Atom wmProtocols, wmDeleteWindow;

bool displayFirst(XEvent *event)
{
    if ((event->type != MapNotify && event->type != Expose) || lcdShown())
        return false;
    Widget lcd = getLCDWidget();
    Window window = lcd ? XtWindow(lcd) : None;
    if (!window || event->xany.window == window)
        return false;
    if (!mapAwaited) {
        awaitFirstFrameEvents();
        mapAwaited = true;
    }
    XEvent exposure;
    if (XCheckWindowEvent(XtDisplay(lcd), window, ExposureMask, &exposure))
        XtDispatchEvent(&exposure);
    return false;
}

// The modifiers a plain typed key may carry: Shift, Caps Lock and whichever
// modifier Num Lock is (asked once).
unsigned plainModifiers(Display *display)
{
    static unsigned mask = ShiftMask | LockMask | XkbKeysymToModifiers(display, XK_Num_Lock);
    return mask;
}

// A printable character, or a key that only changes the others (Shift, Caps Lock).
bool isPlainKey(const TranslatedKey &key)
{
    bool printable = key.length == 1 && key.first >= ' ' && key.first <= '~';
    return printable || IsModifierKey(key.keysym);
}

bool plainLCDKey(XEvent *event)
{
    Widget lcd = getLCDWidget();
    if ((event->type != KeyPress && event->type != KeyRelease) || !lcd ||
        event->xkey.window != XtWindow(lcd))
        return false;
    if (event->xkey.state & ~plainModifiers(event->xkey.display))
        return false;
    // A menu that takes the keys (F10) moves the toolkit's keyboard focus.
    if (XtGetKeyboardFocusWidget(lcd) != lcd)
        return false;
    TranslatedKey key = translateKey(&event->xkey);
    if (!isPlainKey(key))
        return false;
    // An input method sees the key first, as the toolkit's dispatch lets it.
    if (XFilterEvent(event, XtWindow(lcd)))
        return true;
    if (event->type == KeyPress)
        typeIntoLCD(key);
    return true;
}

bool cancelledPaste(XEvent *event)
{
    return takeCancelledPiece(event);
}

bool menuKey(XEvent *event)
{
    return event->type == KeyPress && activateMenuKey(&event->xkey);
}

bool menuCursorFirst(XEvent *event)
{
    if (event->type == KeyPress || event->type == ButtonPress)
        makeMenuCursor();
    return false;
}

bool saveTimerNote(XEvent *event)
{
    switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case SelectionNotify: // a paste arriving
    case PropertyNotify:  // a paste arriving in pieces
        noteInput();
        break;
    default:
        break;
    }
    return false;
}

bool escapeKey(XEvent *event)
{
    return event->type == KeyPress && XLookupKeysym(&event->xkey, 0) == XK_Escape;
}

bool windowClose(XEvent *event)
{
    return event->type == ClientMessage && event->xclient.message_type == wmProtocols &&
           event->xclient.format == 32 &&
           static_cast<Atom>(event->xclient.data.l[0]) == wmDeleteWindow;
}

bool keyOrClick(XEvent *event)
{
    switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
        return true;
    default:
        return false;
    }
}

bool isAt(Place place, XEvent *event)
{
    for (const Step &step : steps)
        if (step.place == place && step.look(event))
            return true;
    return false;
}

// Xlib calls a predicate once for each event, in the queue's order, until it
// returns True: *arg counts the events before the stopping one that are typed
// ahead.
Bool stopsCommand(Display *, XEvent *event, XPointer arg)
{
    if (isAt(STOPS_COMMAND, event))
        return True;
    if (isAt(TYPED_AHEAD, event))
        ++*reinterpret_cast<int *>(arg);
    return False;
}

Bool typedAhead(Display *, XEvent *event, XPointer)
{
    return isAt(TYPED_AHEAD, event);
}

// Motif has interned both for the shell's protocols: Xlib answers from its own copy.
void internProtocolAtoms(Display *display)
{
    if (wmProtocols)
        return;
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
}

} // namespace

void runEventLoop(XtAppContext app)
{
    for (;;) {
        XEvent event;
        XtAppNextEvent(app, &event);
        bool taken = false;
        for (const Step &step : steps)
            if (step.place == BEFORE_XT && !taken)
                taken = step.look(&event);
        if (!taken)
            XtDispatchEvent(&event);
        for (const Step &step : steps)
            if (step.place == AFTER_XT)
                step.look(&event);
    }
}

bool takeStopEvent(Display *display, XEvent *event)
{
    internProtocolAtoms(display);
    int ahead = 0;
    if (!XCheckIfEvent(display, event, stopsCommand, reinterpret_cast<XPointer>(&ahead)))
        return false;
    // The first events typed ahead are those before the Escape: the later
    // ones stay queued.
    if (escapeKey(event)) {
        XEvent dropped;
        for (; ahead > 0; ahead--)
            XCheckIfEvent(display, &dropped, typedAhead, nullptr);
    }
    return true;
}
