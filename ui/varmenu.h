// The Variables menu of the menu bar and its dialogs: an item for each of the
// first VARIABLES_MENU_MAX variables with its short value (choosing it recalls
// it, Shift-choosing stores level 1 into it), "More..." for the list of them
// all, and the Store... and Purge... dialogs that take a name. The menu is
// made again when it is about to show after any change; the list follows
// every change while it is open. The widgets live as long as the program.
#pragma once
#include <Xm/Xm.h>

constexpr int VARIABLES_MENU_MAX = 50;

// Takes over the Variables pull-down once the menu bar has made its items
// (Store... and Purge...), and installs the handlers of vars and of a purge
// without a name.
void watchVariablesMenu(Widget cascade, Widget pulldown);

// The Store... and Purge... items.
void storeDialogCB(Widget widget, XtPointer clientData, XtPointer callData);
void purgeDialogCB(Widget widget, XtPointer clientData, XtPointer callData);
