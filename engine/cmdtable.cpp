// The command table and the entering of the entry line. The table is data: the
// button pad, the prefix lookup and the help window walk it, and nothing else
// repeats a command's name or label.
#include "engine/cmdtable.h"

#include <cstring>

#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"

static const Command enterRow[] = {
    {"Enter", "dup", "Copy the number on the top of the stack.", commandCB, enterCmd},
    {"+/-", "neg", "Change sign.", negCB, nullptr},
    {"EEX", nullptr, "Mouse input: enter an exponent.", charCB, 'e'},
    {"DEL", nullptr, "Mouse input: backspace.", commandCB, deleteEntryChar},
    {"Drop", "drop", "Delete the number on the top of the stack.", commandCB, dropCmd},
    {"Swap", "swap", "Swap 2 numbers on the top of the stack.", commandCB, swapCmd},
};

static const Command sevenRow[] = {
    {"7", nullptr, nullptr, charCB, '7'},
    {"8", nullptr, nullptr, charCB, '8'},
    {"9", nullptr, nullptr, charCB, '9'},
    {"/", nullptr, nullptr, commandCB, divCmd},
    {"Pi", "pi", "The constant PI.", commandCB, piCmd},
    {"Sin", "sin", "Trigonometric function Sin.", commandCB, sinCmd},
    {"Cos", "cos", "Trigonometric function Cos.", commandCB, cosCmd},
    {"Tan", "tan", "Trigonometric function Tan.", commandCB, tanCmd},
};

static const Command fourRow[] = {
    {"4", nullptr, nullptr, charCB, '4'},
    {"5", nullptr, nullptr, charCB, '5'},
    {"6", nullptr, nullptr, charCB, '6'},
    {"x", nullptr, nullptr, commandCB, mulCmd},
    {"1/x", "inv", "Inverse.", commandCB, invCmd},
    {"Asin", "asin", "Trigonometric function Arc-sin.", commandCB, asinCmd},
    {"Acos", "acos", "Trigonometric function Arc-cos.", commandCB, acosCmd},
    {"Atan", "atan", "Trigonometric function Arc-tan.", commandCB, atanCmd},
};

static const Command oneRow[] = {
    {"1", nullptr, nullptr, charCB, '1'},
    {"2", nullptr, nullptr, charCB, '2'},
    {"3", nullptr, nullptr, charCB, '3'},
    {"-", nullptr, nullptr, commandCB, subCmd},
    {"Sqrt", "sqrt", "Square root.", commandCB, sqrtCmd},
    {"Nroot", "nroot", "N-th root.", commandCB, nrootCmd},
    {"Log", "log", "Log base 10.", commandCB, logCmd},
    {"ln", "ln", "Natural log (log base e).", commandCB, lnCmd},
};

static const Command zeroRow[] = {
    {"0", nullptr, nullptr, charCB, '0'},
    {".", nullptr, nullptr, charCB, '.'},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"+", nullptr, nullptr, commandCB, addCmd},
    {"  2\nx  ", "sqr", "Square.", commandCB, sqrCmd},
    {"  x\ny  ", "pow", "Power.", commandCB, powCmd},
    {"  x\n10 ", "tenx", "Ten to the power.", commandCB, tenxCmd},
    {"  x\ne  ", "exp", "e to the power.", commandCB, expCmd},
};

// No buttons are made for this row; its column count is not used.
static const Command namedRow[] = {
    {"Cplx", "cplx", "Create a complex number.", commandCB, cplxCmd},
    {"Cplx", "complex", "Create a complex number.", commandCB, cplxCmd},
    {"Mtrx", "mtrx", "Create or decompose a matrix.", commandCB, matrixCmd},
    {"Mtrx", "matrix", "Create or decompose a matrix.", commandCB, matrixCmd},
    {"Quit", "quit", "Quit VEXA.", commandCB, quitCmd},
    {"Clear", "clear", "Resets and clears VEXA to it's initial state.", commandCB, clearAll},
};

template <size_t N>
static constexpr CommandRow makeRow(const Command (&entries)[N], int32_t columns)
{
    return {static_cast<int32_t>(N), columns, entries};
}

