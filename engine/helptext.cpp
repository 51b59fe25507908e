// The help window's text, written from the introduction and the command table.
#include "engine/helptext.h"

#include <cstdio>
#include <cstring>

#include "engine/catalogue.h"
#include "engine/cmdtable.h"
#include "version.h"

// Every line, the last included, ends with a newline.
static const char helpIntroduction[] =
    "\n"
    "VEXA  v" VEXA_VERSION "\n"
    "\n"
    "VEXA is a graphical reverse polish notation (RPN) calculator.\n"
    "\n"
    "VEXA works with real numbers, complex numbers, matrices, and\n"
    "complex matrices.  Numbers can be displayed in 4 different\n"
    "radix modes, and complex numbers can be displayed in either\n"
    "Cartesian or polar form.\n"
    "\n"
    "VEXA uses a stack and reverse polish notation to evaluate\n"
    "expressions.  The stack in VEXA is infinite and limited only\n"
    "by available memory.\n"
    "\n"
    "Expressions are evaluated in reverse polish notation.  Unlike\n"
    "conventional (prefix) notation, RPN requires that all arguments\n"
    "to a command are entered prior to execution of the command.  For\n"
    "example to add 6.7 to 3.2 you would push both numbers onto the\n"
    "stack, then press the add (+) button:\n"
    "\n"
    "3.2<enter>\n"
    "6.7<enter>\n"
    "+\n"
    "\n"
    "The result is left on the stack.\n"
    "\n"
    "Note that VEXA uses a shorthand for all commands that causes\n"
    "an automatic <enter> before executing a command.  The previous\n"
    "example could then be done as:\n"
    "\n"
    "3.2<enter>\n"
    "6.7+\n"
    "\n"
    "Input is accepted from both the keyboard and the mouse.  When\n"
    "entering a command from the keyboard, the command may be\n"
    "abbreviated to the shortest set of letters which uniquely\n"
    "identifies the command.  Mouse input simply requires pressing\n"
    "the button with the desired command.\n"
    "\n"
    "In the binary, octal and hexadecimal modes a whole number typed\n"
    "is a word: an exact integer of the word size (wsize, 1 to 64\n"
    "bits), signed (twos) or unsigned, whose arithmetic wraps.  A\n"
    "word is shown, and may be typed in any mode, as # and its\n"
    "digits with the base's letter: #ffh, #377o, #1010_0101b, #-1d.\n"
    "There the keys & | ^ ~ are band, bor, bxor and bnot.\n"
    "\n"
    "The tape keeps a line for each step: what was entered or ran\n"
    "and its result (12 Enter, 3 +  = 15), or a failed command's\n"
    "message; undo adds a line and erases none.  View -> Tape\n"
    "(Ctrl+t) shows it; its lines can be selected and copied, and\n"
    "Return or a double click on a line pushes that line's result.\n"
    "File -> Save Tape... writes it as text, Edit -> Clear Tape\n"
    "empties it.  The last 10000 lines are kept beside the stack.\n"
    "\n"
    "Up on an empty entry line browses the stack at level 1, a click\n"
    "on a level at that level: it is highlighted, the mode line says\n"
    "Browse n.  Up and Down move it, PageUp and PageDown by a screen,\n"
    "Home to the deepest level shown, End to level 1; digits type a\n"
    "level.  Return or p picks the level (a copy to level 1), r rolls\n"
    "it to level 1, R rolls level 1 down to it, Delete drops it, k\n"
    "keeps it and the levels below.  Each is one step of undo.\n"
    "Escape or any other key leaves the browser.\n"
    "\n";

// The variables and the constants, before the commands; the constants' lines
// follow it, one for each entry of the catalogue.
static const char helpVariables[] =
    "Variables keep a value under a name apart from the stack.  A\n"
    "name is letters, digits and _ (at most 32, case matters) that\n"
    "begins with a letter, or one digit for the registers 0 to 9:\n"
    "\n"
    ">name       Store the number on the top of the stack in name.\n"
    ">>name      Store the number on the top of the stack and drop it.\n"
    ">+name      Add it to name; >-name, >*name and >/name likewise.\n"
    "@name       Copy the value of name to the top of the stack.\n"
    "purge name  Remove the variable name.\n"
    "\n"
    "The constants are recalled the same way (@c) and cannot be\n"
    "changed (CODATA 2018, in SI units):\n"
    "\n";

