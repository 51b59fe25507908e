// Keyboard input: X key events from the LCD, and single characters without an
// event (the paste path), both turned into edits of the entry line and commands.
#pragma once
#include <X11/Xlib.h>

#include <cstddef>

// With an event, translates it with XLookupString and ignores c; with a null
// event, c is the character. Then clears the error line, acts, redraws the LCD.
void handleKey(XKeyEvent *event, char c);

// A key already translated into its keysym and its character: clears the error
// line, acts on the keysym (inserting c where the key inserts), redraws the LCD.
void handleKeysym(KeySym keysym, char c);

// Pasted text: every byte acts exactly as handleKey(nullptr, byte) would, but
// the LCD is laid out and drawn once, after the last byte, and the picture it
// leaves is the one typing the same bytes would leave.
void feedKeys(const char *bytes, size_t length);
