// The history of steps: undoing a clear of a million entries and a drop of a
// 100 x 100 matrix must cost a few pointer moves, beside what the same work
// costs done the plain way in the same run (freeing the cleared entries,
// copying the matrix); and 1000 undos then 1000 redos of a mixed session,
// per step, beside typing the session itself.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/commands.h"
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

typedef std::chrono::steady_clock Clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void startCalculator(void)
{
    resetCalculator();
}

void fillStack(int depth)
{
    for (int i = 0; i < depth; i++)
        pushStack(setNumberDouble(newNumber(), i));
}

void typeText(const char *text)
{
    for (const char *p = text; *p; p++)
        feedKeys(p, 1);
}

// Undo of a clear of n entries, then its redo, each timed on its own.
// "us_undo" is the aim (under 1000 us at 10^6); "us_free" is clearing the
// same Stack without a history, which frees every entry.
void BM_UndoClear(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    startCalculator();
    fillStack(n);
    clearAll();
    double undoSpent = 0, redoSpent = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        undoCmd();
        undoSpent += microsecondsSince(start);
        if (getStackDepth() != n)
            state.SkipWithError("undo did not give the Stack back");
        start = Clock::now();
        redoCmd();
        redoSpent += microsecondsSince(start);
    }
    state.counters["us_undo"] = undoSpent / static_cast<double>(state.iterations());
    state.counters["us_redo"] = redoSpent / static_cast<double>(state.iterations());
    clearHistory();

    setHistoryRecording(false);
    fillStack(n);
    Clock::time_point start = Clock::now();
    clearAll();
    state.counters["us_free"] = microsecondsSince(start);
    setHistoryRecording(true);
}
BENCHMARK(BM_UndoClear)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Undo of a drop of a 100 x 100 matrix and its redo, per pair; "us_copy" is
// one copy of the same matrix (what dup does), the cost a copying undo would pay.
void BM_UndoDropMatrix(benchmark::State &state)
{
    startCalculator();
    std::string text;
    for (int i = 0; i < 100 * 100; i++)
        text += std::to_string(i % 10) + " ";
    text += "100 100 matrix ";
    feedKeys(text.data(), text.size());
    Clock::time_point start = Clock::now();
    Number *copy = setNumberNumber(newNumber(), peekStack(0));
    double copySpent = microsecondsSince(start);
    freeNumber(copy);
    typeText("drop ");
    double spent = 0;
    for (auto _ : state) {
        start = Clock::now();
        undoCmd();
        redoCmd();
        spent += microsecondsSince(start);
    }
    state.counters["us_undo_redo"] = spent / static_cast<double>(state.iterations());
    state.counters["us_copy"] = copySpent;
    clearHistory();
    clearStack();
}
BENCHMARK(BM_UndoDropMatrix)->Unit(benchmark::kMicrosecond);

// A mixed session of 1000 steps typed as keys (entries, arithmetic, stack
// commands, a matrix made and taken apart, a clear), then 1000 undos and 1000
// redos. Per step: typing it ("us_typed", the baseline), undoing, redoing.
void BM_UndoRedoMixedSession(benchmark::State &state)
{
    static const char *const pieces[] = {
        "1 ", "2 ", "+", "3 ", "*", "\n", "swap ", "4 ", "rot ", "-", "2 ", "pick ",
        "neg ", "over ", "nip ", "1 2 3 4 2 2 matrix ", "matrix ", "drop ", "sqrt ", "depth ",
        "3 ", "roll ", "lastarg ", "clear ",
    };
    double typed = 0, undone = 0, redone = 0;
    int steps = 0;
    for (auto _ : state) {
        startCalculator();
        Clock::time_point start = Clock::now();
        for (int i = 0; getUndoStepCount() < HISTORY_MAX_STEPS; i++)
            typeText(pieces[i % (sizeof pieces / sizeof pieces[0])]);
        typed += microsecondsSince(start);
        steps = getUndoStepCount();
        start = Clock::now();
        while (getUndoStepCount() > 0)
            undoCmd();
        undone += microsecondsSince(start);
        start = Clock::now();
        while (getRedoStepCount() > 0)
            redoCmd();
        redone += microsecondsSince(start);
        if (getUndoStepCount() != steps)
            state.SkipWithError("redo did not come back to the end");
    }
    double runs = static_cast<double>(state.iterations()) * steps;
    state.counters["steps"] = steps;
    state.counters["us_typed"] = typed / runs;
    state.counters["us_undo"] = undone / runs;
    state.counters["us_redo"] = redone / runs;
    clearHistory();
    clearStack();
}
BENCHMARK(BM_UndoRedoMixedSession)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