// These keys are described by hand, in front of the lines writeCommandLines makes. Their texts
// begin at column 12, typed out with blanks, so that they line up with the generated lines below
// them.
static const char helpCommandsHeading[] =
    "\n"
    "Available commands:\n"
    "\n"
    "+           Add.\n"
    "-           Subtract.\n"
    "*           Multiply.\n"
    "/           Divide.\n"
    "_           Change sign; _4 is -4, and _ alone negates.\n"
    "<enter>     Push a number onto the top of the stack.\n"
    "<space>     Push a number onto the top of the stack.\n";

// Three other places keep this width on their own: the blanks typed into helpVariables and
// helpCommandsHeading, and the "%-11s " of writeCatalogueLines (11 and a blank). A change here has
// to be made in them too.
static constexpr size_t NAME_WIDTH = 12;

size_t helpTextCapacity(void)
{
    size_t entries = 0;
    // Entries without a name are counted as well, though writeCommandLines skips them, so the
    // count is never below the number of lines written.
    for (int r = 0; r < commandTable.rowCount; r++)
        entries += static_cast<size_t>(commandTable.tableRows[r].count);
    // Only helpVariables is measured by sizeof. The 3000 and the 60 per entry are fixed numbers
    // that don't follow the introduction, the heading or the help texts when these are edited. At
    // 60 bytes a line, the 12 columns of the name and the newline leave 47 for the help.
    return 3000 + 60 * entries + sizeof helpVariables + 80 * getCatalogueCount();
}

// "c           299792458 m/s: the speed of light in vacuum", each shorter
// than the 80 bytes the capacity allows.
static char *writeCatalogueLines(char *end)
{
    for (int i = 0; i < getCatalogueCount(); i++) {
        const CatalogueEntry *entry = getCatalogueEntry(i);
        // An entry with an empty unit gets no blank before the colon. For c, the padded name takes
        // 12 characters, "299792458" 9, " m/s" 4, ": " 2, the description 28 and the newline 1, so
        // n is 56.
        int n = snprintf(end, 80, "%-11s %.12g%s%s: %s\n", entry->name, entry->value,
                         entry->unit[0] ? " " : "", entry->unit, entry->about);
        // snprintf returns the length the whole line would have had, even when it cut it. Moving
        // by at most 79 stops end on the terminator, which the next line overwrites. A cut line
        // would have lost its newline, so an entry has to fit in 79 characters.
        end += n < 80 ? n : 79;
    }
    // With an empty catalogue this is the pointer passed in, and nothing has been written there.
    return end;
}

// A name of 12 characters or more gets no blank; an entry without a help text
// gives its name and padding alone.
void writeCommandLines(char *buffer)
{
    // Nothing here checks the room left: the caller's buffer must already be large enough for all
    // the lines.
    char *end = buffer;
    for (int r = 0; r < commandTable.rowCount; r++) {
        const CommandRow &row = commandTable.tableRows[r];
        for (int e = 0; e < row.count; e++) {
            const Command &entry = row.entries[e];
            if (!entry.name)
                continue;
            size_t length = strlen(entry.name);
            memcpy(end, entry.name, length);
            end += length;
            // length goes on as the column reached: a name of 4 characters gets 8 blanks.
            for (; length < NAME_WIDTH; length++)
                *end++ = ' ';
            if (entry.help) {
                size_t helpLength = strlen(entry.help);
                // The terminator is not copied, so the next line follows directly; the one written
                // after the loops ends the whole text, and makes it empty when no entry has a
                // name.
                memcpy(end, entry.help, helpLength);
                end += helpLength;
            }
            *end++ = '\n';
        }
    }
    *end = '\0';
}

void writeHelpText(char *buffer)
{
    char *end = buffer;
    // The "- 1" leaves out the array's terminator, so the parts join into one string. sizeof gives
    // the text's length only because these are arrays; with pointers it would give the pointer's
    // size.
    memcpy(end, helpIntroduction, sizeof helpIntroduction - 1);
    end += sizeof helpIntroduction - 1;
    memcpy(end, helpVariables, sizeof helpVariables - 1);
    end = writeCatalogueLines(end + sizeof helpVariables - 1);
    // This overwrites the terminator left by the last catalogue line.
    memcpy(end, helpCommandsHeading, sizeof helpCommandsHeading - 1);
    // Has to come last, since it gives back no end pointer and its terminator closes the whole
    // help text.
    writeCommandLines(end + sizeof helpCommandsHeading - 1);
}
