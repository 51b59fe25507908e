// The text that Copy hands to the window: the block's cells, or level 1.
#include "engine/copytext.h"

#include <cstdlib>

#include "engine/selectionblock.h"
#include "engine/stack.h"
#include "engine/valuetext.h"
#include "numbers/fatal.h"

char *copyText(const CellBlock *block)
{
    if (!block) {
        Number *top = peekStack(0);
        // The value itself, whatever the display format shows of it.
        return top ? writeValueText(top) : nullptr;
    }
    size_t size = blockTextLength(*block);
    if (size == 0)
        return nullptr;
    char *text = static_cast<char *>(checkedMalloc(size + 1, "malloc"));
    writeBlockText(*block, text);
    return text;
}
