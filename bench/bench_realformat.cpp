// printReal in each base: short values, a large one, and the longest text of
// all, the largest double in binary (1024 digits).
#include <cfloat>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/modes.h"
#include "numbers/realformat.h"

namespace {

const int BASES[] = {BINARY, OCTAL, DECIMAL, HEXADECIMAL};
const char *const BASE_NAMES[] = {"binary", "octal", "decimal", "hexadecimal"};
const double VALUES[] = {0.75, 255, 123456.789, 1e20, -4096};
const char *const VALUE_NAMES[] = {"0.75", "255", "123456.789", "1e20", "-4096"};

void formatLoop(benchmark::State &state, int base, double value)
{
    setBaseMode(base);
    Real *r = setRealDouble(newReal(), value);
    for (auto _ : state) {
        char *text = printReal(r);
        benchmark::DoNotOptimize(text);
        free(text);
    }
    freeReal(r);
    setBaseMode(DECIMAL);
}

// range(0): index into BASES; range(1): index into VALUES.
void BM_PrintReal(benchmark::State &state)
{
    size_t base = static_cast<size_t>(state.range(0));
    size_t value = static_cast<size_t>(state.range(1));
    state.SetLabel(std::string(BASE_NAMES[base]) + " " + VALUE_NAMES[value]);
    formatLoop(state, BASES[base], VALUES[value]);
}
BENCHMARK(BM_PrintReal)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}});

void BM_PrintRealLargest(benchmark::State &state)
{
    size_t base = static_cast<size_t>(state.range(0));
    state.SetLabel(std::string(BASE_NAMES[base]) + " DBL_MAX");
    formatLoop(state, BASES[base], DBL_MAX);
}
BENCHMARK(BM_PrintRealLargest)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
