// See keygrabs.h. The grabs are noted per window with the modes they were
// made with; an ungrab forgets those it matches (AnyKey and AnyModifier
// included), and destroying a window forgets its own. A grab on a window
// the toolkit knows no widget for is never taken: the windows grabbed are
// the program's own widgets' (Motif's main window).
#include "ui/keygrabs.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include <bitset>
#include <cstdlib>
#include <utility>

extern "C" {
int __real_XGrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow,
                    Bool ownerEvents, int pointerMode, int keyboardMode);
int __real_XUngrabKey(Display *display, int keycode, unsigned int modifiers, Window grabWindow);
int __real_XGrabKeyboard(Display *display, Window grabWindow, Bool ownerEvents, int pointerMode,
                         int keyboardMode, Time time);
int __real_XUngrabKeyboard(Display *display, Time time);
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
    bool sent; // held by the server, not here
};

// The grabs this program holds. Without memory for a note a grab is sent
// to the server, as it would be without this module.
Grab *grabs = nullptr;
size_t grabCount = 0;
size_t grabCapacity = 0;
// The keys some grab kept here names: every other key passes untouched.
std::bitset<256> keptKeys;

// A grab taken by a key press, until that key is released.
struct Taken {
    Display *display;
    Window window;
    unsigned int keycode;
    Bool ownerEvents;
};
Taken taken = {};

// The whole keyboard, grabbed by this program (XGrabKeyboard).
struct Keyboard {
    Display *display;
    Window window;
};
Keyboard keyboard = {};

// The modifier bits a key grab compares: the keyboard's, not the buttons'
// or the group's.
constexpr unsigned int KEY_MODIFIERS = ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask |
                                       Mod3Mask | Mod4Mask | Mod5Mask;

bool keptHere(int pointerMode, int keyboardMode)
{
    return pointerMode == GrabModeAsync && keyboardMode == GrabModeAsync;
}

void keepKey(const Grab &grab)
{
    if (grab.sent)
        return;
    if (grab.keycode == AnyKey)
        keptKeys.set();
    else if (grab.keycode >= 0 && grab.keycode < 256)
        keptKeys.set(static_cast<size_t>(grab.keycode));
}

bool note(const Grab &grab)
{
    if (grabCount == grabCapacity) {
        size_t capacity = grabCapacity ? 2 * grabCapacity : 64;
        Grab *larger = static_cast<Grab *>(realloc(grabs, capacity * sizeof(Grab)));
        if (!larger)
            return false;
        grabs = larger;
        grabCapacity = capacity;
    }
    grabs[grabCount++] = grab;
    keepKey(grab);
    return true;
}

// Forgets the grabs that match; tells whether one of them was the server's.
template <typename Match>
bool forget(Match match)
{
    size_t kept = 0;
    bool sent = false;
    for (size_t i = 0; i < grabCount; i++) {
        if (match(grabs[i]))
            sent = sent || grabs[i].sent;
        else
            grabs[kept++] = grabs[i];
    }
    if (kept == grabCount)
        return false;
    grabCount = kept;
    keptKeys.reset();
    for (size_t i = 0; i < grabCount; i++)
        keepKey(grabs[i]);
    return sent;
}

// Whether the window of `widget` is that of `ancestor` or lies inside it,
// in one top-level: a pop-up shell's windows are the root's children,
// whatever its parent widget.
bool inside(Widget widget, Widget ancestor)
{
    for (; widget; widget = XtParent(widget)) {
        if (widget == ancestor)
            return true;
        if (XtIsShell(widget))
            return false;
    }
    return false;
}

int depth(Widget widget)
{
    int levels = 0;
    for (; widget && !XtIsShell(widget); widget = XtParent(widget))
        levels++;
    return levels;
}

