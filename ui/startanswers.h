// The start-up answers: a few requests of the toolkit whose answers the
// program already has, answered here instead of by the server. A remote
// display (ssh -X) pays every round trip, and each of these exists for what
// it saves a start. The link routes the calls linked into vexa through this
// module (-Wl,--wrap); a shared libXt's or libXm's own calls go to the
// libraries, so only the static link's start is spared.
// - XGetKeyboardMapping: while Motif reads its virtual key bindings it asks
//   for the map of one key at a time, some 34 round trips, and for the whole
//   map again at the first menu accelerator. From the first request until the
//   window is up they are answered from one copy of the whole map, fetched
//   once; afterwards every request goes to the server, so a map changed later
//   (xmodmap, a new keyboard) is read as before.
// - XQueryColor: Motif asks for the colour of a label's foreground pixel every
//   time it draws a label through Xft, some fifty times while a scaled window
//   first appears. In the default colormap of a screen whose default visual is
//   read-only (TrueColor, StaticColor, StaticGray) a pixel's colour is fixed
//   for the server's life: its first answer is kept. Any other colormap, and
//   a pixel not yet asked, go to the server.
// - dlopen and dlsym of libXcursor, built only into the static link of the X
//   libraries: libX11 looks libXcursor up at run time the first time a bitmap
//   or a cursor is made (every start); from a static libX11 that would map the
//   shared libXcursor and behind it a second libX11 and seven more libraries.
//   The copy linked into vexa is handed over instead; every other lookup goes
//   to the C library's own.
#pragma once
#include <X11/Xlib.h>

// Once the window is up, before the event loop: the keyboard map's copy is
// freed and later requests go to the server.
void endStartAnswers(void);

// What the link calls instead of the libraries' functions: the same arguments
// and the same results (XGetKeyboardMapping's an array the caller frees with XFree).
extern "C" {
KeySym *__wrap_XGetKeyboardMapping(Display *display, unsigned int firstKeycode, int keycodeCount,
                                   int *keysymsPerKeycode);
int __wrap_XQueryColor(Display *display, Colormap colormap, XColor *colour);
void *__wrap_dlopen(const char *file, int mode);
void *__wrap_dlsym(void *handle, const char *name);
}
