// The keyboard after a pop-up: once a pop-up of the window closes (a help
// window, a message, a menu), the display takes the typed keys again,
// wherever the pointer is.
#pragma once
#include <X11/Intrinsic.h>

// Once, when the main window is built: the application shell and the display
// that takes the keys.
void setKeyboardHome(Widget shell, Widget display);

// Watches a pop-up: a pop-up shell (its window's unmapping) or a pull-down menu (its
// unmapping; while any watched menu is up the keyboard stays the menu's).
void returnKeysAfter(Widget popup);
