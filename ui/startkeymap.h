// The server's keyboard map during start-up, asked for once. While Motif reads
// its virtual key bindings it asks the server for the map of one key at a
// time, a round trip for each of some 34 bindings, and asks again for the
// whole map when it installs the first menu accelerator. The link routes
// XGetKeyboardMapping through this module (-Wl,--wrap): from the first request
// until the window is up it answers from one copy of the whole map fetched
// the first time; afterwards every request goes to the server again, so a map
// changed later (xmodmap, a new keyboard) is read as before.
#pragma once
#include <X11/Xlib.h>

// Once the window is up, before the event loop: the copy is freed and later
// requests go to the server.
void endStartKeymap(void);

// What the link calls instead of XGetKeyboardMapping: the same arguments and
// the same result, an array the caller frees with XFree.
extern "C" KeySym *__wrap_XGetKeyboardMapping(Display *display, unsigned int firstKeycode,
                                              int keycodeCount, int *keysymsPerKeycode);
