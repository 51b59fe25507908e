// The menu bar. The tree is data (the tables below, in creation order); one
// walk builds it. Item labels are their widget names: no label string is set.
#include "ui/menubar.h"

#include <Xm/CascadeB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/MenuShell.h>
#include <Xm/SeparatoG.h>
#include <X11/XKBlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/frontend.h"
#include "ui/helpwindows.h"
#include "ui/modedisplay.h"
#include "ui/popupfocus.h"
#include "ui/session.h"
#include "ui/tapewindow.h"
#include "ui/resourceargs.h"
#include "ui/selection.h"
#include "ui/varmenu.h"

struct MenuItem {
    const char *name;            // the widget name, which is also the label
    const char *keys;            // the item's keys (see activateMenuKey), or null for none
    const char *acceleratorText; // shown beside the label, or null
    XtCallbackProc callback;     // null: the item runs the command row named command
    int clientData;              // a mode value, a digit count, or 0
    KeySym mnemonic = 0;         // the keysym of the letter underlined, or 0
    const char *label = nullptr; // shown instead of the name, where a name cannot say it
    const char *command = nullptr; // the typed name of its command table row
};

struct Cascade {
    const char *pulldownName;
    const char *cascadeName;
    const char *label;
    KeySym mnemonic;             // the keysym of the capital letter shown
    const MenuItem *items;       // the items of its pull-down menu, first
    int itemCount;
    const Cascade *cascades;     // then the cascades of its pull-down menu
    int cascadeCount;
    int clientData = 0;          // the pull-down menu's user data: the format of a digits menu
};

// An item's keys are written as modifiers ("Ctrl", "Shift") then "<Key>" and
// a keysym name; an item takes several as a comma-separated list, the first
// shown. A key's modifiers must be held exactly (the locks aside): Quit's
// Ctrl+c never fires with Shift, which is Copy's, or with Alt.
// The items that run a command do it through its row, as its button would:
// commandCB, with the command frame and one redraw.
static const MenuItem fileItems[] = {
    {"Clear", "Ctrl<Key>l", "Ctrl+l", nullptr, 0, 0, nullptr, "clear"},
    {"saveTape", nullptr, nullptr, saveTapeCB, 0, XK_S, "Save Tape..."},
    {"Quit", "Ctrl<Key>c", "Ctrl+c", nullptr, 0, 0, nullptr, "quit"},
};

// An item without a name is a separator.
static const MenuItem editItems[] = {
    {"Undo", "Ctrl<Key>z", "Ctrl+z", nullptr, 0, XK_U, nullptr, "undo"},
    {"Redo", "Ctrl<Key>y,Shift Ctrl<Key>z", "Ctrl+y", nullptr, 0, XK_R, nullptr, "redo"},
    {nullptr, nullptr, nullptr, nullptr, 0},
    {"Copy", "Ctrl<Key>Insert,Shift Ctrl<Key>c", "Ctrl+Insert", copyCB, 0, XK_C},
    {"Paste", "Shift<Key>Insert,Ctrl<Key>v,Shift Ctrl<Key>v", "Shift+Insert", pasteCB, 0, XK_P},
    {"Paste Keys", nullptr, nullptr, pasteKeysCB, 0, XK_K},
    {nullptr, nullptr, nullptr, nullptr, 0},
    {"Clear Tape", nullptr, nullptr, clearTapeCB, 0, XK_T},
};

static const MenuItem viewItems[] = {
    {"Tape", "Ctrl<Key>t", "Ctrl+t", tapeCB, 0, XK_T},
};

// The variables' own items come before these two (ui/varmenu).
static const MenuItem variablesItems[] = {
    {"store", nullptr, nullptr, storeDialogCB, 0, XK_S, "Store..."},
    {"purge", nullptr, nullptr, purgeDialogCB, 0, XK_P, "Purge..."},
};

