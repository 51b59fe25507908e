// The mode display: a label whose text is the mode text, set at creation and
// after each mode change made from the menus.
#include "ui/modedisplay.h"

#include <Xm/Label.h>

#include "engine/frontend.h"

static Widget modeDisplayWidget;

// printModes lends its own buffer; only the compound string is ours to free.
static void setModeLabel(void)
{
    XmString text = XmStringCreateLtoR(const_cast<char *>(printModes()),
                                       const_cast<char *>(XmSTRING_DEFAULT_CHARSET));
    XtVaSetValues(modeDisplayWidget, XmNlabelString, text, nullptr);
    XmStringFree(text);
}

Widget createModeDisplay(Widget parent)
{
    modeDisplayWidget = XtVaCreateManagedWidget("modeDisplay", xmLabelWidgetClass, parent,
        XmNlabelType, XmSTRING,
        XmNalignment, XmALIGNMENT_BEGINNING,
        XmNhighlightThickness, 0,
        XmNshadowThickness, 0,
        nullptr);
    setModeLabel();
    // A typed fix, sci or std changes the format without a menu.
    setFormatChangeHandler(updateModeDisplay);
    return modeDisplayWidget;
}

void updateModeDisplay(void)
{
    setModeLabel();
}
