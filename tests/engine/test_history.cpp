// The history of steps: undo and redo of every kind of step, sequences of
// them as sessions (typed text, then the Stack), the last arguments, the
// values kept rather than copied, the bounds, and a long random session that
// the sanitizers watch for leaks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cmdtable.h"
#include "engine/dispatch.h"
#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

// One byte at a time, as typed keys.
void typeText(const std::string &text)
{
    for (char c : text)
        feedKeys(&c, 1);
}

void paste(const std::string &text)
{
    feedKeys(text.data(), text.size());
}

// Every kind of step, done once after a set-up: undo gives the Stack before
// it back, redo the Stack after it, and again.
TEST(History, UndoAndRedoEveryKindOfStep)
{
    struct Row {
        const char *setup;
        const char *action; // one step
    };
    static const Row rows[] = {
        {"1 2 ", "+"},           {"4 ", "neg "},        {"1 2 ", "swap "},
        {"1 2 ", "drop "},       {"1 ", "\n"},          {"", "pi "},
        {"1 2 ", "cplx "},       {"9 2 ", "nroot "},    {"2 ", "sqr "},
        {"1 2 3 4 2 2 ", "matrix "},                    {"1 2 3 4 2 2 matrix ", "matrix "},
        {"1 2 3 ", "clear "},    {"1 2 ", "over "},     {"1 2 3 ", "rot "},
        {"1 2 3 ", "unrot "},    {"1 2 3 3 ", "roll "}, {"1 2 3 3 ", "rolld "},
        {"1 2 3 3 ", "pick "},   {"1 2 ", "depth "},    {"1 2 3 ", "nip "},
        {"1 2+", "lastarg "},  {"5 ", "7 "},          {"", "12sin "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.setup) + "| " + row.action);
        resetCalculator();
        typeText(row.setup);
        Texts before = stackTexts();
        int steps = getUndoStepCount();
        typeText(row.action);
        Texts after = stackTexts();
        ASSERT_STREQ(getErrorText(), "");
        ASSERT_NE(after, before);
        int taken = std::string(row.action) == "12sin " ? 2 : 1; // the number, then sin
        EXPECT_EQ(getUndoStepCount(), steps + taken);
        for (int round = 0; round < 2; round++) {
            for (int i = 0; i < taken; i++)
                undoCmd();
            EXPECT_EQ(stackTexts(), before);
            EXPECT_EQ(getRedoStepCount(), taken);
            for (int i = 0; i < taken; i++)
                redoCmd();
            EXPECT_EQ(stackTexts(), after);
        }
    }
}

