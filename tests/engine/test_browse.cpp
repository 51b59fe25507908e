// The stack browser as key sessions: the keys after "1 2 3 4 5", then the
// Stack, the browser's level, and one undo giving the Stack back.
#include <X11/keysym.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/browse.h"
#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

struct Key {
    unsigned long keysym;
    char c;
};

const Key UP = {XK_Up, 0}, DOWN = {XK_Down, 0}, HOME = {XK_Home, 0}, END = {XK_End, 0};
const Key PAGE_UP = {XK_Prior, 0}, PAGE_DOWN = {XK_Next, 0}, RETURN = {XK_Return, '\r'};
const Key ESCAPE = {XK_Escape, 0}, DELETE = {XK_Delete, 0};

Key letter(char c) { return {static_cast<unsigned long>(c), c}; }

void typeText(const std::string &text)
{
    for (char c : text)
        feedKeys(&c, 1);
}

void press(const std::vector<Key> &keys)
{
    for (const Key &key : keys)
        handleKeysym(key.keysym, key.c);
}

const Texts FIVE = {"1", "2", "3", "4", "5"};

struct Session {
    const char *name;
    std::vector<Key> keys;
    Texts stack; // deepest first
    int level;   // the browser's level after the keys, 0 for none
};

TEST(StackBrowser, KeySessions)
{
    const std::vector<Session> rows = {
        {"Up browses level 1, Return picks it", {UP, RETURN}, {"1", "2", "3", "4", "5", "5"}, 0},
        {"a second Up is level 2", {UP, UP, letter('p')}, {"1", "2", "3", "4", "5", "4"}, 0},
        {"r rolls the level up", {UP, UP, UP, letter('r')}, {"1", "2", "4", "5", "3"}, 0},
        {"R rolls level 1 down to it", {UP, UP, UP, letter('R')}, {"1", "2", "5", "3", "4"}, 0},
        {"Delete drops the level and browses on", {UP, UP, DELETE}, {"1", "2", "3", "5"}, 2},
        {"dropping the deepest goes to the new deepest",
         {UP, letter('5'), DELETE},
         {"2", "3", "4", "5"},
         4},
        {"k keeps the level and those below", {UP, UP, UP, letter('k')}, {"1", "2", "3"}, 0},
        {"k on level 1 keeps all", {UP, letter('k')}, FIVE, 0},
        {"a digit is a level", {UP, letter('4'), RETURN}, {"1", "2", "3", "4", "5", "2"}, 0},
        {"digits past the depth mean the deepest",
         {UP, letter('9'), letter('9'), RETURN},
         {"1", "2", "3", "4", "5", "1"},
         0},
        {"Down stops at level 1", {UP, UP, DOWN, DOWN, DOWN}, FIVE, 1},
        {"Up stops at the deepest", {UP, UP, UP, UP, UP, UP, UP}, FIVE, 5},
        {"End is level 1", {UP, UP, UP, END}, FIVE, 1},
        {"Escape leaves", {UP, UP, ESCAPE}, FIVE, 0},
        {"another key leaves and acts", {UP, UP, letter('+')}, {"1", "2", "3", "9"}, 0},
    };
    for (const Session &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText("1 2 3 4 5 ");
        int steps = getUndoStepCount();
        press(row.keys);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_EQ(getBrowseLevel(), row.level);
        // An action is one step, moving is none.
        EXPECT_EQ(getUndoStepCount(), steps + (row.stack != FIVE));
        leaveBrowse();
        typeText("undo ");
        EXPECT_EQ(stackTexts(), row.stack != FIVE ? FIVE : Texts(FIVE.begin(), FIVE.end() - 1));
    }
}

TEST(StackBrowser, UpWithTextOrAnEmptyStackDoesNotBrowse)
{
    resetCalculator();
    press({UP});
    EXPECT_EQ(getBrowseLevel(), 0);
    typeText("1 2 3");
    press({UP});
    EXPECT_EQ(getBrowseLevel(), 0);
    EXPECT_EQ(stackTexts(), Texts({"1", "2"}));
}

// On a Stack deeper than the display the level stays shown, whatever the key.
TEST(StackBrowser, TheDisplayScrollsToTheLevel)
{
    resetCalculator();
    resizeLCDGrid(4, 20);
    for (int k = 1; k <= 100; k++)
        pushStack(makeRealNumber(k));
    struct Step {
        Key key;
        int level;
    };
    const std::vector<Step> steps = {
        {UP, 1},           {PAGE_UP, 5},       {UP, 6},         {PAGE_UP, 10}, {HOME, 10},
        {letter('9'), 9},  {letter('5'), 95},  {PAGE_DOWN, 91}, {END, 1},      {letter('1'), 1},
        {letter('0'), 10}, {letter('0'), 100}, {PAGE_UP, 100},  {DOWN, 99},
    };
    for (const Step &step : steps) {
        press({step.key});
        ASSERT_EQ(getBrowseLevel(), step.level);
        int top = 0, bottom = 0;
        EXPECT_TRUE(getLCDMarkedRows(&top, &bottom)) << step.level;
        std::string label = std::to_string(step.level) + ": ";
        EXPECT_EQ(std::string(lcdLines[top], label.size()), label);
        std::string value = std::to_string(101 - step.level);
        EXPECT_EQ(std::string(lcdLines[top] + 20 - value.size(), value.size()), value);
    }
    press({ESCAPE});
    EXPECT_EQ(getLCDScroll(), 0);
    EXPECT_EQ(std::string(lcdLines[3], 3), "1: ");
}

// A click on a row browses the level it shows, the rows of a matrix each its
// level's; not on an empty row, nor while a line is typed.
TEST(StackBrowser, AClickOnARowBrowsesItsLevel)
{
    resetCalculator();
    resizeLCDGrid(5, 20);
    typeText("1 2 3 4 2 2 matrix 5 ");
    layoutLCD();
    const int levels[] = {-1, -1, 2, 2, 1}; // the matrix takes two rows
    for (int row = 0; row < 5; row++) {
        SCOPED_TRACE(row);
        leaveBrowse();
        layoutLCD();
        EXPECT_EQ(browseAtRow(row), levels[row] > 0);
        EXPECT_EQ(getBrowseLevel(), levels[row] > 0 ? levels[row] : 0);
    }
    leaveBrowse();
    typeText("7");
    layoutLCD();
    EXPECT_FALSE(browseAtRow(3));
    EXPECT_EQ(getBrowseLevel(), 0);
}

// The Stack keeps the node of the level peeked last: pushes, pops, drops and
// clears around it never make a peek find the wrong value.
TEST(StackBrowser, PeeksNearTheLastOneStayTrue)
{
    resetCalculator();
    for (int k = 1; k <= 50; k++)
        pushStack(makeRealNumber(k));
    auto valueAt = [](int level) { return numberText(peekStack(level)); };
    EXPECT_EQ(valueAt(30), "20");
    pushStack(makeRealNumber(51));
    EXPECT_EQ(valueAt(29), "22");
    freeNumber(popStack());
    freeNumber(popStack());
    EXPECT_EQ(valueAt(28), "21");
    EXPECT_EQ(valueAt(1), "48");
    press({UP, letter('4'), letter('0'), DELETE});
    EXPECT_EQ(getBrowseLevel(), 40);
    EXPECT_EQ(valueAt(39), "9"); // 10 was level 40
    EXPECT_EQ(valueAt(38), "11");
    clearStack();
    pushStack(makeRealNumber(7));
    pushStack(makeRealNumber(8));
    EXPECT_EQ(valueAt(1), "7");
}

} // namespace
