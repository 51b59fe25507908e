// Key grabs without repeats: the 16 lock-modifier combinations Motif asks
// for, of which only four differ on a keyboard with Caps Lock and Num Lock,
// send four grabs, and the server then holds every one of them (another
// client's same grab is refused); a grab held is not sent again, while one
// ungrabbed (by its key or by AnyKey), or on a window destroyed, is.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/harness.h"
#include "ui/keygrabs.h"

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
        XGrabKey(other, keycode, modifiers, window, False, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        XUngrabKey(other, keycode, modifiers, window); // frees what was granted, if anything
    }
    XSync(other, False);
    XSetErrorHandler(previous);
    return refusals;
}

unsigned long grab(Display *display, int keycode, unsigned modifiers, Window window)
{
    unsigned long before = NextRequest(display);
    __wrap_XGrabKey(display, keycode, modifiers, window, False, GrabModeAsync, GrabModeAsync);
    return NextRequest(display) - before;
}

TEST(KeyGrabs, RepeatsOfAGrabAreNotSentAndEveryGrabHolds)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    Display *display = server->display;
    Display *other = XOpenDisplay(server->name.c_str());
    ASSERT_NE(other, nullptr);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSync(display, False);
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

    XCloseDisplay(other);
    stopServer(server);
}

} // namespace
