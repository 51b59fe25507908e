// Keyboard input without X: keys already translated into a keysym and their
// character, and bytes without a key event (a paste, vexa-cli's input), all
// turned into edits of the entry line and commands. Keysyms are X's numbers
// (X11/keysym.h), plain values; translating an X key event is engine/xkey's.
#pragma once
#include <cstddef>

// A key with its keysym and character: clears the error line, acts on the
// keysym (inserting c where the key inserts, unless hasText is false for a key
// whose translation gave no text), redraws the LCD.
void handleTranslatedKey(unsigned long keysym, char c, bool hasText);
// The same with hasText true, for tests.
void handleKeysym(unsigned long keysym, char c);

// Every byte exactly as one typed character without a key event (tab, newline
// and blank enter; + - * / are the operator keys; any other byte is inserted),
// but the LCD is laid out and drawn once, after the last byte.
void feedKeys(const char *bytes, size_t length);
