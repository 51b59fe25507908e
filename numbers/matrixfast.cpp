// The fast kernels of the matrix product and inverse, for numbers/matrixops.cpp
// alone. For matrices of finite reals and complex numbers the elements are
// copied into doubles and the very operations of the Real rules are done on
// them, in the same order and each rounded on its own: this file alone is
// built with -ffp-contract=off, so no product and sum fuse into one rounding.
// While every value stays finite the Real rules are plain IEEE arithmetic, so
// the results are the general path's bit for bit; a value that is not finite
// stays so through every later sum and product of finite values, so a finite
// outcome proves that every step was finite. Anything else goes back to the
// general path (numbers/matrixops.cpp).
#include "numbers/matrixfast.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"
#include "numbers/real.h"
#include "numbers/stopcheck.h"

static int fastPathsEnabled = 1;

void setMatrixFastPaths(int enabled)
{
    fastPathsEnabled = enabled;
}

static int isFiniteDouble(double d)
{
    return std::fabs(d) <= DBL_MAX; // false for NaN and both infinities
}

// The elements of m as doubles, row-major: re always, im and isComplex only
// when some element is complex (null otherwise, and imaginary parts 0).
struct FiniteGrid {
    double *re;
    double *im;
    unsigned char *isComplex;
};

static void freeFiniteGrid(FiniteGrid *g)
{
    free(g->re);
    free(g->im);
    free(g->isComplex);
}

static int isFiniteReal(const Real *r)
{
    return r && r->type == REAL_FINITE;
}

// Fills g and returns 1 when every element of m is a finite real or a complex
// number of two finite parts; returns 0, with nothing allocated, otherwise.
static int gatherFiniteGrid(const Matrix *m, FiniteGrid *g)
{
    size_t count = countSlots(m->rows, m->cols);
    int anyComplex = 0;
    for (size_t i = 0; i < count; i++) {
        const Number *e = m->elements[i];
        if (e->kind == REAL) {
            if (!isFiniteReal(getNumberReal(e)))
                return 0;
        } else if (e->kind == COMPLEX) {
            const Cmplx *c = getNumberCmplx(e);
            if (!isFiniteReal(c->re) || !isFiniteReal(c->im))
                return 0;
            anyComplex = 1;
        } else {
            return 0;
        }
    }
    g->re = static_cast<double *>(checkedMalloc(count * sizeof(double), "Malloc"));
    g->im = anyComplex ? static_cast<double *>(checkedMalloc(count * sizeof(double), "Malloc")) : nullptr;
    g->isComplex = anyComplex ? static_cast<unsigned char *>(checkedMalloc(count, "Malloc")) : nullptr;
    for (size_t i = 0; i < count; i++) {
        const Number *e = m->elements[i];
        if (e->kind == REAL) {
            g->re[i] = getNumberReal(e)->value;
            if (anyComplex) {
                g->im[i] = 0.0;
                g->isComplex[i] = 0;
            }
        } else {
            g->re[i] = getNumberCmplx(e)->re->value;
            g->im[i] = getNumberCmplx(e)->im->value;
            g->isComplex[i] = 1;
        }
    }
    return 1;
}

static Number *newFiniteCmplxNumber(double re, double im)
{
    Real r, i;
    setRealDouble(&r, re);
    setRealDouble(&i, im);
    return wrapNumberCmplx(setCmplxReal(newCmplx(), &r, &i));
}

// The product kernels, twins of productElement and addProductTerm in
// numbers/matrixops.cpp: MatrixProduct.FiniteMatricesGiveTheSameBits
// (tests/numbers/test_matrixops.cpp) holds them equal bit for bit.
//
// Row i of the product of two matrices of finite reals, each sum in increasing
// k as the general path adds. Four sums at a time are independent of each
// other, so the processor can overlap them.
static void mulFiniteRealRow(const double *aRow, const double *b, int inner, int cols, double zero,
                             double *sums)
{
    int j = 0;
    for (; j + 4 <= cols; j += 4) {
        double s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        const double *bColumn = b + j;
        for (int k = 0; k < inner; k++) {
            const double x = aRow[k];
            const double *bRow = bColumn + countSlots(k, cols);
            const double p0 = x * bRow[0], p1 = x * bRow[1], p2 = x * bRow[2], p3 = x * bRow[3];
            s0 = s0 + p0;
            s1 = s1 + p1;
            s2 = s2 + p2;
            s3 = s3 + p3;
        }
        sums[j] = s0;
        sums[j + 1] = s1;
        sums[j + 2] = s2;
        sums[j + 3] = s3;
    }
    for (; j < cols; j++) {
        double sum = zero;
        for (int k = 0; k < inner; k++) {
            const double p = aRow[k] * b[countSlots(k, cols) + static_cast<size_t>(j)];
            sum = sum + p;
        }
        sums[j] = sum;
    }
}

