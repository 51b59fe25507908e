// The button pad. It has no list of its own: it walks the pad rows of the
// command table, so a button exists exactly where the table has a label.
#include "ui/buttonpad.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>

#include "ui/fonts.h"

// A button's side at 96 DPI; a scaled window's buttons grow with their labels.
constexpr int BUTTON_SIDE = 30;

// The engine's callbacks take plain pointers; this adapter calls the entry's
// own callback with the toolkit's arguments, so no function-pointer cast.
static void padButtonCB(Widget widget, XtPointer clientData, XtPointer callData)
{
    const Command *entry = static_cast<const Command *>(clientData);
    entry->callback(widget, clientData, callData);
}

// The edge of cell index of count cells on the form's fraction base of 100,
// truncated: six columns give 0, 16, 33, 50, 66, 83, 100.
static int padPosition(int index, int count)
{
    return static_cast<int>(100.0 * index / count);
}

Widget createButton(Widget parent, int left, int right, int top, int bottom, const Command *entry)
{
    XmString label = XmStringCreateLtoR(const_cast<char *>(entry->label),
                                        const_cast<char *>(XmSTRING_DEFAULT_CHARSET));
    Dimension side = static_cast<Dimension>(BUTTON_SIDE * windowScale());
    Widget button = XtVaCreateManagedWidget(entry->label, xmPushButtonWidgetClass, parent,
        XtNheight, side,
        XtNwidth, side,
        XmNrecomputeSize, False,
        XmNtraversalOn, False,
        XmNhighlightThickness, 0,
        XmNmarginWidth, 0,
        XmNmarginHeight, 0,
        XmNalignment, XmALIGNMENT_CENTER,
        XmNlabelString, label,
        XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
        XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right,
        XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, top,
        XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, bottom,
        nullptr);
    XtAddCallback(button, XmNactivateCallback, padButtonCB,
                  const_cast<XtPointer>(static_cast<const void *>(entry)));
    XmStringFree(label);
    return button;
}

Widget createButtonPad(Widget parent)
{
    Widget pad = XtVaCreateManagedWidget("Buttons", xmFormWidgetClass, parent,
        XmNtraversalOn, False,
        nullptr);
    int rows = commandTable.padRowCount;
    for (int r = 0; r < rows; r++) {
        const CommandRow &row = commandTable.tableRows[r];
        for (int c = 0; c < row.count; c++) {
            const Command *entry = &row.entries[c];
            if (!entry->label)
                continue; // the empty cell
            createButton(pad, padPosition(c, row.columns), padPosition(c + 1, row.columns),
                         padPosition(r, rows), padPosition(r + 1, rows), entry);
        }
    }
    return pad;
}
