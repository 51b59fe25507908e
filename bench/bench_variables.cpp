// The variables beside the Stack in the same run. A store (>x) and a recall
// (@x, then drop) of a real and of a 100 x 100 matrix, beside a dup and drop of
// the same value: a recall copies the value once, as dup does, and a store
// twice (the variable's own copy and the last argument's). Then saving and
// loading a session of 10^4 variables beside one of 10^4 stack entries, the
// whole path of the state file. The history of steps is on, as in the window.
// The files live in a temporary folder.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/commands.h"
#include "engine/history.h"
#include "engine/stack.h"
#include "engine/statefile.h"
#include "engine/varcmds.h"
#include "engine/variables.h"
#include "numbers/constants.h"
#include "numbers/number.h"

namespace {

constexpr int ENTRIES = 10000;

// Level 1 a real (range 0) or a 100 x 100 matrix (range 1), nothing else.
void startWith(int matrix)
{
    initConstants();
    initStack();
    clearHistory();
    clearVariables();
    clearStack();
    if (!matrix) {
        pushStack(setNumberDouble(newNumber(), 2.5));
        return;
    }
    Matrix *m = newShapedMatrix(100, 100);
    for (size_t i = 0; i < countSlots(100, 100); i++)
        m->elements[i] = setNumberDouble(newNumber(), static_cast<double>(i) * 0.5);
    pushStack(wrapNumberMatrix(m));
}

void finish(void)
{
    clearHistory();
    clearVariables();
    clearStack();
}

void BM_DupDrop(benchmark::State &state)
{
    startWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        enterCmd();
        dropCmd();
    }
    finish();
}
BENCHMARK(BM_DupDrop)->Arg(0)->Arg(1)->ArgName("matrix");

void BM_Store(benchmark::State &state)
{
    startWith(static_cast<int>(state.range(0)));
    for (auto _ : state)
        runVariableForm(">x");
    finish();
}
BENCHMARK(BM_Store)->Arg(0)->Arg(1)->ArgName("matrix");

void BM_RecallDrop(benchmark::State &state)
{
    startWith(static_cast<int>(state.range(0)));
    runVariableForm(">>x");
    for (auto _ : state) {
        runVariableForm("@x");
        dropCmd();
    }
    finish();
}
BENCHMARK(BM_RecallDrop)->Arg(0)->Arg(1)->ArgName("matrix");

std::string folder(void)
{
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/vexa-bench-vars-XXXXXX";
        if (!mkdtemp(name))
            abort();
        path = name;
    }
    return path;
}

// ENTRIES reals on the Stack (range 0) or in as many variables (range 1).
void fillSession(int variables)
{
    startWith(0);
    clearStack();
    for (int i = 0; i < ENTRIES; i++) {
        Number *n = setNumberDouble(newNumber(), i * 0.7 - 31.25);
        if (variables)
            freeNumber(swapVariable(("v" + std::to_string(i)).c_str(), n));
        else
            pushStack(n);
    }
}

void BM_Save(benchmark::State &state)
{
    std::string file = folder() + "/save";
    fillSession(static_cast<int>(state.range(0)));
    char message[512];
    for (auto _ : state) {
        setStateFile(file.c_str()); // forgets what was saved, so every round writes
        if (saveStateFile(message, sizeof message) != STATE_SAVED)
            state.SkipWithError(message);
    }
    setStateFile(nullptr);
    finish();
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgName("variables")->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State &state)
{
    std::string file = folder() + "/load";
    int variables = static_cast<int>(state.range(0));
    fillSession(variables);
    char message[512];
    setStateFile(file.c_str());
    saveStateFile(message, sizeof message);
    for (auto _ : state) {
        state.PauseTiming();
        clearStack();
        clearVariables();
        setStateFile(file.c_str());
        state.ResumeTiming();
        if (!loadStateFile(message, sizeof message) ||
            (variables ? getVariableCount() : getStackDepth()) != ENTRIES)
            state.SkipWithError("the load failed");
    }
    setStateFile(nullptr);
    finish();
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgName("variables")->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
