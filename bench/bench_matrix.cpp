// The matrix product through mulNumber against a plain triple loop over the
// same values (doubles, std::complex<double>), and the inverse of a 100 x 100
// real matrix against the plain product loop of that size (Gauss-Jordan does
// about as many multiply-adds). Each benchmark reports "ratio": its time over
// the plain loop's, measured in the same run. The aims: at most 3 for the
// real product, 5 for the complex one and 5 for the inverse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

#include "numbers/constants.h"
#include "numbers/matrixops.h"
#include "numbers/number.h"
#include "numbers/numberops.h"

namespace {

typedef std::complex<double> cd;
typedef std::chrono::steady_clock Clock;

// Reproducible values in [-1, 1).
std::vector<double> someValues(size_t count, unsigned seed)
{
    std::vector<double> values(count);
    unsigned state = seed;
    for (double &v : values) {
        state = state * 1103515245u + 12345u;
        v = static_cast<double>((state >> 8) & 0xffff) / 32768.0 - 1.0;
    }
    return values;
}

Number *realMatrixNumber(int n, const std::vector<double> &values)
{
    Matrix *m = newMatrix();
    for (int i = n - 1; i >= 0; i--)
        for (int j = n - 1; j >= 0; j--) {
            Number *e = setNumberDouble(newNumber(), values[static_cast<size_t>(i * n + j)]);
            setMatrixElement(m, e, i, j);
            freeNumber(e);
        }
    Number *result = setNumberMatrix(newNumber(), m);
    freeMatrix(m);
    return result;
}

Number *cmplxMatrixNumber(int n, const std::vector<cd> &values)
{
    Matrix *m = newMatrix();
    for (int i = n - 1; i >= 0; i--)
        for (int j = n - 1; j >= 0; j--) {
            cd v = values[static_cast<size_t>(i * n + j)];
            Real *re = setRealDouble(newReal(), v.real());
            Real *im = setRealDouble(newReal(), v.imag());
            Cmplx *c = setCmplxReal(newCmplx(), re, im);
            Number *e = setNumberCmplx(newNumber(), c);
            setMatrixElement(m, e, i, j);
            freeNumber(e);
            freeCmplx(c);
            freeReal(re);
            freeReal(im);
        }
    Number *result = setNumberMatrix(newNumber(), m);
    freeMatrix(m);
    return result;
}

// The plain product, row by row, each element summed in increasing k.
template <typename T>
void plainProduct(int n, const std::vector<T> &a, const std::vector<T> &b, std::vector<T> &c)
{
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            T sum = T(0);
            for (int k = 0; k < n; k++)
                sum += a[static_cast<size_t>(i * n + k)] * b[static_cast<size_t>(k * n + j)];
            c[static_cast<size_t>(i * n + j)] = sum;
        }
}

// Nanoseconds per plain product, the best of a few runs of many.
template <typename T>
double plainNanoseconds(int n, const std::vector<T> &a, const std::vector<T> &b)
{
    std::vector<T> c(a.size());
    double best = 1e300;
    for (int run = 0; run < 5; run++) {
        const int reps = 20;
        Clock::time_point start = Clock::now();
        for (int r = 0; r < reps; r++) {
            plainProduct(n, a, b, c);
            benchmark::DoNotOptimize(c.data());
            benchmark::ClobberMemory();
        }
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / reps;
        if (ns < best)
            best = ns;
    }
    return best;
}

cd elementValue(const Number *n)
{
    if (n->kind == REAL)
        return {getNumberReal(n)->value, 0};
    const Cmplx *c = getNumberCmplx(n);
    return {c->re->value, c->im->value};
}

// 1 when the product through mulNumber has the plain loop's values.
template <typename T>
int agrees(const Number *product, int n, const std::vector<T> &a, const std::vector<T> &b)
{
    std::vector<T> c(a.size());
    plainProduct(n, a, b, c);
    const Matrix *m = getNumberMatrix(product);
    for (size_t i = 0; i < c.size(); i++)
        if (std::abs(elementValue(m->elements[i]) - cd(c[i])) > 1e-12 * (1 + std::abs(cd(c[i]))))
            return 0;
    return 1;
}

template <typename T>
void runProduct(benchmark::State &state, int n, Number *a, Number *b, const std::vector<T> &av,
                const std::vector<T> &bv)
{
    Number *check = mulNumber(a, b);
    if (!check || !agrees(check, n, av, bv))
        state.SkipWithError("mulNumber disagrees with the plain product");
    freeNumber(check);

    const double plain = plainNanoseconds(n, av, bv);
    double spent = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Number *p = mulNumber(a, b);
        benchmark::DoNotOptimize(p);
        freeNumber(p);
        spent += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    state.counters["plain_us"] = plain / 1000;
    state.counters["ratio"] = spent / static_cast<double>(state.iterations()) / plain;
    freeNumber(a);
    freeNumber(b);
}

void BM_MulNumberReal100(benchmark::State &state)
{
    initConstants();
    const int n = 100;
    std::vector<double> av = someValues(n * n, 1), bv = someValues(n * n, 2);
    runProduct(state, n, realMatrixNumber(n, av), realMatrixNumber(n, bv), av, bv);
}
BENCHMARK(BM_MulNumberReal100)->Unit(benchmark::kMillisecond);

void BM_MulNumberCmplx(benchmark::State &state)
{
    initConstants();
    const int n = static_cast<int>(state.range(0));
    std::vector<double> ar = someValues(n * n, 3), ai = someValues(n * n, 4);
    std::vector<double> br = someValues(n * n, 5), bi = someValues(n * n, 6);
    std::vector<cd> av(n * n), bv(n * n);
    for (size_t i = 0; i < av.size(); i++) {
        av[i] = cd(ar[i], ai[i]);
        bv[i] = cd(br[i], bi[i]);
    }
    runProduct(state, n, cmplxMatrixNumber(n, av), cmplxMatrixNumber(n, bv), av, bv);
}
BENCHMARK(BM_MulNumberCmplx)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The inverse of a 100 x 100 real matrix; A times its inverse is checked
// against the identity once, outside the measured loop.
void BM_InvNumberReal100(benchmark::State &state)
{
    initConstants();
    const int n = 100;
    std::vector<double> values = someValues(n * n, 7);
    for (int i = 0; i < n; i++) // diagonally heavy, so well conditioned
        values[static_cast<size_t>(i * n + i)] += n / 4.0;
    Number *a = realMatrixNumber(n, values);

    Number *inv = invNumber(a);
    Number *p = inv ? mulNumber(a, inv) : nullptr;
    double worst = p ? 0 : 1e300;
    for (int k = 0; p && k < n * n; k++) {
        double want = k / n == k % n ? 1.0 : 0.0;
        worst = std::fmax(worst, std::abs(elementValue(getNumberMatrix(p)->elements[k]) - want));
    }
    if (worst > 1e-9)
        state.SkipWithError("A times its inverse is not the identity");
    freeNumber(p);
    freeNumber(inv);

    const double plain = plainNanoseconds(n, values, values);
    double spent = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Number *r = invNumber(a);
        benchmark::DoNotOptimize(r);
        freeNumber(r);
        spent += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    state.counters["max_err"] = worst;
    state.counters["plain_us"] = plain / 1000;
    state.counters["ratio"] = spent / static_cast<double>(state.iterations()) / plain;
    freeNumber(a);
}
BENCHMARK(BM_InvNumberReal100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
