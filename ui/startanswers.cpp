// The start-up answers: the keyboard map's copy, the fixed pixels' colours and
// the linked-in libXcursor. See startanswers.h.
#include "ui/startanswers.h"

#include <cstdlib>
#include <cstring>

#ifdef VEXA_X_LINKED_IN
#include <X11/Xcursor/Xcursor.h>
#endif

// ---- The keyboard map ----
// The copy is taken with the real request over the whole range of keycodes
// the display reports, which is what Xt and Motif ask for when they want the
// whole map.

extern "C" KeySym *__real_XGetKeyboardMapping(Display *display, unsigned int firstKeycode,
                                              int keycodeCount, int *keysymsPerKeycode);

static struct {
    bool ended;         // the window is up: no more copies
    Display *display;   // the display the copy is of
    KeySym *keysyms;    // the whole map, or null until asked (or when it failed)
    int perKeycode;     // keysyms per keycode in the copy
    int minKeycode;     // the first keycode of the copy
    int maxKeycode;     // its last
} startMap;

static bool takeCopy(Display *display)
{
    startMap.display = display;
    XDisplayKeycodes(display, &startMap.minKeycode, &startMap.maxKeycode);
    startMap.keysyms = __real_XGetKeyboardMapping(display, static_cast<unsigned>(startMap.minKeycode),
                                                  startMap.maxKeycode - startMap.minKeycode + 1,
                                                  &startMap.perKeycode);
    return startMap.keysyms && startMap.perKeycode > 0;
}

// The caller frees the answer with XFree, which is free: it is allocated so.
extern "C" KeySym *__wrap_XGetKeyboardMapping(Display *display, unsigned int firstKeycode,
                                              int keycodeCount, int *keysymsPerKeycode)
{
    bool copied = !startMap.ended &&
                  (startMap.keysyms ? startMap.display == display : !startMap.display && takeCopy(display));
    int first = static_cast<int>(firstKeycode);
    if (!copied || keycodeCount <= 0 || first < startMap.minKeycode ||
        first + keycodeCount - 1 > startMap.maxKeycode)
        return __real_XGetKeyboardMapping(display, firstKeycode, keycodeCount, keysymsPerKeycode);
    size_t count = static_cast<size_t>(keycodeCount) * static_cast<size_t>(startMap.perKeycode);
    KeySym *answer = static_cast<KeySym *>(malloc(count * sizeof(KeySym)));
    if (!answer)
        return __real_XGetKeyboardMapping(display, firstKeycode, keycodeCount, keysymsPerKeycode);
    size_t offset = static_cast<size_t>(first - startMap.minKeycode) * static_cast<size_t>(startMap.perKeycode);
    memcpy(answer, startMap.keysyms + offset, count * sizeof(KeySym));
    *keysymsPerKeycode = startMap.perKeycode;
    return answer;
}

void endStartAnswers(void)
{
    startMap.ended = true;
    if (startMap.keysyms)
        XFree(startMap.keysyms);
    startMap.keysyms = nullptr;
}

// ---- The colours of fixed pixels ----
// A few pixels are ever asked (a label's foreground and the like): a small
// table, the oldest entry given up when it is full.

extern "C" int __real_XQueryColor(Display *display, Colormap colormap, XColor *colour);

namespace {

constexpr int REMEMBERED = 16;

struct Remembered {
    Display *display;
    Colormap colormap;
    XColor colour; // pixel, red, green, blue as the server answered
};

struct {
    Remembered entries[REMEMBERED];
    int count; // entries in use
    int next;  // the entry the next answer takes once all are in use
} fixed;

// The colormap is the default one of a screen whose visual cannot change a pixel's colour.
bool isFixed(Display *display, Colormap colormap)
{
    for (int s = 0; s < ScreenCount(display); s++) {
        if (DefaultColormap(display, s) != colormap)
            continue;
        int visualClass = DefaultVisual(display, s)->c_class;
        return visualClass == TrueColor || visualClass == StaticColor || visualClass == StaticGray;
    }
    return false;
}

} // namespace

extern "C" int __wrap_XQueryColor(Display *display, Colormap colormap, XColor *colour)
{
    for (int i = 0; i < fixed.count; i++) {
        const Remembered &r = fixed.entries[i];
        if (r.display == display && r.colormap == colormap && r.colour.pixel == colour->pixel) {
            colour->red = r.colour.red;
            colour->green = r.colour.green;
            colour->blue = r.colour.blue;
            colour->flags = r.colour.flags;
            return 1;
        }
    }
    int result = __real_XQueryColor(display, colormap, colour);
    if (isFixed(display, colormap)) {
        int slot = fixed.count < REMEMBERED ? fixed.count++ : fixed.next;
        fixed.next = (slot + 1) % REMEMBERED;
        fixed.entries[slot] = {display, colormap, *colour};
    }
    return result;
}

#ifdef VEXA_X_LINKED_IN
// ---- The linked-in libXcursor ----

extern "C" {
void *__real_dlopen(const char *file, int mode);
void *__real_dlsym(void *handle, const char *name);
}

namespace {

// What dlopen of libXcursor returns: an address no library can have.
char linkedXcursor;

// The functions libX11 looks up, by the names it asks for (it tries each
// without and then with a leading underscore).
struct LinkedFunction {
    const char *name;
    void *address;
};
const LinkedFunction linkedFunctions[] = {
    {"XcursorTryShapeCursor", reinterpret_cast<void *>(&XcursorTryShapeCursor)},
    {"XcursorTryShapeBitmapCursor", reinterpret_cast<void *>(&XcursorTryShapeBitmapCursor)},
    {"XcursorNoticeCreateBitmap", reinterpret_cast<void *>(&XcursorNoticeCreateBitmap)},
    {"XcursorNoticePutBitmap", reinterpret_cast<void *>(&XcursorNoticePutBitmap)},
};

} // namespace

// libX11 asks for libXcursor.so.1, then for the name without its last
// suffixes, down to libXcursor.
void *__wrap_dlopen(const char *file, int mode) {
    if (file != nullptr && std::strncmp(file, "libXcursor", std::strlen("libXcursor")) == 0)
        return &linkedXcursor;
    return __real_dlopen(file, mode);
}

void *__wrap_dlsym(void *handle, const char *name) {
    if (handle != &linkedXcursor)
        return __real_dlsym(handle, name);
    for (const LinkedFunction &function : linkedFunctions) {
        if (std::strcmp(name, function.name) == 0)
            return function.address;
    }
    return nullptr;
}
#endif
