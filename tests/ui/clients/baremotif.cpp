// The floor of the window's start-up and key figures: a bare Motif program
// written plainly, with one XmDrawingArea under its top level, linked as vexa
// is (the same archives or the same shared libraries). It draws the count of
// the keys typed into it, with text, once its queue is empty after a change
// (as vexa's display skips frames while input is queued); the first frame,
// at the first exposure, is "0".
// Run by bench_linking; it ends when killed or closed.
#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>

// The same place and font as bench_window's bare Xlib counter.
constexpr int WIDTH = 200, HEIGHT = 40, RIGHT_MARGIN = 10, BASELINE = 25;
const char *const FONT = "8x13";

static GC gc;
static XFontStruct *font;
static long keys;

static void draw(Widget area)
{
    if (!XtIsRealized(area))
        return;
    if (!gc) {
        gc = XCreateGC(XtDisplay(area), XtWindow(area), 0, nullptr);
        XSetForeground(XtDisplay(area), gc, BlackPixelOfScreen(XtScreen(area)));
        XSetBackground(XtDisplay(area), gc, WhitePixelOfScreen(XtScreen(area)));
        font = XLoadQueryFont(XtDisplay(area), FONT);
        if (font)
            XSetFont(XtDisplay(area), gc, font->fid);
    }
    char text[24];
    int length = snprintf(text, sizeof text, "%ld", keys);
    int width = font ? XTextWidth(font, text, length) : 0;
    XDrawImageString(XtDisplay(area), XtWindow(area), gc, WIDTH - RIGHT_MARGIN - width, BASELINE,
                     text, length);
}

static void keyHandler(Widget, XtPointer, XEvent *event, Boolean *)
{
    char text[8];
    KeySym keysym;
    if (event->type == KeyPress && XLookupString(&event->xkey, text, sizeof text, &keysym, nullptr) > 0)
        keys++;
}

static void exposeCB(Widget area, XtPointer, XtPointer)
{
    draw(area);
}

#ifdef VEXA_X_LINKED_IN
// A static libX11 looks the shared libXcursor up at run time, which would
// bring a second libX11 into the process: the floor goes without libXcursor.
extern "C" {
void *__real_dlopen(const char *file, int mode);
void *__real_dlsym(void *handle, const char *name);

void *__wrap_dlopen(const char *file, int mode)
{
    if (file && strncmp(file, "libXcursor", strlen("libXcursor")) == 0)
        return nullptr;
    return __real_dlopen(file, mode);
}

void *__wrap_dlsym(void *handle, const char *name)
{
    return __real_dlsym(handle, name);
}
}
#endif
int main(int argc, char **argv)
{
    XtAppContext app;
    Widget top = XtVaAppInitialize(&app, "BareMotif", nullptr, 0, &argc, argv, nullptr, nullptr);
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, top, XmNwidth, WIDTH,
                                          XmNheight, HEIGHT, XmNbackground,
                                          WhitePixelOfScreen(XtScreen(top)), nullptr);
    XtAddCallback(area, XmNexposeCallback, exposeCB, nullptr);
    XtAddEventHandler(area, KeyPressMask, False, keyHandler, nullptr);
    XtRealizeWidget(top);
    long shown = 0;
    for (;;) {
        XEvent event;
        XtAppNextEvent(app, &event);
        XtDispatchEvent(&event);
        if (keys != shown && XtAppPending(app) == 0) {
            draw(area);
            shown = keys;
        }
    }
}
