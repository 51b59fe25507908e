// Keyboard input. Keys and pasted bytes become edits of the entry line and
// commands; letters are never commands by themselves, a name runs when the
// line is entered.
#include "engine/keyboard.h"

#include <X11/keysym.h>

#include <cstring>

#include "engine/browse.h"
#include "engine/commands.h"
#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/tape.h"
#include "engine/varcmds.h"
#include "engine/wordcmds.h"
#include "numbers/stopcheck.h"

// The keysym that a byte without a key event stands for. Bytes without a key
// of their own take a printable keysym, so that the byte itself is inserted.
static unsigned long keysymForChar(char c)
{
    switch (c) {
    case '\t':
    case '\n':
    case '\r': // xterm pastes line ends as CR, GTK 3 as CR LF
    case ' ':
        return XK_space;
    case '+':
        return XK_plus;
    case '-':
        return XK_minus;
    case '*':
        return XK_asterisk;
    case '/':
        return XK_slash;
    case '&':
        return XK_ampersand;
    case '|':
        return XK_bar;
    case '^':
        return XK_asciicircum;
    case '~':
        return XK_asciitilde;
    case '_':
        return XK_underscore;
    default:
        return XK_question;
    }
}

static void insertKeyChar(char c, bool hasText)
{
    if (hasText)
        insertEntryChar(c);
}

// A line that begins with '>' or '@' is a variable's form (engine/varcmds):
// its 'e' is a letter of a name, and right after its leading '>' the
// operator keys are characters, so that ">+x" and ">/x" can be typed.
static bool isStoreSignPlace(void)
{
    return getEntryCursor() == 1 && getEntryText()[0] == '>';
}

static bool isFormLine(void)
{
    char first = getEntryText()[0];
    return first == '>' || first == '@';
}

// An operator key's command, and its name on the tape.
static void runKeyCommand(void (*command)(void), const char *name)
{
    command();
    noteTapeCommand(name);
}

// After an exponent mark, "+" and "-" are the exponent's sign, not operators;
// after a word's "#" the word's sign ("#-1d").
static void signOrOperator(char c, bool hasText, void (*command)(void), const char *name)
{
    char prev = getEntryPrevChar();
    if (((prev == 'e' || prev == 'E') && !isFormLine()) || prev == '#' || isStoreSignPlace())
        insertKeyChar(c, hasText);
    else
        runKeyCommand(command, name);
}

// In binary, octal and hexadecimal & | ^ ~ are the logic operators of words;
// in decimal, and in a variable's form, they are characters as before.
static void logicKey(char c, bool hasText, void (*command)(void), const char *name)
{
    if (getBaseMode() == DECIMAL || isFormLine())
        insertKeyChar(c, hasText);
    else
        runKeyCommand(command, name);
}

// "*" and "/" are operators but right after a leading '>'.
static void operatorKey(char c, bool hasText, void (*command)(void), const char *name)
{
    if (isStoreSignPlace())
        insertKeyChar(c, hasText);
    else
        runKeyCommand(command, name);
}

// hasText is false for a key whose translation gave no text: it inserts nothing.
static void actOnKeysym(unsigned long keysym, char c, bool hasText)
{
    switch (keysym) {
    case XK_space:
    case XK_KP_Space:
        // The blank of "purge name" is part of the line; a line end is not.
        if (c == ' ' && hasText && isPurgeWord(getEntryText()) &&
            getEntryCursor() == static_cast<int>(strlen(getEntryText()))) {
            insertEntryChar(c);
            return;
        }
        enterCmd();
        noteTapeEnter();
        return;
    case XK_Return:
    case XK_KP_Enter:
    case XK_Tab:
    case XK_Linefeed:
    case XK_KP_Tab:
        enterCmd();
        noteTapeEnter();
        return;
    case XK_BackSpace:
    case XK_Delete:
        if (hasEntry()) {
            deleteEntryChar();
        } else {
            dropCmd();
            noteTapeCommand("drop");
        }
        return;
    case XK_Escape:
        clearEntry();
        return;
    case XK_Home:
    case XK_Begin:
    case XK_Up:
        moveCursorHome();
        return;
    case XK_End:
    case XK_Down:
        moveCursorEnd();
        return;
    case XK_Left:
        moveCursorLeft();
        return;
    case XK_Right:
        moveCursorRight();
        return;
    case XK_plus:
    case XK_KP_Add:
        signOrOperator(c, hasText, addCmd, "+");
        return;
    case XK_minus:
    case XK_KP_Subtract:
        signOrOperator(c, hasText, subCmd, "-");
        return;
    case XK_asterisk:
    case XK_KP_Multiply:
        operatorKey(c, hasText, mulCmd, "*");
        return;
    case XK_ampersand:
        logicKey(c, hasText, bandCmd, "&");
        return;
    case XK_bar:
        logicKey(c, hasText, borCmd, "|");
        return;
    case XK_asciicircum:
        logicKey(c, hasText, bxorCmd, "^");
        return;
    case XK_asciitilde:
        logicKey(c, hasText, bnotCmd, "~");
        return;
    case XK_slash:
    case XK_KP_Divide:
        operatorKey(c, hasText, divCmd, "/");
        return;
    case XK_underscore:
        // In a variable's name "_" is a letter, in a word's notation
        // ("#1010_0101b") a separator of digits.
        if (isFormLine() || getEntryText()[0] == '#')
            insertKeyChar(c, hasText);
        else
            changeSignKey();
        return;
    default:
        break;
    }
    // The printable ASCII keys and the rest of the keypad insert their character.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xFF80 && keysym <= 0xFFB9))
        insertKeyChar(c, hasText);
}

// Everything after the translation: the error line is cleared for every key,
// also one that does nothing else, and the LCD is redrawn.
void handleTranslatedKey(unsigned long keysym, char c, bool hasText)
{
    clearError();
    beginTapeStep();
    beginCommandFrame();
    if (!handleBrowseKey(keysym, c))
        actOnKeysym(keysym, c, hasText);
    endCommandFrame();
    endTapeStep();
    redrawLCD();
}

void handleKeysym(unsigned long keysym, char c)
{
    handleTranslatedKey(keysym, c, true);
}

// The redraws that the bytes' commands ask for are held and done once. The
// grid is a function of the state, except that layoutLCD keeps the old
// picture while the entry line takes a grid's only row: after typing, a
// one-row grid shows the moment the line was last empty, so it is laid out at
// those moments too. An interrupt drops the bytes not yet typed; the commands
// already done stay done.
void feedKeys(const char *bytes, size_t length)
{
    // Bytes fed at once are one step, so that a paste is undone whole; one
    // byte is a typed key, after which an entered line and its command are
    // two steps. A paste is also one frame around its keys' own, so that an
    // interrupt ends all of it; one byte needs no frame beyond its key's.
    bool paste = length > 1;
    if (paste)
        beginStepGroup();
    holdLCDRedraw();
    if (paste)
        beginCommandFrame();
    // A CR LF line end enters once, as LF alone does, also when vexa-cli
    // feeds the two bytes in two calls.
    static bool afterCR = false;
    for (size_t k = 0; k < length; k++) {
        bool skip = bytes[k] == '\n' && afterCR;
        afterCR = bytes[k] == '\r';
        if (skip)
            continue;
        handleTranslatedKey(keysymForChar(bytes[k]), bytes[k], true);
        if (numRows == 1 && !hasEntry())
            layoutLCD();
        if (paste && mustStop() && getStopReason() == STOP_INTERRUPTED)
            break;
    }
    if (paste)
        endCommandFrame();
    releaseLCDRedraw();
    if (paste)
        endStepGroup();
}
