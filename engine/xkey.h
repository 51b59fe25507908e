// The translation of an X key event, for the window and its tests only: this
// is the one piece of the engine that calls Xlib, built as the library
// vexaxkey, so that vexacore and vexa-cli link no X library.
#pragma once
#include <X11/Xlib.h>

// With an event, translates it with XLookupString (32 bytes of text, no
// compose status) into a keysym and the text's first byte, and ignores c;
// with a null event, c is one typed character. Then as handleTranslatedKey.
void handleKey(XKeyEvent *event, char c);
