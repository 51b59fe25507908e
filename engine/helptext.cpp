// The help text, made by walking the command table, so that a command's name
// and help are written in one place only.
#include "engine/helptext.h"

#include <cstring>

#include "engine/cmdtable.h"
#include "version.h"

namespace {

constexpr int NAME_WIDTH = 12;

const char introduction[] =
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
    "Available commands:\n"
    "\n"
    "+           Add.\n"
    "-           Subtract.\n"
    "*           Multiply.\n"
    "/           Divide.\n"
    "<enter>     Push a number onto the top of the stack.\n"
    "<space>     Push a number onto the top of the stack.\n";

static_assert(sizeof introduction < 3000, "the introduction fits the fixed part of the buffer");

size_t countEntries(void)
{
    size_t total = 0;
    for (int r = 0; r < commandTable.rowCount; r++)
        total += static_cast<size_t>(commandTable.tableRows[r].count);
    return total;
}

} // namespace

size_t helpTextCapacity(void)
{
    return 3000 + 60 * countEntries();
}

void writeCommandLines(char *buffer)
{
    char *end = buffer;
    for (int r = 0; r < commandTable.rowCount; r++) {
        const CommandRow &row = commandTable.tableRows[r];
        for (int i = 0; i < row.count; i++) {
            const Command &entry = row.entries[i];
            if (!entry.name)
                continue;
            size_t length = strlen(entry.name);
            memcpy(end, entry.name, length);
            end += length;
            for (size_t pad = length; pad < NAME_WIDTH; pad++)
                *end++ = ' ';
            if (entry.help) {
                length = strlen(entry.help);
                memcpy(end, entry.help, length);
                end += length;
            }
            *end++ = '\n';
        }
    }
    *end = '\0';
}

void writeHelpText(char *buffer)
{
    memcpy(buffer, introduction, sizeof introduction - 1);
    writeCommandLines(buffer + sizeof introduction - 1);
}