// The same with complex elements, as addProductTerm computes: a real times a
// complex number scales both parts, two complex numbers take four products,
// and a real sum takes the imaginary part of its first complex product.
static void mulFiniteCmplxRow(const FiniteGrid *a, size_t aRow, const FiniteGrid *b, int inner,
                              int cols, double zero, double *sumRe, double *sumIm,
                              unsigned char *sumIsComplex)
{
    static const unsigned char noneComplex = 0;
    for (int j = 0; j < cols; j++) {
        sumRe[j] = zero;
        sumIm[j] = 0.0;
        sumIsComplex[j] = 0;
    }
    for (int k = 0; k < inner; k++) {
        const size_t ak = aRow + static_cast<size_t>(k);
        const double xr = a->re[ak];
        const double xi = a->im ? a->im[ak] : 0.0;
        const bool xc = a->isComplex && a->isComplex[ak];
        const size_t bRow = countSlots(k, cols);
        const double *yRe = b->re + bRow;
        const double *yIm = b->im ? b->im + bRow : nullptr;
        const unsigned char *yc = b->isComplex ? b->isComplex + bRow : &noneComplex;
        const size_t ycStep = b->isComplex ? 1 : 0;
        for (int j = 0; j < cols; j++) {
            const bool c = yc[static_cast<size_t>(j) * ycStep];
            double re, im;
            if (!xc && !c) {
                const double p = xr * yRe[j];
                sumRe[j] = sumRe[j] + p;
                continue;
            }
            if (!c) {
                re = xr * yRe[j];
                im = xi * yRe[j];
            } else if (!xc) {
                re = yRe[j] * xr;
                im = yIm[j] * xr;
            } else {
                re = xr * yRe[j];
                double t = xi * yIm[j];
                re = re - t;
                im = xr * yIm[j];
                t = xi * yRe[j];
                im = im + t;
            }
            sumRe[j] = sumRe[j] + re;
            if (sumIsComplex[j]) {
                sumIm[j] = sumIm[j] + im;
            } else {
                sumIm[j] = im;
                sumIsComplex[j] = 1;
            }
        }
    }
}

Matrix *mulFiniteMatrix(const Matrix *a, const Matrix *b)
{
    if (!fastPathsEnabled || zeroReal->type != REAL_FINITE)
        return nullptr;
    FiniteGrid ga, gb;
    if (!gatherFiniteGrid(a, &ga))
        return nullptr;
    if (!gatherFiniteGrid(b, &gb)) {
        freeFiniteGrid(&ga);
        return nullptr;
    }
    const int rows = a->rows, inner = a->cols, cols = b->cols;
    const double zero = zeroReal->value;
    const bool anyComplex = ga.im || gb.im;
    size_t n = static_cast<size_t>(cols);
    double *sumRe = static_cast<double *>(checkedMalloc(n * sizeof(double), "Malloc"));
    double *sumIm = static_cast<double *>(checkedMalloc(n * sizeof(double), "Malloc"));
    unsigned char *sumIsComplex = static_cast<unsigned char *>(checkedMalloc(n, "Malloc"));

    // A multiply-add here costs about a sixteenth of a step of the general path.
    const int rowSteps = static_cast<int>(static_cast<size_t>(inner) * n / 16 + 1);
    Matrix *result = newShapedMatrix(rows, cols);
    for (int i = 0; i < rows; i++) {
        // Told to stop, the rows not done stay null; the caller abandons them.
        if (mustStopAfter(rowSteps))
            break;
        if (anyComplex)
            mulFiniteCmplxRow(&ga, countSlots(i, inner), &gb, inner, cols, zero, sumRe, sumIm,
                              sumIsComplex);
        else
            mulFiniteRealRow(ga.re + countSlots(i, inner), gb.re, inner, cols, zero, sumRe);
        Number **slots = result->elements + countSlots(i, cols);
        for (int j = 0; j < cols; j++) {
            bool isComplex = anyComplex && sumIsComplex[j];
            if (!isFiniteDouble(sumRe[j]) || (isComplex && !isFiniteDouble(sumIm[j])))
                slots[j] = nullptr; // left to the general path
            else if (isComplex)
                slots[j] = newFiniteCmplxNumber(sumRe[j], sumIm[j]);
            else
                slots[j] = setNumberDouble(newNumber(), sumRe[j]);
        }
    }
    free(sumRe);
    free(sumIm);
    free(sumIsComplex);
    freeFiniteGrid(&ga);
    freeFiniteGrid(&gb);
    return result;
}

