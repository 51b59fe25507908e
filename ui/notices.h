// The session's notices: a second window that will not save, a saved stack
// put aside, a save that failed. Each is shown whole in a message dialog that
// stays until it is dismissed; a notice that comes while one is shown is added
// below it. The dialog is made on first use and kept.
#pragma once
#include <X11/Intrinsic.h>

// Shows message in the notice dialog over shell, at once or, before the
// shell is realized, as soon as the event loop runs.
void showNotice(Widget shell, const char *message);
