// Passive key grabs without repeats. Motif grabs each menu accelerator and
// mnemonic with every combination of the lock modifiers it knows (Caps Lock,
// Num Lock, Scroll Lock), and Xt's list holds them twice; a lock a keyboard
// does not have counts as none, so on Xvfb's keyboard 384 requests ask for
// 100 grabs, which the server handles between the map and the first frame.
// The link routes XGrabKey, XUngrabKey and XDestroyWindow through this
// module (-Wl,--wrap): a grab the program already holds, the same in every
// argument, is not sent again, since the server would only put the same grab
// in its own place. (A grab on a window that goes with its parent stays
// noted; it could matter only if the server gave its id to a new window.)
#pragma once
#include <X11/Xlib.h>

// What the link calls instead of Xlib's functions: the same arguments and
// the same results.
extern "C" {
int __wrap_XGrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow,
                    Bool ownerEvents, int pointerMode, int keyboardMode);
int __wrap_XUngrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow);
int __wrap_XDestroyWindow(Display *display, Window window);
}
