// Breaking messages into lines: the LCD's error rows and the window's notices.
#include "engine/textwrap.h"

#include <cstring>

#include "numbers/fatal.h"

size_t wrapLine(const char *text, size_t length, size_t width, size_t *next)
{
    size_t fits = length < width ? length : width;
    const void *newline = memchr(text, '\n', fits);
    if (newline) {
        size_t end = static_cast<size_t>(static_cast<const char *>(newline) - text);
        *next = end + 1;
        return end;
    }
    if (length <= width) {
        *next = length;
        return length;
    }
    // text[width] is the first character that does not fit.
    size_t cut = width;
    while (cut > 0 && text[cut] != ' ')
        cut--;
    if (cut == 0) {
        *next = width;
        return width;
    }
    size_t end = cut;
    while (end > 0 && text[end - 1] == ' ')
        end--;
    size_t rest = cut;
    while (rest < length && text[rest] == ' ')
        rest++;
    *next = rest;
    return end;
}

char *wrapText(const char *text, size_t width)
{
    size_t length = strlen(text);
    // Each break takes the place of at least one blank or newline, or adds
    // one newline per width characters.
    char *wrapped = static_cast<char *>(checkedMalloc(length + length / width + 1, "Malloc"));
    char *out = wrapped;
    size_t at = 0;
    while (at < length) {
        if (at > 0)
            *out++ = '\n';
        size_t next = 0;
        size_t line = wrapLine(text + at, length - at, width, &next);
        memcpy(out, text + at, line);
        out += line;
        at += next;
    }
    *out = '\0';
    return wrapped;
}
