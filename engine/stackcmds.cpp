// The stack commands. The turning commands move the values of the Stack's
// nodes in place (stack.h's rollStack), so that a roll copies nothing.
#include "engine/stackcmds.h"

#include <cmath>

#include "engine/dispatch.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/stack.h"
#include "numbers/number.h"
#include "numbers/wordnumber.h"

static void copyLevel(int level)
{
    pushStack(setNumberNumber(newNumber(), peekStack(level)));
}

// The count n on level 1, checked without taking it; 0 (with the message)
// when it is no whole real from 1 to the depth below it.
static int readLevelCount(const char *name)
{
    if (checkArgs(name, 1))
        return 0;
    double n = 0.0;
    if (!readCountValue(peekStack(0), &n) || !(n >= 1 && n == std::trunc(n))) {
        formatError("%s Error: Bad Argument Type.", name);
        return 0;
    }
    if (n > getStackDepth() - 1) {
        formatError("%s Error: Too few Arguments.", name);
        return 0;
    }
    return static_cast<int>(n);
}

// Takes the count, then turns the n levels below it: one step.
static void rollLevels(const char *name, bool down)
{
    enterEntry();
    int n = readLevelCount(name);
    if (n == 0)
        return;
    Number *count = popStack();
    if (down)
        rollDownStack(n);
    else
        rollStack(n);
    beginStepGroup();
    recordValue(count, 0);
    recordRoll(n, down);
    endStepGroup();
}

void overCmd(void)
{
    enterEntry();
    if (checkArgs("over", 2))
        return;
    copyLevel(1);
    recordStep(nullptr, 0, 1);
}

static void turnThree(const char *name, bool down)
{
    enterEntry();
    if (checkArgs(name, 3))
        return;
    if (down)
        rollDownStack(3);
    else
        rollStack(3);
    recordRoll(3, down);
}

void rotCmd(void) { turnThree("rot", false); }
void unrotCmd(void) { turnThree("unrot", true); }
void rollCmd(void) { rollLevels("roll", false); }
void rolldCmd(void) { rollLevels("rolld", true); }

void pickCmd(void)
{
    enterEntry();
    int n = readLevelCount("pick");
    if (n == 0)
        return;
    Number *count = popStack();
    copyLevel(n - 1);
    recordValue(count, 1);
}

void depthCmd(void)
{
    enterEntry();
    pushStack(setNumberDouble(newNumber(), getStackDepth()));
    recordStep(nullptr, 0, 1);
}

void nipCmd(void)
{
    enterEntry();
    if (checkArgs("nip", 2))
        return;
    rollStack(2);
    beginStepGroup();
    recordRoll(2, false);
    recordValue(popStack(), 0);
    endStepGroup();
}
