#include "ui/computing.h"

#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>

#include "engine/frontend.h"
#include "ui/lcd.h"

namespace {

constexpr double NOTICE_SECONDS = 0.5;
// Latin-1: the LCD's core fonts have no ellipsis.
const char computingNotice[] = "Computing... Esc stops";

Widget watchedShell;
Atom wmProtocols;
Atom wmDeleteWindow;
bool noticeShown;

// An Escape key press, or the window manager's request to close.
Bool isStopEvent(Display *, XEvent *event, XPointer)
{
    if (event->type == KeyPress)
        return XLookupKeysym(&event->xkey, 0) == XK_Escape;
    if (event->type == ClientMessage)
        return event->xclient.message_type == wmProtocols && event->xclient.format == 32 &&
               static_cast<Atom>(event->xclient.data.l[0]) == wmDeleteWindow;
    return False;
}

int pollWindow(double seconds)
{
    Display *display = XtDisplay(watchedShell);
    XEvent event;
    if (XCheckIfEvent(display, &event, isStopEvent, nullptr)) {
        // The close itself waits at the head of the queue until the command
        // has stopped and its operands are back: then it ends the program as
        // any close does.
        if (event.type == ClientMessage)
            XPutBackEvent(display, &event);
        return 1;
    }
    bool paint = false;
    if (seconds < NOTICE_SECONDS) {
        noticeShown = false;
    } else if (!noticeShown) {
        noticeShown = true;
        showLCDNotice(computingNotice);
        paint = true;
    }
    if (XPending(display) > 0) {
        // Exposures only: the buttons and menus repaint themselves, the LCD
        // from the grid as it stands.
        XmUpdateDisplay(watchedShell);
        paint = true;
    }
    if (paint)
        paintLCDNow();
    return 0;
}

// The resource memoryBudget: the heap one command may take the program to.
struct Settings {
    String memoryBudget;
};

XtResource settingResources[] = {
    {const_cast<String>("memoryBudget"), const_cast<String>("MemoryBudget"), XtRString,
     sizeof(String), offsetof(Settings, memoryBudget), XtRString, nullptr},
};

void readMemoryBudget(Widget shell)
{
    Settings settings = {nullptr};
    XtGetApplicationResources(shell, &settings, settingResources, XtNumber(settingResources),
                              nullptr, 0);
    if (!settings.memoryBudget)
        return;
    size_t bytes = 0;
    if (parseMemorySize(settings.memoryBudget, &bytes))
        setMemoryBudget(bytes);
    else
        fprintf(stderr, "vexa: memoryBudget '%s' is no size such as 512M; the default stays\n",
                settings.memoryBudget);
}

} // namespace

void watchComputing(Widget shell)
{
    readMemoryBudget(shell);
    watchedShell = shell;
    Display *display = XtDisplay(shell);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    setStopPoll(pollWindow);
}
