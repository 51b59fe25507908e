// Key grabs. A grab in the toolkit's usual modes stays in the program: no
// request, and the server holds nothing. A grab that freezes a device goes to
// the server without repeats: of the 16 lock-modifier combinations Motif asks
// for, only four differ on a keyboard with Caps Lock and Num Lock, four are
// sent, and the server then holds every one of them (another client's same
// grab is refused); a grab held is not sent again, while one ungrabbed (by
// its key or by AnyKey), or on a window destroyed, is. The grabs kept are
// checked by routing key events through a small widget tree.
#include <gtest/gtest.h>

#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/extensions/XTest.h>

#include "tests/ui/harness.h"
#include "ui/keygrabs.h"

extern "C" {
int __real_XGrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow,
                    Bool ownerEvents, int pointerMode, int keyboardMode);
int __real_XUngrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow);
}

namespace {

int refusals = 0;
int countRefusal(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        refusals++;
    return 0;
}

// How many of the modifier sets another client cannot grab on the key: those
// the first client holds.
int heldByOthers(Display *other, int keycode, Window window, const std::vector<unsigned> &sets)
{
    XSync(other, False);
    XErrorHandler previous = XSetErrorHandler(countRefusal);
    refusals = 0;
    for (unsigned modifiers : sets) {
        // Straight to the server: this program's own calls go through the module.
        __real_XGrabKey(other, keycode, modifiers, window, False, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        __real_XUngrabKey(other, keycode, modifiers, window); // frees what was granted, if any
    }
    XSync(other, False);
    XSetErrorHandler(previous);
    return refusals;
}

// Sends (or keeps) a grab; returns the number of requests that went out.
unsigned long grab(Display *display, int keycode, unsigned modifiers, Window window,
                   int keyboardMode = GrabModeSync)
{
    unsigned long before = NextRequest(display);
    __wrap_XGrabKey(display, keycode, modifiers, window, False, GrabModeAsync, keyboardMode);
    return NextRequest(display) - before;
}

// A window of this program's on a private server, and a second client.
class KeyGrabsOnAWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = startServer();
        if (!server)
            GTEST_SKIP() << serverSkipReason();
        display = server->display;
        other = XOpenDisplay(server->name.c_str());
        ASSERT_NE(other, nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XSync(display, False);
    }
    void TearDown() override
    {
        if (other)
            XCloseDisplay(other);
        if (server)
            stopServer(server);
    }
    UiServer *server = nullptr;
    Display *display = nullptr;
    Display *other = nullptr;
    Window window = None;
};

TEST_F(KeyGrabsOnAWindow, GrabsInTheUsualModesStayInTheProgram)
{
    const std::vector<unsigned> sets = {ControlMask, ControlMask | LockMask};
    unsigned long sent = 0;
    for (unsigned modifiers : sets)
        sent += grab(display, 38, modifiers, window, GrabModeAsync);
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(heldByOthers(other, 38, window, sets), 0);
    unsigned long before = NextRequest(display);
    __wrap_XUngrabKey(display, AnyKey, AnyModifier, window);
    EXPECT_EQ(NextRequest(display), before);

    // A grab changed to a freezing mode goes to the server, and back again
    // leaves it.
    EXPECT_EQ(grab(display, 38, ControlMask, window, GrabModeSync), 1u);
    XSync(display, False);
    EXPECT_EQ(heldByOthers(other, 38, window, {ControlMask}), 1);
    grab(display, 38, ControlMask, window, GrabModeAsync);
    XSync(display, False);
    EXPECT_EQ(heldByOthers(other, 38, window, {ControlMask}), 0);
}

TEST_F(KeyGrabsOnAWindow, RepeatsOfAGrabAreNotSentAndEveryGrabHolds)
{
    int key = 38, otherKey = 39;

    // Four lock bits, two of them (Scroll Lock, Mode switch) on no modifier.
    const unsigned locks[] = {LockMask, Mod2Mask, 0, 0};
    std::vector<unsigned> distinct = {ControlMask, ControlMask | LockMask, ControlMask | Mod2Mask,
                                      ControlMask | LockMask | Mod2Mask};
    unsigned long sent = 0;
    for (unsigned combination = 0; combination < 16; combination++) {
        unsigned modifiers = ControlMask;
        for (int bit = 0; bit < 4; bit++)
            if (combination & (1u << bit))
                modifiers |= locks[bit];
        sent += grab(display, key, modifiers, window);
    }
    XSync(display, False);
    EXPECT_EQ(sent, distinct.size());
    EXPECT_EQ(heldByOthers(other, key, window, distinct), static_cast<int>(distinct.size()));
    EXPECT_EQ(heldByOthers(other, key, window, {ShiftMask}), 0);

    // Held grabs stay held through other keys' grabs; an ungrab frees them.
    EXPECT_EQ(grab(display, otherKey, ControlMask, window), 1u);
    EXPECT_EQ(grab(display, key, ControlMask, window), 0u);
    EXPECT_EQ(grab(display, key, ControlMask | LockMask, window), 0u);
    __wrap_XUngrabKey(display, key, ControlMask, window);
    XSync(display, False);
    EXPECT_EQ(heldByOthers(other, key, window, {ControlMask}), 0);
    EXPECT_EQ(grab(display, key, ControlMask, window), 1u);
    XSync(display, False);
    EXPECT_EQ(heldByOthers(other, key, window, {ControlMask}), 1);
    __wrap_XUngrabKey(display, AnyKey, AnyModifier, window);
    EXPECT_EQ(grab(display, otherKey, ControlMask, window), 1u);
    EXPECT_EQ(grab(display, key, ControlMask | LockMask, window), 1u);

    // A destroyed window's grabs are gone: asking again reaches the server,
    // which answers that the window is no more.
    __wrap_XDestroyWindow(display, window);
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(countRefusal);
    EXPECT_EQ(grab(display, key, ControlMask | LockMask, window), 1u);
    XSync(display, False);
    XSetErrorHandler(previous);
}

// A top-level of two levels (a main window holding a display and a button,
// as vexa's does) and a pop-up menu with an item, realised and shown.
struct Tree {
    XtAppContext app;
    Display *display;
    Widget shell, main, display_, button, menu, item;
};

Widget child(const char *name, WidgetClass type, Widget parent, int x, int y, int width,
             int height)
{
    return XtVaCreateManagedWidget(name, type, parent, XtNx, x, XtNy, y, XtNwidth, width,
                                   XtNheight, height, nullptr);
}

bool makeTree(Tree *tree, const std::string &name)
{
    XtToolkitInitialize();
    tree->app = XtCreateApplicationContext();
    int argc = 0;
    tree->display = XtOpenDisplay(tree->app, name.c_str(), "keygrabs", "KeyGrabs", nullptr, 0,
                                  &argc, nullptr);
    if (!tree->display)
        return false;
    tree->shell = XtVaAppCreateShell("keygrabs", "KeyGrabs", applicationShellWidgetClass,
                                     tree->display, XtNx, 0, XtNy, 0, XtNwidth, 300, XtNheight,
                                     200, nullptr);
    tree->main = child("main", compositeWidgetClass, tree->shell, 0, 0, 300, 200);
    tree->display_ = child("display", widgetClass, tree->main, 10, 20, 100, 50);
    tree->button = child("button", widgetClass, tree->main, 150, 20, 40, 40);
    tree->menu = XtVaCreatePopupShell("menu", overrideShellWidgetClass, tree->display_, XtNx, 400,
                                      XtNy, 0, XtNwidth, 80, XtNheight, 40, nullptr);
    tree->item = child("item", widgetClass, tree->menu, 0, 0, 80, 40);
    XtRealizeWidget(tree->shell);
    XtRealizeWidget(tree->menu);
    XMapRaised(tree->display, XtWindow(tree->shell));
    XSync(tree->display, False);
    return true;
}

// A key event on a window of the tree, with the pointer at a root position.
XEvent keyEvent(Display *display, int type, Widget on, unsigned keycode, unsigned state,
                int rootX, int rootY)
{
    XEvent event = {};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = XtWindow(on);
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = keycode;
    event.xkey.state = state;
    event.xkey.x_root = rootX;
    event.xkey.y_root = rootY;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    return event;
}

// The next key release the program has, routed: what the toolkit would get.
bool nextRelease(Display *display, XEvent *release)
{
    XSync(display, False);
    if (!XCheckTypedEvent(display, KeyRelease, release))
        return false;
    routeGrabbedKey(release);
    return true;
}

TEST(KeyGrabs, KeysAreReportedAsTheServerWouldWithTheGrabsHeld)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    Tree tree;
    ASSERT_TRUE(makeTree(&tree, server->name));
    Display *display = tree.display;
    const unsigned key = XKeysymToKeycode(display, XK_x), other = XKeysymToKeycode(display, XK_y),
                   both = XKeysymToKeycode(display, XK_z);
    for (unsigned locks : {0u, static_cast<unsigned>(LockMask)})
        __wrap_XGrabKey(display, static_cast<int>(key), ControlMask | locks, XtWindow(tree.main),
                        False, GrabModeAsync, GrabModeAsync);
    __wrap_XGrabKey(display, static_cast<int>(both), ControlMask, XtWindow(tree.main), False,
                    GrabModeAsync, GrabModeAsync);
    __wrap_XGrabKey(display, static_cast<int>(both), ControlMask, XtWindow(tree.shell), False,
                    GrabModeAsync, GrabModeAsync);

