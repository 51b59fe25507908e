// The Stack at different depths: a push and a pop at the top must cost the
// same whether a thousand or a million entries lie below, and peeking a few
// levels down is cheap.
#include <benchmark/benchmark.h>

#include "engine/stack.h"
#include "numbers/number.h"
#include "numbers/real.h"

namespace {

Number *makeNumber(double d)
{
    return setNumberDouble(newNumber(), d);
}

// Fills the Stack to depth entries once, outside the measured loop.
void fillStack(int depth)
{
    initStack();
    clearStack();
    for (int i = 0; i < depth; i++)
        pushStack(makeNumber(i));
}

// One pair per iteration at the given depth: the same Number goes on and comes
// off again, so only the Stack and its node pool are measured.
void pushPopAtDepth(benchmark::State &state, int depth)
{
    fillStack(depth);
    Number *n = makeNumber(-1);
    for (auto _ : state) {
        pushStack(n);
        benchmark::DoNotOptimize(popStack());
    }
    if (getStackDepth() != depth)
        state.SkipWithError("the Stack changed depth");
    state.counters["blocks"] = getStackBlockCount();
    freeNumber(n);
    clearStack();
}

void BM_PushPopAtDepth(benchmark::State &state)
{
    pushPopAtDepth(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PushPopAtDepth)->Arg(1000)->Arg(100000)->Arg(1000000);

// The same pair with one entry more: the push then fills the last block's
// second slot, so the pool's bookkeeping of full blocks is on the measured path.
void BM_PushPopAtOddDepth(benchmark::State &state)
{
    pushPopAtDepth(state, static_cast<int>(state.range(0)) + 1);
}
BENCHMARK(BM_PushPopAtOddDepth)->Arg(1000)->Arg(100000)->Arg(1000000);

void BM_PeekLevel10(benchmark::State &state)
{
    fillStack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(peekStack(10));
    clearStack();
}
BENCHMARK(BM_PeekLevel10)->Arg(1000)->Arg(1000000);

} // namespace

BENCHMARK_MAIN();