// Below the bases the word size (a step, as wsize is: the words on the Stack
// are cut to it; "Level 1 Bits" takes the size from level 1) and the sign mode.
static const MenuItem baseItems[] = {
    {"Binary", "Ctrl<Key>b", "Ctrl+b", baseCB, BINARY},
    {"Octal", "Ctrl<Key>o", "Ctrl+o", baseCB, OCTAL},
    {"Decimal", "Ctrl<Key>d", "Ctrl+d", baseCB, DECIMAL},
    {"Hex", "Ctrl<Key>x", "Ctrl+x", baseCB, HEXADECIMAL},
    {"8 Bits", nullptr, nullptr, wordSizeCB, 8},
    {"16 Bits", nullptr, nullptr, wordSizeCB, 16},
    {"32 Bits", nullptr, nullptr, wordSizeCB, 32},
    {"64 Bits", nullptr, nullptr, wordSizeCB, 64},
    {"Level 1 Bits", nullptr, nullptr, wordSizeCB, 0},
    {"Signed", nullptr, nullptr, signCB, 0},
    {"Unsigned", nullptr, nullptr, signCB, 1},
};

// The logic, shift and rotate commands, each run through its command row.
static const MenuItem logicItems[] = {
    {"And", nullptr, nullptr, nullptr, 0, 0, nullptr, "band"},
    {"Or", nullptr, nullptr, nullptr, 0, 0, nullptr, "bor"},
    {"Xor", nullptr, nullptr, nullptr, 0, 0, nullptr, "bxor"},
    {"Not", nullptr, nullptr, nullptr, 0, 0, nullptr, "bnot"},
    {"Shift Left", nullptr, nullptr, nullptr, 0, 0, nullptr, "bsl"},
    {"Shift Right", nullptr, nullptr, nullptr, 0, 0, nullptr, "bsr"},
    {"Arithmetic Shift Right", nullptr, nullptr, nullptr, 0, 0, nullptr, "basr"},
    {"Rotate Left", nullptr, nullptr, nullptr, 0, 0, nullptr, "brl"},
    {"Rotate Right", nullptr, nullptr, nullptr, 0, 0, nullptr, "brr"},
    {"Shift Left n", nullptr, nullptr, nullptr, 0, 0, nullptr, "bsln"},
    {"Shift Right n", nullptr, nullptr, nullptr, 0, 0, nullptr, "bsrn"},
    {"Arithmetic Shift Right n", nullptr, nullptr, nullptr, 0, 0, nullptr, "basrn"},
    {"Rotate Left n", nullptr, nullptr, nullptr, 0, 0, nullptr, "brln"},
    {"Rotate Right n", nullptr, nullptr, nullptr, 0, 0, nullptr, "brrn"},
};

static const MenuItem radixItems[] = {
    {"Degrees", "Ctrl<Key>g", "Ctrl+g", angleCB, DEGREES},
    {"Radians", "Ctrl<Key>a", "Ctrl+a", angleCB, RADIANS},
};

static const MenuItem cmodeItems[] = {
    {"Rectangular", "Ctrl<Key>r", "Ctrl+r", radixCB, RECTANGULAR},
    {"Polar", "Ctrl<Key>p", "Ctrl+p", radixCB, POLAR},
};

static const MenuItem dmodeItems[] = {
    {"Short", nullptr, nullptr, displayModeCB, SHORT_LCD},
    {"Long", nullptr, nullptr, displayModeCB, LONG_LCD},
};

// The display formats: Fixed, Scientific and Engineering each offer their
// digit counts in a menu of their own; the typed fix, sci and eng take the
// count from level 1 instead.
static const MenuItem formatItems[] = {
    {"Standard", nullptr, nullptr, nullptr, 0, 0, nullptr, "std"},
};

static const MenuItem digitItems[] = {
    {"0", nullptr, nullptr, digitsCB, 0},   {"1", nullptr, nullptr, digitsCB, 1},
    {"2", nullptr, nullptr, digitsCB, 2},   {"3", nullptr, nullptr, digitsCB, 3},
    {"4", nullptr, nullptr, digitsCB, 4},   {"5", nullptr, nullptr, digitsCB, 5},
    {"6", nullptr, nullptr, digitsCB, 6},   {"7", nullptr, nullptr, digitsCB, 7},
    {"8", nullptr, nullptr, digitsCB, 8},   {"9", nullptr, nullptr, digitsCB, 9},
    {"10", nullptr, nullptr, digitsCB, 10}, {"11", nullptr, nullptr, digitsCB, 11},
    {"12", nullptr, nullptr, digitsCB, 12}, {"13", nullptr, nullptr, digitsCB, 13},
    {"14", nullptr, nullptr, digitsCB, 14}, {"15", nullptr, nullptr, digitsCB, 15},
};
static_assert(std::size(digitItems) == FORMAT_DIGITS_MAX + 1, "a digits menu offers 0 ... 15");

