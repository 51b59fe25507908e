// Driving vexa's menus and reading its mode line and pop-up windows from the
// outside, as a person does, on top of the harness: items picked by keys or
// clicks, texts read back from pixels, the selection and window properties.
// Header-only, shared by the menu and help window tests, which include
// tests/ui/uitest.h first.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/harness.h"

// ---- The mode line ----------------------------------------------------------

// What the mode line shows, read from its pixels in its font, "fixed".
inline std::string modeLineText(UiServer *server, UiApp *app)
{
    return readTextLine(server, findWidgetWindow(server, app, "modeDisplay"));
}

// Waits until the mode line shows text; its leading and trailing blanks leave
// no ink, so they are not compared.
inline bool waitForModeLine(UiServer *server, UiApp *app, const std::string &text,
                            int timeoutMs = 15000)
{
    size_t first = text.find_first_not_of(' ');
    std::string expected = first == std::string::npos ? "" : trimRight(text.substr(first));
    for (int waited = 0;; waited += 10) {
        if (modeLineText(server, app) == expected)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// ---- Menus ----------------------------------------------------------------

// Where an item lies, by its place in the menus as they show.
struct MenuPath {
    int bar;   // the bar's cascade: 0 File, 1 Edit, 2 Variables, 3 Options, 4 View, 5 Help
    int sub;   // in Options: 0 Base, 1 Radix, 2 Coordinate Mode, 3 Display Mode, 4 Format,
               // 5 Logic; -1 elsewhere
    int item;  // the item among those that show, from 0 at the top; -1 the last, -2 the one above
    int digit = -1; // in Format: the digit count in the item's own menu (Fixed, Scientific,
                    // Engineering); -1 elsewhere
};

// The Edit menu's items. Undo and Redo show (their labels in black) only when
// they can act, so Copy, Paste, Paste Keys and Clear Tape are counted from the
// end; Redo is the second item while Undo shows too.
constexpr MenuPath UNDO_ITEM = {1, -1, 0};
constexpr MenuPath REDO_ITEM = {1, -1, 1};
constexpr MenuPath COPY_ITEM = {1, -1, -4};
constexpr MenuPath PASTE_ITEM = {1, -1, -3};
constexpr MenuPath PASTE_KEYS_ITEM = {1, -1, -2};
constexpr MenuPath CLEAR_TAPE_ITEM = {1, -1, -1};
// The Variables menu's first entry, Store...; Purge... follows, then (with
// more variables than it shows) More..., then the variables.
constexpr MenuPath VARIABLES_ITEM = {2, -1, 0};

enum class Pick {
    F10Keys,    // F10, the mnemonic letters, Down to the item, Return
    Mnemonics,  // Alt with the bar's mnemonic, the letters, Down, Return
    Clicks,     // a click on each cascade, then on the item
};

inline const char *pickName(Pick way)
{
    switch (way) {
    case Pick::F10Keys:
        return "F10 and keys";
    case Pick::Mnemonics:
        return "mnemonics";
    case Pick::Clicks:
        return "clicks";
    }
    return "?";
}

// The mnemonics and the number of entries of each menu, as the menus show
// them; -1 where it varies (Edit shows 3 to 5, Variables one more for each
// variable).
constexpr const char *BAR_MNEMONICS[] = {"f", "e", "v", "o", "i", "h"};
constexpr const char *OPTIONS_MNEMONICS[] = {"b", "r", "c", "d", "f", "l"};
constexpr int BAR_MENU_ENTRIES[] = {3, -1, -1, 6, 1, 2};
constexpr size_t BAR_CASCADES = sizeof BAR_MNEMONICS / sizeof BAR_MNEMONICS[0];
constexpr int OPTIONS_MENU_ENTRIES[] = {11, 2, 2, 2, 4, 14};
constexpr int DIGITS_MENU_ENTRIES = 16; // 0 ... 15

// The posted menus: viewable override-redirect windows on the screen, lowest
// first. Motif's drag window, which it maps off the screen once a text widget
// exists, is not one.
inline std::vector<Window> postedMenus(UiServer *server)
{
    std::vector<Window> menus;
    for (Window w : childWindows(server, DefaultRootWindow(server->display))) {
        XWindowAttributes a;
        if (XGetWindowAttributes(server->display, w, &a) && a.override_redirect &&
            a.map_state == IsViewable && a.x + a.width > 0 && a.y + a.height > 0)
            menus.push_back(w);
    }
    return menus;
}

inline bool waitForPostedMenus(UiServer *server, size_t count, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        if (postedMenus(server).size() == count)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// Waits until the keyboard's focus is on window (XGetInputFocus).
inline bool waitForFocus(UiServer *server, Window window, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        Window focus = 0;
        int revert;
        XGetInputFocus(server->display, &focus, &revert);
        if (focus == window)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// Motif maps a menu it posts first and gives it the input after: the
// pointer's grab, then the keyboard's focus on the menu's window. A key or a
// click that comes between goes to the menu below or is lost, so the driver
// waits for both: the focus on the topmost posted menu, and a pointer grab of
// the test's own refused because one is held (it is asked only once the
// focus has moved, when Motif's grab is already there).
inline bool waitForMenuInput(UiServer *server, int timeoutMs = 15000)
{
    Display *d = server->display;
    for (int waited = 0;; waited += 10) {
        std::vector<Window> menus = postedMenus(server);
        Window focus = 0;
        int revert;
        XGetInputFocus(d, &focus, &revert);
        if (!menus.empty() && focus == menus.back()) {
            int grab = XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
            if (grab == GrabSuccess)
                XUngrabPointer(d, CurrentTime);
            XSync(d, False);
            if (grab == AlreadyGrabbed)
                return true;
        }
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// Text pixels: menus draw their texts in black, their shadows in greys.
inline bool isDark(unsigned long pixel)
{
    return ((pixel >> 16) & 0xff) < 0x40 && ((pixel >> 8) & 0xff) < 0x40 && (pixel & 0xff) < 0x40;
}

// The rows of a menu's image from top to bottom (inclusive) that one entry's
// texts take.
struct EntryBand {
    int top, bottom;
};

// The entries of a posted menu: the bands of rows that hold dark pixels;
// bands closer than 4 rows are one entry, so that an underline belongs to its label.
inline std::vector<EntryBand> menuEntryBands(const UiImage &image)
{
    std::vector<EntryBand> bands;
    for (int y = 0; y < image.height; y++) {
        bool dark = false;
        for (int x = 0; x < image.width && !dark; x++)
            dark = isDark(image.at(x, y));
        if (!dark)
            continue;
        if (bands.empty() || y - bands.back().bottom >= 4)
            bands.push_back({y, y});
        bands.back().bottom = y;
    }
    return bands;
}

inline std::vector<int> menuEntryMiddles(UiServer *server, Window menu)
{
    std::vector<int> middles;
    for (const EntryBand &band : menuEntryBands(grabWindow(server, menu)))
        middles.push_back((band.top + band.bottom) / 2);
    return middles;
}

// The dark pixels of a part of an image as rows of '#' and '.', cut to the
// smallest box that holds them.
inline std::vector<std::string> darkInk(const UiImage &image, int left, int right, int top,
                                        int bottom)
{
    int x0 = right + 1, x1 = left - 1, y0 = bottom + 1, y1 = top - 1;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (isDark(image.at(x, y))) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; y++) {
        std::string row;
        for (int x = x0; x <= x1; x++)
            row += isDark(image.at(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The texts an entry shows, left to right, as ink: runs of dark columns at
// least 12 pixels (two characters of "fixed") apart are separate texts, so a
// label and its accelerator text come apart and the words of one label stay together.
inline std::vector<std::vector<std::string>> entryTexts(const UiImage &image, EntryBand band)
{
    std::vector<std::vector<std::string>> texts;
    int start = -1, last = -100;
    for (int x = 0; x <= image.width; x++) {
        bool dark = false;
        for (int y = band.top; x < image.width && y <= band.bottom && !dark; y++)
            dark = isDark(image.at(x, y));
        if (dark) {
            if (start >= 0 && x - last > 12) {
                texts.push_back(darkInk(image, start, last, band.top, band.bottom));
                start = -1;
            }
            if (start < 0)
                start = x;
            last = x;
        }
    }
    if (start >= 0)
        texts.push_back(darkInk(image, start, last, band.top, band.bottom));
    return texts;
}

// The ink of a text drawn by the test itself in black in a core font.
inline std::vector<std::string> inkOfText(UiServer *server, const std::string &text,
                                          const char *fontName = "fixed")
{
    Display *d = server->display;
    XFontStruct *font = XLoadQueryFont(d, fontName);
    if (!font)
        return {};
    int screen = DefaultScreen(d);
    unsigned width = unsigned(XTextWidth(font, text.c_str(), int(text.size())) + 2);
    unsigned height = unsigned(font->ascent + font->descent + 2);
    Pixmap pixmap = XCreatePixmap(d, DefaultRootWindow(d), width, height,
                                  unsigned(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XSetForeground(d, gc, WhitePixel(d, screen));
    XFillRectangle(d, pixmap, gc, 0, 0, width, height);
    XSetForeground(d, gc, BlackPixel(d, screen));
    XSetFont(d, gc, font->fid);
    XDrawString(d, pixmap, gc, 1, 1 + font->ascent, text.c_str(), int(text.size()));
    XImage *drawn = XGetImage(d, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    UiImage image;
    image.width = int(width);
    image.height = int(height);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            image.pixels.push_back(XGetPixel(drawn, x, y) & 0xffffff);
    XDestroyImage(drawn);
    XFreeGC(d, gc);
    XFreePixmap(d, pixmap);
    XFreeFont(d, font);
    return darkInk(image, 0, image.width - 1, 0, image.height - 1);
}

// Clicks the mode line where no posted menu covers it, which takes the menus
// down as a click outside them does; its middle may lie under a menu.
inline void clickBesideMenus(UiServer *server, UiApp *app)
{
    Window line = findWidgetWindow(server, app, "modeDisplay");
    UiRect r = windowRect(server, line);
    std::vector<UiRect> menus;
    for (Window menu : postedMenus(server))
        menus.push_back(windowRect(server, menu));
    // From the middle outwards: the middle, one right, one left, two right ...
    for (int x = r.width / 2, step = 1; x >= 0 && x < r.width;
         x += step % 2 ? step : -step, step++) {
        int rootX = r.rootX + x, rootY = r.rootY + r.height / 2;
        bool covered = false;
        for (const UiRect &m : menus)
            covered = covered || (rootX >= m.rootX && rootX < m.rootX + m.width &&
                                  rootY >= m.rootY && rootY < m.rootY + m.height);
        if (!covered) {
            clickAt(server, line, x, r.height / 2);
            return;
        }
    }
}

// The entries' middles of the topmost posted menu once it has drawn them:
// entries of them (any number when negative), the same twice running. Empty
// when it shows no such entries in time.
inline std::vector<int> drawnMenuEntries(UiServer *server, int entries, int timeoutMs = 15000)
{
    std::vector<int> middles;
    for (int waited = 0;; waited += 10) {
        std::vector<Window> menus = postedMenus(server);
        std::vector<int> again = menus.empty() ? std::vector<int>() : menuEntryMiddles(server, menus.back());
        bool drawn = entries >= 0 ? static_cast<int>(again.size()) == entries : !again.empty();
        if (drawn && again == middles)
            return middles;
        if (waited >= timeoutMs)
            return {};
        middles = again;
        settle(server, 10);
    }
}

// Clicks entry index of the topmost posted menu (counted from the end when
// negative), which must show entries (any number when negative).
// Like keys, a click that comes while Motif still moves its grabs to a menu
// just posted is lost, so it waits until the menu takes the input and shows
// its entries (the same ones twice running, once it has drawn them all).
inline bool clickMenuEntry(UiServer *server, int index, int entries)
{
    if (!waitForMenuInput(server))
        return false;
    std::vector<int> middles = drawnMenuEntries(server, entries);
    std::vector<Window> menus = postedMenus(server);
    if (middles.empty() || menus.empty())
        return false;
    int shown = static_cast<int>(middles.size());
    if (index < 0)
        index += shown;
    if (index < 0 || index >= shown)
        return false;
    clickAt(server, menus.back(), windowRect(server, menus.back()).width / 2,
            middles[static_cast<size_t>(index)]);
    return true;
}

// Waits until a window no longer shows the image it showed before.
inline bool waitForChange(UiServer *server, Window window, const UiImage &before,
                          int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        if (grabWindow(server, window).pixels != before.pixels)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// The bar's cascade buttons, left to right (the Help cascade is at the right end).
inline std::vector<Window> barCascades(UiServer *server, UiApp *app)
{
    std::vector<Window> cascades = childWindows(server, findWidgetWindow(server, app, "menu"));
    std::sort(cascades.begin(), cascades.end(), [server](Window a, Window b) {
        return windowRect(server, a).x < windowRect(server, b).x;
    });
    return cascades;
}

// Posts the menu that holds the item at path by clicks on the cascades (with
// a digit, the format's menu of digits); the topmost posted menu is then that
// menu. Returns what went wrong, or "".
inline std::string postMenuByClicks(UiServer *server, UiApp *app, MenuPath path)
{
    size_t posted = postedMenus(server).size();
    std::vector<Window> cascades = barCascades(server, app);
    if (cascades.size() != BAR_CASCADES)
        return "the bar shows " + std::to_string(cascades.size()) + " cascades";
    UiRect r = windowRect(server, cascades[static_cast<size_t>(path.bar)]);
    clickAt(server, cascades[static_cast<size_t>(path.bar)], r.width / 2, r.height / 2);
    if (!waitForPostedMenus(server, posted + 1))
        return "a click on the bar posts no menu";
    if (path.sub >= 0) {
        if (!clickMenuEntry(server, path.sub, BAR_MENU_ENTRIES[path.bar]))
            return "the bar's menu does not show its entries";
        if (!waitForPostedMenus(server, posted + 2))
            return "a click on the cascade posts no menu";
    }
    if (path.digit >= 0 && path.sub >= 0) {
        if (!clickMenuEntry(server, path.item, OPTIONS_MENU_ENTRIES[path.sub]))
            return "the format's menu does not show its entries";
        if (!waitForPostedMenus(server, posted + 3))
            return "a click on the format posts no menu of digits";
    }
    if (!waitForMenuInput(server))
        return "the posted menu does not take the input";
    return "";
}

// Moves the topmost menu's highlight down, a key at a time as each is seen.
inline std::string pressDown(UiServer *server, int downs)
{
    for (int i = 0; i < downs; i++) {
        Window menu = postedMenus(server).back();
        UiImage before = grabWindow(server, menu);
        pressKey(server, "Down");
        if (!waitForChange(server, menu, before))
            return "Down moves no highlight";
        settle(server, 20);
    }
    return "";
}

// Picks the item at path the given way and waits until the menus are down.
// Returns what went wrong, or an empty text.
inline std::string pickItem(UiServer *server, UiApp *app, MenuPath path, Pick way)
{
    size_t posted = postedMenus(server).size();
    int entries = path.sub < 0 ? BAR_MENU_ENTRIES[path.bar] : OPTIONS_MENU_ENTRIES[path.sub];
    if (way == Pick::Clicks) {
        std::string failure = postMenuByClicks(server, app, path);
        if (!failure.empty())
            return failure;
        bool clicked = path.digit >= 0 ? clickMenuEntry(server, path.digit, DIGITS_MENU_ENTRIES)
                                       : clickMenuEntry(server, path.item, entries);
        if (!clicked)
            return "the item's menu does not show its entries";
    } else {
        std::string bar = BAR_MNEMONICS[path.bar];
        if (way == Pick::F10Keys) {
            // The letter counts only once the bar has taken the keyboard,
            // which shows as the first cascade's highlight.
            Window menuBar = findWidgetWindow(server, app, "menu");
            UiImage before = grabWindow(server, menuBar);
            pressKey(server, "F10");
            if (!waitForChange(server, menuBar, before))
                return "F10 highlights nothing on the bar";
            if (!waitForFocus(server, menuBar))
                return "F10 gives the bar no keyboard";
            pressKey(server, bar.c_str());
        } else {
            pressKey(server, ("alt+" + bar).c_str());
        }
        if (!waitForPostedMenus(server, posted + 1))
            return "the bar's mnemonic " + bar + " posts no menu";
        if (path.sub >= 0) {
            // As below: a letter that comes before Motif has moved the
            // keyboard into the menu just posted is lost.
            if (!waitForMenuInput(server))
                return "the bar's menu does not take the keyboard";
            pressKey(server, OPTIONS_MNEMONICS[path.sub]);
            if (!waitForPostedMenus(server, posted + 2))
                return std::string("the mnemonic ") + OPTIONS_MNEMONICS[path.sub] +
                       " posts no menu";
        }
        // Motif moves the keyboard between menus as it posts them; keys that
        // come before that get lost.
        if (!waitForMenuInput(server))
            return "the item's menu does not take the keyboard";
        int shown = static_cast<int>(drawnMenuEntries(server, entries).size());
        if (shown == 0)
            return "the item's menu does not show its entries";
        int downs = path.item;
        if (downs < 0)
            downs += shown;
        std::string failure = pressDown(server, downs);
        if (!failure.empty())
            return failure;
        if (path.digit >= 0) {
            // Right posts the cascade's menu with its first entry highlighted.
            pressKey(server, "Right");
            if (!waitForPostedMenus(server, posted + 3))
                return "Right posts no menu of digits";
            if (!waitForMenuInput(server))
                return "the menu of digits does not take the keyboard";
            if (drawnMenuEntries(server, DIGITS_MENU_ENTRIES).empty())
                return "the menu of digits does not show its entries";
            failure = pressDown(server, path.digit);
            if (!failure.empty())
                return failure;
        }
        pressKey(server, "Return");
    }
    if (!waitForPostedMenus(server, posted))
        return "the menus stay posted";
    return "";
}

// ---- Pop-up windows ---------------------------------------------------------

// The top-level windows of vexa whose title (WM_NAME) is title.
inline std::vector<Window> windowsTitled(UiServer *server, const char *title)
{
    std::vector<Window> found;
    for (Window w : findTopLevels(server, "vexa"))
        if (windowStringProperty(server, w, "WM_NAME") == title)
            found.push_back(w);
    return found;
}

inline bool waitForViewable(UiServer *server, Window window, bool viewable, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        if (windowRect(server, window).viewable == viewable)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// Waits for the one window titled title to be shown and returns it (0 if not).
inline Window waitForWindowTitled(UiServer *server, const char *title, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        std::vector<Window> found = windowsTitled(server, title);
        if (found.size() == 1 && windowRect(server, found[0]).viewable)
            return found[0];
        if (waited >= timeoutMs)
            return 0;
        settle(server, 10);
    }
}

// A help window's parts, found from its window tree: the shell holds the
// form, the form the scrolled window and, below it, Dismiss; the scrolled
// window the text and its scroll bars.
struct Popup {
    Window shell = 0;
    Window text = 0;
    Window dismiss = 0;
    std::vector<Window> scrollBars;
};

inline Popup popupParts(UiServer *server, Window shell)
{
    Popup popup;
    popup.shell = shell;
    std::vector<Window> shellChildren = childWindows(server, shell);
    if (shellChildren.size() != 1)
        return popup;
    std::vector<Window> formChildren = childWindows(server, shellChildren[0]);
    if (formChildren.size() != 2)
        return popup;
    bool firstLower =
        windowRect(server, formChildren[0]).y > windowRect(server, formChildren[1]).y;
    popup.dismiss = formChildren[firstLower ? 0 : 1];
    Window scrolled = formChildren[firstLower ? 1 : 0];
    for (Window w : childWindows(server, scrolled)) {
        if (!popup.text || windowRect(server, w).width > windowRect(server, popup.text).width) {
            if (popup.text)
                popup.scrollBars.push_back(popup.text);
            popup.text = w;
        } else {
            popup.scrollBars.push_back(w);
        }
    }
    return popup;
}

// The notice dialog's text, its lines joined by blanks where it broke them,
// read from the pixels of its message box (the shell's one child) without the
// OK button's label. The warning symbol and the button's frame beside the
// letters read as cells no glyph matches ('?').
inline std::string noticeText(UiServer *server, Window notice)
{
    std::vector<Window> box = childWindows(server, notice);
    if (box.size() != 1)
        return "";
    std::string text;
    for (const std::string &line : readTextLines(server, box[0])) {
        size_t first = line.find_first_not_of("? ");
        if (first == std::string::npos)
            continue;
        std::string letters = line.substr(first, line.find_last_not_of("? ") + 1 - first);
        if (letters != "OK")
            text += (text.empty() ? "" : " ") + letters;
    }
    return text;
}

// Waits for the notice to show and to hold part in its text; returns the
// notice's window, or 0.
inline Window waitForNotice(UiServer *server, const std::string &part, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 20) {
        std::vector<Window> found = windowsTitled(server, "Notice");
        if (found.size() == 1 && windowRect(server, found[0]).viewable &&
            noticeText(server, found[0]).find(part) != std::string::npos)
            return found[0];
        if (waited >= timeoutMs)
            return 0;
        settle(server, 20);
    }
}

// Moves a top-level window, as a person drags it with a window manager, so
// that it no longer covers the main window.
inline void moveWindow(UiServer *server, Window window, int x, int y)
{
    XMoveWindow(server->display, window, x, y);
    settle(server, 30);
}

// A window manager's close button (WM_PROTOCOLS / WM_DELETE_WINDOW).
inline void closeFromWindowManager(UiServer *server, Window window)
{
    Display *d = server->display;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    settle(server, 30);
}

// The text of the PRIMARY selection as a string, or "" when there is none.
inline std::string readPrimary(UiServer *server, int timeoutMs = 15000)
{
    Display *d = server->display;
    Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(d, "VEXA_TEST_SELECTION", False);
    XConvertSelection(d, XA_PRIMARY, XA_STRING, property, requestor, CurrentTime);
    XFlush(d);
    std::string text;
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        XEvent event;
        if (XCheckTypedWindowEvent(d, requestor, SelectionNotify, &event)) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char *data = nullptr;
            if (event.xselection.property != None &&
                XGetWindowProperty(d, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success && data) {
                if (format == 8)
                    text.assign(reinterpret_cast<char *>(data), count);
                XFree(data);
            }
            break;
        }
        settle(server, 10);
    }
    XDestroyWindow(d, requestor);
    XFlush(d);
    return text;
}
