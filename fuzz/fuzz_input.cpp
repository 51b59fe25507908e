// libFuzzer target: arbitrary bytes typed into the calculator as a paste.
// The first byte picks the modes, the display length and whether the grid is
// sized while typing; the rest goes through the keyboard's character path. Then
// the display is laid out at sizes down to no rows or no columns. No input may
// end the program, leak or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sanitizer/allocator_interface.h>

#include "engine/commands.h"
#include "engine/constants.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "numbers/number.h"

namespace {

int quitRequested = 0;

void stopFeeding(void)
{
    quitRequested = 1;
}

const int baseModes[] = {BINARY, OCTAL, DECIMAL, HEXADECIMAL};

struct GridSize {
    int rows;
    int cols;
};

const GridSize gridSizes[] = {{0, 33}, {8, 0}, {1, 1}, {8, 33}, {3, 200}};

// A few keys can double a matrix of matrices ("dup 1 2 matrix" again and
// again), so a short input can ask for more memory than any machine has; the
// program then ends as it must on an exhausted heap, which tells the fuzzer
// nothing. Typing stops once the calculator's part of the heap (beyond what
// the fuzzer itself holds when the input starts) grows past this, and the
// input's remaining bytes are dropped.
constexpr size_t HEAP_BUDGET = 32u << 20;

// The long texts of the top levels, as vexa-cli --values prints them; deeper
// levels add nothing new and would make deep stacks slow.
void printTopValues(void)
{
    for (int level = 0; level < getStackDepth() && level < 16; level++)
        free(printNumber(peekStack(level)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    initConstants();
    initStack();
    setQuitHandler(stopFeeding);
    quitRequested = 0;

    clearStack();
    clearEntry();
    clearError();
    uint8_t modes = size > 0 ? data[0] : 0;
    setBaseMode(baseModes[modes & 3]);
    setRadixMode(modes & 4 ? DEGREES : RADIANS);
    setPolarMode(modes & 8 ? POLAR : RECTANGULAR);
    setShortLCD(modes & 16 ? SHORT_LCD : LONG_LCD);
    // A sized grid lays out after every key and lets complex texts break.
    if (modes & 32)
        resizeLCDGrid(8, 33);
    else
        resizeLCDGrid(0, 0);

    const size_t heapAtStart = __sanitizer_get_current_allocated_bytes();
    for (size_t k = 1; k < size && !quitRequested; k++) {
        handleKey(nullptr, static_cast<char>(data[k]));
        if (__sanitizer_get_current_allocated_bytes() > heapAtStart + HEAP_BUDGET)
            break;
    }

    for (const GridSize &grid : gridSizes) {
        resizeLCDGrid(grid.rows, grid.cols);
        layoutLCD();
    }
    printTopValues();

    clearStack();
    clearEntry();
    clearError();
    resizeLCDGrid(0, 0);
    return 0;
}
