// The help and licence windows. Their widgets are module state, null until the
// window is first built; once built they stay alive, so the state never refers
// to a destroyed widget.
#include "ui/helpwindows.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <cstdio>
#include <cstdlib>

#include "engine/frontend.h"
#include "ui/popupfocus.h"
#include "ui/resourceargs.h"

static Widget helpShell;
static Widget helpForm;
static Widget helpTextWidget;
static Widget licenseShell;
static Widget licenseForm;
static Widget licenseTextWidget;

static const char licenseText[] =
    "\n"
    "\n"
    "Copyright (C) 2026 The VEXA developers\n"
    "\n"
    "This program is free software; you can redistribute it and/or modify\n"
    "it under the terms of the GNU General Public License as published by\n"
    "the Free Software Foundation; either version 2 of the License, or\n"
    "(at your option) any later version.\n"
    "\n"
    "This program is distributed in the hope that it will be useful,\n"
    "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
    "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the\n"
    "GNU General Public License for more details.\n"
    "\n"
    "You should have received a copy of the GNU General Public License\n"
    "along with this program; if not, write to the Free Software\n"
    "Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA\n"
    "02110-1301 USA.\n"
    "\n"
    "\n"
    "\n";

struct TextWindow {
    const char *shellName;
    const char *textName;
    short rows;
    short columns;
    Widget *shell;
    Widget *form;
    Widget *text;
};

static const TextWindow helpWindow = {
    "Help", "help_text", 30, 66, &helpShell, &helpForm, &helpTextWidget};
static const TextWindow licenseWindow = {
    "License", "license_text", 20, 70, &licenseShell, &licenseForm, &licenseTextWidget};

// The window manager's close does what Dismiss does, so a closed window is
// only hidden and the next request shows the same widgets again.
static Widget createShell(const TextWindow &window, Widget parent)
{
    Widget shell = XtVaCreatePopupShell(window.shellName, xmDialogShellWidgetClass, parent,
        XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteWindow =
        XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, deleteWindow, dismissCB, shell);
    returnKeysAfter(shell);
    return shell;
}

// The form, the read-only scrolled text holding a copy of text, and Dismiss
// at the bottom left with the text filling the rest.
static void fillShell(const TextWindow &window, const char *text)
{
    Widget shell = *window.shell;
    Widget form = XtCreateWidget("helpform", xmFormWidgetClass, shell, nullptr, 0);

    ResourceArgs list = {};
    addArg(&list, XmNscrollVertical, True);
    addArg(&list, XmNscrollHorizontal, False);
    addArg(&list, XmNeditMode, XmMULTI_LINE_EDIT);
    addArg(&list, XmNeditable, False);
    addArg(&list, XmNcursorPositionVisible, False);
    addArg(&list, XmNvalue, reinterpret_cast<XtArgVal>(text));
    addArg(&list, XmNrows, window.rows);
    addArg(&list, XmNcolumns, window.columns);
    Widget textWidget = XmCreateScrolledText(form, const_cast<char *>(window.textName), list.args,
        list.count);

    Widget dismiss = XtVaCreateManagedWidget("Dismiss", xmPushButtonWidgetClass, form,
        XmNhighlightThickness, 0,
        XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 4,
        XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 4,
        nullptr);
    XtAddCallback(dismiss, XmNactivateCallback, dismissCB, shell);
    XtVaSetValues(XtParent(textWidget),
        XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 4,
        XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 4,
        XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 4,
        XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, dismiss, XmNbottomOffset, 4,
        nullptr);

    *window.form = form;
    *window.text = textWidget;
}

// A request while the window is up raises it: XtPopup of a shell that is up.
// XtGrabNone keeps the calculator usable beside it.
static void showWindow(const TextWindow &window)
{
    XtManageChild(*window.text);
    XtManageChild(*window.form);
    XtManageChild(*window.shell);
    XtPopup(*window.shell, XtGrabNone);
}

// The text is made once, when the window is built; the text widget keeps its
// own copy. Without memory for it the window still works, with a short text,
// and the text is not tried again.
void help_popup(Widget parent)
{
    if (!helpShell) {
        helpShell = createShell(helpWindow, parent);
        char *text = static_cast<char *>(malloc(helpTextCapacity()));
        if (text) {
            writeHelpText(text);
            fillShell(helpWindow, text);
            free(text);
        } else {
            perror("help_popup: malloc");
            fillShell(helpWindow, "Can't get help.");
        }
    }
    showWindow(helpWindow);
}

void license_popup(Widget parent)
{
    if (!licenseShell) {
        licenseShell = createShell(licenseWindow, parent);
        fillShell(licenseWindow, licenseText);
    }
    showWindow(licenseWindow);
}

void dismissCB(Widget, XtPointer clientData, XtPointer)
{
    XtUnmanageChild(static_cast<Widget>(clientData));
}
