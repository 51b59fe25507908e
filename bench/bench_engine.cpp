// The engine under load: typing through the keyboard input with a display of
// 8 x 33 cells laid out after every key, and the layout alone at two grid
// sizes over shallow and very deep Stacks. Each key should cost the same
// whatever the depth of the Stack, so 10 times the keys should take about 10
// times as long.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/reset.h"
#include "engine/stack.h"
#include "engine/tape.h"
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
// window has it; the aim is at most 0.15 us. The tape makes a line for each
// "+" (tape false: none, the baseline of BM_TypeOnePlusNoTape).
void typeOnePlus(benchmark::State &state, bool tape = true)
{
    const int n = static_cast<int>(state.range(0));
    const int64_t keys = 2 + 2 * static_cast<int64_t>(n);
    double spent = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        startCalculator(8, 33);
        setTapeRecording(tape);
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

// The same keys with the tape off: the baseline of what the tape's lines cost
// (aim: BM_TypeOnePlus at most 1.1 times it).
void BM_TypeOnePlusNoTape(benchmark::State &state)
{
    typeOnePlus(state, false);
    setTapeRecording(true);
}
BENCHMARK(BM_TypeOnePlusNoTape)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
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

// A size x size matrix of reals that all show as seven characters
// ("1234.25"), strongly diagonal so that its inverse is finite.
Number *bigMatrix(int size)
{
    Matrix *m = newShapedMatrix(size, size);
    for (int i = 0; i < size; i++)
        for (int j = 0; j < size; j++) {
            double v = i == j ? 4.0 * size + 1000.25 : 1000.25 + (i + 3 * j) % 97;
            m->elements[countSlots(i, size) + static_cast<size_t>(j)] =
                setNumberDouble(newNumber(), v);
        }
    return wrapNumberMatrix(m);
}

// The Stack of the two benchmarks below: a size x size matrix (none for size
// 0) with above - 1 reals on top of it, so that it stands at level above.
void pushBigValue(int size, int above)
{
    if (size > 0)
        pushStack(bigMatrix(size));
    for (int k = 1; k < above; k++)
        pushStack(setNumberDouble(newNumber(), k));
}

// "5", Return, then Backspace (a drop, which brings the Stack back), each a
// key laid out on the 8 x 33 grid, with a size x size matrix at the given
// level, or none: size 0 is the floor, the same keys over an empty Stack.
// "ms_per_key" of every size and level should stay within 5 ms of the
// floor's: the display makes the text only of the rows and columns it shows.
void BM_KeyBesideMatrix(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    startCalculator(8, 33);
    setHistoryRecording(false);
    pushBigValue(size, level);
    int depth = getStackDepth();
    double spent = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        handleKeysym(XK_5, '5');
        handleKeysym(XK_Return, '\r');
        handleKeysym(XK_BackSpace, '\b');
        spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    if (getStackDepth() != depth || hasError())
        state.SkipWithError("the keys did not leave the Stack as it was");
    state.counters["ms_per_key"] = spent / static_cast<double>(state.iterations() * 3);
    setHistoryRecording(true);
    startCalculator(0, 0);
}
BENCHMARK(BM_KeyBesideMatrix)
    ->ArgNames({"size", "level"})
    ->Args({0, 0})
    ->Args({300, 1})
    ->Args({1200, 1})
    ->Args({1200, 4})
    ->Unit(benchmark::kMillisecond);

// Escape during the inverse of a size x size matrix, as the window's stop poll
// sees it (driven here without a display): Escape is pressed ESCAPE_AFTER
// into the command, the poll answers "stop" from then on, and
// "ms_to_message" is the time from the press to the drawer's frame with
// "Error: Interrupted." on it, as a person waits for it: until the command
// next asks, then its way back. The aim is at most 50 ms. With "second" 1
// another matrix of the same size stands at level 2, behind the one
// inverted. With "complex" 1 its first element is complex, so the inverse
// takes the general path, whose working copies are matrices of Numbers.
constexpr std::chrono::milliseconds ESCAPE_AFTER(30);
std::chrono::steady_clock::time_point escapeAt;
std::chrono::steady_clock::time_point messageAt;
bool messageDrawn;

int escapePressed(double)
{
    return std::chrono::steady_clock::now() >= escapeAt;
}

void noteMessageDrawn(void)
{
    if (hasError() && !messageDrawn) {
        messageAt = std::chrono::steady_clock::now();
        messageDrawn = true;
    }
}

void BM_EscapeDuringInverse(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    const bool second = state.range(1) != 0;
    const bool complex = state.range(2) != 0;
    startCalculator(8, 33);
    setHistoryRecording(false);
    if (second)
        pushStack(bigMatrix(size));
    Number *inverted = bigMatrix(size);
    if (complex) {
        Number **first = &getNumberMatrix(inverted)->elements[0];
        Cmplx *c = wrapCmplx(setRealDouble(newReal(), 1000.25), setRealDouble(newReal(), 1.0));
        freeNumber(*first);
        *first = wrapNumberCmplx(c);
    }
    pushStack(inverted);
    setLCDDrawer(noteMessageDrawn);
    setStopPoll(escapePressed);
    double spent = 0;
    for (auto _ : state) {
        typeText("inv");
        messageDrawn = false;
        escapeAt = std::chrono::steady_clock::now() + ESCAPE_AFTER;
        feedKeys("\n", 1);
        if (!messageDrawn || getStopReason() != STOP_INTERRUPTED) {
            state.SkipWithError("the inverse was not stopped");
            break;
        }
        spent += std::chrono::duration<double, std::milli>(messageAt - escapeAt).count();
    }
    state.counters["ms_to_message"] = spent / static_cast<double>(state.iterations());
    setStopPoll(nullptr);
    setLCDDrawer(nullptr);
    setHistoryRecording(true);
    startCalculator(0, 0);
}
BENCHMARK(BM_EscapeDuringInverse)
    ->ArgNames({"size", "second", "complex"})
    ->Args({1200, 0, 0})
    ->Args({1200, 1, 0})
    ->Args({1200, 0, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