static const Cascade formatCascades[] = {
    {"FixedPullDown", "Fixed", "Fixed", XK_F, digitItems, std::size(digitItems), nullptr, 0,
        FIXED},
    {"SciPullDown", "Scientific", "Scientific", XK_S, digitItems, std::size(digitItems), nullptr,
        0, SCIENTIFIC},
    {"EngPullDown", "Engineering", "Engineering", XK_E, digitItems, std::size(digitItems),
        nullptr, 0, ENGINEERING},
};

static const MenuItem helpItems[] = {
    {"License", nullptr, nullptr, licenseCB, 0},
    {"Help", "Ctrl<Key>h", "Ctrl+h", helpCB, 0},
};

static const Cascade optionsCascades[] = {
    {"BasePullDown", "basePulldown", "Base", XK_B, baseItems, std::size(baseItems), nullptr, 0},
    {"RadixPullDown", "radixPulldown", "Radix", XK_R, radixItems, std::size(radixItems), nullptr, 0},
    {"CModePullDown", "cmodePulldown", "Coordinate Mode", XK_C, cmodeItems, std::size(cmodeItems),
        nullptr, 0},
    {"DModePullDown", "dmodePulldown", "Display Mode", XK_D, dmodeItems, std::size(dmodeItems),
        nullptr, 0},
    {"FormatPullDown", "formatPulldown", "Format", XK_F, formatItems, std::size(formatItems),
        formatCascades, std::size(formatCascades)},
    {"LogicPullDown", "logicPulldown", "Logic", XK_L, logicItems, std::size(logicItems),
        nullptr, 0},
};

// The bar reads File, Edit, Variables, Options, View, Help; the last goes to the
// bar's right end.
static const Cascade barCascades[] = {
    {"FilePullDown", "fileMenu", "File", XK_F, fileItems, std::size(fileItems), nullptr, 0},
    {"EditPullDown", "editMenu", "Edit", XK_E, editItems, std::size(editItems), nullptr, 0},
    {"VariablesPullDown", "variablesMenu", "Variables", XK_V, variablesItems,
        std::size(variablesItems), nullptr, 0},
    {"OptionsPullDown", "optionsMenu", "Options", XK_O, nullptr, 0, optionsCascades,
        std::size(optionsCascades)},
    {"ViewPullDown", "viewMenu", "View", XK_i, viewItems, std::size(viewItems), nullptr, 0},
    {"HelpPullDown", "helpMenu", "Help", XK_H, helpItems, std::size(helpItems), nullptr, 0},
};
constexpr int BAR_COUNT = static_cast<int>(std::size(barCascades));

static void fillMenuCB(Widget button, XtPointer clientData, XtPointer);

// Every cascade fills its pull-down menu as the menu is first posted.
static Widget createCascade(Widget parent, const Cascade &cascade, Widget pulldown)
{
    XmString label = XmStringCreateLocalized(const_cast<char *>(cascade.label));
    ResourceArgs set = {};
    addArg(&set, XmNlabelString, reinterpret_cast<XtArgVal>(label));
    addArg(&set, XmNmnemonic, static_cast<XtArgVal>(cascade.mnemonic));
    addArg(&set, XmNsubMenuId, reinterpret_cast<XtArgVal>(pulldown));
    Widget button = XtCreateWidget(cascade.cascadeName, xmCascadeButtonWidgetClass, parent,
        set.args, set.count);
    XmStringFree(label);
    XtAddCallback(button, XmNcascadingCallback, fillMenuCB, const_cast<Cascade *>(&cascade));
    return button;
}