TEST(History, Sessions)
{
    struct Row {
        const char *name;
        const char *typed;
        Texts stack;
    };
    static const Row rows[] = {
        {"undo past the oldest step does nothing", "1 2 undo undo undo undo ", {}},
        {"redo after undo", "1 2 +undo redo ", {"3"}},
        {"redo past the newest does nothing", "1 2 +undo redo redo redo ", {"3"}},
        {"a new step drops what could be redone", "1 2 undo 5 redo ", {"1", "5"}},
        {"an entered line and its command are two steps", "2 3+undo ", {"2", "3"}},
        {"two undos take both back", "2 3+undo undo ", {"2"}},
        {"a failed command is no step", "1 2 +drop drop undo ", {"3"}},
        {"a failed roll is no step", "1 2 9 roll undo ", {"1", "2"}},
        {"clear is undone", "1 2 3 clear undo ", {"1", "2", "3"}},
        {"clear is redone", "1 2 3 clear undo redo ", {}},
        {"undo after clear and new entries", "1 2 clear 7 8 undo undo undo ", {"1", "2"}},
        {"roll is one step with its count", "1 2 3 3 roll undo ", {"1", "2", "3", "3"}},
        {"nip is one step", "1 2 3 nip undo ", {"1", "2", "3"}},
        {"matrix apart and back", "1 2 3 4 2 2 matrix matrix undo undo ", {"1", "2", "3", "4", "2", "2"}},
        {"undo mixed with redo", "1 2 +4 *undo undo redo ", {"3", "4"}},
        {"lastarg after a binary command", "2 3 +lastarg ", {"5", "2", "3"}},
        {"lastarg after a unary command", "2 3 +4 neg lastarg ", {"5", "-4", "4"}},
        {"lastarg after drop", "6 drop lastarg ", {"6"}},
        {"lastarg after an error keeps the last success", "2 3 +drop drop lastarg ", {"5"}},
        {"lastarg after a roll is its count", "1 2 3 3 roll lastarg ", {"2", "3", "1", "3"}},
        {"lastarg after pick is its count", "1 2 2 pick lastarg ", {"1", "2", "1", "2"}},
        {"commands without arguments keep lastarg", "4 5 +1 2 swap pi depth lastarg ",
         {"9", "2", "1", "3.14159265358979", "4", "4", "5"}},
        {"lastarg with nothing taken yet", "1 lastarg ", {"1"}},
        {"lastarg is a step", "2 3 +lastarg undo ", {"5"}},
        {"lastarg after the command was undone", "2 3 +undo lastarg ", {"2", "3", "2", "3"}},
        {"lastarg twice", "2 neg lastarg lastarg ", {"-2", "2", "2"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText(row.typed);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_STREQ(getErrorText(), "");
    }
}

// Undo and redo act on the Stack with text in the line, and leave it there.
TEST(History, UndoLeavesTheEntryLine)
{
    resetCalculator();
    typeText("1 2 +45");
    undoCmd();
    EXPECT_EQ(stackTexts(), Texts({"1", "2"}));
    EXPECT_STREQ(getEntryText(), "45");
    redoCmd();
    EXPECT_EQ(stackTexts(), Texts({"3"}));
    EXPECT_STREQ(getEntryText(), "45");
}

TEST(History, PasteIsOneStep)
{
    struct Row {
        const char *name;
        const char *setup;
        const char *pasted;
        Texts stack;       // after the paste
        Texts afterUndo;
    };
    static const Row rows[] = {
        {"numbers", "9 ", "1 2 3 ", {"9", "1", "2", "3"}, {"9"}},
        {"numbers and commands", "9 ", "1 2+3*", {"9", "9"}, {"9"}},
        {"a paste that takes from the stack", "4 5 ", "+2*", {"18"}, {"4", "5"}},
        {"an error inside", "9 ", "1 foo 2 ", {"9", "1", "2"}, {"9"}},
        {"a clear inside", "9 ", "1 clear 2 3+", {"5"}, {"9"}},
        {"swaps inside", "9 ", "1 2 swap 3 rot ", {"9", "1", "3", "2"}, {"9"}},
        {"an undo inside ends the step", "9 ", "1 2 undo 3 ", {"9", "3"}, {"9"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText(row.setup);
        paste(row.pasted);
        EXPECT_EQ(stackTexts(), row.stack);
        Texts after = stackTexts();
        undoCmd();
        EXPECT_EQ(stackTexts(), row.afterUndo);
        redoCmd();
        EXPECT_EQ(stackTexts(), after);
    }
}

TEST(History, LastargAfterAPaste)
{
    resetCalculator();
    typeText("7 ");
    paste("2 3+1 ");
    typeText("lastarg ");
    EXPECT_EQ(stackTexts(), Texts({"7", "5", "1", "2", "3"}));
    resetCalculator();
    typeText("7 8 ");
    paste("*");
    typeText("lastarg ");
    EXPECT_EQ(stackTexts(), Texts({"56", "7", "8"}));
}

// The very Numbers come back, not copies: drop of a matrix, clear of a deep Stack.
TEST(History, KeptValuesAreTheSameNumbers)
{
    resetCalculator();
    typeText("1 2 3 4 2 2 matrix ");
    Number *matrix = peekStack(0);
    typeText("drop ");
    undoCmd();
    EXPECT_EQ(peekStack(0), matrix);

    resetCalculator();
    for (int i = 0; i < 100000; i++)
        pushStack(makeRealNumber(i));
    Number *top = peekStack(0), *bottom = peekStack(99999);
    clearAll();
    EXPECT_EQ(getStackDepth(), 0);
    undoCmd();
    ASSERT_EQ(getStackDepth(), 100000);
    EXPECT_EQ(peekStack(0), top);
    EXPECT_EQ(peekStack(99999), bottom);
    redoCmd();
    EXPECT_EQ(getStackDepth(), 0);
}

TEST(History, KeepsTheLastThousandSteps)
{
    resetCalculator();
    typeText("6neg "); // two steps: 6, then neg
    const int extra = 50;
    for (int i = 0; i < HISTORY_MAX_STEPS + extra; i++)
        typeText("1 ");
    // The step that took the last arguments is gone; they are not.
    typeText("lastarg ");
    EXPECT_EQ(numberText(peekStack(0)), "6");
    EXPECT_EQ(getUndoStepCount(), HISTORY_MAX_STEPS);
    for (int i = 0; i < HISTORY_MAX_STEPS + 10; i++)
        undoCmd();
    EXPECT_EQ(getStackDepth(), 2 + extra); // -6 and the ones of the steps dropped
    EXPECT_EQ(getRedoStepCount(), HISTORY_MAX_STEPS);
}

// Past the memory bound the oldest steps go; the newest is kept however large.
TEST(History, KeepsItsMemoryBound)
{
    resetCalculator();
    std::string elements;
    for (int i = 0; i < 100 * 100; i++)
        elements += std::to_string(i % 7) + " ";
    paste(elements + "100 100 matrix ");
    // Each drop keeps a copy of about 720 KB: 120 of them pass 64 MiB.
    const int copies = 120;
    for (int i = 0; i < copies; i++)
        typeText("\ndrop ");
    EXPECT_LE(getHistoryBytes(), HISTORY_MAX_BYTES);
    EXPECT_LT(getUndoStepCount(), 2 * copies) << "no step was dropped";
    EXPECT_GT(getUndoStepCount(), 1);
    // The steps kept still undo: every one ends with the matrix on top.
    while (getUndoStepCount() > 0) {
        undoCmd();
        ASSERT_EQ(peekStack(0)->kind, MATRIX);
    }

    resetCalculator();
    for (int i = 0; i < 1000000; i++)
        pushStack(makeRealNumber(i));
    clearAll();
    EXPECT_GT(getHistoryBytes(), HISTORY_MAX_BYTES);
    EXPECT_EQ(getUndoStepCount(), 1);
    undoCmd();
    EXPECT_EQ(getStackDepth(), 1000000);
    resetCalculator();
}

// A long random session of steps, undos and redos against a model of the
// Stacks it passed through, past the step bound; the sanitizer build finds
// any leak or reuse.
TEST(History, RandomSessionMatchesItsModel)
{
    static const char *const actions[] = {
        "1 ",   "2.5 ",  "+",      "-",      "*",     "neg ",  "swap ", "drop ", "\n",
        "rot ", "over ", "nip ",   "depth ", "2 ",    "roll ", "rolld ", "pick ", "clear ",
        "cplx ", "3 ",   "lastarg ", "matrix ",
    };
    const int actionCount = sizeof actions / sizeof actions[0];
    resetCalculator();
    // A command has taken arguments, so that lastarg always pushes something.
    typeText("5 neg ");
    std::vector<Texts> done = {{}, {"5"}}, undone;
    uint32_t state = 2026;
    for (int step = 0; step < 6000; step++) {
        state = state * 1664525u + 1013904223u;
        uint32_t pick = (state >> 8) % 100;
        Texts before = stackTexts();
        if (pick < 15) {
            SCOPED_TRACE("undo at " + std::to_string(step));
            undoCmd();
            if (!done.empty()) {
                undone.push_back(before);
                EXPECT_EQ(stackTexts(), done.back());
                done.pop_back();
            } else {
                EXPECT_EQ(stackTexts(), before);
            }
        } else if (pick < 25) {
            SCOPED_TRACE("redo at " + std::to_string(step));
            redoCmd();
            if (!undone.empty()) {
                done.push_back(before);
                EXPECT_EQ(stackTexts(), undone.back());
                undone.pop_back();
            } else {
                EXPECT_EQ(stackTexts(), before);
            }
        } else {
            const char *action = actions[(state >> 16) % actionCount];
            typeText(action);
            bool nothingToClear = before.empty() && std::string(action) == "clear ";
            if (!hasError() && !nothingToClear) {
                done.push_back(before);
                if (done.size() > HISTORY_MAX_STEPS)
                    done.erase(done.begin());
                undone.clear();
            } else {
                EXPECT_EQ(stackTexts(), before) << action;
            }
            clearError();
        }
        ASSERT_EQ(getUndoStepCount(), static_cast<int>(done.size())) << "at " << step;
        ASSERT_EQ(getRedoStepCount(), static_cast<int>(undone.size())) << "at " << step;
    }
    resetCalculator();
}

} // namespace
