// The colours of pixels that cannot change: a pixel of the default colormap of
// a read-only visual is asked of the server once and answered as the server
// answered it; a colormap whose cells can be written is asked every time, so
// a colour stored into a cell afterwards is what the next question reads.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include "tests/ui/harness.h"
#include "ui/startanswers.h"

extern "C" int __real_XQueryColor(Display *display, Colormap colormap, XColor *colour);

namespace {

using Request = int (*)(Display *, Colormap, XColor *);

struct Answer {
    unsigned short red = 0, green = 0, blue = 0;
    unsigned long requestsSent = 0; // requests the call put on the connection
};

Answer ask(Request request, Display *display, Colormap colormap, unsigned long pixel)
{
    XColor colour = {};
    colour.pixel = pixel;
    unsigned long before = NextRequest(display);
    request(display, colormap, &colour);
    return {colour.red, colour.green, colour.blue, NextRequest(display) - before};
}

TEST(FixedColours, AFixedPixelIsAskedOnceAWritableCellEveryTime)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    Display *display = server->display;
    int screen = DefaultScreen(display);
    ASSERT_EQ(DefaultVisual(display, screen)->c_class, TrueColor);
    Colormap fixed = DefaultColormap(display, screen);

    const unsigned long pixels[] = {0x000000, 0xffffff, 0xd3d3d3, 0x123456, 0xfe0180};
    for (unsigned long pixel : pixels) {
        SCOPED_TRACE("pixel " + std::to_string(pixel));
        Answer served = ask(__real_XQueryColor, display, fixed, pixel);
        Answer first = ask(__wrap_XQueryColor, display, fixed, pixel);
        Answer again = ask(__wrap_XQueryColor, display, fixed, pixel);
        EXPECT_EQ(first.requestsSent, 1u);
        EXPECT_EQ(again.requestsSent, 0u);
        for (const Answer &answer : {first, again}) {
            EXPECT_EQ(answer.red, served.red);
            EXPECT_EQ(answer.green, served.green);
            EXPECT_EQ(answer.blue, served.blue);
        }
    }

    // A DirectColor colormap's cells are written by its owner at any time.
    XVisualInfo direct;
    ASSERT_TRUE(XMatchVisualInfo(display, screen, 24, DirectColor, &direct));
    Colormap writable = XCreateColormap(display, RootWindow(display, screen), direct.visual, AllocAll);
    const unsigned long cell = 0x070707; // entry 7 of each of its three ramps
    const unsigned short stored[] = {0x1111, 0xabab, 0x4242}; // exact in 8 bits a channel
    for (unsigned short value : stored) {
        XColor colour = {};
        colour.pixel = cell;
        colour.red = colour.green = colour.blue = value;
        colour.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display, writable, &colour);
        Answer answer = ask(__wrap_XQueryColor, display, writable, cell);
        EXPECT_EQ(answer.requestsSent, 1u);
        EXPECT_EQ(answer.red, value);
        EXPECT_EQ(answer.blue, value);
    }
    XFreeColormap(display, writable);
    stopServer(server);
}

} // namespace
