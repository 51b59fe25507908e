// The mode display: a label whose text is the mode text, asked at each frame
// of the LCD and set only when it has changed.
#include "ui/modedisplay.h"

#include <cstdio>
#include <cstring>

#include <Xm/Label.h>

#include "engine/frontend.h"

static Widget modeDisplayWidget;
// The text the label shows, to compare with the mode text of each frame.
static char shownText[256];

// printModes lends its own buffer; only the compound string is ours to free.
static void setModeLabel(const char *modes)
{
    snprintf(shownText, sizeof shownText, "%s", modes);
    XmString text = XmStringCreateLtoR(const_cast<char *>(modes),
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
    setModeLabel(printModes());
    // A typed fix, sci or std changes the format without a menu.
    setFormatChangeHandler(updateModeDisplay);
    return modeDisplayWidget;
}

// The mode text follows the Stack too (a word on it in Dec), so every frame
// asks; a string compare is all a key costs when nothing changed.
void updateModeDisplay(void)
{
    if (!modeDisplayWidget)
        return;
    const char *modes = printModes();
    if (strcmp(modes, shownText) != 0)
        setModeLabel(modes);
}
