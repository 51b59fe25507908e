// The stack browser: a highlighted level of the Stack, moved by keys, and the
// actions on it (pick, roll, rolld, drop, keep), each one step of the history.
// Up on an empty entry line enters it; Escape or a key it does not know
// leaves it. Moving costs what the display shows, never the Stack's depth.
#pragma once

// The keys of the browser, before the keyboard's own: true when the key was
// the browser's (it entered, moved or acted), false when the keyboard must
// act on it as usual. A key the browser does not know ends browsing first.
bool handleBrowseKey(unsigned long keysym, char c);

// A click on a row of the display: with an empty entry line, browsing at the
// level the row shows; false when the row shows none.
bool browseAtRow(int row);
void enterBrowse(int level); // browsing at level (1 the top), kept within the Stack
void leaveBrowse(void);      // the display back at level 1, nothing marked
int getBrowseLevel(void);    // the highlighted level, 0 when not browsing
