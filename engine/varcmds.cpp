// The typed forms of the variables and constants, and purge and vars. The
// forms are read here, once, for the entry line and the pastes alike; the
// values live in engine/variables and engine/catalogue, the undo steps in
// engine/history.
#include "engine/varcmds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/catalogue.h"
#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/stack.h"
#include "engine/variables.h"
#include "numbers/numberops.h"

namespace {

void (*purgeHandler)(void) = nullptr;
void (*varsHandler)(void) = nullptr;

// The name of form (the text after its sign) as a variable's name: 1 when it
// is one; otherwise the message is written.
int checkFormName(const char *form, const char *name)
{
    switch (checkVariableName(name, strlen(name))) {
    case NAME_OK:
        return 1;
    case NAME_EMPTY:
        formatError("%s Error: Missing name.", form);
        return 0;
    case NAME_TOO_LONG:
        formatError("%s Error: Name too long.", form);
        return 0;
    default:
        formatError("%s Error: Invalid name.", form);
        return 0;
    }
}

// A name a store may change: a valid one that no constant has.
int checkStoreName(const char *form, const char *name)
{
    if (!checkFormName(form, name))
        return 0;
    if (findConstant(name)) {
        formatError("%s Error: Cannot change a constant.", form);
        return 0;
    }
    return 1;
}

void recallForm(const char *form, const char *name)
{
    if (!checkFormName(form, name))
        return;
    const Number *value = findVariable(name);
    if (!value)
        value = findConstant(name);
    if (!value) {
        formatError("%s Error: Undefined name.", form);
        return;
    }
    Number *copy = copyNumberUnlessStopped(value);
    if (!copy)
        return; // stopped: the command frame writes why
    pushStack(copy);
    recordStep(nullptr, 0, 1);
}

void storeForm(const char *form, const char *name, bool drop)
{
    if (!checkStoreName(form, name) || checkArgs(form, 1))
        return;
    Number *copy = copyNumberUnlessStopped(peekStack(0));
    if (!copy)
        return;
    if (!drop) {
        recordVariable(name, swapVariable(name, copy), peekStack(0));
        return;
    }
    // The variable's change and the drop are one step; the dropped value is
    // the last argument.
    beginStepGroup();
    recordVariable(name, swapVariable(name, copy), nullptr);
    recordValue(popStack(), 0);
    endStepGroup();
}

void storeArithmeticForm(const char *form, const char *name, char sign)
{
    if (!checkStoreName(form, name) || checkArgs(form, 1))
        return;
    const Number *old = findVariable(name);
    if (!old) {
        formatError("%s Error: Undefined name.", form);
        return;
    }
    const Number *x = peekStack(0);
    Number *result = sign == '+'   ? addNumber(old, x)
                     : sign == '-' ? subNumber(old, x)
                     : sign == '*' ? mulNumber(old, x)
                                   : divNumber(old, x);
    if (!result)
        return; // the operation wrote its message
    recordVariable(name, swapVariable(name, result), x);
}

void purgeForm(const char *form, const char *name)
{
    if (!checkStoreName(form, name))
        return;
    Number *old = swapVariable(name, nullptr);
    if (!old) {
        formatError("%s Error: Undefined name.", form);
        return;
    }
    recordVariable(name, old, nullptr);
}

} // namespace

int isPurgeWord(const char *text)
{
    char first = text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) // a number, quickly
        return 0;
    int matches = 0;
    const Command *found = text[0] ? findCommand(text, &matches) : nullptr;
    return matches == 1 && found->data.action == purgeCmd;
}

int runVariableForm(const char *text)
{
    // A form is a word of its own: the line is emptied first, as before any
    // command, so that nothing enters it again.
    if (text[0] == '@') {
        clearEntry();
        recallForm(text, text + 1);
        return 1;
    }
    if (text[0] == '>') {
        clearEntry();
        char sign = text[1];
        if (sign == '>')
            storeForm(text, text + 2, true);
        else if (sign == '+' || sign == '-' || sign == '*' || sign == '/')
            storeArithmeticForm(text, text + 2, sign);
        else
            storeForm(text, text + 1, false);
        return 1;
    }
    const char *blank = strchr(text, ' ');
    if (!blank || static_cast<size_t>(blank - text) >= ENTRY_BUFFER_SIZE)
        return 0;
    char word[ENTRY_BUFFER_SIZE];
    memcpy(word, text, static_cast<size_t>(blank - text));
    word[blank - text] = '\0';
    if (!isPurgeWord(word))
        return 0;
    clearEntry();
    purgeForm(text, blank + 1);
    return 1;
}

void runVariableAction(int action, const char *name)
{
    enterEntry();
    const char *sign = action == VARIABLE_RECALL ? "@" : action == VARIABLE_STORE ? ">" : "purge ";
    char form[ENTRY_BUFFER_SIZE];
    snprintf(form, sizeof form, "%s%s", sign, name);
    if (action == VARIABLE_RECALL)
        recallForm(form, name);
    else if (action == VARIABLE_STORE)
        storeForm(form, name, false);
    else
        purgeForm(form, name);
}

void purgeCmd(void)
{
    enterEntry();
    if (purgeHandler)
        purgeHandler();
    else
        setError("purge Error: Missing name.");
}

void varsCmd(void)
{
    enterEntry();
    if (varsHandler)
        varsHandler();
}

void setPurgeHandler(void (*handler)(void)) { purgeHandler = handler; }

void setVarsHandler(void (*handler)(void)) { varsHandler = handler; }

char *printVariableValue(const Number *n)
{
    char *text = n->kind == MATRIX ? printShortNumber(n) : printNumber(n);
    for (char *c = text; *c; c++)
        if (*c == '\n')
            *c = ' ';
    return text;
}
