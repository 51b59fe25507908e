// The window while a command computes: the stop poll, the Computing word, memoryBudget.
#include "ui/computing.h"

#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>

#include "engine/frontend.h"
#include "ui/eventloop.h"
#include "ui/lcd.h"

namespace {

constexpr double NOTICE_SECONDS = 0.5;
// Latin-1: the LCD's core fonts have no ellipsis.
const char computingNotice[] = "Computing... Esc stops";

Widget watchedShell;
bool noticeShown;

int pollWindow(double seconds)
{
    Display *display = XtDisplay(watchedShell);
    XEvent event;
    if (takeStopEvent(display, &event)) {
        // The close itself waits at the head of the queue until the command
        // has stopped and its operands are back: then it ends the program as
        // any close does.
        if (event.type == ClientMessage) {
            XPutBackEvent(display, &event);
            return 1;
        }
        // Escape's message goes up at once: the command's way back (its
        // operands put back, a large working copy freed) and the frame after
        // it wait behind the events still queued.
        showLCDNotice(getStopMessage(STOP_INTERRUPTED));
        paintLCDNow();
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

} // namespace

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

void watchComputing(Widget shell)
{
    watchedShell = shell;
    setStopPoll(pollWindow);
}
