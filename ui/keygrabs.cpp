// See keygrabs.h. The grabs sent are noted per window, with the modes they
// were made with; an ungrab forgets those it matches (AnyKey and AnyModifier
// included), and destroying a window forgets its own. A grab that differs
// only in its modes is sent: the server then replaces the old one.
#include "ui/keygrabs.h"

#include <cstdlib>

extern "C" {
int __real_XGrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow,
                    Bool ownerEvents, int pointerMode, int keyboardMode);
int __real_XUngrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow);
int __real_XDestroyWindow(Display *display, Window window);
}

namespace {

struct Grab {
    Display *display;
    Window window;
    int keycode;
    unsigned int modifiers;
    Bool ownerEvents;
    int pointerMode;
    int keyboardMode;
};

// The grabs this program holds, as sent. Without memory for a note the grab
// is sent all the same, and only its repeats are sent too.
Grab *grabs = nullptr;
size_t grabCount = 0;
size_t grabCapacity = 0;

void note(const Grab &grab)
{
    if (grabCount == grabCapacity) {
        size_t capacity = grabCapacity ? 2 * grabCapacity : 64;
        Grab *larger = static_cast<Grab *>(realloc(grabs, capacity * sizeof(Grab)));
        if (!larger)
            return;
        grabs = larger;
        grabCapacity = capacity;
    }
    grabs[grabCount++] = grab;
}

template <typename Match>
void forget(Match match)
{
    size_t kept = 0;
    for (size_t i = 0; i < grabCount; i++)
        if (!match(grabs[i]))
            grabs[kept++] = grabs[i];
    grabCount = kept;
}

} // namespace

extern "C" int __wrap_XGrabKey(Display *display, int keycode, unsigned int modifiers,
                               Window grabWindow, Bool ownerEvents, int pointerMode,
                               int keyboardMode)
{
    for (size_t i = 0; i < grabCount; i++) {
        const Grab &held = grabs[i];
        if (held.display == display && held.window == grabWindow && held.keycode == keycode &&
            held.modifiers == modifiers && held.ownerEvents == ownerEvents &&
            held.pointerMode == pointerMode && held.keyboardMode == keyboardMode)
            return 1; // what XGrabKey returns
    }
    forget([&](const Grab &held) {
        return held.display == display && held.window == grabWindow && held.keycode == keycode &&
               held.modifiers == modifiers;
    });
    note({display, grabWindow, keycode, modifiers, ownerEvents, pointerMode, keyboardMode});
    return __real_XGrabKey(display, keycode, modifiers, grabWindow, ownerEvents, pointerMode,
                           keyboardMode);
}

extern "C" int __wrap_XUngrabKey(Display *display, int keycode, unsigned int modifiers,
                                 Window grabWindow)
{
    forget([&](const Grab &held) {
        return held.display == display && held.window == grabWindow &&
               (keycode == AnyKey || held.keycode == keycode) &&
               (modifiers == AnyModifier || held.modifiers == modifiers);
    });
    return __real_XUngrabKey(display, keycode, modifiers, grabWindow);
}

extern "C" int __wrap_XDestroyWindow(Display *display, Window window)
{
    forget([&](const Grab &held) { return held.display == display && held.window == window; });
    return __real_XDestroyWindow(display, window);
}
