// Keyboard input without X: key sequences and pasted bytes, and what they
// leave in the entry line, on the Stack and in the error line, and the one
// redraw of a burst of bytes. The X event path is tests/engine/test_xkey.cpp.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

// One input step: pasted text (each byte through the path without an event)
// or one translated key (keysym and the key's character).
struct Step {
    const char *text;
    unsigned long sym;
    char c;
};
Step T(const char *text) { return Step{text, 0, 0}; }
Step K(unsigned long sym, char c = 0) { return Step{nullptr, sym, c}; }

void runSteps(const std::vector<Step> &steps)
{
    for (const Step &step : steps) {
        if (step.text)
            feedKeys(step.text, strlen(step.text));
        else
            handleKeysym(step.sym, step.c);
    }
}

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
    std::string entry;
    int cursor;
    std::vector<std::string> stack; // deepest first
    std::string error;
};

void runKeyCases(const std::vector<KeyCase> &cases)
{
    for (const KeyCase &kc : cases) {
        SCOPED_TRACE(kc.name);
        resetCalculator();
        runSteps(kc.steps);
        EXPECT_EQ(std::string(getEntryText()), kc.entry);
        EXPECT_EQ(getEntryCursor(), kc.cursor);
        EXPECT_EQ(stackTexts(), kc.stack);
        EXPECT_EQ(std::string(getErrorText()), kc.error);
    }
}

TEST(Keyboard, CharacterPath)
{
    runKeyCases({
        {"digits and point go into the line", {T("12.5")}, "12.5", 4, {}, ""},
        {"blank enters", {T("12 ")}, "", 0, {"12"}, ""},
        {"tab enters", {T("7\t")}, "", 0, {"7"}, ""},
        {"newline enters, the rest stays typed", {T("1\n2")}, "2", 1, {"1"}, ""},
        {"carriage return enters, as xterm's line ends do", {T("1\r2\r3")}, "3", 1, {"1", "2"}, ""},
        {"CR LF enters once", {T("1\r\n2\r\n")}, "", 0, {"1", "2"}, ""},
        {"CR LF enters once, fed a byte at a time", {T("1\r"), T("\n"), T("2\r"), T("\n")}, "",
         0, {"1", "2"}, ""},
        {"pasted session adds", {T("1 2 +")}, "", 0, {"3"}, ""},
        {"operators enter the line first", {T("2 3-")}, "", 0, {"-1"}, ""},
        {"multiply and divide", {T("3 4*10 4/")}, "", 0, {"12", "2.5"}, ""},
        {"minus after e is the exponent's sign", {T("1e-5")}, "1e-5", 4, {}, ""},
        {"plus after E is the exponent's sign", {T("2E+3")}, "2E+3", 4, {}, ""},
        {"exponent typed in full enters as a number", {T("1e-5 ")}, "", 0, {"1e-05"}, ""},
        {"minus without an exponent mark subtracts", {T("1-")}, "", 0, {"1"},
         "- Error: Too few Arguments."},
        {"plus on an empty everything", {T("+")}, "", 0, {}, "+ Error: Too few Arguments."},
        {"blank on an empty line duplicates", {T("4  ")}, "", 0, {"4", "4"}, ""},
        {"blank with nothing to duplicate", {T(" ")}, "", 0, {}, "Dup Error: Too few Arguments."},
        {"letters are typed, the name runs on enter", {T("0 sin ")}, "", 0, {"0"}, ""},
        {"the operator enters number and name, then adds", {T("2 3sqrt+")}, "", 0,
         {"3.73205080756888"}, ""},
        {"other bytes are inserted as typed", {T("a?~")}, "a?~", 3, {}, ""},
    });
}

