// The linked-in libXcursor, for a vexa whose X libraries are static. libX11
// finds libXcursor at run time with dlopen and dlsym, the first time a bitmap
// or a cursor is made (every start); from a static libX11 that would map the
// shared libXcursor and, behind it, a second libX11 and seven more libraries.
// The link wraps dlopen and dlsym (-Wl,--wrap=dlopen,--wrap=dlsym) so that
// libX11's request for libXcursor gets the copy linked into vexa; every other
// request goes to the C library's own. Built only into the static link.
#pragma once

extern "C" {
void *__wrap_dlopen(const char *file, int mode);
void *__wrap_dlsym(void *handle, const char *name);
}
