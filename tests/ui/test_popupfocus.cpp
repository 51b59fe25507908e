// The keyboard after a pop-up: each pop-up closed each way a person closes it
// (Dismiss or OK, the window manager's close, Escape for a menu, a name and
// Return for a dialog that takes one), then keys typed with the pointer over
// the pad, over the mode line and outside the window must reach the display.
#include "tests/ui/uitest.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support.h"
#include "tests/ui/menudriver.h"

namespace {

void pointAt(UiServer *server, UiApp *app, const char *widget)
{
    Window window = findWidgetWindow(server, app, widget);
    ASSERT_TRUE(window) << widget;
    UiRect r = windowRect(server, window);
    movePointer(server, window, r.width / 2, r.height / 2);
    settle(server, 20);
}

// Waits until the X input focus is the main window's, as a closed pop-up
// leaves it: on a busy machine the test's keys could otherwise reach the
// server before vexa's request does, and go where the pointer is.
bool waitForKeyboardIn(UiServer *server, UiApp *app, int timeoutMs = 15000)
{
    for (int waited = 0;; waited += 10) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(server->display, &focus, &revert);
        if (focus == app->shell)
            return true;
        if (waited >= timeoutMs)
            return false;
        settle(server, 10);
    }
}

// Where the pointer rests when the keys are typed.
struct Place {
    const char *name;
    std::function<void(UiServer *, UiApp *)> go;
};

const Place places[] = {
    {"over the pad", [](UiServer *s, UiApp *a) { pointAt(s, a, "Swap"); }},
    {"over the mode line", [](UiServer *s, UiApp *a) { pointAt(s, a, "modeDisplay"); }},
    {"outside the window",
     [](UiServer *s, UiApp *) {
         movePointer(s, DefaultRootWindow(s->display), 1200, 1000);
         settle(s, 20);
     }},
};

// A help window asked for and moved off the main window, which it would
// cover without a window manager.
Popup showHelpWindow(UiServer *server, UiApp *app, const std::string &title)
{
    if (title == "Help") {
        pointAt(server, app, "lcdDA");
        pressKey(server, "ctrl+h");
    } else {
        EXPECT_EQ(pickItem(server, app, {5, -1, 0}, Pick::Clicks), "");
    }
    Window shell = waitForWindowTitled(server, title.c_str());
    EXPECT_TRUE(shell) << "no window titled " << title;
    if (shell)
        moveWindow(server, shell, 600, 0);
    return popupParts(server, shell);
}

void dismiss(UiServer *server, UiApp *app, const char *title, const Place &place)
{
    Popup popup = showHelpWindow(server, app, title);
    ASSERT_TRUE(popup.dismiss);
    UiRect r = windowRect(server, popup.dismiss);
    clickAt(server, popup.dismiss, r.width / 2, r.height / 2);
    EXPECT_TRUE(waitForViewable(server, popup.shell, false));
    place.go(server, app);
}

void closeByWindowManager(UiServer *server, UiApp *app, const char *title, const Place &place)
{
    Popup popup = showHelpWindow(server, app, title);
    place.go(server, app);
    closeFromWindowManager(server, popup.shell);
    EXPECT_TRUE(waitForViewable(server, popup.shell, false));
}

// A variables' dialog, moved off the main window, answered with a name typed
// over it (the keys are its own while it shows) and Return, or closed by the
// window manager.
void answerVariablesDialog(UiServer *server, UiApp *app, const char *title, const Place &place,
                           bool byWindowManager)
{
    if (std::string(title) == "Variables") {
        pointAt(server, app, "lcdDA");
        typeText(server, "vars\n");
    } else {
        ASSERT_EQ(pickItem(server, app, VARIABLES_ITEM, Pick::Clicks), "");
    }
    Window shell = waitForWindowTitled(server, title);
    ASSERT_TRUE(shell) << "no window titled " << title;
    moveWindow(server, shell, 600, 0);
    if (byWindowManager) {
        place.go(server, app);
        closeFromWindowManager(server, shell);
    } else {
        UiRect r = windowRect(server, shell);
        movePointer(server, shell, r.width / 2, r.height / 2);
        settle(server, 20);
        typeText(server, "q\n");
        place.go(server, app);
    }
    EXPECT_TRUE(waitForViewable(server, shell, false));
}

// Escape until no menu is posted: a cascade's menu closes one level at a
// time, and the next Escape counts once the menu below has the keyboard again.
void escapeMenus(UiServer *server)
{
    for (size_t posted = postedMenus(server).size(); posted > 0;) {
        ASSERT_TRUE(waitForMenuInput(server)) << "the menu does not take the keyboard";
        pressKey(server, "Escape");
        size_t left = posted;
        for (int waited = 0; left >= posted && waited <= 15000; waited += 10) {
            settle(server, 10);
            left = postedMenus(server).size();
        }
        ASSERT_LT(left, posted) << "Escape leaves a menu posted";
        posted = left;
    }
}

