// See startkeymap.h. The copy is taken with the real request over the whole
// range of keycodes the display reports, which is what Xt and Motif ask for
// when they want the whole map.
#include "ui/startkeymap.h"

#include <cstdlib>
#include <cstring>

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

void endStartKeymap(void)
{
    startMap.ended = true;
    if (startMap.keysyms)
        XFree(startMap.keysyms);
    startMap.keysyms = nullptr;
}
