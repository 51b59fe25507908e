// The translation of an X key event, for the window and its tests only: this
// is the one piece of the engine that calls Xlib, built as the library
// vexaxkey, so that vexacore and vexa-cli link no X library.
#pragma once
#include <X11/Xlib.h>

// A key event as the engine reads it: its keysym and the first byte of its
// text (XLookupString into 32 bytes, no compose status); length is the text's.
struct TranslatedKey {
    KeySym keysym;
    char first; // '\0' when length is 0
    int length;
};
TranslatedKey translateKey(XKeyEvent *event);

// With an event, translates it as translateKey does and hands the result to
// handleTranslatedKey; with a null event, c is one typed character (feedKeys).
void handleKey(XKeyEvent *event, char c);
// A key translated by translateKey, as handleKey would handle its event.
void handleKeyText(const TranslatedKey &key);
