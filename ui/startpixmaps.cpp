// See startpixmaps.h. A pixmap's geometry is what it was made with: its root
// is the root window it was made on, at 0, 0, with no border.
#include "ui/startpixmaps.h"

#include <cstdlib>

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

bool ended = false;         // the window is up: nothing more is noted or answered
// The pixmaps made on a root window since the start. Without memory for a
// note the pixmap's geometry is asked of the server, as before.
PixmapNote *notes = nullptr;
size_t noteCount = 0;
size_t noteCapacity = 0;

void note(const PixmapNote &pixmap)
{
    if (noteCount == noteCapacity) {
        size_t capacity = noteCapacity ? 2 * noteCapacity : 16;
        PixmapNote *larger = static_cast<PixmapNote *>(realloc(notes, capacity * sizeof(PixmapNote)));
        if (!larger)
            return;
        notes = larger;
        noteCapacity = capacity;
    }
    notes[noteCount++] = pixmap;
}

bool isRootWindow(Display *display, Drawable drawable)
{
    for (int screen = 0; screen < ScreenCount(display); screen++)
        if (RootWindow(display, screen) == drawable)
            return true;
    return false;
}

const PixmapNote *findNote(Display *display, Drawable drawable)
{
    for (size_t i = 0; i < noteCount; i++)
        if (notes[i].display == display && notes[i].pixmap == drawable)
            return &notes[i];
    return nullptr;
}

} // namespace

extern "C" Pixmap __wrap_XCreatePixmap(Display *display, Drawable drawable, unsigned int width,
                                       unsigned int height, unsigned int depth)
{
    Pixmap pixmap = __real_XCreatePixmap(display, drawable, width, height, depth);
    if (!ended && pixmap != None && isRootWindow(display, drawable))
        note({display, pixmap, drawable, width, height, depth});
    return pixmap;
}

extern "C" int __wrap_XFreePixmap(Display *display, Pixmap pixmap)
{
    for (size_t i = 0; i < noteCount; i++)
        if (notes[i].display == display && notes[i].pixmap == pixmap) {
            notes[i] = notes[--noteCount];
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
    free(notes);
    notes = nullptr;
    noteCount = noteCapacity = 0;
}