// The items' keys, read from the tables as the bar is made: Motif is
// given none of them as an accelerator, so that the server holds no grab for
// them and checks none at every key press; the event loop hands key presses
// to activateMenuKey instead. The menus are filled as they are first posted,
// so a key's item may not be made yet: activateMenuKey makes it.
struct MenuKey {
    unsigned modifiers;    // held exactly, the locks aside
    KeySym keysym;         // the key's symbol without Shift
    const MenuItem *entry; // the item's row
    Widget item;           // the item, once made
};
static MenuKey menuKeys[24];
static int menuKeyCount;
static Widget barWidget; // the menu bar, once made

static void noteMenuKey(const std::string &key, const MenuItem *entry)
{
    size_t at = key.find("<Key>");
    unsigned modifiers = 0;
    size_t from = 0;
    while (at != std::string::npos && from < at) {
        size_t end = std::min(key.find(' ', from), at);
        std::string word = key.substr(from, end - from);
        if (word == "Ctrl")
            modifiers |= ControlMask;
        else if (word == "Shift")
            modifiers |= ShiftMask;
        else if (!word.empty())
            at = std::string::npos;
        from = end + 1;
    }
    KeySym keysym = at == std::string::npos ? NoSymbol : XStringToKeysym(key.c_str() + at + 5);
    if (keysym == NoSymbol || menuKeyCount == static_cast<int>(std::size(menuKeys)))
        fatalError(stderr, ("Error: a menu item's key \"" + key + "\" cannot be kept\n").c_str());
    menuKeys[menuKeyCount++] = {modifiers, keysym, entry, nullptr};
}

static void noteMenuKeys(const MenuItem *entry)
{
    std::string all = entry->keys;
    for (size_t from = 0; from <= all.size();) {
        size_t comma = all.find(',', from);
        if (comma == std::string::npos)
            comma = all.size();
        noteMenuKey(all.substr(from, comma - from), entry);
        from = comma + 1;
    }
}

static void noteCascadeKeys(const Cascade &cascade)
{
    for (int i = 0; i < cascade.itemCount; i++)
        if (cascade.items[i].keys)
            noteMenuKeys(&cascade.items[i]);
    for (int i = 0; i < cascade.cascadeCount; i++)
        noteCascadeKeys(cascade.cascades[i]);
}

static void keepItemForKeys(const MenuItem *entry, Widget item)
{
    for (int i = 0; i < menuKeyCount; i++)
        if (menuKeys[i].entry == entry)
            menuKeys[i].item = item;
}

// A menu's children, gathered to be managed at once.
struct MenuChildren {
    Widget widgets[16];
    Cardinal count;
};

static void addChild(MenuChildren *children, Widget child)
{
    if (children->count == std::size(children->widgets))
        fatalError(stderr, "Error: a menu has more children than its list holds\n");
    children->widgets[children->count++] = child;
}

// The command table's row of a typed name, which must name one.
static const Command *commandRow(const char *name)
{
    int matches = 0;
    const Command *row = findCommand(name, &matches);
    if (matches != 1 || strcmp(row->name, name) != 0)
        fatalError(stderr, "Error: a menu item names no command of the table\n");
    return row;
}

// Runs an item's row as a button of the pad would.
static void commandItemCB(Widget widget, XtPointer clientData, XtPointer)
{
    commandCB(widget, clientData, nullptr);
}

