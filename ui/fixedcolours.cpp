// See fixedcolours.h. A few pixels are ever asked (a label's foreground and
// the like): a small table, the oldest entry given up when it is full.
#include "ui/fixedcolours.h"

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
