// The pixmaps made during start-up: while the window starts, the geometry of
// a pixmap made on a root window is answered as the server answers it,
// without a request; a window, a pixmap made on a window, a freed pixmap, and
// everything once the window is up, are asked of the server.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/harness.h"
#include "ui/startpixmaps.h"

extern "C" Status __real_XGetGeometry(Display *display, Drawable drawable, Window *root, int *x,
                                      int *y, unsigned int *width, unsigned int *height,
                                      unsigned int *borderWidth, unsigned int *depth);

namespace {

using Request = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned int *,
                           unsigned int *, unsigned int *, unsigned int *);

struct Geometry {
    Status status = 0;
    Window root = 0;
    int x = -1, y = -1;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    unsigned long requestsSent = 0;
    bool operator==(const Geometry &o) const
    {
        return status == o.status && root == o.root && x == o.x && y == o.y && width == o.width &&
               height == o.height && border == o.border && depth == o.depth;
    }
};

Geometry ask(Request request, Display *display, Drawable drawable)
{
    Geometry g;
    unsigned long before = NextRequest(display);
    g.status = request(display, drawable, &g.root, &g.x, &g.y, &g.width, &g.height, &g.border,
                       &g.depth);
    g.requestsSent = NextRequest(display) - before;
    return g;
}

int errorsSeen = 0;
int countError(Display *, XErrorEvent *)
{
    errorsSeen++;
    return 0;
}

// The module's state lasts the process: the start-up and the end are one story.
TEST(StartPixmaps, PixmapsOnARootAnswerAsTheServerUntilTheWindowIsUp)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    Display *display = server->display;
    Window root = DefaultRootWindow(display);
    unsigned int rootDepth = static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display)));

    struct Made {
        unsigned int width, height, depth;
    };
    const Made made[] = {{12, 12, rootDepth}, {1, 1, 1}, {60, 60, 1}, {400, 3, rootDepth}};
    std::vector<Pixmap> pixmaps;
    for (const Made &m : made) {
        SCOPED_TRACE(std::to_string(m.width) + " x " + std::to_string(m.height) + " x " +
                     std::to_string(m.depth));
        Pixmap pixmap = __wrap_XCreatePixmap(display, root, m.width, m.height, m.depth);
        pixmaps.push_back(pixmap);
        Geometry known = ask(__wrap_XGetGeometry, display, pixmap);
        Geometry served = ask(__real_XGetGeometry, display, pixmap);
        EXPECT_EQ(known.requestsSent, 0u);
        EXPECT_TRUE(known == served);
        EXPECT_EQ(known.width, m.width);
    }

    // What is not a pixmap made on a root window is asked of the server.
    Window window = XCreateSimpleWindow(display, root, 5, 7, 30, 20, 1, 0, 0);
    Pixmap onWindow = __wrap_XCreatePixmap(display, window, 8, 9, rootDepth);
    for (Drawable drawable : {static_cast<Drawable>(window), static_cast<Drawable>(onWindow)}) {
        Geometry asked = ask(__wrap_XGetGeometry, display, drawable);
        EXPECT_EQ(asked.requestsSent, 1u);
        EXPECT_TRUE(asked == ask(__real_XGetGeometry, display, drawable));
    }

    // A freed pixmap's note goes with it: the server answers with an error.
    XErrorHandler previous = XSetErrorHandler(countError);
    __wrap_XFreePixmap(display, pixmaps[0]);
    Geometry freed = ask(__wrap_XGetGeometry, display, pixmaps[0]);
    XSync(display, False);
    EXPECT_EQ(freed.requestsSent, 1u);
    EXPECT_EQ(freed.status, 0);
    EXPECT_EQ(errorsSeen, 1);
    XSetErrorHandler(previous);

    // The window is up: the server answers again.
    endStartPixmaps();
    Geometry later = ask(__wrap_XGetGeometry, display, pixmaps[1]);
    EXPECT_EQ(later.requestsSent, 1u);
    EXPECT_TRUE(later == ask(__real_XGetGeometry, display, pixmaps[1]));
    stopServer(server);
}

} // namespace