// The items are made unmanaged; the caller manages a menu's children at once.
static void createItems(Widget pulldown, const Cascade &cascade, MenuChildren *children)
{
    for (int i = 0; i < cascade.itemCount; i++) {
        const MenuItem &item = cascade.items[i];
        if (!item.name) {
            addChild(children, XtCreateWidget("separator", xmSeparatorGadgetClass, pulldown, nullptr, 0));
            continue;
        }
        XmString acceleratorText = nullptr;
        XmString label =
            item.label ? XmStringCreateLocalized(const_cast<char *>(item.label)) : nullptr;
        ResourceArgs set = {};
        if (label)
            addArg(&set, XmNlabelString, reinterpret_cast<XtArgVal>(label));
        if (item.mnemonic)
            addArg(&set, XmNmnemonic, static_cast<XtArgVal>(item.mnemonic));
        if (item.acceleratorText) {
            acceleratorText = XmStringCreateLocalized(const_cast<char *>(item.acceleratorText));
            addArg(&set, XmNacceleratorText, reinterpret_cast<XtArgVal>(acceleratorText));
        }
        Widget button = XtCreateWidget(item.name, xmPushButtonGadgetClass, pulldown,
            set.args, set.count);
        addChild(children, button);
        if (item.keys)
            keepItemForKeys(&item, button);
        if (item.command)
            XtAddCallback(button, XmNactivateCallback, commandItemCB,
                const_cast<Command *>(commandRow(item.command)));
        else
            XtAddCallback(button, XmNactivateCallback, item.callback,
                reinterpret_cast<XtPointer>(static_cast<intptr_t>(item.clientData)));
        if (acceleratorText)
            XmStringFree(acceleratorText);
        if (label)
            XmStringFree(label);
    }
}

static Widget createPulldown(Widget parent, const Cascade &cascade)
{
    ResourceArgs set = {};
    addArg(&set, XmNuserData, static_cast<XtArgVal>(cascade.clientData));
    Widget pulldown = XmCreatePulldownMenu(parent, const_cast<char *>(cascade.pulldownName),
        set.args, set.count);
    returnKeysAfter(pulldown);
    return pulldown;
}

// A cascade's pull-down menu holds its items, then its own cascades, each built
// as its pull-down menu and its cascade button; their contents wait until
// they are posted. The menu's children are managed in one call: each call
// lays the whole menu out again (Motif realizes a menu's shell as it is made).
// Made on first use, the items cost start-up nothing (they were four tenths
// of its instructions).
static void fillPulldown(Widget pulldown, const Cascade &cascade)
{
    Cardinal made = 0;
    XtVaGetValues(pulldown, XmNnumChildren, &made, nullptr);
    if (made > 0)
        return;
    MenuChildren children = {};
    createItems(pulldown, cascade, &children);
    for (int i = 0; i < cascade.cascadeCount; i++) {
        const Cascade &sub = cascade.cascades[i];
        addChild(&children, createCascade(pulldown, sub, createPulldown(pulldown, sub)));
    }
    XtManageChildren(children.widgets, children.count);
}

// Called before the menu is posted, however it is posted (a click, F10, a
// mnemonic), so that its items are there to show and to take their letters.
static void fillMenuCB(Widget button, XtPointer clientData, XtPointer)
{
    Widget pulldown = nullptr;
    XtVaGetValues(button, XmNsubMenuId, &pulldown, nullptr);
    if (pulldown)
        fillPulldown(pulldown, *static_cast<const Cascade *>(clientData));
}

static bool holdsItem(const Cascade &cascade, const MenuItem *entry)
{
    if (entry >= cascade.items && entry < cascade.items + cascade.itemCount)
        return true;
    for (int i = 0; i < cascade.cascadeCount; i++)
        if (holdsItem(cascade.cascades[i], entry))
            return true;
    return false;
}

// Fills the menus from pulldown down to the one that holds entry.
static void fillToward(Widget pulldown, const Cascade &cascade, const MenuItem *entry)
{
    fillPulldown(pulldown, cascade);
    for (int i = 0; i < cascade.cascadeCount; i++) {
        const Cascade &sub = cascade.cascades[i];
        if (!holdsItem(sub, entry))
            continue;
        Widget button = XtNameToWidget(pulldown, sub.cascadeName);
        Widget subPulldown = nullptr;
        if (button)
            XtVaGetValues(button, XmNsubMenuId, &subPulldown, nullptr);
        if (!subPulldown)
            fatalError(stderr, "Error: a menu's cascade has no pull-down menu\n");
        fillToward(subPulldown, sub, entry);
    }
}

