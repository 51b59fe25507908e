// The stack browser: its level, the typed level number, the display's scroll
// that keeps the level shown, and the actions through the history's records.
#include "engine/browse.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

#include "engine/entry.h"
#include "engine/history.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "engine/tape.h"
#include "numbers/fatal.h"
#include "numbers/number.h"

static int browseLevel = 0; // 1 the top; 0 when not browsing
static int typedLevel = 0;  // the digits typed since the last other key

int getBrowseLevel(void) { return browseLevel; }

// Scrolls the display as little as keeps the level shown: down to it when it
// lies below the lowest shown level, else up until it is among those shown.
// Each try is one layout, which costs the grid's size.
static void keepLevelShown(void)
{
    int index = browseLevel - 1;
    setLCDMarkedLevel(index);
    if (index < getLCDScroll() || numRows <= 0) {
        setLCDScroll(index);
        return;
    }
    layoutLCD();
    if (getLCDDeepestShown() >= index)
        return;
    int from = index - numRows + 1;
    setLCDScroll(from);
    layoutLCD();
    while (getLCDDeepestShown() < index && getLCDScroll() < index) {
        setLCDScroll(getLCDScroll() + 1);
        layoutLCD();
    }
}

void enterBrowse(int level)
{
    int depth = getStackDepth();
    if (depth == 0) {
        leaveBrowse();
        return;
    }
    browseLevel = level < 1 ? 1 : (level > depth ? depth : level);
    keepLevelShown();
}

bool browseAtRow(int row)
{
    int level = getLCDLevelAtRow(row);
    if (hasEntry() || level < 0)
        return false;
    enterBrowse(level + 1);
    return true;
}

void leaveBrowse(void)
{
    browseLevel = 0;
    typedLevel = 0;
    setLCDScroll(0);
    setLCDMarkedLevel(-1);
}

// The levels the last layout showed, at least one: a page.
static int shownLevels(void)
{
    int shown = getLCDDeepestShown() - getLCDScroll() + 1;
    return shown > 1 ? shown : 1;
}

static void noteAction(const char *name, int level)
{
    char text[40];
    snprintf(text, sizeof text, "%d %s", level, name);
    noteTapeCommand(text);
}

static void pickLevel(int n)
{
    pushStack(setNumberNumber(newNumber(), peekStack(n - 1)));
    recordStep(nullptr, 0, 1);
    noteAction("pick", n);
}

static void rollLevel(int n, bool down)
{
    if (down)
        rollDownStack(n);
    else
        rollStack(n);
    recordRoll(n, down);
    noteAction(down ? "rolld" : "roll", n);
}

static void dropLevel(int n)
{
    rollStack(n);
    beginStepGroup();
    recordRoll(n, false);
    recordValue(popStack(), 0);
    endStepGroup();
    noteAction("drop", n);
}

// The levels above n go, as one step that gives them all back.
static void keepLevel(int n)
{
    if (n == 1)
        return;
    size_t count = static_cast<size_t>(n - 1);
    auto *taken = static_cast<Number **>(checkedMalloc(count * sizeof(Number *), "malloc"));
    for (size_t k = 0; k < count; k++)
        taken[k] = popStack();
    recordStep(taken, n - 1, 0);
    free(taken);
    noteAction("keep", n);
}

// An action's key: true when the key was one, which has then been done.
// Drop stays in the browser, at the same level or the new deepest one, so
// that several levels can go in a row; the others end it.
static bool actOnLevel(unsigned long keysym)
{
    int n = browseLevel;
    switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_p:
        pickLevel(n);
        break;
    case XK_r:
        rollLevel(n, false);
        break;
    case XK_R:
        rollLevel(n, true);
        break;
    case XK_k:
        keepLevel(n);
        break;
    case XK_Delete:
    case XK_KP_Delete:
    case XK_BackSpace:
        dropLevel(n);
        enterBrowse(n);
        return true;
    default:
        return false;
    }
    leaveBrowse();
    return true;
}

// A move's key: true when the key was one.
static bool moveLevel(unsigned long keysym)
{
    int to = browseLevel;
    switch (keysym) {
    case XK_Up:
    case XK_KP_Up:
        to++;
        break;
    case XK_Down:
    case XK_KP_Down:
        to--;
        break;
    case XK_Prior:
    case XK_KP_Prior:
        to += shownLevels();
        break;
    case XK_Next:
    case XK_KP_Next:
        to -= shownLevels();
        break;
    case XK_Home:
    case XK_KP_Home:
        to = getLCDDeepestShown() + 1;
        break;
    case XK_End:
    case XK_KP_End:
        to = 1;
        break;
    default:
        return false;
    }
    enterBrowse(to);
    return true;
}

bool handleBrowseKey(unsigned long keysym, char c)
{
    if (browseLevel == 0) {
        if ((keysym != XK_Up && keysym != XK_KP_Up) || hasEntry() || getStackDepth() == 0)
            return false;
        enterBrowse(1);
        return true;
    }
    // The Stack may have changed beside the browser (a menu's command, a paste).
    if (getStackDepth() == 0) {
        leaveBrowse();
        return false;
    }
    if (browseLevel > getStackDepth())
        enterBrowse(browseLevel);
    bool digitKey = (keysym >= XK_0 && keysym <= XK_9) || (keysym >= XK_KP_0 && keysym <= XK_KP_9);
    if (digitKey && c >= '0' && c <= '9') {
        // Past the depth more digits only keep the deepest level.
        if (typedLevel <= getStackDepth())
            typedLevel = typedLevel * 10 + (c - '0');
        enterBrowse(typedLevel);
        return true;
    }
    typedLevel = 0;
    if (moveLevel(keysym) || actOnLevel(keysym))
        return true;
    leaveBrowse();
    return keysym == XK_Escape;
}
