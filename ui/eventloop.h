// The window's event loop: it alone reads events from the server and hands
// them to the toolkit, and every look at an event besides the toolkit's own
// dispatch is a step of its one table (see eventloop.cpp), in the order an
// event meets them.
#pragma once
#include <X11/Intrinsic.h>

// Once the window is realized: reads, looks at and dispatches every event
// until the program ends (always through endSession).
[[noreturn]] void runEventLoop(XtAppContext app);

// While a command computes the loop does not run: the stop poll (ui/computing)
// asks here, without waiting, for the first queued event that stops the
// command (an Escape key press, the window manager's close) and takes it out
// of the queue into *event. An Escape also drops the keys and clicks queued
// before it (typed ahead); the other events stay queued.
bool takeStopEvent(Display *display, XEvent *event);
