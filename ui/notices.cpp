// The notice dialog: a Motif warning dialog with its OK button alone, the
// text broken into lines a person reads at a glance.
#include "ui/notices.h"

#include <Xm/MessageB.h>
#include <cstdlib>
#include <string>

#include "engine/frontend.h"
#include "ui/popupfocus.h"

namespace {

constexpr size_t NOTICE_COLUMNS = 60;

Widget noticeShell = nullptr;  // the shell the notice stands over
Widget noticeDialog = nullptr; // made when first shown: after the window's fonts are chosen
std::string shownText; // the notices shown since the dialog was last dismissed
bool showPending = false;

// OK and the window manager's close both unmap the dialog.
void dismissedCB(Widget, XtPointer, XtPointer) { shownText.clear(); }

Widget createNotice(Widget shell)
{
    XmString title = XmStringCreateLocalized(const_cast<char *>("Notice"));
    Arg args[1];
    XtSetArg(args[0], XmNdialogTitle, title);
    Widget dialog = XmCreateWarningDialog(shell, const_cast<char *>("notice"), args, 1);
    XmStringFree(title);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    XtAddCallback(dialog, XmNunmapCallback, dismissedCB, nullptr);
    returnKeysAfter(XtParent(dialog));
    return dialog;
}

void showText(void)
{
    if (!noticeDialog)
        noticeDialog = createNotice(noticeShell);
    char *wrapped = wrapText(shownText.c_str(), NOTICE_COLUMNS);
    XmString text = XmStringCreateLocalized(wrapped);
    free(wrapped);
    XtVaSetValues(noticeDialog, XmNmessageString, text, nullptr);
    XmStringFree(text);
    XtManageChild(noticeDialog);
}

void showLaterCB(XtPointer, XtIntervalId *)
{
    showPending = false;
    showText();
}

} // namespace

void showNotice(Widget shell, const char *message)
{
    noticeShell = shell;
    if (!shownText.empty())
        shownText += "\n\n";
    shownText += message;
    if (XtIsRealized(shell))
        showText();
    else if (!showPending) {
        XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 0, showLaterCB, nullptr);
        showPending = true;
    }
}
