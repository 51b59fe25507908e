// The Variables menu and its dialogs. The menu's own items (More..., a
// separator and one per variable, after Store... and Purge..., so that those
// stay in reach of a short screen) are made again once the command that
// changed the table is done, and again by the cascading callback should the
// menu show before that; the list dialog is filled again the same way while
// it shows. Every action runs as a pressed command does: in a command frame, its
// message in the error line, then the redraw.
#include "ui/varmenu.h"

#include <Xm/List.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/SeparatoG.h>
#include <Xm/Text.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/frontend.h"
#include "ui/popupfocus.h"
#include "ui/resourceargs.h"

namespace {

// The short value beside a name in the menu, and a line of the list, are cut
// to these many bytes.
constexpr size_t MENU_VALUE_MAX = 24;
constexpr size_t LIST_LINE_MAX = 80;

Widget variablesPulldown = nullptr;
// The menu's own items, after Store... and Purge...: More... when there are
// more variables than the menu shows, a separator, one item per variable.
Widget shownItems[VARIABLES_MENU_MAX + 2];
int shownCount = 0;
char shownNames[VARIABLES_MENU_MAX][VARIABLE_NAME_MAX + 1];
unsigned long menuSerial = 0; // the table's serial when the items were made

Widget storeDialog = nullptr;
Widget purgeDialog = nullptr;
Widget listDialog = nullptr;
unsigned long listSerial = 0;
bool refreshQueued = false;

XmString makeString(const char *text) { return XmStringCreateLocalized(const_cast<char *>(text)); }

// text cut to max bytes, the last three then "...".
void cutText(char *text, size_t max)
{
    if (strlen(text) > max)
        memcpy(text + max - 3, "...", 4);
}

void runAction(int action, const char *name)
{
    clearError();
    beginCommandFrame();
    runVariableAction(action, name);
    endCommandFrame();
    redrawLCD();
}

// Whether Shift was held on the key or the button that chose an item.
bool isShifted(XtPointer callData)
{
    const XEvent *event = static_cast<XmAnyCallbackStruct *>(callData)->event;
    if (!event)
        return false;
    if (event->type == KeyPress || event->type == KeyRelease)
        return event->xkey.state & ShiftMask;
    if (event->type == ButtonPress || event->type == ButtonRelease)
        return event->xbutton.state & ShiftMask;
    return false;
}

void variableItemCB(Widget, XtPointer clientData, XtPointer callData)
{
    int i = static_cast<int>(reinterpret_cast<intptr_t>(clientData));
    runAction(isShifted(callData) ? VARIABLE_STORE : VARIABLE_RECALL, shownNames[i]);
}

void showListDialog(void);

void moreCB(Widget, XtPointer, XtPointer) { showListDialog(); }

Widget addMenuItem(const char *name, XmString label, XmString value, XtCallbackProc callback,
                   int clientData)
{
    ResourceArgs set = {};
    addArg(&set, XmNlabelString, reinterpret_cast<XtArgVal>(label));
    if (value)
        addArg(&set, XmNacceleratorText, reinterpret_cast<XtArgVal>(value));
    Widget item =
        XtCreateWidget(name, xmPushButtonGadgetClass, variablesPulldown, set.args, set.count);
    XtAddCallback(item, XmNactivateCallback, callback,
                  reinterpret_cast<XtPointer>(static_cast<intptr_t>(clientData)));
    shownItems[shownCount++] = item;
    return item;
}

// The first VARIABLES_MENU_MAX variables in the order of their names, each
// with its short value where an item shows its accelerator.
void makeMenuItems(void)
{
    for (int i = 0; i < shownCount; i++)
        XtDestroyWidget(shownItems[i]);
    shownCount = 0;
    int count = getVariableCount();
    int shown = count < VARIABLES_MENU_MAX ? count : VARIABLES_MENU_MAX;
    if (count > shown) {
        XmString label = makeString("More...");
        addMenuItem("more", label, nullptr, moreCB, 0);
        XmStringFree(label);
    }
    if (count > 0)
        shownItems[shownCount++] =
            XtCreateWidget("separator", xmSeparatorGadgetClass, variablesPulldown, nullptr, 0);
    for (int i = 0; i < shown; i++) {
        const Variable *v = getVariable(i);
        memcpy(shownNames[i], v->name, sizeof shownNames[i]);
        char *value = printShortNumber(v->value);
        cutText(value, MENU_VALUE_MAX);
        XmString label = makeString(v->name);
        XmString valueText = makeString(value);
        addMenuItem("variable", label, valueText, variableItemCB, i);
        XmStringFree(label);
        XmStringFree(valueText);
        free(value);
    }
    XtManageChildren(shownItems, static_cast<Cardinal>(shownCount));
    menuSerial = getVariablesSerial();
}

void showVariablesCB(Widget, XtPointer, XtPointer)
{
    if (menuSerial != getVariablesSerial())
        makeMenuItems();
}

// ---- The dialogs -------------------------------------------------------------

// The text of a selection box's callback: a new buffer the caller frees with
// XtFree, or null.
char *boxText(XtPointer callData)
{
    char *text = nullptr;
    XmStringGetLtoR(static_cast<XmSelectionBoxCallbackStruct *>(callData)->value,
                    const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
    return text;
}

// A line of the list is the name, two blanks and the value: a chosen line
// names its variable; a name typed into the field is taken whole.
void runOnBoxName(int action, XtPointer callData)
{
    char *text = boxText(callData);
    const char *name = text ? text : "";
    char word[VARIABLE_NAME_MAX + 1];
    const char *blanks = strstr(name, "  ");
    if (blanks && static_cast<size_t>(blanks - name) < sizeof word) {
        memcpy(word, name, static_cast<size_t>(blanks - name));
        word[blanks - name] = '\0';
        name = word;
    }
    runAction(action, name);
    XtFree(text);
}

void storeOkCB(Widget, XtPointer, XtPointer callData)
{
    char *text = boxText(callData);
    runAction(VARIABLE_STORE, text ? text : "");
    XtFree(text);
}

void purgeOkCB(Widget, XtPointer, XtPointer callData)
{
    char *text = boxText(callData);
    runAction(VARIABLE_PURGE, text ? text : "");
    XtFree(text);
}

void listRecallCB(Widget, XtPointer, XtPointer callData)
{
    runOnBoxName(VARIABLE_RECALL, callData);
}

void listStoreCB(Widget, XtPointer, XtPointer callData) { runOnBoxName(VARIABLE_STORE, callData); }

Widget dialogParent(void) { return XtParent(variablesPulldown); }

// A prompt for a name, made on first use and kept.
Widget makePrompt(const char *name, const char *title, const char *prompt,
                  XtCallbackProc okCallback)
{
    XmString titleText = makeString(title);
    XmString promptText = makeString(prompt);
    ResourceArgs set = {};
    addArg(&set, XmNdialogTitle, reinterpret_cast<XtArgVal>(titleText));
    addArg(&set, XmNselectionLabelString, reinterpret_cast<XtArgVal>(promptText));
    Widget dialog =
        XmCreatePromptDialog(dialogParent(), const_cast<char *>(name), set.args, set.count);
    XmStringFree(titleText);
    XmStringFree(promptText);
    XtUnmanageChild(XmSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    XtAddCallback(dialog, XmNokCallback, okCallback, nullptr);
    giveKeysTo(XtParent(dialog));
    return dialog;
}

void showPrompt(Widget dialog)
{
    XmTextSetString(XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT), const_cast<char *>(""));
    XtManageChild(dialog);
}

void showPurgeDialog(void)
{
    if (!purgeDialog)
        purgeDialog = makePrompt("purgeDialog", "Purge", "Remove the variable named:", purgeOkCB);
    showPrompt(purgeDialog);
}

// Every variable, one line each; a long value is cut.
void fillList(void)
{
    int count = getVariableCount();
    auto *items = static_cast<XmString *>(
        checkedMalloc(sizeof(XmString) * static_cast<size_t>(count + 1), "Malloc"));
    for (int i = 0; i < count; i++) {
        const Variable *v = getVariable(i);
        char *value = printVariableValue(v->value);
        char line[LIST_LINE_MAX + 1];
        snprintf(line, sizeof line, "%s  %s", v->name, value);
        cutText(line, LIST_LINE_MAX);
        items[i] = makeString(line);
        free(value);
    }
    XtVaSetValues(listDialog, XmNlistItems, items, XmNlistItemCount, count, nullptr);
    for (int i = 0; i < count; i++)
        XmStringFree(items[i]);
    free(items);
    listSerial = getVariablesSerial();
}

void refreshCB(XtPointer, XtIntervalId *)
{
    refreshQueued = false;
    if (menuSerial != getVariablesSerial())
        makeMenuItems();
    if (listDialog && XtIsManaged(listDialog) && listSerial != getVariablesSerial())
        fillList();
}

// The list: Recall (also a double click) pushes the chosen variable, Store
// stores level 1 under the name in the text field, Close closes.
void showListDialog(void)
{
    if (!listDialog) {
        XmString title = makeString("Variables");
        XmString listLabel = makeString("Variables:");
        XmString recall = makeString("Recall");
        XmString store = makeString("Store");
        XmString close = makeString("Close");
        XmString nameLabel = makeString("Name:");
        ResourceArgs set = {};
        addArg(&set, XmNdialogTitle, reinterpret_cast<XtArgVal>(title));
        addArg(&set, XmNlistLabelString, reinterpret_cast<XtArgVal>(listLabel));
        addArg(&set, XmNokLabelString, reinterpret_cast<XtArgVal>(recall));
        addArg(&set, XmNapplyLabelString, reinterpret_cast<XtArgVal>(store));
        addArg(&set, XmNcancelLabelString, reinterpret_cast<XtArgVal>(close));
        addArg(&set, XmNselectionLabelString, reinterpret_cast<XtArgVal>(nameLabel));
        listDialog = XmCreateSelectionDialog(dialogParent(), const_cast<char *>("variablesDialog"),
                                             set.args, set.count);
        for (XmString s : {title, listLabel, recall, store, close, nameLabel})
            XmStringFree(s);
        XtUnmanageChild(XmSelectionBoxGetChild(listDialog, XmDIALOG_HELP_BUTTON));
        XtManageChild(XmSelectionBoxGetChild(listDialog, XmDIALOG_APPLY_BUTTON));
        XtAddCallback(listDialog, XmNokCallback, listRecallCB, nullptr);
        XtAddCallback(listDialog, XmNapplyCallback, listStoreCB, nullptr);
        giveKeysTo(XtParent(listDialog));
    }
    fillList();
    XtManageChild(listDialog);
}

// Told of every change of the table: the menu and an open list are made
// again once the change's command (a whole paste, say) is done.
void followVariables(void)
{
    if (refreshQueued)
        return;
    refreshQueued = true;
    XtAppAddTimeOut(XtWidgetToApplicationContext(variablesPulldown), 0, refreshCB, nullptr);
}

} // namespace

void storeDialogCB(Widget, XtPointer, XtPointer)
{
    if (!storeDialog)
        storeDialog =
            makePrompt("storeDialog", "Store", "Store level 1 under the name:", storeOkCB);
    showPrompt(storeDialog);
}

void purgeDialogCB(Widget, XtPointer, XtPointer) { showPurgeDialog(); }

void watchVariablesMenu(Widget cascade, Widget pulldown)
{
    variablesPulldown = pulldown;
    XtAddCallback(cascade, XmNcascadingCallback, showVariablesCB, nullptr);
    makeMenuItems(); // the saved session's variables are read before the window is made
    setVariablesChangeHandler(followVariables);
    setVarsHandler(showListDialog);
    setPurgeHandler(showPurgeDialog);
}
