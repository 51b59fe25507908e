// The saved session in the window: the Stack and the modes read before the
// window maps, saved once input has been idle a moment after a key, a click
// or a paste, and saved at every exit. It owns the idle timer, the resources
// saveState and stateFile (-nostate, -state FILE), and the pipe through which
// SIGTERM and SIGHUP end the program through the toolkit's input; the file
// itself is the engine's.
#pragma once
#include <X11/Intrinsic.h>

// Once, after the toolkit's start-up and before the main window is built:
// reads the resources, takes the lock, loads the file, and reports a bad file
// or a second window on standard error and in a notice (ui/notices).
void startSession(XtAppContext app, Widget shell);

// Input has arrived (a key, a click, a paste: the event loop tells): the
// save waits until input has rested half a second from now.
void noteInput(void);

// Every way out of the window (File -> Quit and Ctrl+c, a typed quit, a close
// from the window manager, SIGTERM, SIGHUP, a lost X connection) ends here:
// the session is saved, then the program exits with status (1 instead when
// that save fails).
[[noreturn]] void endSession(int status);
