// The sizes of the pixmaps made during start-up, known without asking. A
// pixmap keeps the size, depth and root it is made with, but Motif asks the
// server for them (XGetGeometry) for every cascade button it makes, a round
// trip each. The link routes XCreatePixmap, XFreePixmap and XGetGeometry
// through this module (-Wl,--wrap): until the window is up it notes each
// pixmap made on a root window and answers XGetGeometry for it from the note;
// every other drawable, and every request afterwards, goes to the server.
#pragma once
#include <X11/Xlib.h>

// Once the window is up, before the event loop: the notes are dropped.
void endStartPixmaps(void);

// What the link calls instead of Xlib's functions: the same arguments and
// the same results.
extern "C" {
Pixmap __wrap_XCreatePixmap(Display *display, Drawable drawable, unsigned int width,
                            unsigned int height, unsigned int depth);
int __wrap_XFreePixmap(Display *display, Pixmap pixmap);
Status __wrap_XGetGeometry(Display *display, Drawable drawable, Window *root, int *x, int *y,
                           unsigned int *width, unsigned int *height, unsigned int *borderWidth,
                           unsigned int *depth);
}
