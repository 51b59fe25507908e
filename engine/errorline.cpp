// The error line's one message and the setters that write it.
#include "engine/errorline.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/stack.h"

// The current message; an empty text when there is none.
static char errorLine[ERROR_LINE_SIZE];

void clearError(void)
{
    errorLine[0] = '\0';
}

int hasError(void)
{
    return errorLine[0] != '\0';
}

char *getErrorText(void)
{
    return errorLine;
}

void setError(const char *text)
{
    if (!text) {
        clearError();
        return;
    }
    size_t length = strnlen(text, ERROR_LINE_SIZE - 1);
    // memmove: callers may hand back a text that lies inside the line itself.
    memmove(errorLine, text, length);
    errorLine[length] = '\0';
}

void formatError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(errorLine, ERROR_LINE_SIZE, format, args);
    va_end(args);
}

int checkArgs(const char *name, int n)
{
    if (getStackDepth() >= n)
        return 0;
    formatError("%s Error: Too few Arguments.", name);
    return 1;
}

void setTypeError(const char *name)
{
    formatError("%s Error: Invalid Type.", name);
}