bool holdsPointer(Widget widget, const XKeyEvent &key)
{
    if (!XtIsRealized(widget))
        return false;
    Position x, y;
    Dimension width = 0, height = 0;
    XtTranslateCoords(widget, 0, 0, &x, &y);
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
    return key.x_root >= x && key.y_root >= y && key.x_root < x + width &&
           key.y_root < y + height;
}

// The key event as reported to the grab window: coordinates from its
// origin, and the child on the way to the window the key came to.
void reportTo(XKeyEvent &key, Widget from, Widget grabbing)
{
    Window child = None;
    if (from == grabbing) {
        child = key.subwindow;
    } else if (from && inside(from, grabbing)) {
        while (XtParent(from) != grabbing)
            from = XtParent(from);
        child = XtWindow(from);
    }
    Position x, y;
    XtTranslateCoords(grabbing, 0, 0, &x, &y);
    key.window = XtWindow(grabbing);
    key.subwindow = child;
    key.x = key.x_root - x;
    key.y = key.y_root - y;
}

bool matches(const Grab &grab, const XKeyEvent &key)
{
    return !grab.sent && grab.display == key.display &&
           (grab.keycode == AnyKey || static_cast<unsigned int>(grab.keycode) == key.keycode) &&
           (grab.modifiers == AnyModifier || grab.modifiers == (key.state & KEY_MODIFIERS));
}

bool keyIsDown(Display *display, unsigned int keycode)
{
    char keys[32];
    XQueryKeymap(display, keys);
    return keys[keycode / 8] & (1 << (keycode % 8));
}

Bool isReleaseOf(Display *, XEvent *event, XPointer arg)
{
    auto *look = reinterpret_cast<std::pair<unsigned int, bool> *>(arg);
    if (event->type == KeyRelease && event->xkey.keycode == look->first)
        look->second = true;
    return False; // nothing is taken from the queue
}

bool releaseQueued(Display *display, unsigned int keycode)
{
    std::pair<unsigned int, bool> look(keycode, false);
    XEvent unused;
    XCheckIfEvent(display, &unused, isReleaseOf, reinterpret_cast<XPointer>(&look));
    return look.second;
}

// A key let go before the keyboard was taken: its release went where the
// focus and the windows' event masks sent it, as if no grab had been held,
// and often nowhere (a Motif label's or button's window passes no key event
// to its parent, and selects no release). The grab window gets it next, as
// the server would have given it, with the modifiers of the press: those a
// chord is let go with. Motif's menu bar acts on the release of F10 and of
// a mnemonic's letter.
void putBackRelease(const XKeyEvent &press)
{
    XEvent release;
    release.xkey = press;
    release.xkey.type = KeyRelease;
    release.xkey.time = press.time + 1;
    XPutBackEvent(press.display, &release);
}

} // namespace

void routeGrabbedKey(XEvent *event)
{
    if (event->type != KeyPress && event->type != KeyRelease)
        return;
    XKeyEvent &key = event->xkey;
    if (taken.display == key.display) {
        Widget grabbing = XtWindowToWidget(key.display, taken.window);
        if (grabbing && !taken.ownerEvents)
            reportTo(key, XtWindowToWidget(key.display, key.window), grabbing);
        if (key.type == KeyRelease && key.keycode == taken.keycode) {
            __real_XUngrabKeyboard(key.display, key.time);
            taken = {};
        }
        return;
    }
    if (key.type != KeyPress || key.keycode >= keptKeys.size() || !keptKeys.test(key.keycode) ||
        keyboard.display == key.display)
        return;
    Widget from = XtWindowToWidget(key.display, key.window);
    if (!from)
        return;
    const Grab *chosen = nullptr;
    Widget chosenWidget = nullptr;
    int chosenDepth = 0;
    for (size_t i = 0; i < grabCount; i++) {
        if (!matches(grabs[i], key))
            continue;
        Widget grabbing = XtWindowToWidget(key.display, grabs[i].window);
        if (!grabbing || !(inside(from, grabbing) ||
                           (inside(grabbing, from) && holdsPointer(grabbing, key))))
            continue;
        int levels = depth(grabbing);
        if (!chosen || levels < chosenDepth) {
            chosen = &grabs[i];
            chosenWidget = grabbing;
            chosenDepth = levels;
        }
    }
    if (!chosen)
        return;
    reportTo(key, from, chosenWidget);
    // The server takes the keyboard when a grab starts, and so does this:
    // the key's release then comes to the grab window wherever the focus
    // moves meanwhile, and the focus events tell the toolkit of the grab.
    if (__real_XGrabKeyboard(key.display, chosen->window, chosen->ownerEvents, GrabModeAsync,
                             GrabModeAsync, key.time) != GrabSuccess)
        return;
    taken = {key.display, chosen->window, key.keycode, chosen->ownerEvents};
    if (!keyIsDown(key.display, key.keycode) && !releaseQueued(key.display, key.keycode))
        putBackRelease(key);
}

