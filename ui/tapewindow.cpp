// The tape's window. The text widget holds the tape's lines as one text; a new
// step's line is inserted at the end and the oldest removed from the start, so
// a step costs one line whatever the tape's length. shownLengths mirrors the
// lines shown, so that the oldest can be cut without reading the text back.
#include "ui/tapewindow.h"

#include <Xm/FileSB.h>
#include <Xm/Protocols.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "engine/frontend.h"
#include "ui/main.h"
#include "ui/notices.h"
#include "ui/popupfocus.h"
#include "ui/resourceargs.h"

namespace {

Widget tapeShell = nullptr;
Widget tapeText = nullptr;
Widget saveDialog = nullptr;
long shownSerial = 0; // getTapeSerial when the text was last brought up to date
// The bytes of each line shown, newline included; made with the window (a
// deque allocates when it is made, and a failed start-up allocation must end
// the program through the fatal path, not a C++ exception).
std::deque<size_t> *shownLengths = nullptr;
Time lastRelease = 0;       // the last button release in the text
int clicks = 0;             // the releases in a row, each within the multi-click time
XtIntervalId pushTimer = 0; // a double click's push, until a third click comes

void showAll(void)
{
    size_t length = 0;
    char *lines = writeTapeLines(&length);
    XmTextSetString(tapeText, lines);
    free(lines);
    shownLengths->clear();
    for (int i = 0; i < getTapeLineCount(); i++)
        shownLengths->push_back(strlen(getTapeLine(i)) + 1);
    shownSerial = getTapeSerial();
}

// Follows the tape: the new lines at the end, the lines it dropped cut from
// the start, and the end shown.
void followTape(void)
{
    if (!tapeText)
        return;
    int count = getTapeLineCount();
    long added = getTapeSerial() - shownSerial;
    if (count == 0 || added > count || added < 0) {
        showAll();
    } else {
        for (int i = count - static_cast<int>(added); i < count; i++) {
            std::string line = std::string(getTapeLine(i)) + "\n";
            XmTextInsert(tapeText, XmTextGetLastPosition(tapeText),
                         const_cast<char *>(line.c_str()));
            shownLengths->push_back(line.size());
        }
        size_t cut = 0;
        while (shownLengths->size() > static_cast<size_t>(count)) {
            cut += shownLengths->front();
            shownLengths->pop_front();
        }
        if (cut > 0)
            XmTextReplace(tapeText, 0, static_cast<XmTextPosition>(cut), const_cast<char *>(""));
        shownSerial = getTapeSerial();
    }
    XmTextShowPosition(tapeText, XmTextGetLastPosition(tapeText));
}

// The line the insertion cursor stands on, counted from the oldest shown.
int lineAtCursor(void)
{
    XmTextPosition at = XmTextGetInsertionPosition(tapeText);
    size_t start = 0;
    int line = 0;
    for (size_t length : *shownLengths) {
        if (static_cast<size_t>(at) < start + length)
            return line;
        start += length;
        line++;
    }
    return line - 1;
}

// The line's result onto the Stack, read as words as a script is (entered,
// not left on the entry line); one step, named on the tape as coming from it.
void pushLineResult(void)
{
    char *result = copyTapeResult(lineAtCursor());
    if (!result) {
        XBell(XtDisplay(tapeText), 0);
        return;
    }
    clearError();
    beginTapeStep();
    readWords(result, strlen(result), nullptr, nullptr);
    summarizeTapeStep("from the tape");
    endTapeStep();
    free(result);
    redrawLCD();
}

void pushAction(Widget, XEvent *, String *, Cardinal *) { pushLineResult(); }

void pushTimerCB(XtPointer, XtIntervalId *)
{
    pushTimer = 0;
    pushLineResult();
}

// A second release within the multi-click time is a double click, pushed once
// the multi-click time has passed without a third: Motif's own handling has
// put the cursor on the line, and a triple or quadruple click selects a line
// or all, as in every text, and pushes nothing.
void releaseHandler(Widget widget, XtPointer, XEvent *event, Boolean *)
{
    if (event->type != ButtonRelease || event->xbutton.button != Button1)
        return;
    Time now = event->xbutton.time;
    unsigned long multiClick = static_cast<unsigned long>(XtGetMultiClickTime(XtDisplay(widget)));
    clicks = clicks > 0 && now - lastRelease <= multiClick ? clicks + 1 : 1;
    lastRelease = now;
    if (pushTimer) {
        XtRemoveTimeOut(pushTimer);
        pushTimer = 0;
    }
    if (clicks == 2)
        pushTimer =
            XtAppAddTimeOut(XtWidgetToApplicationContext(widget), multiClick, pushTimerCB, nullptr);
}

void closeCB(Widget, XtPointer, XtPointer) { XtPopdown(tapeShell); }

void buildTapeWindow(void)
{
    tapeShell = XtVaCreatePopupShell("Tape", topLevelShellWidgetClass, topLevel, XmNdeleteResponse,
                                     XmDO_NOTHING, nullptr);
    Atom deleteWindow =
        XmInternAtom(XtDisplay(tapeShell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(tapeShell, deleteWindow, closeCB, nullptr);

    ResourceArgs list = {};
    addArg(&list, XmNscrollVertical, True);
    addArg(&list, XmNscrollHorizontal, False);
    addArg(&list, XmNeditMode, XmMULTI_LINE_EDIT);
    addArg(&list, XmNeditable, False);
    addArg(&list, XmNrows, 12);
    addArg(&list, XmNcolumns, 40);
    addArg(&list, XmNwordWrap, False);
    tapeText =
        XmCreateScrolledText(tapeShell, const_cast<char *>("tape_text"), list.args, list.count);
    static XtActionsRec actions[] = {{const_cast<char *>("tape-push"), pushAction}};
    XtAppAddActions(XtWidgetToApplicationContext(tapeShell), actions, XtNumber(actions));
    XtOverrideTranslations(tapeText, XtParseTranslationTable("<Key>Return: tape-push()\n"
                                                             "<Key>KP_Enter: tape-push()"));
    XtAddEventHandler(tapeText, ButtonReleaseMask, False, releaseHandler, nullptr);
    XtManageChild(tapeText);
    shownLengths = new std::deque<size_t>();
    setTapeChangeHandler(followTape);
    showAll();
}

// The lines, one a line, as the file chosen.
void saveOkCB(Widget dialog, XtPointer, XtPointer callData)
{
    auto *reply = static_cast<XmFileSelectionBoxCallbackStruct *>(callData);
    char *name = static_cast<char *>(XmStringUnparse(reply->value, nullptr, XmCHARSET_TEXT,
                                                     XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    XtUnmanageChild(dialog);
    if (!name || !name[0]) {
        XtFree(name);
        return;
    }
    char message[1200];
    if (!saveTapeLinesAs(name, message, sizeof message))
        showNotice(topLevel, message);
    XtFree(name);
}

} // namespace

void showTapeWindow(void)
{
    if (!tapeShell)
        buildTapeWindow();
    XtPopup(tapeShell, XtGrabNone);
    XmTextShowPosition(tapeText, XmTextGetLastPosition(tapeText));
}

void saveTapeDialog(void)
{
    if (!saveDialog) {
        saveDialog =
            XmCreateFileSelectionDialog(topLevel, const_cast<char *>("saveTapeDialog"), nullptr, 0);
        XtVaSetValues(XtParent(saveDialog), XmNtitle, "Save Tape", nullptr);
        XtAddCallback(saveDialog, XmNokCallback, saveOkCB, nullptr);
        XtAddCallback(
            saveDialog, XmNcancelCallback,
            [](Widget w, XtPointer, XtPointer) { XtUnmanageChild(w); }, nullptr);
        XtUnmanageChild(XmFileSelectionBoxGetChild(saveDialog, XmDIALOG_HELP_BUTTON));
        giveKeysTo(XtParent(saveDialog));
    }
    XtManageChild(saveDialog);
}

void clearTapeLines(void) { clearTape(); }
