// The menu bar of the main window: File (clear, quit), Edit (undo, redo, copy, paste),
// Variables (ui/varmenu), Options (base and word mode, angle, coordinate
// form, display length, display format with a menu of digit counts for each
// format that takes one, the logic commands) and Help. Every item is a
// push-button gadget; the widgets belong to the main window and live as long
// as the program.
#pragma once
#include <Xm/Xm.h>

// Builds the whole menu tree under the main window and returns the managed bar.
Widget createMenuBar(Widget mainWindow);

// The items' keys (Ctrl+l, Shift+Insert ...), shown beside their labels, are
// no Motif accelerators: the event loop hands every key press here first. A
// press of an item's key with exactly its modifiers (Caps Lock, Num Lock and
// Scroll Lock aside), in the main window or in a posted menu, takes a posted
// menu down and activates the item as a click does; true when it did.
bool activateMenuKey(XKeyEvent *event);

// Activate callbacks of the items that run no command row (those run it
// through commandCB). The mode callbacks take the mode value as client data,
// digitsCB the digit count; the others use nothing.
void copyCB(Widget widget, XtPointer clientData, XtPointer callData);
void pasteCB(Widget widget, XtPointer clientData, XtPointer callData);
void pasteKeysCB(Widget widget, XtPointer clientData, XtPointer callData);
void baseCB(Widget widget, XtPointer clientData, XtPointer callData);
void angleCB(Widget widget, XtPointer clientData, XtPointer callData);
void radixCB(Widget widget, XtPointer clientData, XtPointer callData);
void displayModeCB(Widget widget, XtPointer clientData, XtPointer callData);
void digitsCB(Widget widget, XtPointer clientData, XtPointer callData);
void wordSizeCB(Widget widget, XtPointer clientData, XtPointer callData); // 8 ... 64, 0 from level 1
void signCB(Widget widget, XtPointer clientData, XtPointer callData);     // 1 unsigned, 0 signed
void helpCB(Widget widget, XtPointer clientData, XtPointer callData);
void licenseCB(Widget widget, XtPointer clientData, XtPointer callData);
void tapeCB(Widget widget, XtPointer clientData, XtPointer callData);      // View -> Tape
void saveTapeCB(Widget widget, XtPointer clientData, XtPointer callData);  // File -> Save Tape...
void clearTapeCB(Widget widget, XtPointer clientData, XtPointer callData); // Edit -> Clear Tape
