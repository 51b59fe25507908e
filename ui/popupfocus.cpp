// The keyboard after a pop-up. A Motif dialog leaves the application shell's
// keyboard focus on its own widgets (Dismiss) after it is hidden, so that
// keys over the pad or the mode line went to a hidden button; and a window
// manager, or none, may leave the X input focus anywhere once the pop-up is
// gone, so that keys with the pointer outside the window went elsewhere.
#include "ui/popupfocus.h"

#include <Xm/Xm.h>
#include <cstdio>

#include "engine/frontend.h"

namespace {

Widget homeShell = nullptr;
Widget homeDisplay = nullptr;
int postedMenus = 0;      // watched menus mapped now
XtIntervalId pending = 0; // a return of the keys, due once the close is done
// The dialogs that take keys while they show (giveKeysTo).
Widget keyDialogs[8];
int keyDialogCount = 0;

// A dialog of keyDialogs is up, or coming up: its box is managed.
bool isKeyDialogUp(void)
{
    for (int i = 0; i < keyDialogCount; i++) {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(keyDialogs[i], XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal k = 0; k < count; k++)
            if (XtIsManaged(children[k]))
                return true;
    }
    return false;
}

bool isViewable(Widget widget)
{
    XWindowAttributes attributes;
    return XtIsRealized(widget) &&
           XGetWindowAttributes(XtDisplay(widget), XtWindow(widget), &attributes) &&
           attributes.map_state == IsViewable;
}

// Motif's traversal, the shell's own focus (which Motif's dialogs change
// beside its traversal) and the X input focus all name the display. The X
// focus goes back to the window's parent if the window goes away (iconified).
void returnKeysCB(XtPointer, XtIntervalId *)
{
    pending = 0;
    if (postedMenus > 0 || !homeDisplay || isKeyDialogUp())
        return;
    XmProcessTraversal(homeDisplay, XmTRAVERSE_CURRENT);
    XtSetKeyboardFocus(homeShell, homeDisplay);
    // An unviewable window cannot take the focus (BadMatch).
    if (isViewable(homeShell))
        XSetInputFocus(XtDisplay(homeShell), XtWindow(homeShell), RevertToParent,
                       XtLastTimestampProcessed(XtDisplay(homeShell)));
}

// After the event at hand is done: a menu gives the focus back as it was
// only once the last of it is unposted.
void closedCB(Widget widget, XtPointer, XtPointer)
{
    if (!pending)
        pending = XtAppAddTimeOut(XtWidgetToApplicationContext(widget), 0, returnKeysCB, nullptr);
}

// A dialog is hidden by unmanaging it or its shell, which calls no popdown
// callback: its window's unmapping says it is gone.
void shellChangedHandler(Widget widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type == UnmapNotify)
        closedCB(widget, nullptr, nullptr);
}

// A dialog that takes keys has them once it is mapped (only a viewable window
// can take the focus); hidden, it gives them back as any pop-up.
void keyDialogChangedHandler(Widget widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type == MapNotify && isViewable(widget))
        XSetInputFocus(XtDisplay(widget), XtWindow(widget), RevertToParent,
                       XtLastTimestampProcessed(XtDisplay(widget)));
    else if (event->type == UnmapNotify)
        closedCB(widget, nullptr, nullptr);
}

void menuMappedCB(Widget, XtPointer, XtPointer) { postedMenus++; }

void menuUnmappedCB(Widget widget, XtPointer clientData, XtPointer callData)
{
    if (postedMenus > 0)
        postedMenus--;
    closedCB(widget, clientData, callData);
}

} // namespace

void setKeyboardHome(Widget shell, Widget display)
{
    homeShell = shell;
    homeDisplay = display;
}

void giveKeysTo(Widget dialogShell)
{
    if (keyDialogCount == static_cast<int>(XtNumber(keyDialogs)))
        fatalError(stderr, "Error: giveKeysTo: too many dialogs\n");
    keyDialogs[keyDialogCount++] = dialogShell;
    XtAddEventHandler(dialogShell, StructureNotifyMask, False, keyDialogChangedHandler, nullptr);
}

void returnKeysAfter(Widget popup)
{
    if (XtIsShell(popup)) {
        XtAddEventHandler(popup, StructureNotifyMask, False, shellChangedHandler, nullptr);
        return;
    }
    XtAddCallback(popup, XmNmapCallback, menuMappedCB, nullptr);
    XtAddCallback(popup, XmNunmapCallback, menuUnmappedCB, nullptr);
}