// How a pop-up is shown and closed; the pointer goes to the place where a
// person's would be by then.
struct Closing {
    const char *name;
    std::function<void(UiServer *, UiApp *, const Place &)> openAndClose;
};

const Closing closings[] = {
    {"Help, Dismiss", [](UiServer *s, UiApp *a, const Place &p) { dismiss(s, a, "Help", p); }},
    {"License, Dismiss",
     [](UiServer *s, UiApp *a, const Place &p) { dismiss(s, a, "License", p); }},
    {"Help, the window manager's close",
     [](UiServer *s, UiApp *a, const Place &p) { closeByWindowManager(s, a, "Help", p); }},
    {"License, the window manager's close",
     [](UiServer *s, UiApp *a, const Place &p) { closeByWindowManager(s, a, "License", p); }},
    {"the File menu from F10, Escape",
     [](UiServer *s, UiApp *a, const Place &p) {
         pointAt(s, a, "lcdDA");
         Window bar = findWidgetWindow(s, a, "menu");
         UiImage before = grabWindow(s, bar);
         pressKey(s, "F10");
         ASSERT_TRUE(waitForChange(s, bar, before)) << "F10 highlights nothing";
         ASSERT_TRUE(waitForFocus(s, bar)) << "F10 gives the bar no keyboard";
         pressKey(s, "f");
         ASSERT_TRUE(waitForPostedMenus(s, 1));
         ASSERT_TRUE(waitForMenuInput(s)) << "the File menu does not take the keyboard";
         p.go(s, a);
         escapeMenus(s);
     }},
    {"Variables -> Store..., a name and Return",
     [](UiServer *s, UiApp *a, const Place &p) { answerVariablesDialog(s, a, "Store", p, false); }},
    {"the Variables list, the window manager's close",
     [](UiServer *s, UiApp *a, const Place &p) {
         answerVariablesDialog(s, a, "Variables", p, true);
     }},
    {"Options -> Format by clicks, Escape",
     [](UiServer *s, UiApp *a, const Place &p) {
         ASSERT_EQ(postMenuByClicks(s, a, {3, 4, 0}), "");
         p.go(s, a);
         escapeMenus(s);
     }},
};

using PopupFocusTest = VexaWindowTest;

TEST_F(PopupFocusTest, KeysReachTheDisplayAfterEveryPopupWhereverThePointerIs)
{
    int typed = 0;
    for (const Closing &closing : closings) {
        start();
        for (const Place &place : places) {
            SCOPED_TRACE(std::string(closing.name) + ", then keys " + place.name);
            // The pointer's focus, as a server without a window manager keeps it.
            XSetInputFocus(server->display, PointerRoot, RevertToPointerRoot, CurrentTime);
            closing.openAndClose(server, app, place);
            EXPECT_TRUE(waitForKeyboardIn(server, app));
            std::string number = std::to_string(++typed);
            typeText(server, (number + "\n").c_str());
            EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", number)) << lcdDump(server, app);
        }
    }
}

// The notice of a saved stack put aside, shown at start, closed with its
// OK button (Return, its default) or by the window manager.
TEST_F(PopupFocusTest, KeysReachTheDisplayAfterTheNotice)
{
    char folder[] = "/tmp/vexa-popupfocus-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string stateHome = folder;
    ASSERT_EQ(system(("mkdir -p '" + stateHome + "/vexa'").c_str()), 0);
    int typed = 0;
    for (bool byButton : {true, false}) {
        for (const Place &place : places) {
            SCOPED_TRACE(std::string(byButton ? "OK" : "the window manager's close") +
                         ", then keys " + place.name);
            // The last window saves its stack as it closes: then the bad file.
            closeVexaExpectingSuccess(app);
            app = nullptr;
            writeFileText(stateHome + "/vexa/stack", "vexa-stack 1\nnot a value\n");
            start({}, {"XDG_STATE_HOME=" + stateHome});
            XSetInputFocus(server->display, PointerRoot, RevertToPointerRoot, CurrentTime);
            Window notice = waitForNotice(server, "put aside");
            ASSERT_TRUE(notice) << appStderr(app);
            if (byButton) {
                UiRect r = windowRect(server, notice);
                movePointer(server, notice, r.width / 2, r.height / 2);
                settle(server, 20);
                pressKey(server, "Return");
                EXPECT_TRUE(waitForViewable(server, notice, false));
                place.go(server, app);
            } else {
                place.go(server, app);
                closeFromWindowManager(server, notice);
                EXPECT_TRUE(waitForViewable(server, notice, false));
            }
            EXPECT_TRUE(waitForKeyboardIn(server, app));
            std::string number = std::to_string(++typed);
            typeText(server, (number + "\n").c_str());
            EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", number)) << lcdDump(server, app);
        }
    }
    EXPECT_EQ(system(("rm -rf '" + stateHome + "'").c_str()), 0);
}

} // namespace
