// The main window: the menu bar's place and the form with the mode display,
// the LCD and the button pad, attached so that the LCD takes all spare height.
#pragma once
#include <X11/Intrinsic.h>

// Builds "main_w" (unmanaged) under the shell with all its children and their
// attachments; returns it for the caller to manage.
Widget createMainWindow(Widget shell);

// Gives the shell a minimum size that keeps the menu bar on one row, the mode
// line, one LCD row and the whole pad usable, and a base size of 0 x 0 so that
// -geometry counts from the window's real size. Call before realizing.
void setShellSizeHints(Widget shell);