    // Presses (none of these keys is down on the server's keyboard), where
    // the pointer is, and the window each one is reported to.
    struct Row {
        const char *what;
        Widget on;
        unsigned keycode, state;
        int rootX, rootY;
        Widget reportedTo; // null: as it came
    };
    const Row rows[] = {
        {"the grabbed key on the display", tree.display_, key, ControlMask, 30, 40, tree.main},
        {"on the button", tree.button, key, ControlMask, 160, 30, tree.main},
        {"with Caps Lock, grabbed too", tree.display_, key, ControlMask | LockMask, 30, 40,
         tree.main},
        {"with Num Lock, not grabbed", tree.display_, key, ControlMask | Mod2Mask, 30, 40, nullptr},
        {"with a button held, grabbed", tree.display_, key, ControlMask | Button1Mask, 30, 40,
         tree.main},
        {"without Ctrl", tree.display_, key, 0, 30, 40, nullptr},
        {"with Shift as well", tree.display_, key, ControlMask | ShiftMask, 30, 40, nullptr},
        {"another key", tree.display_, other, ControlMask, 30, 40, nullptr},
        {"in the pop-up menu", tree.item, key, ControlMask, 410, 10, nullptr},
        {"on the top-level, the pointer in the main window", tree.shell, key, ControlMask, 30, 40,
         tree.main},
        {"on the top-level, the pointer outside", tree.shell, key, ControlMask, 350, 40, nullptr},
        {"grabbed on the main window and the top-level", tree.display_, both, ControlMask, 30, 40,
         tree.shell},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        XEvent press = keyEvent(display, KeyPress, row.on, row.keycode, row.state, row.rootX,
                                row.rootY);
        routeGrabbedKey(&press);
        Widget to = row.reportedTo ? row.reportedTo : row.on;
        EXPECT_EQ(press.xkey.window, XtWindow(to));
        if (!row.reportedTo)
            continue;
        Position x, y;
        XtTranslateCoords(to, 0, 0, &x, &y);
        EXPECT_EQ(press.xkey.x, row.rootX - x);
        EXPECT_EQ(press.xkey.y, row.rootY - y);
        if (XtParent(row.on) == to) {
            EXPECT_EQ(press.xkey.subwindow, XtWindow(row.on));
        }
        // The key is up already: its release follows the press, to the grab
        // window, and ends the grab.
        XEvent release;
        ASSERT_TRUE(nextRelease(display, &release));
        EXPECT_EQ(release.xkey.window, XtWindow(to));
        EXPECT_EQ(release.xkey.keycode, row.keycode);
        EXPECT_EQ(release.xkey.state, row.state);
        EXPECT_FALSE(nextRelease(display, &release));
    }

