// Pasting n numbers and the operators that add them. In the engine: the bytes
// fed as one paste (feedKeys, one layout at the end) beside the same bytes
// typed one by one (a layout after every byte), both on an 8 x 33 grid.
// 10 times the numbers is exactly 10 times the bytes, so a paste whose cost
// follows its size takes about 10 times as long.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/reset.h"
#include "engine/stack.h"
#include "tests/sumtext.h"
#include "numbers/constants.h"
#include "numbers/number.h"

namespace {

void startCalculator(void)
{
    resetCalculator();
    resizeLCDGrid(8, 33);
}

void expectSum(benchmark::State &state, int n)
{
    Number *top = peekStack(0);
    if (getStackDepth() != 1 || !top || top->kind != REAL ||
        setDoubleReal(static_cast<Real *>(top->value)) != sumOf(n))
        state.SkipWithError("wrong sum on the Stack");
}

void reportBytes(benchmark::State &state, const std::string &text)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(text.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.SetComplexityN(state.range(0));
}

void BM_FeedKeys(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = sumText(n);
    for (auto _ : state) {
        startCalculator();
        feedKeys(text.data(), text.size());
        expectSum(state, n);
    }
    reportBytes(state, text);
}
BENCHMARK(BM_FeedKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The peer: each byte typed alone (fed by itself), laid out and drawn after each.
void BM_TypeEachByte(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = sumText(n);
    for (auto _ : state) {
        startCalculator();
        for (char c : text)
            feedKeys(&c, 1);
        expectSum(state, n);
    }
    reportBytes(state, text);
}
BENCHMARK(BM_TypeEachByte)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
