// The engine under load: typing through the keyboard input with a display of
// 8 x 33 cells laid out after every key, and the layout alone at two grid
// sizes over shallow and very deep Stacks. Each key should cost the same
// whatever the depth of the Stack, so 10 times the keys should take about 10
// times as long.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/reset.h"
#include "engine/stack.h"
#include "numbers/constants.h"
#include "numbers/number.h"

namespace {

void startCalculator(int rows, int cols)
{
    resetCalculator();
    resizeLCDGrid(rows, cols);
}

void typeText(const char *text)
{
    for (const char *p = text; *p; p++)
        feedKeys(p, 1);
}

// Level 1 as a double; the run is void when it is not the expected value.
void expectTop(benchmark::State &state, double expected)
{
    Number *top = peekStack(0);
    if (getStackDepth() != 1 || !top || top->kind != REAL ||
        setDoubleReal(static_cast<Real *>(top->value)) != expected)
        state.SkipWithError("wrong result on the Stack");
}

// "1", Enter, then n times "1+": the Stack stays one level deep. "us_per_key"
// is the cost of one key with the layout of the 8 x 33 grid after it, as the
// window has it; the aim is at most 0.15 us.
void typeOnePlus(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const int64_t keys = 2 + 2 * static_cast<int64_t>(n);
    double spent = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        startCalculator(8, 33);
        typeText("1 ");
        for (int k = 0; k < n; k++)
            typeText("1+");
        spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        expectTop(state, n + 1.0);
    }
    state.counters["us_per_key"] = spent / static_cast<double>(state.iterations() * keys);
    state.SetItemsProcessed(state.iterations() * keys);
    state.SetComplexityN(n);
}
void BM_TypeOnePlus(benchmark::State &state)
{
    typeOnePlus(state);
}
BENCHMARK(BM_TypeOnePlus)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same keys with the history of steps off: the baseline of what recording
// the steps costs (aim: BM_TypeOnePlus within 10% of it).
void BM_TypeOnePlusNoHistory(benchmark::State &state)
{
    setHistoryRecording(false);
    typeOnePlus(state);
    setHistoryRecording(true);
}
BENCHMARK(BM_TypeOnePlusNoHistory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// n numbers typed and entered, then n - 1 "+" keys: the Stack grows to n
// levels and shrinks to one, with a layout after every key. The numbers are
// 100001 .. 100000 + n, all six digits for every n up to 10^5, so 10 times the
// numbers is 10 times the keys.
void BM_PushThenAdd(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    int64_t keys = 0;
    for (auto _ : state) {
        startCalculator(8, 33);
        char digits[16];
        keys = 0;
        for (int k = 1; k <= n; k++) {
            snprintf(digits, sizeof digits, "%d ", 100000 + k);
            typeText(digits);
            keys += static_cast<int64_t>(strlen(digits));
        }
        for (int k = 1; k < n; k++)
            feedKeys("+", 1);
        keys += n - 1;
        expectTop(state, 100000.0 * n + n * (n + 1.0) / 2);
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.SetItemsProcessed(state.iterations() * keys);
    state.SetComplexityN(n);
}
BENCHMARK(BM_PushThenAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One layout of a rows x cols grid over a Stack of the given depth, with a
// typed line and an error message: only the visible levels are written out.
// Every level holds the same value, so that the two depths format the same
// texts and differ in depth alone.
void BM_Layout(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    const int depth = static_cast<int>(state.range(2));
    startCalculator(rows, cols);
    for (int k = 0; k < depth; k++)
        pushStack(setNumberDouble(newNumber(), 12345.678));
    setError("Drop Error: Too few Arguments.");
    insertEntryChar('7');
    for (auto _ : state) {
        layoutLCD();
        benchmark::DoNotOptimize(lcdLines[0][0]);
        benchmark::ClobberMemory();
    }
    startCalculator(0, 0);
}
BENCHMARK(BM_Layout)
    ->ArgNames({"rows", "cols", "depth"})
    ->Args({8, 33, 10})
    ->Args({8, 33, 1000000})
    ->Args({50, 200, 10})
    ->Args({50, 200, 100})
    ->Args({50, 200, 1000000});

} // namespace

BENCHMARK_MAIN();
