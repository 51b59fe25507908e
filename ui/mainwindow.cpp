// The main window, built top-down like its widget tree: main_w holds the menu
// bar and the form; the form holds the mode line, the LCD and the pad.
#include "ui/mainwindow.h"

#include <Xm/Form.h>
#include <Xm/MainW.h>

#include "ui/buttonpad.h"
#include "ui/fonts.h"
#include "ui/lcd.h"
#include "ui/menubar.h"
#include "ui/modedisplay.h"
#include "ui/popupfocus.h"
#include "ui/selection.h"

static Widget menuBar;
static Widget modeLine;
static Widget buttonPad;

Widget createMainWindow(Widget shell)
{
    Widget mainWindow = XtVaCreateWidget("main_w", xmMainWindowWidgetClass, shell, nullptr);
    menuBar = createMenuBar(mainWindow);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, mainWindow, nullptr);
    modeLine = createModeDisplay(form);
    Widget lcd = createLCD(form);
    buttonPad = createButtonPad(form);
    setKeyboardHome(shell, lcd);
    attachSelection(lcd, {getCharWidth, getLineHeight});

    // The LCD is tied to both neighbours, so it alone takes spare height.
    XtVaSetValues(modeLine,
        XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM,
        XmNtopAttachment, XmATTACH_FORM,
        nullptr);
    XtVaSetValues(lcd,
        XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM,
        XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, modeLine,
        XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, buttonPad,
        nullptr);
    XtVaSetValues(buttonPad,
        XmNleftAttachment, XmATTACH_FORM,
        XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM,
        nullptr);
    return mainWindow;
}

// Eight pad buttons across must still show labels such as "Nroot" whole, at
// the size of the labels' font.
constexpr int PAD_WIDTH_MINIMUM = 8 * 40;

static XtWidgetGeometry preferredSize(Widget widget)
{
    XtWidgetGeometry preferred = {};
    XtQueryGeometry(widget, nullptr, &preferred);
    return preferred;
}

void setShellSizeHints(Widget shell)
{
    XtWidgetGeometry menu = preferredSize(menuBar);
    XtWidgetGeometry mode = preferredSize(modeLine);
    XtWidgetGeometry pad = preferredSize(buttonPad);
    // Below the width of its cascades the menu bar wraps and takes height.
    int padWidth = int(PAD_WIDTH_MINIMUM * windowScale());
    int width = menu.width > padWidth ? menu.width : padWidth;
    int height = menu.height + mode.height + minimumLCDHeight() + pad.height;
    XtVaSetValues(shell,
        XtNminWidth, width,
        XtNminHeight, height,
        XtNbaseWidth, 0,
        XtNbaseHeight, 0,
        nullptr);
}