// row[j] = row[j] - factor * pivotRow[j] for j from first up to end. The two
// rows never overlap, which lets four columns go at once.
static void subtractScaledRow(double *__restrict row, const double *__restrict pivotRow,
                              double factor, int first, int end)
{
    int j = first;
    for (; j + 4 <= end; j += 4) {
        const double p0 = factor * pivotRow[j], p1 = factor * pivotRow[j + 1];
        const double p2 = factor * pivotRow[j + 2], p3 = factor * pivotRow[j + 3];
        row[j] = row[j] - p0;
        row[j + 1] = row[j + 1] - p1;
        row[j + 2] = row[j + 2] - p2;
        row[j + 3] = row[j + 3] - p3;
    }
    for (; j < end; j++) {
        const double p = factor * pivotRow[j];
        row[j] = row[j] - p;
    }
}

// The inverse by the fast path: the elimination of invMatrix in
// numbers/matrixops.cpp, its twin, step for step in doubles.
// MatrixInverse.FiniteRealMatricesGiveTheSameBitsAsTheGeneralPath
// (tests/numbers/test_matrixops.cpp) holds the two equal bit for bit.
//
// Only pivots and factors steer the elimination, and every value of the
// working copy becomes one of them in its column's turn; every other step
// (v - f x, v / pivot with finite f and pivot) keeps a value that is not
// finite so. So checking each column before it is used, and the result at
// the end, finds any step that was not finite.
int invFiniteRealMatrix(const Matrix *m, Matrix **result)
{
    const int n = m->rows;
    const size_t count = countSlots(n, n);
    if (!fastPathsEnabled || n == 0 || zeroReal->type != REAL_FINITE || oneReal->type != REAL_FINITE)
        return 0;
    for (size_t i = 0; i < count; i++)
        if (m->elements[i]->kind != REAL || !isFiniteReal(getNumberReal(m->elements[i])))
            return 0;
    double *w = static_cast<double *>(checkedMalloc(count * sizeof(double), "Malloc"));
    double *r = static_cast<double *>(checkedMalloc(count * sizeof(double), "Malloc"));
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            size_t at = countSlots(i, n) + static_cast<size_t>(j);
            w[at] = getNumberReal(m->elements[at])->value;
            r[at] = i == j ? oneReal->value : zeroReal->value;
        }

    int finished = 1;
    int singular = 0;
    const int columnSteps = static_cast<int>(count / 8 + 1);
    bool stopped = false;
    for (int c = 0; c < n && finished && !singular; c++) {
        if (mustStopAfter(columnSteps)) {
            stopped = true;
            break;
        }
        for (int i = 0; i < n; i++)
            if (!isFiniteDouble(w[countSlots(i, n) + static_cast<size_t>(c)]))
                finished = 0;
        if (!finished)
            break;
        int pivotRow = c;
        double best = std::fabs(w[countSlots(c, n) + static_cast<size_t>(c)]);
        for (int i = c + 1; i < n; i++) {
            double modulus = std::fabs(w[countSlots(i, n) + static_cast<size_t>(c)]);
            if (modulus > best) {
                best = modulus;
                pivotRow = i;
            }
        }
        if (best == 0.0) {
            singular = 1;
            break;
        }
        if (pivotRow != c)
            for (int j = 0; j < n; j++) {
                size_t x = countSlots(c, n) + static_cast<size_t>(j);
                size_t y = countSlots(pivotRow, n) + static_cast<size_t>(j);
                double t = w[x];
                w[x] = w[y];
                w[y] = t;
                t = r[x];
                r[x] = r[y];
                r[y] = t;
            }

        double *pivotW = w + countSlots(c, n);
        double *pivotR = r + countSlots(c, n);
        const double pivot = pivotW[c];
        for (int j = c + 1; j < n; j++)
            pivotW[j] = pivotW[j] / pivot;
        for (int j = 0; j < n; j++)
            pivotR[j] = pivotR[j] / pivot;
        for (int i = 0; i < n; i++) {
            if (i == c)
                continue;
            double *rowW = w + countSlots(i, n);
            double *rowR = r + countSlots(i, n);
            const double factor = rowW[c];
            subtractScaledRow(rowW, pivotW, factor, c + 1, n);
            subtractScaledRow(rowR, pivotR, factor, 0, n);
        }
    }
    for (size_t i = 0; finished && !singular && i < count; i++)
        if (!isFiniteDouble(r[i]))
            finished = 0;

    if (stopped) {
        *result = nullptr;
    } else if (finished) {
        if (singular) {
            setError("Inv Error: Singular matrix.");
            *result = nullptr;
        } else {
            *result = newShapedMatrix(n, n);
            for (size_t i = 0; i < count; i++)
                (*result)->elements[i] = setNumberDouble(newNumber(), r[i]);
        }
    }
    free(w);
    free(r);
    return finished;
}
