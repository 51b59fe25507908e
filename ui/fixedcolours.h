// The colours of pixels that cannot change, remembered. Motif asks the server
// for the colour of a label's foreground pixel (XQueryColor, a round trip)
// every time it draws a label through Xft, some fifty times while the window
// first appears at a high resolution. In the default colormap of a screen whose
// default visual is read-only (TrueColor, StaticColor, StaticGray: the colour
// of a pixel is fixed for the server's life) the first answer for a pixel is
// the answer for ever. The link routes XQueryColor through this module
// (-Wl,--wrap): such a pixel is asked of the server once and then answered from
// here; any other colormap, and a pixel not yet asked, go to the server.
#pragma once
#include <X11/Xlib.h>

// What the link calls instead of XQueryColor: the same arguments and result.
extern "C" int __wrap_XQueryColor(Display *display, Colormap colormap, XColor *colour);
