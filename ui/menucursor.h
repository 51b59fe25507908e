// The pointer shape of a posted menu, made once the window is up. Motif turns
// its menuCursor resource ("arrow" unless a person sets another) into a cursor
// as the toolkit starts, and that first cursor loads the Xcursor library and
// the cursor theme's files and waits for four answers from the server: 1 to
// 2 ms before the window can map. Only a posted menu shows it, so this module
// notes the name then (and opens the server's cursor font, so that a server
// without one still fails at start-up) and makes the cursor at the first
// quiet moment after the first frame, or before the first key or button
// press is dispatched if that comes sooner: only a press posts a menu.
#pragma once
#include <X11/Intrinsic.h>

// Before the toolkit starts: cursor names are only noted, not converted.
void putOffCursors(void);

// Once the toolkit has started: cursor names convert as usual again.
void convertCursors(XtAppContext app);

// Once the window is realized: the menu cursor noted is made shortly after
// the first frame (a timer, then a work procedure), or by makeMenuCursor.
void makeMenuCursorSoon(XtAppContext app, Widget shell);

// Makes the menu cursor now if it is still to be made (the event loop calls
// it before the first key or button press reaches the toolkit).
void makeMenuCursor(void);