// Undo and Redo show greyed while there is nothing to undo or redo: they are
// set as the menu is about to show, and made sensitive again once it is down,
// so that their keys always reach the history, which does nothing when empty.
// The items are there by then: the menu is filled first (fillMenuCB).
static void setEditItems(Widget pulldown, bool undo, bool redo)
{
    Widget undoItem = XtNameToWidget(pulldown, "Undo");
    Widget redoItem = XtNameToWidget(pulldown, "Redo");
    if (!undoItem || !redoItem)
        fatalError(stderr, "Error: the Edit menu has no Undo or Redo\n");
    XtSetSensitive(undoItem, undo);
    XtSetSensitive(redoItem, redo);
}

static void showEditItemsCB(Widget, XtPointer pulldown, XtPointer)
{
    setEditItems(static_cast<Widget>(pulldown), getUndoStepCount() > 0, getRedoStepCount() > 0);
}

static void wakeEditItemsCB(Widget pulldown, XtPointer, XtPointer)
{
    setEditItems(pulldown, true, true);
}

static void watchEditMenu(Widget cascade, Widget pulldown)
{
    XtAddCallback(cascade, XmNcascadingCallback, showEditItemsCB, pulldown);
    XtAddCallback(pulldown, XmNunmapCallback, wakeEditItemsCB, nullptr);
}

// The shell of the main window, which the help windows pop up from.
static Widget applicationShell = nullptr;
static Widget pulldowns[BAR_COUNT];

// The bar's pull-down menus and cascades; the bar is managed last. Only the
// Variables menu is filled now: its variables' items follow Store... and
// Purge..., and the saved session's are made at once (ui/varmenu).
Widget createMenuBar(Widget mainWindow)
{
    applicationShell = XtParent(mainWindow);
    Widget menuBar = XmCreateMenuBar(mainWindow, const_cast<char *>("menu"), nullptr, 0);
    Widget cascades[BAR_COUNT];
    for (int i = 0; i < BAR_COUNT; i++)
        noteCascadeKeys(barCascades[i]);
    for (int i = 0; i < BAR_COUNT; i++)
        pulldowns[i] = createPulldown(menuBar, barCascades[i]);
    for (int i = 0; i < BAR_COUNT; i++)
        cascades[i] = createCascade(menuBar, barCascades[i], pulldowns[i]);
    XtManageChildren(cascades, BAR_COUNT);
    XtVaSetValues(menuBar, XmNmenuHelpWidget, cascades[BAR_COUNT - 1], nullptr);
    for (int i = 0; i < BAR_COUNT; i++)
        if (barCascades[i].items == editItems) {
            watchEditMenu(cascades[i], pulldowns[i]);
        } else if (barCascades[i].items == variablesItems) {
            fillPulldown(pulldowns[i], barCascades[i]);
            watchVariablesMenu(cascades[i], pulldowns[i]);
        }
    XtManageChild(menuBar);
    barWidget = menuBar;
    return menuBar;
}

static Widget shellOf(Widget widget)
{
    while (widget && !XtIsShell(widget))
        widget = XtParent(widget);
    return widget;
}

bool activateMenuKey(XKeyEvent *event)
{
    if (event->type != KeyPress || !barWidget)
        return false;
    static const unsigned locks = LockMask | XkbKeysymToModifiers(event->display, XK_Num_Lock) |
                                  XkbKeysymToModifiers(event->display, XK_Scroll_Lock);
    constexpr unsigned MODIFIERS =
        ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    unsigned modifiers = event->state & MODIFIERS & ~locks;
    KeySym keysym = XLookupKeysym(event, 0);
    const MenuKey *found = nullptr;
    for (int i = 0; i < menuKeyCount && !found; i++)
        if (menuKeys[i].keysym == keysym && menuKeys[i].modifiers == modifiers)
            found = &menuKeys[i];
    if (!found)
        return false;
    // The main window's keys, and a posted menu's, which has the keyboard:
    // not a help window's.
    Widget widget = XtWindowToWidget(event->display, event->window);
    Widget shell = shellOf(widget);
    if (!shell || (shell != shellOf(barWidget) && !XmIsMenuShell(shell)))
        return false;
    for (int i = 0; i < BAR_COUNT && !found->item; i++)
        if (holdsItem(barCascades[i], found->entry))
            fillToward(pulldowns[i], barCascades[i], found->entry);
    if (!found->item)
        fatalError(stderr, "Error: a menu item's key has no item\n");
    if (!XtIsSensitive(found->item))
        return false;
    // A posted menu goes down first, as a click on the item takes it down.
    if (XmIsMenuShell(shell))
        XtCallActionProc(shell, const_cast<char *>("MenuShellPopdownDone"),
                         reinterpret_cast<XEvent *>(event), nullptr, 0);
    XmPushButtonCallbackStruct activation = {XmCR_ACTIVATE, reinterpret_cast<XEvent *>(event), 1};
    XtCallCallbacks(found->item, XmNactivateCallback, &activation);
    return true;
}

