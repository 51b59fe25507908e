// Marking a block of the LCD with the mouse, offering it as PRIMARY, and
// pasting text from other programs into the calculator as typed keys.
#pragma once
#include <X11/Intrinsic.h>

// Event handlers that the LCD adds for button presses, releases and drags.
void buttonHandler(Widget widget, XtPointer clientData, XEvent *event, Boolean *dispatch);
void motionHandler(Widget widget, XtPointer clientData, XEvent *event, Boolean *dispatch);
