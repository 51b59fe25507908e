// The keyboard after a pop-up: once a pop-up of the window closes (a help
// window, a message, a menu, a dialog), the display takes the typed keys
// again, wherever the pointer is; a dialog that takes a name has them while
// it shows.
#pragma once
#include <X11/Intrinsic.h>

// Once, when the main window is built: the application shell and the display
// that takes the keys.
void setKeyboardHome(Widget shell, Widget display);

// Watches a pop-up: a pop-up shell (its window's unmapping) or a pull-down menu (its
// unmapping; while any watched menu is up the keyboard stays the menu's).
void returnKeysAfter(Widget popup);

// Watches a dialog shell that takes typed keys (a name): once it shows, the
// keys go to it, and a menu that closes as it comes up (the menu that opened
// it) leaves them there; once it is hidden they go back to the display.
void giveKeysTo(Widget dialogShell);
