// Marking a block of the LCD with the mouse, offering it as PRIMARY, copying
// to CLIPBOARD, and pasting text from other programs into the calculator as
// words (or, by Paste Keys, as typed keys). The main window attaches it to
// the LCD, and neither knows the other: the marked block, its geometry and
// its text are the engine's (engine/selectionblock), so that they are tested
// without X; the LCD paints the block from there. This module keeps the
// anchor, the press and the text Copy took.
#pragma once
#include <X11/Intrinsic.h>

// What the selection asks of the display it is attached to: the pixels of a
// cell across and down, 0 until the display's font is loaded.
struct CellPixels {
    int (*width)(void);
    int (*height)(void);
};

// Once, when the main window is built: the selection takes the LCD's button
// presses, releases and drags, and owns and asks for selections as the LCD.
void attachSelection(Widget lcd, CellPixels cell);

void startSelection(XButtonEvent *event);
void extendSelection(int x, int y);
void finishSelection(XButtonEvent *event);
void pasteSelection(XButtonEvent *event);

// Edit -> Copy: the block's text, or without a block level 1's value
// (engine/copytext), owned as CLIPBOARD until another program takes it; the
// bell when there is nothing to copy. Edit -> Paste: CLIPBOARD as words, or
// PRIMARY when CLIPBOARD gives no text; Edit -> Paste Keys the same as typed
// keys. time is the event's that asked for it.
void copyToClipboard(Time time);
void pasteClipboard(Time time);
void pasteClipboardKeys(Time time);

// Escape: every paste still arriving from another program is dropped, nothing
// of it is typed and the error line says "Error: Interrupted."; the owners
// are asked for nothing more.
void stopPastes(void);

// The toolkit's procedures for the selection the LCD owns; pastes arrive
// through ui/pastereceive.
Boolean convertSelection(Widget widget, Atom *selection, Atom *target, Atom *type, XtPointer *value,
                         unsigned long *length, int *format);
void loseSelection(Widget widget, Atom *selection);

