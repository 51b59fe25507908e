// The dispatch of the command table: the prefix lookup of typed names, the
// entering of the entry line as a number and/or a name, and the three button
// callbacks. The table's names and help texts are checked against the golden
// file by test_helptext.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cmdtable.h"
#include "engine/commands.h"
#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

// Puts text into the entry line with the cursor at its end, without the keys.
void setEntry(const std::string &text)
{
    clearEntry();
    for (char c : text)
        insertEntryChar(c);
}

void pushReals(const std::vector<double> &values)
{
    for (double v : values)
        pushStack(makeRealNumber(v));
}

std::string entryText(void)
{
    return getEntryText();
}

// The entry whose typed name is name, or null.
const Command *entryNamed(const char *name)
{
    for (int r = 0; r < commandTable.rowCount; r++)
        for (int e = 0; e < commandTable.tableRows[r].count; e++) {
            const Command *entry = &commandTable.tableRows[r].entries[e];
            if (entry->name && strcmp(entry->name, name) == 0)
                return entry;
        }
    return nullptr;
}

// The entry whose button label is label among the pad rows, or null.
const Command *buttonLabelled(const char *label)
{
    for (int r = 0; r < commandTable.padRowCount; r++)
        for (int e = 0; e < commandTable.tableRows[r].count; e++) {
            const Command *entry = &commandTable.tableRows[r].entries[e];
            if (entry->label && strcmp(entry->label, label) == 0)
                return entry;
        }
    return nullptr;
}

void press(const Command *entry)
{
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->callback, nullptr);
    entry->callback(nullptr, const_cast<Command *>(entry), nullptr);
}

// ---------------------------------------------------------------- the lookup

TEST(CommandLookup, EveryNameFindsItsOwnEntry)
{
    int named = 0;
    for (int r = 0; r < commandTable.rowCount; r++)
        for (int e = 0; e < commandTable.tableRows[r].count; e++) {
            const Command *entry = &commandTable.tableRows[r].entries[e];
            if (!entry->name)
                continue;
            named++;
            int matches = -1;
            EXPECT_EQ(findCommand(entry->name, &matches), entry) << entry->name;
            EXPECT_EQ(matches, 1) << entry->name;
        }
    EXPECT_EQ(named, 72);
}

// The shortest unique form of every name, in table order: it finds the name,
// and no shorter prefix does (it is ambiguous, or a whole other name).
TEST(CommandLookup, ShortestForms)
{
    static const char *const forms[][2] = {
        {"du", "dup"},   {"ne", "neg"},       {"dr", "drop"},  {"sw", "swap"},
        {"pi", "pi"},    {"si", "sin"},       {"cos", "cos"},  {"ta", "tan"},
        {"i", "inv"},    {"as", "asin"},      {"ac", "acos"},  {"at", "atan"},
        {"sqrt", "sqrt"}, {"nr", "nroot"},    {"lo", "log"},   {"ln", "ln"},
        {"sqr", "sqr"},  {"po", "pow"},       {"te", "tenx"},  {"e", "exp"},
        {"cp", "cplx"},  {"com", "complex"},  {"mt", "mtrx"},  {"ma", "matrix"},
        {"q", "quit"},   {"cl", "clear"},
        {"ab", "abs"},   {"ar", "arg"},       {"con", "conj"}, {"mo", "mod"},
        {"tr", "trn"},   {"det", "det"},      {"f", "fix"},    {"sc", "sci"},
        {"st", "std"},   {"und", "undo"},     {"re", "redo"},  {"la", "lastarg"},
        {"o", "over"},   {"rot", "rot"},      {"unr", "unrot"}, {"roll", "roll"},
        {"rolld", "rolld"}, {"pic", "pick"},  {"dep", "depth"}, {"ni", "nip"},
        {"pu", "purge"}, {"v", "vars"},
        {"ban", "band"},   {"bo", "bor"},     {"bx", "bxor"},   {"bn", "bnot"},
        {"bsl", "bsl"},    {"bsr", "bsr"},    {"basr", "basr"}, {"brl", "brl"},
        {"brr", "brr"},    {"bsln", "bsln"},  {"bsrn", "bsrn"}, {"basrn", "basrn"},
        {"brln", "brln"},  {"brrn", "brrn"},  {"r>", "r>b"},    {"b>", "b>r"},
        {"w", "wsize"},    {"uns", "unsigned"}, {"tw", "twos"},
        {"%", "%"},      {"%c", "%ch"},       {"%t", "%t"},    {"rn", "rnd"},
        {"sg", "sgn"},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form[0]);
        const Command *entry = entryNamed(form[1]);
        ASSERT_NE(entry, nullptr);
        int matches = 0;
        EXPECT_EQ(findCommand(form[0], &matches), entry);
        EXPECT_EQ(matches, 1);
        std::string form0 = form[0];
        for (size_t n = 1; n < form0.size(); n++) {
            std::string shorter = form0.substr(0, n);
            const Command *found = findCommand(shorter.c_str(), &matches);
            EXPECT_TRUE(matches != 1 || found != entry) << "'" << shorter << "' already finds it";
        }
    }
}