static int modeOf(XtPointer clientData)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

void tapeCB(Widget, XtPointer, XtPointer)
{
    showTapeWindow();
}

void saveTapeCB(Widget, XtPointer, XtPointer)
{
    saveTapeDialog();
}

void clearTapeCB(Widget, XtPointer, XtPointer)
{
    clearTapeLines();
}

// The time of the key or click that chose the item, which the selection's
// owner and requests carry. An item's key reaches its item without the
// toolkit's dispatch, which notes the last time: its time is the event's.
static Time eventTime(Widget widget, XtPointer callData)
{
    const XEvent *event = callData ? static_cast<XmAnyCallbackStruct *>(callData)->event : nullptr;
    if (event && (event->type == KeyPress || event->type == KeyRelease))
        return event->xkey.time;
    if (event && (event->type == ButtonPress || event->type == ButtonRelease))
        return event->xbutton.time;
    return XtLastTimestampProcessed(XtDisplayOfObject(widget)); // the items are gadgets
}

void copyCB(Widget widget, XtPointer, XtPointer callData)
{
    copyToClipboard(eventTime(widget, callData));
}

void pasteCB(Widget widget, XtPointer, XtPointer callData)
{
    pasteClipboard(eventTime(widget, callData));
}

void pasteKeysCB(Widget widget, XtPointer, XtPointer callData)
{
    pasteClipboardKeys(eventTime(widget, callData));
}

// The mode first, then the LCD in the new mode, then the mode line.
void baseCB(Widget, XtPointer clientData, XtPointer)
{
    setBaseMode(modeOf(clientData));
    redrawLCD();
    updateModeDisplay();
}

void angleCB(Widget, XtPointer clientData, XtPointer)
{
    setRadixMode(modeOf(clientData));
    redrawLCD();
    updateModeDisplay();
}

void radixCB(Widget, XtPointer clientData, XtPointer)
{
    int mode = modeOf(clientData);
    if (mode != RECTANGULAR && mode != POLAR)
        fatalError(stderr, "Error: radixCB: i shouldn't get here\n");
    setPolarMode(mode);
    redrawLCD();
    updateModeDisplay();
}

// The mode line does not show the display length.
void displayModeCB(Widget, XtPointer clientData, XtPointer)
{
    setShortLCD(modeOf(clientData));
    redrawLCD();
}

// A digit count from a format's own menu: the format of the menu and the
// count of the item, taking nothing from the Stack; the LCD, then the mode
// line (through the format's change handler).
void digitsCB(Widget widget, XtPointer clientData, XtPointer)
{
    XtPointer format = nullptr;
    XtVaGetValues(XtParent(widget), XmNuserData, &format, nullptr);
    setFormatMode(modeOf(format), modeOf(clientData));
    redrawLCD();
}

// The word mode's items run as their typed commands do: a message, if any,
// stands in the error line; then the LCD, then the mode line.
void wordSizeCB(Widget, XtPointer clientData, XtPointer)
{
    clearError();
    int size = modeOf(clientData);
    if (size == 0)
        wsizeCmd();
    else
        setWordSizeStep(size);
    redrawLCD();
    updateModeDisplay();
}

void signCB(Widget, XtPointer clientData, XtPointer)
{
    clearError();
    if (modeOf(clientData))
        unsignedCmd();
    else
        twosCmd();
    redrawLCD();
    updateModeDisplay();
}

void helpCB(Widget, XtPointer, XtPointer)
{
    help_popup(applicationShell);
}

void licenseCB(Widget, XtPointer, XtPointer)
{
    license_popup(applicationShell);
}
