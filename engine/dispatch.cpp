// The dispatch of the command table: entering the entry line, the prefix
// lookup of typed names and the button callbacks.
//
// The commands and the dispatch call each other: every command but "drop"
// begins with enterEntry (commands.cpp), and entering a line such as "12sin"
// pushes 12 and runs "sin" through lookupCommand while the line is being
// entered. That inner command's own enterEntry finds an empty line, because
// lookupCommand empties it first, so the recursion ends at once.
#include "engine/dispatch.h"

#include <cstring>

#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "engine/tape.h"
#include "engine/varcmds.h"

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

// Only digits of the current base: a number, whatever names it also begins.
static bool isDigitsOnly(const char *text)
{
    for (const char *p = text; *p; p++)
        if (!isBaseDigit(*p))
            return false;
    return text[0] != '\0';
}

const Command *findLineCommand(const char *text)
{
    if (text[0] == '\0' || isDigitsOnly(text))
        return nullptr;
    int matches = 0;
    const Command *found = findCommand(text, &matches);
    return matches == 1 ? found : nullptr;
}

// A command's name or one of the variables' forms (engine/varcmds).
static void runWord(const char *text)
{
    if (runVariableForm(text))
        noteTapeCommand(text);
    else
        lookupCommand(text);
}

void enterText(const char *text)
{
    // dc's sign alone, as the change-sign key leaves it on an empty line:
    // level 1 is negated when it is entered ("_" then Enter, or "_" then +).
    if (strcmp(text, "_") == 0) {
        clearEntry();
        negCmd();
        return;
    }
    // In hexadecimal "dup", "cos" and "fix" begin with digits: a line that
    // names a command as a whole is that command, before any number is read.
    if (findLineCommand(text)) {
        lookupCommand(text);
        return;
    }
    if (!startsNumber(text)) {
        runWord(text);
        return;
    }
    int consumed = 0;
    Number *n = readTypedNumber(text, &consumed);
    if (!n) {
        setError("Error: Cannot read number.");
        noteTapeEntry(text, strlen(text));
        return;
    }
    pushStack(n);
    recordStep(nullptr, 0, 1);
    noteTapeEntry(text, consumed >= 0 ? static_cast<size_t>(consumed) : strlen(text));
    // What follows the number is a command name or a form: '12sin', '12>x'.
    if (consumed >= 0 && text[consumed] != '\0')
        runWord(text + consumed);
}

static char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the first n bytes of name and text agree without regard to case,
// in ASCII only, so that no locale changes what a name finds.
static bool startsWithName(const char *name, const char *text, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (lowerAscii(name[i]) != lowerAscii(text[i]))
            return false;
    return true;
}

// The entry whose name the text names, and how many entries it matches. A
// unique prefix of a name finds it; a whole name wins at once, even when it
// begins another name ("sqr" and "sqrt"). Case does not count: HP's users
// type SWAP, the pad spells Swap, and no two names differ only in case.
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
            if (n > len || !startsWithName(entry->name, text, n))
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
        noteTapeCommand(text);
    } else {
        formatError("%s: Unrecognized command.", text);
        noteTapeCommand(text);
    }
}

void commandCB(void *, void *clientData, void *)
{
    const Command *entry = static_cast<const Command *>(clientData);
    clearError();
    if (!entry || !entry->data.action)
        return;
    beginTapeStep();
    beginCommandFrame();
    entry->data.action();
    endCommandFrame();
    noteTapeCommand(entry->name ? entry->name : entry->label);
    endTapeStep();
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
    if (sign == '+' || sign == '-' || sign == '_') {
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

// The change-sign key "_": the sign of the number being typed, as "+/-"
// changes it; on an empty line it begins a number with dc's sign ("_4" is
// -4), and entered alone it negates level 1; pressed again at once it is
// taken back.
void changeSignKey(void)
{
    if (!hasEntry()) {
        insertEntryChar('_');
    } else if (strcmp(getEntryText(), "_") == 0) {
        clearEntry();
    } else {
        changeEntrySign();
    }
}