// Every name and unique prefix that found a command when
// tests/data/command_prefixes.txt was made must find the same one still: a
// person's typing does not change meaning when a command is added.
TEST(CommandLookup, RecordedPrefixesFindTheirCommands)
{
    std::ifstream file(VEXA_SOURCE_DIR "/tests/data/command_prefixes.txt");
    ASSERT_TRUE(file.good()) << "tests/data/command_prefixes.txt is missing";
    int walked = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << "not 'prefix name': " << line;
        std::string prefix = line.substr(0, space), name = line.substr(space + 1);
        SCOPED_TRACE(line);
        int matches = 0;
        const Command *found = findCommand(prefix.c_str(), &matches);
        EXPECT_EQ(matches, 1);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, name.c_str());
        walked++;
    }
    EXPECT_GT(walked, 0);
}

TEST(CommandLookup, PrefixesWholeNamesAndCase)
{
    struct Case {
        const char *text;
        const char *finds; // the name found, or null
        int matches;
    };
    static const Case cases[] = {
        {"s", nullptr, 7},        // swap, sin, sqrt, sqr, sci, std, sgn
        {"sq", nullptr, 2},
        {"sqr", "sqr", 1},        // a whole name wins over "sqrt"
        {"sqrt", "sqrt", 1},
        {"co", nullptr, 3},       // cos, complex, conj
        {"c", nullptr, 5},        // cos, cplx, complex, clear, conj
        {"m", nullptr, 3},        // two names of one action still differ, and mod
        {"d", nullptr, 4},        // dup, drop, det, depth
        {"a", nullptr, 5},        // asin, acos, atan, abs, arg
        {"n", nullptr, 3},        // neg, nroot, nip
        {"t", nullptr, 4},        // tan, tenx, trn, twos
        {"matri", "matrix", 1},
        {"qui", "quit", 1},
        {"quitx", nullptr, 0},    // longer than every name
        {"xyz", nullptr, 0},
        {"Sin", "sin", 1},        // case does not count
        {"SIN", "sin", 1},
        {"SwAp", "swap", 1},
        {"Q", "quit", 1},
        {"SQR", "sqr", 1},        // a whole name still wins in capitals
        {"S", nullptr, 7},
        {"Enter", nullptr, 0},    // labels are not names
        {"+", nullptr, 0},
        {"1/x", nullptr, 0},
        {"sin ", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int matches = -1;
        const Command *found = findCommand(c.text, &matches);
        EXPECT_EQ(matches, c.matches);
        if (c.finds) {
            EXPECT_EQ(found, entryNamed(c.finds));
        }
    }
}

TEST(CommandLookup, MessagesCarryTheTypedText)
{
    struct Case {
        const char *text;
        const char *message;
    };
    static const Case cases[] = {
        {"s", "s: Ambigious command name."},
        {"co", "co: Ambigious command name."},
        {"m", "m: Ambigious command name."},
        {"xyz", "xyz: Unrecognized command."},
        {"Sinx", "Sinx: Unrecognized command."},
        {"CO", "CO: Ambigious command name."},
        {"%s%n", "%s%n: Unrecognized command."}, // the text is data, not a format
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        resetCalculator();
        pushReals({1, 2});
        setEntry(c.text);
        lookupCommand(c.text);
        EXPECT_STREQ(getErrorText(), c.message);
        EXPECT_EQ(stackTexts(), Texts({"1", "2"}));
    }
}

TEST(CommandLookup, LongUnknownNameIsCutToTheErrorLine)
{
    std::string name(ENTRY_MAX, 'z');
    lookupCommand(name.c_str());
    std::string message = getErrorText();
    EXPECT_EQ(message.size(), static_cast<size_t>(ERROR_LINE_SIZE - 1));
    EXPECT_EQ(message, (name + ": Unrecognized command.").substr(0, ERROR_LINE_SIZE - 1));
}

TEST(CommandLookup, FoundNameEmptiesTheLineAndTheErrorThenRuns)
{
    // The line still holds the name when the lookup runs; were it not emptied
    // first, the command's own auto-enter would enter "sqr" a second time.
    pushReals({5});
    setError("old message");
    setEntry("sqr");
    lookupCommand("sqr");
    EXPECT_EQ(stackTexts(), Texts({"25"}));
    EXPECT_EQ(hasEntry(), 0);
    EXPECT_STREQ(getErrorText(), "");

    // A command's own message is the only one left.
    resetCalculator();
    setError("old message");
    lookupCommand("swap");
    EXPECT_STREQ(getErrorText(), "swap Error: Too few Arguments.");
}

int quitCalls = 0;
void countQuit(void) { quitCalls++; }

TEST(CommandLookup, EveryUniqueFormOfQuitAsksToStop)
{
    setQuitHandler(countQuit);
    for (const char *text : {"q", "qu", "qui", "quit"}) {
        SCOPED_TRACE(text);
        resetCalculator();
        pushReals({1});
        quitCalls = 0;
        setEntry(text);
        enterEntry();
        EXPECT_EQ(quitCalls, 1);
        EXPECT_EQ(stackTexts(), Texts({"1"}));
        EXPECT_EQ(hasEntry(), 0);
        EXPECT_STREQ(getErrorText(), "");
    }
    quitCalls = 0;
    enterText("quitx");
    EXPECT_EQ(quitCalls, 0);
    setQuitHandler(nullptr);
}

// ---------------------------------------------------------------- entering

struct EnterCase {
    const char *name;
    int base;
    const char *text;
    Texts stack; // deepest first, from an empty Stack
    const char *error;
};

TEST(EnterText, NumbersThenNames)
{
    static const EnterCase cases[] = {
        {"decimal with sign and exponent", DECIMAL, "-2.5e3", {"-2500"}, ""},
        {"plus sign", DECIMAL, "+7", {"7"}, ""},
        {"leading point", DECIMAL, ".5", {"0.5"}, ""},
        {"minus alone", DECIMAL, "-", {}, "Error: Cannot read number."},
        {"plus alone", DECIMAL, "+", {}, "Error: Cannot read number."},
        {"point alone", DECIMAL, ".", {}, "Error: Cannot read number."},
        {"number then name", DECIMAL, "12sin", {"-0.536572918000435"}, ""},
        {"number then drop", DECIMAL, "9drop", {}, ""},
        {"number then ambiguous name", DECIMAL, "3d", {"3"}, "d: Ambigious command name."},
        {"number then unknown name", DECIMAL, "3xyz", {"3"}, "xyz: Unrecognized command."},
        {"name alone", DECIMAL, "pi", {"3.14159265358979"}, ""},
        {"hex whole name", HEXADECIMAL, "cos", {}, "cos Error: Too few Arguments."},
        {"hex unique prefix", HEXADECIMAL, "dro", {}, "Drop Error: Too few Arguments."},
        {"hex digits alone are a number", HEXADECIMAL, "f", {"#fh"}, ""},
        {"hex digits then a name", HEXADECIMAL, "ffneg", {"#ffffffffffffff01h"}, ""},
        {"hex digits then an unknown name", HEXADECIMAL, "2abz", {"#2abh"}, "z: Unrecognized command."},
        {"hex ambiguous prefix of digits", HEXADECIMAL, "de", {"#deh"}, ""},
        {"hex ambiguous prefix", HEXADECIMAL, "dep", {"0x0"}, ""},
        {"hex exponent is a digit", HEXADECIMAL, "1e+", {"#1eh"}, "+: Unrecognized command."},
        {"hex name without a digit", HEXADECIMAL, "pi", {"0x3"}, ""},
        {"hex sign", HEXADECIMAL, "-1f", {"#ffffffffffffffe1h"}, ""},
        {"dc's sign", DECIMAL, "_4.5", {"-4.5"}, ""},
        {"dc's sign in hex", HEXADECIMAL, "_ff", {"#ffffffffffffff01h"}, ""},
        {"dc's sign alone negates level 1", DECIMAL, "_", {}, "+/- Error: Too few Arguments."},
        {"sign before a name is no number", HEXADECIMAL, "-x", {}, "Error: Cannot read number."},
        {"hexadecimal floating form", DECIMAL, "0x1.8p+1", {"3"}, ""},
        {"hexadecimal floating form in binary", BINARY, "-0x1p+2", {"-100"}, ""},
        {"hexadecimal without its exponent", HEXADECIMAL, "0x1p", {"#1h"}, "p: Ambigious command name."},
        {"NaN", DECIMAL, "NaN", {"NaN"}, ""},
        {"Infinity in hex", HEXADECIMAL, "Infinity", {"Infinity"}, ""},
        {"Infinity then a name", DECIMAL, "-Infinityinv", {"NaN"}, ""},
        {"binary stops at 2", BINARY, "1012", {"#101b"}, "2: Unrecognized command."},
        {"octal stops at 8", OCTAL, "78", {"#7o"}, "8: Unrecognized command."},
        {"octal 9 is a name", OCTAL, "9", {}, "9: Unrecognized command."},
    };
    for (const EnterCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        setBaseMode(c.base);
        setEntry(c.text);
        enterEntry();
        EXPECT_EQ(hasEntry(), 0);
        EXPECT_EQ(stackTexts(), c.stack);
        EXPECT_STREQ(getErrorText(), c.error);
    }
}

// Every name and every unique prefix of one is its command in every base, also
// where its letters are digits of the base; a line of digits alone is a number.
TEST(EnterText, EveryNameIsItsCommandInEveryBase)
{
    for (int base : {BINARY, OCTAL, DECIMAL, HEXADECIMAL}) {
        setBaseMode(base);
        for (int r = 0; r < commandTable.rowCount; r++)
            for (int e = 0; e < commandTable.tableRows[r].count; e++) {
                const Command *entry = &commandTable.tableRows[r].entries[e];
                if (!entry->name)
                    continue;
                std::string name = entry->name;
                SCOPED_TRACE(name + " in base " + std::to_string(base));
                EXPECT_EQ(findLineCommand(name.c_str()), entry);
                for (size_t n = 1; n < name.size(); n++) {
                    int matches = 0;
                    std::string prefix = name.substr(0, n);
                    bool digitsOnly = true;
                    for (char c : prefix)
                        digitsOnly = digitsOnly && isBaseDigit(c);
                    if (findCommand(prefix.c_str(), &matches) != entry || matches != 1)
                        continue;
                    EXPECT_EQ(findLineCommand(prefix.c_str()), digitsOnly ? nullptr : entry) << prefix;
                }
            }
    }
    setBaseMode(HEXADECIMAL);
    for (const char *digits : {"f", "fad", "deadbeef", "0123456789abcdefABCDEF"})
        EXPECT_EQ(findLineCommand(digits), nullptr) << digits;
}

TEST(EnterText, EmptyLineChangesNothing)
{
    pushReals({4});
    setError("kept");
    enterEntry();
    EXPECT_EQ(stackTexts(), Texts({"4"}));
    EXPECT_STREQ(getErrorText(), "kept");
}

TEST(EnterText, TypedNamesActAsTheirButtons)
{
    // "neg" finds an empty line, so its button negates level 1.
    pushReals({3});
    setEntry("neg");
    enterEntry();
    EXPECT_EQ(stackTexts(), Texts({"-3"}));

    // "dup" is the Enter button: a copy of level 1.
    setEntry("dup");
    enterEntry();
    EXPECT_EQ(stackTexts(), Texts({"-3", "-3"}));

    // "clear" empties the Stack, the line and the error line, modes stay.
    setBaseMode(OCTAL); // in hexadecimal "clear" would begin with the digit c
    setError("old");
    setEntry("clear");
    enterEntry();
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_EQ(hasEntry(), 0);
    EXPECT_EQ(hasError(), 0);
    EXPECT_EQ(getBaseMode(), OCTAL);
}

// ---------------------------------------------------------------- buttons

// Every command button but "Drop" enters a number standing in the line first:
// pressing it with 7 typed does what pressing it after pushing 7 does.
TEST(Buttons, CommandButtonsEnterTheLineFirst)
{
    int checked = 0;
    for (int r = 0; r < commandTable.rowCount; r++)
        for (int e = 0; e < commandTable.tableRows[r].count; e++) {
            const Command *entry = &commandTable.tableRows[r].entries[e];
            if (entry->callback != commandCB)
                continue;
            void (*action)(void) = entry->data.action;
            // Enter with text only enters; the others do not run a command.
            // Undo and redo leave the line as it is.
            if (action == enterCmd || action == dropCmd || action == deleteEntryChar ||
                action == clearAll || action == quitCmd || action == undoCmd || action == redoCmd)
                continue;
            SCOPED_TRACE(entry->label);
            resetCalculator();
            pushReals({1, 2, 3});
            pushReals({7});
            press(entry);
            Texts pushedFirst = stackTexts();
            std::string pushedError = getErrorText();

            resetCalculator();
            pushReals({1, 2, 3});
            setEntry("7");
            press(entry);
            EXPECT_EQ(hasEntry(), 0);
            EXPECT_EQ(stackTexts(), pushedFirst);
            EXPECT_EQ(getErrorText(), pushedError);
            checked++;
        }
    EXPECT_EQ(checked, 69);
}

TEST(Buttons, DropLeavesTheLineAndDelNeverDrops)
{
    pushReals({1});
    setEntry("9");
    press(buttonLabelled("Drop"));
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_EQ(entryText(), "9");

    pushReals({1});
    press(buttonLabelled("DEL"));
    EXPECT_EQ(entryText(), "");
    press(buttonLabelled("DEL")); // an empty line: the Stack keeps its level
    EXPECT_EQ(stackTexts(), Texts({"1"}));
    EXPECT_STREQ(getErrorText(), "");
}

TEST(Buttons, CharacterButtonsInsertAtTheCursorWithoutKeyRules)
{
    setError("old");
    setEntry("15");
    moveCursorLeft();
    press(buttonLabelled("EEX"));
    EXPECT_STREQ(getErrorText(), "");
    for (const char *label : {"0", ".", "9"})
        press(buttonLabelled(label));
    EXPECT_EQ(entryText(), "1e0.95");
    EXPECT_EQ(getEntryCursor(), 5);
    EXPECT_EQ(getStackDepth(), 0);

    clearEntry();
    for (const char *label : {"7", "8", "4", "5", "6", "1", "2", "3"})
        press(buttonLabelled(label));
    EXPECT_EQ(entryText(), "78456123");
}

TEST(Buttons, CommandButtonClearsTheErrorLineFirst)
{
    pushReals({2, 3});
    setError("old");
    press(buttonLabelled("+"));
    EXPECT_EQ(stackTexts(), Texts({"5"}));
    EXPECT_STREQ(getErrorText(), "");
}

int draws = 0;
void countDraw(void)
{
    draws++;
}

// A button (or a menu item through its row) redraws the LCD once, whatever
// its command does.
TEST(Buttons, EveryButtonDrawsOnce)
{
    for (int r = 0; r < commandTable.rowCount; r++)
        for (int e = 0; e < commandTable.tableRows[r].count; e++) {
            const Command *entry = &commandTable.tableRows[r].entries[e];
            if (!entry->callback || entry->data.action == quitCmd)
                continue;
            SCOPED_TRACE(entry->label);
            resetCalculator();
            pushReals({1, 2, 3});
            setEntry("4");
            draws = 0;
            setLCDDrawer(countDraw);
            press(entry);
            setLCDDrawer(nullptr);
            EXPECT_EQ(draws, 1);
        }
}

// ---------------------------------------------------------------- +/-

struct SignCase {
    const char *name;
    int base;
    const char *text;
    int cursor;         // -1: at the end
    Texts afterPresses; // the line after each press
    int cursorAfter;    // after the last press; -1: at the end
};

TEST(SignButton, CyclesTheExponentOrTheMantissa)
{
    static const SignCase cases[] = {
        {"exponent", DECIMAL, "1.5e3", -1, {"1.5e-3", "1.5e+3", "1.5e-3"}, -1},
        {"mantissa", DECIMAL, "25", -1, {"-25", "+25", "-25"}, -1},
        {"upper-case mark", DECIMAL, "2E5", -1, {"2E-5", "2E+5"}, -1},
        {"mark at the end", DECIMAL, "1e", -1, {"1e-", "1e+"}, -1},
        {"first mark only", DECIMAL, "1e5e", -1, {"1e-5e"}, -1},
        {"hex digit e is a mark", HEXADECIMAL, "0xbeef", -1, {"0xbe-ef"}, -1},
        {"cursor before the sign position stays", DECIMAL, "1.5e3", 1, {"1.5e-3"}, 1},
        {"cursor at the sign position moves with it", DECIMAL, "1.5e3", 4, {"1.5e-3"}, 5},
        {"cursor at the start moves with an inserted sign", DECIMAL, "25", 0, {"-25"}, 1},
        {"cursor after a replaced sign stays", DECIMAL, "-25", 1, {"+25"}, 1},
        {"cursor at a replaced sign stays", DECIMAL, "1e-3", 2, {"1e+3"}, 2},
    };
    for (const SignCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        setBaseMode(c.base);
        setEntry(c.text);
        if (c.cursor >= 0)
            setEntryCursor(c.cursor);
        setError("old");
        for (const std::string &expected : c.afterPresses) {
            press(commandTable.tableRows[0].entries + 1);
            EXPECT_EQ(entryText(), expected);
        }
        EXPECT_STREQ(getErrorText(), "");
        int want = c.cursorAfter >= 0 ? c.cursorAfter
                                      : static_cast<int>(c.afterPresses.back().size());
        EXPECT_EQ(getEntryCursor(), want);
        EXPECT_EQ(getStackDepth(), 0);
    }
}

TEST(SignButton, EmptyLineNegatesLevelOne)
{
    const Command *sign = buttonLabelled("+/-");
    press(sign);
    EXPECT_STREQ(getErrorText(), "+/- Error: Too few Arguments.");
    pushReals({4});
    press(sign);
    EXPECT_EQ(stackTexts(), Texts({"-4"}));
    EXPECT_STREQ(getErrorText(), "");
}

TEST(SignButton, FullLineKeepsItsLength)
{
    // An inserted sign pushes the last character out; the cursor stays at the end.
    setEntry(std::string(ENTRY_MAX - 1, '1') + "2");
    moveCursorEnd();
    ASSERT_EQ(getEntryCursor(), ENTRY_MAX);
    press(buttonLabelled("+/-"));
    EXPECT_EQ(entryText(), "-" + std::string(ENTRY_MAX - 1, '1'));
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX);
    // A replaced sign keeps every character.
    press(buttonLabelled("+/-"));
    EXPECT_EQ(entryText(), "+" + std::string(ENTRY_MAX - 1, '1'));
}

} // namespace
