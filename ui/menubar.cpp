// A stand-in menu bar with no menus yet: it holds the menu bar's place in the
// main window, so that the layout and the start-up order are already final.
#include "ui/menubar.h"

#include <Xm/RowColumn.h>

Widget createMenuBar(Widget mainWindow)
{
    Widget menu = XmCreateMenuBar(mainWindow, const_cast<char *>("menu"), nullptr, 0);
    XtManageChild(menu);
    return menu;
}
