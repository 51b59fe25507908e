// The text that Copy hands to the window: the block's cells, or level 1.
#include "engine/copytext.h"

#include <cstdlib>
#include <cstring>

#include "engine/stack.h"
#include "numbers/fatal.h"
#include "numbers/number.h"

static size_t lineLength(const char *line)
{
    const char *end = strchr(line, '\n');
    return end ? static_cast<size_t>(end - line) : strlen(line);
}

// The lines of a value's text as the LCD places them: each moved right so
// that all end in one column, then without the blanks at their ends, which a
// person sees as the background (a matrix's first line ends in two).
static char *alignLines(const char *text)
{
    size_t width = 0;
    size_t lines = 0;
    for (const char *line = text;; line += lineLength(line) + 1) {
        size_t len = lineLength(line);
        if (len > width)
            width = len;
        lines++;
        if (!line[len])
            break;
    }
    char *aligned = static_cast<char *>(checkedMalloc(lines * (width + 1), "malloc"));
    char *out = aligned;
    for (const char *line = text;; line += lineLength(line) + 1) {
        size_t len = lineLength(line);
        size_t kept = len;
        while (kept > 0 && line[kept - 1] == ' ')
            kept--;
        if (kept > 0) {
            memset(out, ' ', width - len);
            out += width - len;
            memcpy(out, line, kept);
            out += kept;
        }
        if (!line[len])
            break;
        *out++ = '\n';
    }
    *out = '\0';
    return aligned;
}

char *copyText(const CellBlock *block)
{
    if (!block) {
        Number *top = peekStack(0);
        if (!top)
            return nullptr;
        // Level 1 is always shown in its long form, whatever the display
        // length; a word in one line, so that it reads back as one word.
        char *text = top->kind == WORD ? printShortNumber(top) : printNumber(top);
        char *aligned = alignLines(text);
        free(text);
        return aligned;
    }
    size_t size = blockTextLength(*block);
    if (size == 0)
        return nullptr;
    char *text = static_cast<char *>(checkedMalloc(size + 1, "malloc"));
    writeBlockText(*block, text);
    return text;
}
