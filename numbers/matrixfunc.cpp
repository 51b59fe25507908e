// The conjugate transpose and the determinant of a matrix.
#include "numbers/matrixfunc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"
#include "numbers/numberops.h"
#include "numbers/stopcheck.h"

static Number **slotAt(const Matrix *m, int row, int col)
{
    return &m->elements[countSlots(row, m->cols) + static_cast<size_t>(col)];
}

static Number *copyConjugated(const Number *e)
{
    if (e->kind != COMPLEX)
        return setNumberNumber(newNumber(), e);
    return wrapNumberCmplx(conjCmplx(getNumberCmplx(e)));
}

Number *trnNumber(const Number *a)
{
    checkNumber(a, "trnNumber(NULL)\n");
    if (a->kind != MATRIX) {
        if (a->kind != REAL && a->kind != COMPLEX && a->kind != WORD)
            fatalError(stderr, "Error: Unknown number type\n");
        setTypeError("trn");
        return nullptr;
    }
    const Matrix *m = getNumberMatrix(a);
    Matrix *t = newShapedMatrix(m->cols, m->rows);
    for (int i = 0; i < m->rows; i++)
        for (int j = 0; j < m->cols; j++)
            *slotAt(t, j, i) = copyConjugated(*slotAt(m, i, j));
    return wrapNumberMatrix(t);
}

// ---- The exact determinant of whole numbers ----

constexpr double EXACT_LIMIT = 9007199254740992.0; // 2^53

static int isWholeWithinLimit(const Number *e)
{
    if (e->kind != REAL)
        return 0;
    const Real *r = getNumberReal(e);
    return r->type == REAL_FINITE && std::fabs(r->value) <= EXACT_LIMIT &&
           r->value == std::trunc(r->value);
}

// a * d - b * c, when both products and the difference are whole numbers
// within 2^53 and so exact in doubles; 0 otherwise.
static int exactCrossDifference(double a, double d, double b, double c, double *result)
{
    const double half = EXACT_LIMIT / 2.0;
    double p = a * d;
    double q = b * c;
    if (!(std::fabs(p) <= half && std::fabs(q) <= half))
        return 0; // the products, or their difference, might have rounded
    *result = p - q;
    return 1;
}

// Bareiss' fraction-free elimination: each step's entries are determinants of
// minors of the matrix, so the division by the previous pivot is exact. Gives
// 0 as soon as a value could leave the exact range, and the caller eliminates
// with pivoting instead.
static int bareissDeterminant(const Matrix *m, double *det)
{
    int n = m->rows;
    double *w = static_cast<double *>(checkedMalloc(countSlots(n, n) * sizeof(double), "Malloc"));
    for (size_t i = 0; i < countSlots(n, n); i++)
        w[i] = getNumberReal(m->elements[i])->value;
    double sign = 1.0;
    double previous = 1.0;
    int exact = 1;
    for (int k = 0; k < n - 1 && exact; k++) {
        // Told to stop, the general path is told so at its first step too.
        if (mustStopAfter(static_cast<int>(countSlots(n - k, n - k) / 8 + 1))) {
            exact = 0;
            break;
        }
        if (w[k * n + k] == 0.0) {
            int swapRow = -1;
            for (int i = k + 1; i < n && swapRow < 0; i++)
                if (w[i * n + k] != 0.0)
                    swapRow = i;
            if (swapRow < 0) {
                free(w);
                *det = 0.0;
                return 1;
            }
            for (int j = 0; j < n; j++) {
                double t = w[k * n + j];
                w[k * n + j] = w[swapRow * n + j];
                w[swapRow * n + j] = t;
            }
            sign = -sign;
        }
        for (int i = k + 1; i < n && exact; i++)
            for (int j = k + 1; j < n && exact; j++) {
                double cross = 0.0;
                exact = exactCrossDifference(w[i * n + j], w[k * n + k], w[i * n + k], w[k * n + j],
                                             &cross);
                w[i * n + j] = cross / previous;
            }
        previous = w[k * n + k];
    }
    *det = sign * w[(n - 1) * n + (n - 1)] + 0.0;
    free(w);
    return exact;
}

// ---- The determinant by elimination with partial pivoting ----

static void replaceSlot(Number **slot, Number *value)
{
    freeNumber(*slot);
    *slot = value;
}

// The product of the pivots of Gaussian elimination on a working copy, every
// step through the Number operations, so that complex and mixed matrices and
// the kind rules of NaN and Infinity come out as in every other operation.
static Number *eliminationDeterminant(const Matrix *m)
{
    int n = m->rows;
    Matrix *w = copyMatrixUnlessStopped(m);
    if (!w)
        return nullptr;
    Number *det = setNumberReal(newNumber(), oneReal);
    for (int k = 0; k < n; k++) {
        int pivotRow = choosePivotRow(w, k);
        if (pivotRow < 0) {
            replaceSlot(&det, setNumberReal(newNumber(), zeroReal));
            break;
        }
        if (pivotRow != k) {
            swapMatrixRows(w, k, pivotRow);
            replaceSlot(&det, negNumber(det));
        }
        const Number *pivot = *slotAt(w, k, k);
        replaceSlot(&det, mulNumber(det, pivot));
        for (int i = k + 1; i < n; i++) {
            if (mustStopAfter(n - k)) {
                freeMatrixLater(w);
                freeNumber(det);
                return nullptr;
            }
            Number *factor = divNumber(*slotAt(w, i, k), pivot);
            for (int j = k + 1; j < n; j++) {
                Number *p = mulNumber(factor, *slotAt(w, k, j));
                replaceSlot(slotAt(w, i, j), subNumber(*slotAt(w, i, j), p));
                freeNumber(p);
            }
            freeNumber(factor);
        }
    }
    freeMatrix(w);
    if (det->kind == REAL && getNumberReal(det)->type == REAL_FINITE)
        getNumberReal(det)->value += 0.0; // no -0
    return det;
}

Number *detNumber(const Number *a)
{
    checkNumber(a, "detNumber(NULL)\n");
    if (a->kind != MATRIX) {
        if (a->kind != REAL && a->kind != COMPLEX && a->kind != WORD)
            fatalError(stderr, "Error: Unknown number type\n");
        setTypeError("det");
        return nullptr;
    }
    const Matrix *m = getNumberMatrix(a);
    if (m->rows != m->cols) {
        setError("det Error: Invalid dimension.");
        return nullptr;
    }
    size_t count = countSlots(m->rows, m->cols);
    int whole = 1;
    for (size_t i = 0; i < count; i++) {
        const Number *e = m->elements[i];
        if (e->kind == MATRIX || e->kind == WORD) {
            setTypeError("det");
            return nullptr;
        }
        if (e->kind != REAL && e->kind != COMPLEX)
            fatalError(stderr, "Error: Unknown number type\n");
        whole = whole && isWholeWithinLimit(e);
    }
    double exact;
    if (whole && bareissDeterminant(m, &exact))
        return setNumberDouble(newNumber(), exact);
    return eliminationDeterminant(m);
}
