// The stack browser on a Stack of 10^6 levels in the window's 8 x 33 grid:
// PageDown from level 10^6 down to level 1, one key at a time, beside the
// floor of a plain redraw (the layout after a key that changes nothing).
// A move walks only what the display shows, so the two should be alike and
// neither should follow the depth.
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/browse.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/reset.h"
#include "engine/stack.h"
#include "numbers/number.h"

namespace {

void fillStack(int depth)
{
    resetCalculator();
    resizeLCDGrid(8, 33);
    for (int k = 0; k < depth; k++)
        pushStack(setNumberDouble(newNumber(), k));
}

// Up, then the level number typed: the browser at the deepest level.
void browseDeepest(benchmark::State &state)
{
    handleKeysym(XK_Up, 0);
    char digits[16];
    int length = snprintf(digits, sizeof digits, "%d", getStackDepth());
    for (int k = 0; k < length; k++)
        handleKeysym(static_cast<unsigned long>(digits[k]), digits[k]);
    if (getBrowseLevel() != getStackDepth())
        state.SkipWithError("the browser is not at the deepest level");
}

// One PageDown with its layout; at level 1 the browser goes back to the
// deepest level, outside the timing.
void BM_BrowsePageDown(benchmark::State &state)
{
    fillStack(static_cast<int>(state.range(0)));
    browseDeepest(state);
    int64_t keys = 0;
    for (auto _ : state) {
        handleKeysym(XK_Next, 0);
        keys++;
        if (getBrowseLevel() == 1) {
            state.PauseTiming();
            browseDeepest(state);
            state.ResumeTiming();
        }
    }
    state.counters["pages"] = static_cast<double>(keys);
    leaveBrowse();
    resetCalculator();
}
BENCHMARK(BM_BrowsePageDown)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The floor: a redraw of the same grid over the same Stack, at level 1.
void BM_PlainRedraw(benchmark::State &state)
{
    fillStack(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        redrawLCD();
        benchmark::DoNotOptimize(lcdLines[0][0]);
    }
    resetCalculator();
}
BENCHMARK(BM_PlainRedraw)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
