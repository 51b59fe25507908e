// Words beside reals in the same run: the "1+" chain typed in the
// hexadecimal base (every number a word, every sum wrapping) beside the same
// chain on reals in the decimal base (aim: at most 1.1 times its time per
// key), and the heap that one more stack entry takes for each (aim: words at
// most the reals' figure).
#include <malloc.h>

#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/reset.h"
#include "engine/stack.h"
#include "numbers/number.h"

namespace {

void typeText(const char *text)
{
    for (const char *p = text; *p; p++)
        feedKeys(p, 1);
}

// "1", Enter, then n times "1+" on an 8 x 33 display laid out after every
// key, as the window has it; the run is void when level 1 is not n + 1.
void typeOnePlusIn(benchmark::State &state, int base)
{
    const int n = static_cast<int>(state.range(0));
    const int64_t keys = 2 + 2 * static_cast<int64_t>(n);
    double spent = 0;
    for (auto _ : state) {
        resetCalculator();
        resizeLCDGrid(8, 33);
        setBaseMode(base);
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        typeText("1 ");
        for (int k = 0; k < n; k++)
            typeText("1+");
        spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const Number *top = peekStack(0);
        bool right = top && getStackDepth() == 1 &&
                     (base == DECIMAL ? top->kind == REAL && getNumberReal(top)->value == n + 1.0
                                      : top->kind == WORD && getNumberWord(top)->bits == uint64_t(n) + 1);
        if (!right)
            state.SkipWithError("wrong result on the Stack");
    }
    state.counters["us_per_key"] = spent / static_cast<double>(state.iterations() * keys);
    state.SetItemsProcessed(state.iterations() * keys);
}

void BM_OnePlusRealsDecimal(benchmark::State &state)
{
    typeOnePlusIn(state, DECIMAL);
}
BENCHMARK(BM_OnePlusRealsDecimal)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OnePlusWordsHex(benchmark::State &state)
{
    typeOnePlusIn(state, HEXADECIMAL);
}
BENCHMARK(BM_OnePlusWordsHex)->Arg(100000)->Unit(benchmark::kMillisecond);

// The heap in use (malloc's own count, headers included) that 10^6 entries
// add, per entry, without the history (which would keep more than the Stack).
double bytesPerEntry(Number *(*make)(int))
{
    resetCalculator();
    setHistoryRecording(false);
    const int count = 1000000;
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < count; i++)
        pushStack(make(i));
    size_t after = mallinfo2().uordblks;
    resetCalculator();
    return static_cast<double>(after - before) / count;
}

Number *makeReal(int i)
{
    return setNumberDouble(newNumber(), i);
}

Number *makeWord(int i)
{
    return newWordNumber(static_cast<uint64_t>(i));
}

void BM_BytesPerEntry(benchmark::State &state)
{
    double reals = 0, words = 0;
    for (auto _ : state) {
        reals = bytesPerEntry(makeReal);
        words = bytesPerEntry(makeWord);
    }
    state.counters["reals_B"] = reals;
    state.counters["words_B"] = words;
    state.counters["ratio"] = words / reals;
}
BENCHMARK(BM_BytesPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