TEST(Keyboard, EditingKeys)
{
    runKeyCases({
        {"BackSpace removes the character before the cursor", {T("123"), K(XK_BackSpace)},
         "12", 2, {}, ""},
        {"Delete acts as BackSpace", {T("123"), K(XK_Left), K(XK_Delete)}, "13", 1, {}, ""},
        {"BackSpace on an empty line drops level 1", {T("1 2 "), K(XK_BackSpace)}, "", 0,
         {"1"}, ""},
        {"BackSpace with nothing to drop", {K(XK_BackSpace)}, "", 0, {},
         "Drop Error: Too few Arguments."},
        {"BackSpace with text only edits, the Stack stays", {T("5 7"), K(XK_BackSpace)}, "",
         0, {"5"}, ""},
        {"BackSpace at position 0 of a non-empty line drops nothing",
         {T("5 7"), K(XK_Home), K(XK_BackSpace)}, "7", 0, {"5"}, ""},
        {"Return enters", {T("12"), K(XK_Return, '\r')}, "", 0, {"12"}, ""},
        {"Return on an empty line duplicates", {T("4 "), K(XK_Return, '\r')}, "", 0,
         {"4", "4"}, ""},
        {"Return with nothing to duplicate", {K(XK_Return, '\r')}, "", 0, {},
         "Dup Error: Too few Arguments."},
        {"the other Enter keys", {T("1"), K(XK_KP_Enter), T("2"), K(XK_Tab), T("3"),
                                  K(XK_Linefeed), T("4"), K(XK_KP_Tab), T("5"), K(XK_KP_Space)},
         "", 0, {"1", "2", "3", "4", "5"}, ""},
        {"Escape discards the typed text only", {T("9 12"), K(XK_Escape)}, "", 0, {"9"}, ""},
        {"Left, then typing inserts before the cursor", {T("123"), K(XK_Left), K(XK_Left),
                                                          T("9")},
         "1923", 2, {}, ""},
        {"Home, Begin and Up go to the start", {T("123"), K(XK_Home), T("a"), K(XK_End),
                                                K(XK_Begin), T("b"), K(XK_End), K(XK_Up), T("c")},
         "cba123", 1, {}, ""},
        {"End and Down go to the end", {T("123"), K(XK_Home), K(XK_End), T("4"), K(XK_Home),
                                        K(XK_Down), T("5")},
         "12345", 5, {}, ""},
        {"Left at 0 and Right at the end stay", {T("12"), K(XK_Right), K(XK_Home),
                                                 K(XK_Left)},
         "12", 0, {}, ""},
        {"Right moves one place", {T("12"), K(XK_Home), K(XK_Right)}, "12", 1, {}, ""},
        {"the sign rule looks before the cursor, not at the end",
         {T("1e5"), K(XK_Left), T("-")}, "1e-5", 3, {}, ""},
        {"with the cursor after the exponent's digits minus subtracts",
         {T("3 1e5"), K(XK_Left), K(XK_End), T("-")}, "", 0, {"-99997"}, ""},
    });
}

// The change-sign key "_": the sign of the number being typed, or of its
// exponent after e; on an empty line dc's sign, so "_4" is -4 and "_" entered
// alone negates level 1.
TEST(Keyboard, ChangeSignKey)
{
    runKeyCases({
        {"the mantissa's sign", {T("25"), K(XK_underscore, '_')}, "-25", 3, {}, ""},
        {"and back", {T("25__")}, "+25", 3, {}, ""},
        {"the exponent's sign", {T("1.5e3_")}, "1.5e-3", 6, {}, ""},
        {"dc's notation", {T("_4 ")}, "", 0, {"-4"}, ""},
        {"dc's notation then +", {T("3 _4+")}, "", 0, {"-1"}, ""},
        {"alone, entered, negates level 1", {T("7 _\n")}, "", 0, {"-7"}, ""},
        {"alone before an operator", {T("2 7 _+")}, "", 0, {"-5"}, ""},
        {"pressed twice on an empty line, nothing", {T("7 __\n")}, "", 0, {"7", "7"}, ""},
        {"alone with an empty Stack", {T("_\n")}, "", 0, {}, "+/- Error: Too few Arguments."},
        {"in a variable's name it is a letter", {T(">a_b")}, ">a_b", 4, {}, ""},
        {"in a word's notation it groups digits", {T("#1010_0101b")}, "#1010_0101b", 11, {}, ""},
    });
}

TEST(Keyboard, KeypadAndOtherKeysyms)
{
    runKeyCases({
        {"keypad digits and point insert their character",
         {K(XK_KP_1, '1'), K(XK_KP_Decimal, '.'), K(XK_KP_5, '5')}, "1.5", 3, {}, ""},
        {"keypad operators run their commands",
         {T("8 2"), K(XK_KP_Add, '+'), T("3"), K(XK_KP_Subtract, '-'), T("4"),
          K(XK_KP_Multiply, '*'), T("7"), K(XK_KP_Divide, '/')},
         "", 0, {"4"}, ""},
        {"keypad minus after e is the sign", {T("1e"), K(XK_KP_Subtract, '-')}, "1e-", 3, {}, ""},
        {"a Control letter inserts its control character", {K(XK_a, '\x01')}, "\x01", 1, {}, ""},
        {"the last keypad keysym still inserts", {K(XK_KP_9, '9')}, "9", 1, {}, ""},
        {"KP_Equal lies past the keypad range", {T("1"), K(XK_KP_Equal, '=')}, "1", 1, {}, ""},
        {"function key does nothing", {T("1"), K(XK_F1)}, "1", 1, {}, ""},
        {"Latin-1 letter above 0x7E does nothing", {T("1"), K(XK_eacute, '\xe9')}, "1", 1, {},
         ""},
        {"modifier alone does nothing", {T("1"), K(XK_Shift_L)}, "1", 1, {}, ""},
    });
}