    // While the program holds the keyboard (a posted menu), no grab starts.
    XtPopup(tree.menu, XtGrabNone);
    XSync(display, False);
    ASSERT_EQ(__wrap_XGrabKeyboard(display, XtWindow(tree.menu), True, GrabModeAsync,
                                   GrabModeAsync, CurrentTime),
              GrabSuccess);
    XEvent press = keyEvent(display, KeyPress, tree.display_, key, ControlMask, 30, 40);
    routeGrabbedKey(&press);
    EXPECT_EQ(press.xkey.window, XtWindow(tree.display_));
    __wrap_XUngrabKeyboard(display, CurrentTime);
    XtPopdown(tree.menu);

    // A key held down: the grab keeps the keyboard until its release, and
    // every key event in between is the grab window's.
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XSync(display, False);
    press = keyEvent(display, KeyPress, tree.display_, key, ControlMask, 30, 40);
    routeGrabbedKey(&press);
    EXPECT_EQ(press.xkey.window, XtWindow(tree.main));
    XEvent release;
    EXPECT_FALSE(nextRelease(display, &release)) << "a release while the key is down";
    XEvent between = keyEvent(display, KeyPress, tree.item, other, 0, 410, 10);
    routeGrabbedKey(&between);
    EXPECT_EQ(between.xkey.window, XtWindow(tree.main));
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    ASSERT_TRUE(nextRelease(display, &release)) << "the grab brings the release";
    EXPECT_EQ(release.xkey.window, XtWindow(tree.main));
    between = keyEvent(display, KeyPress, tree.item, other, 0, 410, 10);
    routeGrabbedKey(&between);
    EXPECT_EQ(between.xkey.window, XtWindow(tree.item)) << "the grab ended with the release";
    XSync(display, False);
    Display *harness = server->display;
    EXPECT_EQ(XGrabKeyboard(harness, DefaultRootWindow(harness), False, GrabModeAsync,
                            GrabModeAsync, CurrentTime),
              GrabSuccess)
        << "the keyboard is free again";
    XUngrabKeyboard(harness, CurrentTime);

    XtDestroyWidget(tree.shell);
    XtDestroyApplicationContext(tree.app); // closes the display too
    stopServer(server);
}

} // namespace
