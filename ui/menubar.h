// The menu bar of the main window and its callbacks.
#pragma once
#include <X11/Intrinsic.h>

// Creates the managed menu bar "menu" under the main window and returns it.
Widget createMenuBar(Widget mainWindow);
