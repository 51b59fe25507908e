// libFuzzer target: arbitrary bytes typed into the calculator as a paste.
// The first byte picks the modes, the display length and whether the grid is
// sized while typing; the rest goes through the keyboard's character path. Then
// the display is laid out at sizes down to no rows or no columns. No input may
// end the program, leak or trip a sanitizer. The replay test
// (tests/fuzz/test_fuzz_replay.cpp) runs the same entry function over the seeds
// and the kept findings in every build, with or without the sanitizers.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/frontend.h"

// The sanitizers' count of the heap in use, where a sanitizer runtime is
// linked; weak, so that the replay test of a plain build links without one.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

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

// Products of matrices of matrices cost far more than their size: a 2 x 2
// matrix nested ten deep is a million multiplications. Before each key the
// work the next command could do is bounded by the product of the numbers of
// scalars in levels 1 and 2 (a product of a and b multiplies no more than
// every scalar of a with every scalar of b). Typing stops when that bound, or
// the sum of the bounds over the input so far, grows too large, so that every
// input ends in seconds, even under the sanitizers.
constexpr size_t KEY_WORK_LIMIT = 1u << 20;
constexpr size_t INPUT_WORK_LIMIT = 1u << 22;

// The heap in use: the sanitizers' count, or the C library's without them.
size_t heapInUse(void)
{
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mapped ones
}

// The reals and complex numbers inside n, counted up to limit.
size_t countScalars(const Number *n, size_t limit)
{
    if (!n || n->kind != MATRIX)
        return 1;
    const Matrix *m = getNumberMatrix(n);
    if (!m->elements)
        return 0;
    size_t slots = static_cast<size_t>(m->rows) * static_cast<size_t>(m->cols);
    size_t count = 0;
    for (size_t i = 0; i < slots && count < limit; i++)
        count += countScalars(m->elements[i], limit - count);
    return count < limit ? count : limit;
}

// The bound on what the next key can cost, at most KEY_WORK_LIMIT + 1.
size_t nextKeyWork(void)
{
    size_t top = getStackDepth() > 0 ? countScalars(peekStack(0), KEY_WORK_LIMIT + 1) : 1;
    size_t second = getStackDepth() > 1 ? countScalars(peekStack(1), KEY_WORK_LIMIT + 1) : 1;
    if (top == 0 || second == 0)
        return 1;
    if (top > KEY_WORK_LIMIT / second)
        return KEY_WORK_LIMIT + 1;
    return top * second;
}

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
    resetCalculator();
    setQuitHandler(stopFeeding);
    quitRequested = 0;

    uint8_t modes = size > 0 ? data[0] : 0;
    setBaseMode(baseModes[modes & 3]);
    setRadixMode(modes & 4 ? DEGREES : RADIANS);
    setPolarMode(modes & 8 ? POLAR : RECTANGULAR);
    setShortLCD(modes & 16 ? SHORT_LCD : LONG_LCD);
    // A sized grid lays out after every key and lets complex texts break.
    if (modes & 32)
        resizeLCDGrid(8, 33);

    const size_t heapAtStart = heapInUse();
    size_t inputWork = 0;
    for (size_t k = 1; k < size && !quitRequested; k++) {
        size_t keyWork = nextKeyWork();
        inputWork += keyWork;
        if (keyWork > KEY_WORK_LIMIT || inputWork > INPUT_WORK_LIMIT)
            break;
        char c = static_cast<char>(data[k]);
        feedKeys(&c, 1);
        if (heapInUse() > heapAtStart + HEAP_BUDGET)
            break;
    }

    for (const GridSize &grid : gridSizes) {
        resizeLCDGrid(grid.rows, grid.cols);
        layoutLCD();
    }
    printTopValues();

    clearHistory();
    clearStack();
    clearEntry();
    clearError();
    resizeLCDGrid(0, 0);
    return 0;
}
