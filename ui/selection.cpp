// Stand-ins: the mouse on the LCD does nothing yet. The LCD already adds these
// handlers, so the selection can arrive without touching the LCD.
#include "ui/selection.h"

void buttonHandler(Widget, XtPointer, XEvent *, Boolean *) {}

void motionHandler(Widget, XtPointer, XEvent *, Boolean *) {}
