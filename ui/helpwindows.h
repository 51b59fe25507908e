// The help and licence windows: pop-up shells of the application shell, each
// built on its first request and kept for the rest of the program. Dismiss and
// the window manager's close both hide a window; it is never destroyed.
#pragma once
#include <Xm/Xm.h>

// Each window is a pop-up of shell, the application shell it is first asked for with.
void help_popup(Widget shell);     // the introduction and one line per named command
void license_popup(Widget shell);  // the licence notice
// Activate callback of both Dismiss buttons; the client data is the window's shell.
void dismissCB(Widget widget, XtPointer clientData, XtPointer callData);