// Every key clears a shown message first, also a key that does nothing else;
// a key whose command fails shows only its own message.
TEST(Keyboard, EveryKeyClearsTheErrorLine)
{
    const std::vector<Step> keys = {K(XK_Shift_L), K(XK_F1), K(XK_Left), K(XK_Escape),
                                    T("7"), T(" ")};
    for (const Step &key : keys) {
        SCOPED_TRACE(key.text ? std::string(key.text) : "keysym " + std::to_string(key.sym));
        resetCalculator();
        pushStack(makeRealNumber(2));
        setError("Drop Error: Too few Arguments.");
        runSteps({key});
        EXPECT_EQ(hasError(), 0);
    }
    resetCalculator();
    runSteps({T("+"), T("-")});
    EXPECT_STREQ(getErrorText(), "- Error: Too few Arguments.");
}

// A full line: typing on keeps the length at its limit and never crashes.
TEST(Keyboard, TypingPastAFullLine)
{
    std::string digits(ENTRY_MAX + 10, '1');
    runSteps({T(digits.c_str())});
    EXPECT_EQ(std::string(getEntryText()).size(), static_cast<size_t>(ENTRY_MAX));
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX - 1);
}

// The exponent rule follows the characters, not the base: in hexadecimal "e"
// is a digit, yet a following "+" is still taken as an exponent's sign.
TEST(Keyboard, ExponentRuleInHexadecimal)
{
    setBaseMode(HEXADECIMAL);
    runSteps({T("1e+")});
    EXPECT_STREQ(getEntryText(), "1e+");
    EXPECT_TRUE(stackTexts().empty());
}

// In binary, octal and hexadecimal & | ^ ~ run band, bor, bxor and bnot,
// typed or pasted as keys; in decimal they stay characters of the line.
TEST(Keyboard, LogicKeysInTheOtherBases)
{
    struct Row {
        const char *name;
        int base;
        std::vector<Step> steps;
        std::vector<std::string> stack;
        std::string entry;
    };
    const Row rows[] = {
        {"and", HEXADECIMAL, {T("ff 0f&")}, {"#fh"}, ""},
        {"or", HEXADECIMAL, {T("f0 0f|")}, {"#ffh"}, ""},
        {"exclusive or", HEXADECIMAL, {T("ff 0f^")}, {"#f0h"}, ""},
        {"complement", OCTAL, {T("0~")}, {"#1777777777777777777777o"}, ""},
        {"keys with their events", BINARY, {T("1100 1010"), K(XK_ampersand, '&')}, {"#1000b"}, ""},
        {"characters in decimal", DECIMAL, {T("1&|^~")}, {}, "1&|^~"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        setBaseMode(row.base);
        runSteps(row.steps);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_EQ(std::string(getEntryText()), row.entry);
        EXPECT_STREQ(getErrorText(), "");
    }
}

// ---- Redrawing: one per key, one per burst of bytes.

int drawCalls = 0;
std::string drawnGrid;

// A drawer that, as the window's does, only reads the grid.
void recordDrawing(void)
{
    drawCalls++;
    drawnGrid.clear();
    for (int r = 0; r < numRows; r++)
        drawnGrid.append(lcdLines[r], static_cast<size_t>(numCols)).push_back('|');
}

TEST(Keyboard, BurstOfBytesDrawsOnceWithTheFinalPicture)
{
    // Commands run inside the burst ask for redraws of their own ("sin" as a
    // found name, "clear"); none of them may draw before the end.
    const std::string session = "1 2+ 3sin clear 4 5 6*neg 2 3 cplx 1e-3";
    resizeLCDGrid(4, 20);
    setLCDDrawer(recordDrawing);

    drawCalls = 0;
    for (char c : session)
        feedKeys(&c, 1);
    EXPECT_EQ(drawCalls, static_cast<int>(session.size()));
    std::string everyByte = drawnGrid;

    resetCalculator();
    resizeLCDGrid(4, 20);
    drawCalls = 0;
    feedKeys(session.data(), session.size());
    EXPECT_EQ(drawCalls, 1);
    EXPECT_EQ(drawnGrid, everyByte);
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"4", "-30", "(2, 3)"}));

    drawCalls = 0;
    handleKeysym(XK_Return, '\r');
    handleTranslatedKey(XK_Shift_L, '\0', false);
    EXPECT_EQ(drawCalls, 2);
    setLCDDrawer(nullptr);
}

} // namespace
