// Pasting n numbers and the operators that add them. In the engine: the bytes
// fed as one paste (feedKeys, one layout at the end) beside the same bytes
// typed one by one (a layout after every byte), both on an 8 x 33 grid; and
// a paste read as words (feedWords, what button 2 and Ctrl+v do) beside the
// key path on the same text, the sum and a column of n numbers one a line.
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
#include "engine/words.h"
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

// A column of n numbers, one a line, as a terminal or a spreadsheet gives it:
// the same n values on the Stack by both paths.
std::string columnText(int n)
{
    std::string text;
    char number[16];
    for (int k = 1; k <= n; k++) {
        snprintf(number, sizeof number, "%d.5\n", 100000 + k);
        text += number;
    }
    return text;
}

// The text of n numbers fed at once by feed: the sum, or the column.
void feedPaste(benchmark::State &state, void (*feed)(const char *, size_t), bool column)
{
    const int n = static_cast<int>(state.range(0));
    const std::string text = column ? columnText(n) : sumText(n);
    for (auto _ : state) {
        startCalculator();
        feed(text.data(), text.size());
        if (!column)
            expectSum(state, n);
        else if (getStackDepth() != n)
            state.SkipWithError("the column did not arrive whole");
    }
    reportBytes(state, text);
}

void BM_FeedKeys(benchmark::State &state)
{
    feedPaste(state, feedKeys, false);
}
BENCHMARK(BM_FeedKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same text read as words: "100002+100003+..." is a number and the
// operators after it, as keys would take them.
void BM_FeedWords(benchmark::State &state)
{
    feedPaste(state, feedWords, false);
}
BENCHMARK(BM_FeedWords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FeedKeysColumn(benchmark::State &state)
{
    feedPaste(state, feedKeys, true);
}
BENCHMARK(BM_FeedKeysColumn)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FeedWordsColumn(benchmark::State &state)
{
    feedPaste(state, feedWords, true);
}
BENCHMARK(BM_FeedWordsColumn)->Arg(100000)->Unit(benchmark::kMillisecond);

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