extern "C" int __wrap_XGrabKey(Display *display, int keycode, unsigned int modifiers,
                               Window grabWindow, Bool ownerEvents, int pointerMode,
                               int keyboardMode)
{
    bool here = keptHere(pointerMode, keyboardMode);
    for (size_t i = 0; i < grabCount; i++) {
        const Grab &held = grabs[i];
        if (held.display == display && held.window == grabWindow && held.keycode == keycode &&
            held.modifiers == modifiers && held.ownerEvents == ownerEvents &&
            held.pointerMode == pointerMode && held.keyboardMode == keyboardMode)
            return 1; // what XGrabKey returns
    }
    bool wasSent = forget([&](const Grab &held) {
        return held.display == display && held.window == grabWindow && held.keycode == keycode &&
               held.modifiers == modifiers;
    });
    if (here && note({display, grabWindow, keycode, modifiers, ownerEvents, pointerMode,
                      keyboardMode, false})) {
        if (wasSent) // the server's own grab of the combination goes
            __real_XUngrabKey(display, keycode, modifiers, grabWindow);
        return 1;
    }
    note({display, grabWindow, keycode, modifiers, ownerEvents, pointerMode, keyboardMode, true});
    return __real_XGrabKey(display, keycode, modifiers, grabWindow, ownerEvents, pointerMode,
                           keyboardMode);
}

extern "C" int __wrap_XUngrabKey(Display *display, int keycode, unsigned int modifiers,
                                 Window grabWindow)
{
    bool sent = forget([&](const Grab &held) {
        return held.display == display && held.window == grabWindow &&
               (keycode == AnyKey || held.keycode == keycode) &&
               (modifiers == AnyModifier || held.modifiers == modifiers);
    });
    if (!sent)
        return 1;
    return __real_XUngrabKey(display, keycode, modifiers, grabWindow);
}

extern "C" int __wrap_XGrabKeyboard(Display *display, Window grabWindow, Bool ownerEvents,
                                    int pointerMode, int keyboardMode, Time time)
{
    int status = __real_XGrabKeyboard(display, grabWindow, ownerEvents, pointerMode, keyboardMode,
                                      time);
    if (status == GrabSuccess) {
        keyboard = {display, grabWindow};
        if (taken.display == display) // the server would turn it into this grab
            taken = {};
    }
    return status;
}

extern "C" int __wrap_XUngrabKeyboard(Display *display, Time time)
{
    if (keyboard.display == display)
        keyboard = {};
    if (taken.display == display)
        taken = {};
    return __real_XUngrabKeyboard(display, time);
}

extern "C" int __wrap_XDestroyWindow(Display *display, Window window)
{
    forget([&](const Grab &held) { return held.display == display && held.window == window; });
    if (keyboard.display == display && keyboard.window == window)
        keyboard = {};
    if (taken.display == display && taken.window == window)
        taken = {};
    return __real_XDestroyWindow(display, window);
}
