// See startpixmaps.h. A pixmap's geometry is what it was made with: its root
// is the root window it was made on, at 0, 0, with no border.
#include "ui/startpixmaps.h"

#include <vector>

extern "C" {
Pixmap __real_XCreatePixmap(Display *display, Drawable drawable, unsigned int width,
                            unsigned int height, unsigned int depth);
int __real_XFreePixmap(Display *display, Pixmap pixmap);
Status __real_XGetGeometry(Display *display, Drawable drawable, Window *root, int *x, int *y,
                           unsigned int *width, unsigned int *height, unsigned int *borderWidth,
                           unsigned int *depth);
}

namespace {

struct PixmapNote {
    Display *display;
    Pixmap pixmap;
    Window root;
    unsigned int width, height, depth;
};

bool ended = false;               // the window is up: nothing more is noted or answered
std::vector<PixmapNote> notes;    // the pixmaps made on a root window since the start

bool isRootWindow(Display *display, Drawable drawable)
{
    for (int screen = 0; screen < ScreenCount(display); screen++)
        if (RootWindow(display, screen) == drawable)
            return true;
    return false;
}

const PixmapNote *findNote(Display *display, Drawable drawable)
{
    for (const PixmapNote &note : notes)
        if (note.display == display && note.pixmap == drawable)
            return &note;
    return nullptr;
}

} // namespace

extern "C" Pixmap __wrap_XCreatePixmap(Display *display, Drawable drawable, unsigned int width,
                                       unsigned int height, unsigned int depth)
{
    Pixmap pixmap = __real_XCreatePixmap(display, drawable, width, height, depth);
    if (!ended && pixmap != None && isRootWindow(display, drawable))
        notes.push_back({display, pixmap, drawable, width, height, depth});
    return pixmap;
}

extern "C" int __wrap_XFreePixmap(Display *display, Pixmap pixmap)
{
    for (size_t i = 0; i < notes.size(); i++)
        if (notes[i].display == display && notes[i].pixmap == pixmap) {
            notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return __real_XFreePixmap(display, pixmap);
}

extern "C" Status __wrap_XGetGeometry(Display *display, Drawable drawable, Window *root, int *x,
                                      int *y, unsigned int *width, unsigned int *height,
                                      unsigned int *borderWidth, unsigned int *depth)
{
    const PixmapNote *note = ended ? nullptr : findNote(display, drawable);
    if (!note)
        return __real_XGetGeometry(display, drawable, root, x, y, width, height, borderWidth, depth);
    *root = note->root;
    *x = 0;
    *y = 0;
    *width = note->width;
    *height = note->height;
    *borderWidth = 0;
    *depth = note->depth;
    return 1;
}

void endStartPixmaps(void)
{
    ended = true;
    notes.clear();
    notes.shrink_to_fit();
}