const CommandTable commandTable = {
    5,
    6,
    {
        makeRow(enterRow, 6),
        makeRow(sevenRow, 8),
        makeRow(fourRow, 8),
        makeRow(oneRow, 8),
        makeRow(zeroRow, 8),
        makeRow(namedRow, 7),
    },
};

// The text is copied first: running a command may change the entry line.
void enterEntry(void)
{
    if (!hasEntry())
        return;
    // Only the text up to its NUL: the line is mostly short.
    char text[ENTRY_BUFFER_SIZE];
    const char *line = getEntryText();
    memcpy(text, line, strlen(line) + 1);
    enterText(text);
    clearEntry();
}

void enterText(const char *text)
{
    char first = text[0];
    if (!(isBaseDigit(first) || first == '-' || first == '+' || first == '.')) {
        lookupCommand(text);
        return;
    }
    int consumed = 0;
    Number *n = readNumber(text, &consumed);
    if (!n) {
        setError("Error: Cannot read number.");
        return;
    }
    pushStack(n);
    // What follows the number is a command name: '12sin'.
    if (consumed >= 0 && static_cast<size_t>(consumed) < strlen(text))
        lookupCommand(text + consumed);
}

// The entry whose name the text names, and how many entries it matches. A
// unique prefix of a name finds it; a whole name wins at once, even when it
// begins another name ("sqr" and "sqrt").
const Command *findCommand(const char *text, int *matches)
{
    size_t n = strlen(text);
    const Command *found = nullptr;
    *matches = 0;
    for (int r = 0; r < commandTable.rowCount; r++) {
        const CommandRow &row = commandTable.tableRows[r];
        for (int e = 0; e < row.count; e++) {
            const Command *entry = &row.entries[e];
            if (!entry->name)
                continue;
            size_t len = strlen(entry->name);
            if (n > len || strncmp(entry->name, text, n) != 0)
                continue;
            found = entry;
            ++*matches;
            if (n == len) {
                *matches = 1;
                return found;
            }
        }
    }
    return found;
}

void lookupCommand(const char *text)
{
    int matches = 0;
    // An empty text (a line that begins with a NUL byte) names nothing.
    const Command *found = text[0] ? findCommand(text, &matches) : nullptr;
    if (matches == 1) {
        // Emptied first, so that the command's own auto-enter finds nothing.
        clearEntry();
        found->callback(nullptr, const_cast<Command *>(found), nullptr);
    } else if (matches > 1) {
        formatError("%s: Ambigious command name.", text);
    } else {
        formatError("%s: Unrecognized command.", text);
    }
}

void commandCB(void *, void *clientData, void *)
{
    const Command *entry = static_cast<const Command *>(clientData);
    clearError();
    if (!entry || !entry->data.action)
        return;
    entry->data.action();
    redrawLCD();
}

void charCB(void *, void *clientData, void *)
{
    const Command *entry = static_cast<const Command *>(clientData);
    clearError();
    insertEntryChar(static_cast<char>(entry->data.character));
    redrawLCD();
}

// The length of the entry line in bytes, which may hold NUL bytes.
static int getEntryLength(void)
{
    int cursor = getEntryCursor();
    moveCursorEnd();
    int length = getEntryCursor();
    setEntryCursor(cursor);
    return length;
}

// Cycles the sign of the exponent, or of the mantissa without an exponent
// mark; the cursor keeps standing before the same character.
static void changeEntrySign(void)
{
    const char *text = getEntryText();
    int length = getEntryLength();
    int signAt = 0;
    for (int i = 0; i < length; i++)
        if (text[i] == 'e' || text[i] == 'E') {
            signAt = i + 1;
            break;
        }
    int cursor = getEntryCursor();
    char sign = signAt < length ? text[signAt] : '\0';
    if (sign == '+' || sign == '-') {
        setEntryCursor(signAt + 1);
        deleteEntryChar();
        insertEntryChar(sign == '+' ? '-' : '+');
        setEntryCursor(cursor);
    } else {
        setEntryCursor(signAt);
        insertEntryChar('-');
        setEntryCursor(cursor >= signAt ? cursor + 1 : cursor);
    }
}

void negCB(void *, void *, void *)
{
    clearError();
    if (hasEntry())
        changeEntrySign();
    else
        negCmd();
    redrawLCD();
}
