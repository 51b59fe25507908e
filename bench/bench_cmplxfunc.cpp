// The complex functions on ordinary arguments (|z| from 0.1 to 10, every
// quadrant, off the axes) against the formulas as first written, which are
// kept here only as that baseline. Each BM_Cmplx* benchmark reports old_ns and
// new_ns per call and "ratio", new over old; the mended functions should stay
// within 2.
//
// Then nested matrices built as the "matrix" command builds them, 5 wrapped in
// n levels of 1 x 1, and freed again: BM_Nest reports ns_per_level, and for
// 100,000 levels "ratio_to_10k", its time over that of 10,000 levels in the
// same run (linear: about 10; at most 12).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/commands.h"
#include "engine/stack.h"
#include "numbers/cmplxfunc.h"
#include "numbers/constants.h"
#include "numbers/number.h"

namespace {

// A monotonic clock, so a change of the system time during a run cannot make a span negative or
// too long.
typedef std::chrono::steady_clock Clock;

// ---- The formulas as first written: the baseline, and nothing else uses them.
namespace firstWritten {

// The result holds the two pointers themselves, not copies, so the caller hands re and im over and
// must not free them afterwards.
Cmplx *first_makeCmplx(Real *re, Real *im)
{
    Cmplx *c = newCmplx();
    c->re = re;
    c->im = im;
    return c;
}

void first_negEqCmplx(Cmplx *z)
{
    negEqReal(z->re);
    negEqReal(z->im);
}

int first_isNegativePart(const Real *part)
{
    return compareReal(zeroReal, part) == 1;
}

// ln z = ln|z| + i arg z. The modulus is turned into its logarithm in place, and the angle is used
// as it is.
Cmplx *first_lnCmplx(const Cmplx *z)
{
    Cmplx *r = first_makeCmplx(absCmplx(z), argCmplx(z));
    lnEqReal(r->re);
    return r;
}

// Both parts of ln z over ln 10: for z = 10i the real part is 1 and the imaginary part (pi/2) /
// 2.302585, about 0.682.
Cmplx *first_logCmplx(const Cmplx *z)
{
    Cmplx *r = first_makeCmplx(absCmplx(z), argCmplx(z));
    Real *ln10 = lnReal(tenReal);
    logEqReal(r->re);
    divEqReal(r->im, ln10);
    freeReal(ln10);
    return r;
}

// e^z = e^re (cos im + i sin im). The scaled cosine and sine become the parts of the result, so e
// alone is freed.
Cmplx *first_expCmplx(const Cmplx *z)
{
    Real *c = cosReal(z->im);
    Real *s = sinReal(z->im);
    Real *e = expReal(z->re);
    mulEqReal(c, e);
    mulEqReal(s, e);
    freeReal(e);
    return first_makeCmplx(c, s);
}

// The square root as exp(ln(z) / 2), which halves the angle and takes the root of the modulus: 4i
// has modulus 4 and angle pi/2, giving modulus 2 and angle pi/4, about 1.414 + 1.414i.
Cmplx *first_sqrtCmplx(const Cmplx *z)
{
    Cmplx *l = first_lnCmplx(z);
    Cmplx *h = mulCmplxReal(l, halfReal);
    Cmplx *s = first_expCmplx(h);
    freeCmplx(l);
    freeCmplx(h);
    return s;
}

// Gives e^(iz) and e^(-iz), which sine and cosine share. w is negated in place between the two
// calls, so their order matters; the caller frees both results.
void first_expITimesCmplx(const Cmplx *z, Cmplx **plus, Cmplx **minus)
{
    Cmplx *w = mulCmplx(iCmplx, z);
    *plus = first_expCmplx(w);
    first_negEqCmplx(w);
    *minus = first_expCmplx(w);
    freeCmplx(w);
}

// sin z = (e^(iz) - e^(-iz)) / 2i.
Cmplx *first_sinCmplx(const Cmplx *z)
{
    Cmplx *e1;
    Cmplx *e2;
    first_expITimesCmplx(z, &e1, &e2);
    Cmplx *d = subCmplx(e1, e2);
    Real *two = setRealDouble(newReal(), 2.0);
    Cmplx *twoI = setCmplxReal(newCmplx(), zeroReal, two);
    Cmplx *result = divCmplx(d, twoI);
    freeReal(two);
    freeCmplx(twoI);
    freeCmplx(d);
    freeCmplx(e1);
    freeCmplx(e2);
    return result;
}

Cmplx *first_cosCmplx(const Cmplx *z)
{
    Cmplx *e1;
    Cmplx *e2;
    first_expITimesCmplx(z, &e1, &e2);
    Cmplx *s = addCmplx(e1, e2);
    mulEqReal(s->re, halfReal);
    mulEqReal(s->im, halfReal);
    freeCmplx(e1);
    freeCmplx(e2);
    return s;
}

// Sine and cosine each work out their own pair of exponentials, so one tangent costs four complex
// ones.
Cmplx *first_tanCmplx(const Cmplx *z)
{
    Cmplx *s = first_sinCmplx(z);
    Cmplx *c = first_cosCmplx(z);
    Cmplx *result = divCmplx(s, c);
    freeCmplx(s);
    freeCmplx(c);
    return result;
}

// Replaces *u by x - *u. The difference is taken before the old value is freed, because it is read
// from it.
void first_subRealEqCmplx(const Real *x, Cmplx **u)
{
    Cmplx *v = subRealCmplx(x, *u);
    freeCmplx(*u);
    *u = v;
}

// Works on w = z or -z, whichever has no negative real part, and relies on asin(-z) = -asin(z).
// The core is u = pi/2 - i ln(w + sqrt(w+1) sqrt(w-1)), then folded back to the principal value.
// For w = 0.5 the logarithm is 1.0472i, so u = 2.618, and pi - 2.618 = 0.5236 = asin 0.5.
Cmplx *first_asinCmplx(const Cmplx *z)
{
    Cmplx *w = setCmplxCmplx(newCmplx(), z);
    int leftHalf = first_isNegativePart(z->re);
    if (leftHalf)
        first_negEqCmplx(w);
    Cmplx *wPlusOne = addCmplxReal(w, oneReal);
    Cmplx *s1 = first_sqrtCmplx(wPlusOne);
    Cmplx *wMinusOne = subCmplxReal(w, oneReal);
    Cmplx *s2 = first_sqrtCmplx(wMinusOne);
    // Choosing the other root flips the sign of the product p. As (w + p)(w - p) = 1, q becomes
    // its reciprocal and the logarithm changes sign, which moves u to the other side of pi/2.
    if (first_isNegativePart(s1->im))
        first_negEqCmplx(s1);
    Cmplx *product = mulCmplx(s1, s2);
    Cmplx *q = addCmplx(product, w);
    Cmplx *r = first_lnCmplx(q);
    Cmplx *t = mulCmplx(r, iCmplx);
    Cmplx *u = subRealCmplx(halfPiReal, t);
    // pi - u has the same sine as u, so this brings a real part above pi/2 back below it.
    if (compareReal(u->re, halfPiReal) == 1)
        first_subRealEqCmplx(piReal, &u);
    Real *minusPi = negReal(piReal);
    if (compareReal(u->re, minusPi) == -1)
        first_subRealEqCmplx(minusPi, &u);
    if (leftHalf)
        first_negEqCmplx(u);
    freeReal(minusPi);
    freeCmplx(t);
    freeCmplx(r);
    freeCmplx(q);
    freeCmplx(product);
    freeCmplx(s2);
    freeCmplx(wMinusOne);
    freeCmplx(s1);
    freeCmplx(wPlusOne);
    freeCmplx(w);
    return u;
}

Cmplx *first_acosCmplx(const Cmplx *z)
{
    Cmplx *a = first_asinCmplx(z);
    Cmplx *result = subRealCmplx(halfPiReal, a);
    freeCmplx(a);
    return result;
}

// The values passed in are sums of squares written as |z|^2 + 1 +- 2 im, which rounding can leave
// just below zero; the logarithm that follows needs them not negative.
void first_clampSquareReal(Real *r)
{
    if (compareReal(r, zeroReal) == -1)
        setRealDouble(r, 0.0);
}

// Real part atan2(2 re, 1 - |z|^2) / 2, imaginary part ln(above / below) / 4. For z = 1 + i, |z|^2
// is 2: atan2(2, -1) / 2 is about 1.017, and above = 5 and below = 1 give ln(5) / 4, about 0.402.
Cmplx *first_atanCmplx(const Cmplx *z)
{
    Real *m = absCmplx(z);
    Real *m2 = mulReal(m, m);
    Real *x2 = mulReal(z->re, twoReal);
    Real *oneMinusM2 = subReal(oneReal, m2);
    // atan2 rather than a plain quotient: when |z| is over 1 the second argument is negative, and
    // the quadrant must survive the halving.
    Real *re = atan2Real(x2, oneMinusM2);
    mulEqReal(re, halfReal);
    Real *e = addReal(m2, oneReal);
    Real *y2 = mulReal(z->im, twoReal);
    Real *above = addReal(e, y2);
    Real *below = subReal(e, y2);
    first_clampSquareReal(above);
    first_clampSquareReal(below);
    Real *q = divReal(above, below);
    Real *quarter = mulReal(halfReal, halfReal);
    Real *im = lnReal(q);
    mulEqReal(im, quarter);
    freeReal(quarter);
    freeReal(q);
    freeReal(below);
    freeReal(above);
    freeReal(y2);
    freeReal(e);
    freeReal(oneMinusM2);
    freeReal(x2);
    freeReal(m2);
    freeReal(m);
    return first_makeCmplx(re, im);
}

Cmplx *first_powCmplxReal(const Cmplx *a, const Real *x)
{
    Cmplx *t = first_lnCmplx(a);
    Cmplx *u = mulCmplxReal(t, x);
    Cmplx *result = first_expCmplx(u);
    freeCmplx(t);
    freeCmplx(u);
    return result;
}

Cmplx *first_powCmplx(const Cmplx *a, const Cmplx *b)
{
    Cmplx *t = first_lnCmplx(a);
    Cmplx *u = mulCmplx(t, b);
    freeCmplx(t);
    // The exponential here is the library's expEqCmplx, not first_expCmplx, so its cost is part of
    // old_ns for BM_CmplxPow. u is passed on to it and not freed here.
    return expEqCmplx(u);
}

} // namespace firstWritten

// ---- The functions side by side.

typedef Cmplx *(*Unary)(const Cmplx *);

// 64 reproducible points with |z| from 0.1 to 10, all four quadrants.
std::vector<Cmplx *> ordinaryPoints(void)
{
    std::vector<Cmplx *> points;
    unsigned state = 12345;
    for (int i = 0; i < 64; i++) {
        // Unsigned arithmetic wraps, so the sequence is the same on each run with 32-bit unsigned;
        // the middle bits, 8 to 23, are the ones used.
        state = state * 1103515245u + 12345u;
        // The 16 bits give an exponent from -1 up to just under 1, so moduli spread evenly by
        // ratio: 32768 gives 10^0 = 1.
        double r = std::pow(10.0, static_cast<double>((state >> 8) & 0xffff) / 32768.0 - 1.0);
        state = state * 1103515245u + 12345u;
        // i % 4 picks the quadrant and the fraction the place within it, so each quadrant gets 16
        // of the 64 points; i = 6 lands in the third.
        double t = (static_cast<double>((state >> 8) & 0xffff) / 65536.0 + i % 4) * 1.5707963267948966;
        Real *re = setRealDouble(newReal(), r * std::cos(t));
        Real *im = setRealDouble(newReal(), r * std::sin(t));
        // setCmplxReal copies the parts, which is why re and im can be freed while the point lives
        // on. The caller frees the points.
        points.push_back(setCmplxReal(newCmplx(), re, im));
        freeReal(re);
        freeReal(im);
    }
    return points;
}

// The least of five runs, each 200 passes over the points (12,800 calls for 64), so that an
// interrupted run does not count. Freeing the result is part of the time, as it is in compare.
template <typename F>
double nanosecondsPerCall(const std::vector<Cmplx *> &points, F f)
{
    double best = 1e300;
    for (int run = 0; run < 5; run++) {
        const int reps = 200;
        Clock::time_point start = Clock::now();
        for (int r = 0; r < reps; r++)
            for (Cmplx *z : points) {
                Cmplx *w = f(z);
                benchmark::DoNotOptimize(w);
                freeCmplx(w);
            }
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                    (reps * static_cast<double>(points.size()));
        if (ns < best)
            best = ns;
    }
    return best;
}

// The mended function in the measured loop; the baseline measured beside it.
template <typename F, typename G>
void compare(benchmark::State &state, F mended, G old)
{
    // Must come before the functions are called, since the formulas use shared constants such as
    // halfReal and piReal.
    initConstants();
    std::vector<Cmplx *> points = ordinaryPoints();
    // Measured before the benchmark loop, so its time stays out of the iterations. This is a best
    // of runs, while new_ns below is a mean over all iterations.
    double oldNs = nanosecondsPerCall(points, old);
    double spent = 0;
    for (auto _ : state) {
        // The clock is read once per pass over all points, which spreads the cost of reading it
        // over 64 calls.
        Clock::time_point start = Clock::now();
        for (Cmplx *z : points) {
            Cmplx *w = mended(z);
            benchmark::DoNotOptimize(w);
            freeCmplx(w);
        }
        spent += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    double newNs = spent / (static_cast<double>(state.iterations()) * static_cast<double>(points.size()));
    state.counters["old_ns"] = oldNs;
    state.counters["new_ns"] = newNs;
    state.counters["ratio"] = newNs / oldNs;
    for (Cmplx *z : points)
        freeCmplx(z);
}

// Defines and registers one benchmark: Ln gives BM_CmplxLn. The closing semicolon comes from the
// line that uses it.
#define COMPARE_UNARY(name, mended, old)                                                          \
    void BM_Cmplx##name(benchmark::State &state) { compare(state, mended, old); }                  \
    BENCHMARK(BM_Cmplx##name)

COMPARE_UNARY(Ln, lnCmplx, firstWritten::first_lnCmplx);
COMPARE_UNARY(Log, logCmplx, firstWritten::first_logCmplx);
COMPARE_UNARY(Exp, expCmplx, firstWritten::first_expCmplx);
COMPARE_UNARY(Sin, sinCmplx, firstWritten::first_sinCmplx);
COMPARE_UNARY(Cos, cosCmplx, firstWritten::first_cosCmplx);
COMPARE_UNARY(Tan, tanCmplx, firstWritten::first_tanCmplx);
COMPARE_UNARY(Asin, asinCmplx, firstWritten::first_asinCmplx);
COMPARE_UNARY(Acos, acosCmplx, firstWritten::first_acosCmplx);
COMPARE_UNARY(Atan, atanCmplx, firstWritten::first_atanCmplx);

void BM_CmplxSqrt(benchmark::State &state)
{
    // The lambdas fix the exponent so that both sides take one argument. halfReal is read at each
    // call, after compare has set up the constants.
    compare(
        state, [](const Cmplx *z) { return powCmplxReal(z, halfReal); },
        [](const Cmplx *z) { return firstWritten::first_powCmplxReal(z, halfReal); });
}
BENCHMARK(BM_CmplxSqrt);

void BM_CmplxPow(benchmark::State &state)
{
    // compare does this too, but b is built before that call.
    initConstants();
    Real *re = setRealDouble(newReal(), 1.5);
    Real *im = setRealDouble(newReal(), -0.25);
    Cmplx *b = setCmplxReal(newCmplx(), re, im);
    compare(
        state, [b](const Cmplx *z) { return powCmplx(z, b); },
        [b](const Cmplx *z) { return firstWritten::first_powCmplx(z, b); });
    // Both lambdas hold the pointer b, so it is freed once compare has returned.
    freeCmplx(b);
    freeReal(re);
    freeReal(im);
}
BENCHMARK(BM_CmplxPow);

// ---- Nests, built through the "matrix" command and freed with the Stack.

Number *realNumber(double d)
{
    Real *r = setRealDouble(newReal(), d);
    Number *n = setNumberReal(newNumber(), r);
    freeReal(r);
    return n;
}

// Seconds to wrap 5 in depth levels and free the nest again.
double buildAndFree(int depth)
{
    // Each turn pushes the row and column counts, 1 and 1, and matrixCmd replaces them and the
    // value beneath by one matrix. The Stack is thus back to one level after each turn, whatever
    // the depth, and clearStack frees the whole nest within the timed span.
    Clock::time_point start = Clock::now();
    pushStack(realNumber(5));
    for (int i = 0; i < depth; i++) {
        pushStack(realNumber(1));
        pushStack(realNumber(1));
        matrixCmd();
    }
    clearStack();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Nest(benchmark::State &state)
{
    initConstants();
    initStack();
    // Each run starts from an empty Stack, whatever an earlier benchmark left on it.
    clearStack();
    const int depth = static_cast<int>(state.range(0));
    double spent = 0;
    for (auto _ : state)
        spent += buildAndFree(depth);
    double perRun = spent / static_cast<double>(state.iterations());
    // Seconds to nanoseconds, then per level: 0.02 s for 100,000 levels is 200 ns.
    state.counters["ns_per_level"] = perRun * 1e9 / depth;
    if (depth == 100000) {
        // The peer of a tenth of the depth, measured as this one: a mean of runs.
        double peer = 0;
        const int runs = 10;
        for (int run = 0; run < runs; run++)
            peer += buildAndFree(depth / 10);
        // Both sides are mean seconds per nest: 0.02 s against 0.002 s gives 10.
        state.counters["ratio_to_10k"] = perRun / (peer / runs);
    }
}
BENCHMARK(BM_Nest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
