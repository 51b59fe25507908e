// Passive key grabs kept in the program. Motif grabs each menu accelerator
// and mnemonic on the main window with every combination of the lock
// modifiers (Caps Lock, Num Lock, Scroll Lock): about a hundred grabs, which a
// server holding them checks on every key press, a typed digit's as much as
// Ctrl+x's (about half the server's time for a key in a burst of typing).
//
// The link routes XGrabKey, XUngrabKey, XGrabKeyboard, XUngrabKeyboard and
// XDestroyWindow through this module (-Wl,--wrap). A grab in the toolkit's
// usual modes (GrabModeAsync for both devices) is noted here and not sent;
// the event loop hands every key event to routeGrabbedKey before the
// toolkit sees it, and that reports it as the server would with the grab
// held: a key press that matches a grab, on the window it came to, on one of
// that window's ancestors in its top-level, or on a descendant holding the
// pointer, is reported to the grab window (the outermost one that matches),
// and so is every key event after it until that key is released. Then, as
// the server does when such a grab starts, the program takes the keyboard
// until the release, which comes to the grab window however the focus
// moves; a release that came before the keyboard was taken is reported
// after the press all the same. While the program holds the whole keyboard
// itself (a posted menu), no grab starts, as in the server. The one
// difference a client could see: the focus events of the grab (mode
// NotifyGrab) come after the key press instead of before it.
// A grab in another mode, which freezes a device, goes to the server; a grab
// the program already holds there is not sent again.
#pragma once
#include <X11/Xlib.h>

// Reports a KeyPress or KeyRelease the way the server would have, given the
// grabs noted: its window, subwindow and coordinates become the grab
// window's when a grab takes it. Other events are left as they are.
void routeGrabbedKey(XEvent *event);

// What the link calls instead of Xlib's functions: the same arguments and
// the same results.
extern "C" {
int __wrap_XGrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow,
                    Bool ownerEvents, int pointerMode, int keyboardMode);
int __wrap_XUngrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow);
int __wrap_XGrabKeyboard(Display *display, Window grabWindow, Bool ownerEvents, int pointerMode,
                         int keyboardMode, Time time);
int __wrap_XUngrabKeyboard(Display *display, Time time);
int __wrap_XDestroyWindow(Display *display, Window window);
}
