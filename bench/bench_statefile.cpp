// Saving and loading a session of 100000 reals (the whole path: the text, the
// temporary file, both flushes and the rename; the read, the check and the
// Stack filled), beside a plain-C baseline in the same run: the same doubles
// written with fprintf("%a") and fsync, and read back with strtod into an
// array. Both must stay within 50 ms. The files live in a temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/stack.h"
#include "engine/statefile.h"
#include "numbers/constants.h"
#include "numbers/number.h"

namespace {

constexpr int ENTRIES = 100000;

std::string folder(void)
{
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/vexa-bench-state-XXXXXX";
        if (!mkdtemp(name))
            abort();
        path = name;
    }
    return path;
}

double valueOf(int i)
{
    return i * 0.7 - 31.25;
}

void fillStack(void)
{
    initConstants();
    initStack();
    clearStack();
    for (int i = 0; i < ENTRIES; i++)
        pushStack(setNumberDouble(newNumber(), valueOf(i)));
}

void BM_SaveStack(benchmark::State &state)
{
    std::string file = folder() + "/stack";
    fillStack();
    char message[512];
    for (auto _ : state) {
        setStateFile(file.c_str()); // forgets what was saved, so every round writes
        if (saveStateFile(message, sizeof message) != STATE_SAVED)
            state.SkipWithError(message);
    }
    setStateFile(nullptr);
    clearStack();
}
BENCHMARK(BM_SaveStack)->Unit(benchmark::kMillisecond);

void BM_LoadStack(benchmark::State &state)
{
    std::string file = folder() + "/stack";
    fillStack();
    char message[512];
    setStateFile(file.c_str());
    saveStateFile(message, sizeof message);
    for (auto _ : state) {
        state.PauseTiming();
        clearStack();
        setStateFile(file.c_str());
        state.ResumeTiming();
        if (!loadStateFile(message, sizeof message) || getStackDepth() != ENTRIES)
            state.SkipWithError("the load failed");
    }
    setStateFile(nullptr);
    clearStack();
}
BENCHMARK(BM_LoadStack)->Unit(benchmark::kMillisecond);

// The baseline: the doubles alone, in a plain C file, flushed.
void BM_PlainCSave(benchmark::State &state)
{
    std::string file = folder() + "/plain";
    std::vector<double> values;
    for (int i = 0; i < ENTRIES; i++)
        values.push_back(valueOf(i));
    for (auto _ : state) {
        FILE *out = fopen(file.c_str(), "w");
        for (double d : values)
            fprintf(out, "%a\n", d);
        fflush(out);
        fsync(fileno(out));
        fclose(out);
    }
}
BENCHMARK(BM_PlainCSave)->Unit(benchmark::kMillisecond);

void BM_PlainCLoad(benchmark::State &state)
{
    std::string file = folder() + "/plain";
    FILE *out = fopen(file.c_str(), "w");
    for (int i = 0; i < ENTRIES; i++)
        fprintf(out, "%a\n", valueOf(i));
    fclose(out);
    std::vector<double> values(ENTRIES);
    for (auto _ : state) {
        FILE *in = fopen(file.c_str(), "r");
        char line[64];
        size_t n = 0;
        while (n < values.size() && fgets(line, sizeof line, in))
            values[n++] = strtod(line, nullptr);
        fclose(in);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_PlainCLoad)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
