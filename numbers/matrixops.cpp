#include "numbers/matrixops.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/numberops.h"
#include "numbers/real.h"
#include "numbers/stopcheck.h"

static Number *elementAt(const Matrix *m, int row, int col)
{
    return m->elements[countSlots(row, m->cols) + static_cast<size_t>(col)];
}

// A failing element operation (possible only for elements that are matrices
// themselves) has left its message in the error line already.
static Matrix *abandonMatrix(Matrix *partial)
{
    freeMatrix(partial);
    return nullptr;
}

// Arithmetic on a nest recurses once per level: each element goes back through
// the Number operations, which meet the next matrix. Copying, freeing and
// printing walk nests of any depth without recursion; arithmetic is refused
// beyond this depth, which stays well within the call stack of any build. The
// deepest level sets the message; the levels above abandon their results.
constexpr int MAX_ARITHMETIC_NESTING = 200;
static int arithmeticNesting = 0;

// One level of arithmetic on a matrix, for the life of the operation's frame.
struct NestingLevel {
    bool entered;
    NestingLevel() : entered(arithmeticNesting < MAX_ARITHMETIC_NESTING)
    {
        if (entered)
            arithmeticNesting++;
        else
            setError("Error: Matrix nested too deeply.");
    }
    ~NestingLevel()
    {
        if (entered)
            arithmeticNesting--;
    }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;
};

static int isScalarKind(int32_t kind)
{
    return kind == REAL || kind == COMPLEX;
}

// 1 when every element is a real or a complex number.
static int hasScalarElements(const Matrix *m)
{
    size_t count = countSlots(m->rows, m->cols);
    for (size_t i = 0; i < count; i++)
        if (!isScalarKind(m->elements[i]->kind))
            return 0;
    return 1;
}

Matrix *negMatrix(const Matrix *m)
{
    if (!m)
        fatalError(stderr, "negMatrix(NULL)\n");
    NestingLevel level;
    if (!level.entered)
        return nullptr;
    Matrix *result = newShapedMatrix(m->rows, m->cols);
    size_t count = countSlots(m->rows, m->cols);
    for (size_t i = 0; i < count; i++)
        if (mustStop() || !(result->elements[i] = negNumber(m->elements[i])))
            return abandonMatrix(result);
    return result;
}

// The running sum of one element of a product of two matrices of reals and
// complex numbers, kept in local Reals so that a step allocates nothing. Each
// step gives exactly what mulNumber and then addNumber would: the same Real
// operations in the same order (addition is symmetric under the Real rules,
// so the sum may always be the operand that is changed).
struct ProductSum {
    Real re;
    Real im;     // meaningful once isComplex is set
    int isComplex;
};

static void addProductTerm(ProductSum *sum, const Number *x, const Number *y)
{
    if (x->kind == REAL && y->kind == REAL) {
        Real p;
        setRealReal(&p, getNumberReal(x));
        mulEqReal(&p, getNumberReal(y));
        addEqReal(&sum->re, &p);
        return;
    }
    Real re, im;
    if (x->kind == REAL || y->kind == REAL) {
        // mulCmplxReal(z, r): each part of z times r.
        const Cmplx *z = getNumberCmplx(x->kind == COMPLEX ? x : y);
        const Real *r = getNumberReal(x->kind == REAL ? x : y);
        setRealReal(&re, z->re);
        mulEqReal(&re, r);
        setRealReal(&im, z->im);
        mulEqReal(&im, r);
    } else {
        // mulCmplx: (a.re b.re - a.im b.im, a.re b.im + a.im b.re).
        const Cmplx *a = getNumberCmplx(x);
        const Cmplx *b = getNumberCmplx(y);
        Real t;
        setRealReal(&re, a->re);
        mulEqReal(&re, b->re);
        setRealReal(&t, a->im);
        mulEqReal(&t, b->im);
        subEqReal(&re, &t);
        setRealReal(&im, a->re);
        mulEqReal(&im, b->im);
        setRealReal(&t, a->im);
        mulEqReal(&t, b->re);
        addEqReal(&im, &t);
    }
    addEqReal(&sum->re, &re);
    if (sum->isComplex) {
        addEqReal(&sum->im, &im);
    } else {
        // A real sum plus a complex product takes the product's imaginary part.
        setRealReal(&sum->im, &im);
        sum->isComplex = 1;
    }
}

static Number *takeProductSum(const ProductSum *sum)
{
    if (!sum->isComplex)
        return setNumberReal(newNumber(), &sum->re);
    Cmplx *c = setCmplxReal(newCmplx(), &sum->re, &sum->im);
    Number *n = newNumber();
    n->kind = COMPLEX;
    n->value = c;
    return n;
}

// The product of matrices whose elements may be matrices too: every step
// through the Number operations, which may fail one level down.
static Matrix *mulNestedMatrix(const Matrix *a, const Matrix *b)
{
    NestingLevel level;
    if (!level.entered)
        return nullptr;
    Matrix *result = newShapedMatrix(a->rows, b->cols);
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->cols; j++) {
            Number *sum = setNumberReal(newNumber(), zeroReal);
            for (int k = 0; k < a->cols; k++) {
                if (mustStop()) {
                    freeNumber(sum);
                    return abandonMatrix(result);
                }
                Number *p = mulNumber(elementAt(a, i, k), elementAt(b, k, j));
                Number *next = p ? addNumber(sum, p) : nullptr;
                freeNumber(p);
                freeNumber(sum);
                if (!next)
                    return abandonMatrix(result);
                sum = next;
            }
            result->elements[countSlots(i, b->cols) + static_cast<size_t>(j)] = sum;
        }
    return result;
}

// One element of the product of two matrices of reals and complex numbers,
// every step by the Real rules.
static Number *productElement(const Matrix *a, const Matrix *b, int i, int j)
{
    ProductSum sum;
    setRealReal(&sum.re, zeroReal);
    setRealReal(&sum.im, zeroReal);
    sum.isComplex = 0;
    for (int k = 0; k < a->cols; k++)
        addProductTerm(&sum, elementAt(a, i, k), elementAt(b, k, j));
    return takeProductSum(&sum);
}

// The fast paths. For matrices of finite reals and complex numbers the
// elements are copied into doubles and the very operations of the Real rules
// are done on them, in the same order and each rounded on its own (the file
// is built without fused multiply-adds). While every value stays finite the Real rules are plain IEEE
// arithmetic, so the results are the same bit for bit; a value that is not
// finite stays so through every later sum and product of finite values, so a
// finite outcome proves that every step was finite. Anything else goes back
// to the general path.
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

static Number *newFiniteRealNumber(double d)
{
    Number *n = newNumber();
    n->kind = REAL;
    n->value = setRealDouble(newReal(), d);
    return n;
}

static Number *newFiniteCmplxNumber(double re, double im)
{
    Real r, i;
    setRealDouble(&r, re);
    setRealDouble(&i, im);
    Number *n = newNumber();
    n->kind = COMPLEX;
    n->value = setCmplxReal(newCmplx(), &r, &i);
    return n;
}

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

// The product by the fast path, or null when an operand is not a matrix of
// finite scalars. An element whose sum is not finite is done again by the
// general path.
static Matrix *mulFiniteMatrix(const Matrix *a, const Matrix *b)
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

    Matrix *result = newShapedMatrix(rows, cols);
    for (int i = 0; i < rows; i++) {
        if (anyComplex)
            mulFiniteCmplxRow(&ga, countSlots(i, inner), &gb, inner, cols, zero, sumRe, sumIm,
                              sumIsComplex);
        else
            mulFiniteRealRow(ga.re + countSlots(i, inner), gb.re, inner, cols, zero, sumRe);
        Number **slots = result->elements + countSlots(i, cols);
        for (int j = 0; j < cols; j++) {
            bool isComplex = anyComplex && sumIsComplex[j];
            if (!isFiniteDouble(sumRe[j]) || (isComplex && !isFiniteDouble(sumIm[j])))
                slots[j] = productElement(a, b, i, j);
            else if (isComplex)
                slots[j] = newFiniteCmplxNumber(sumRe[j], sumIm[j]);
            else
                slots[j] = newFiniteRealNumber(sumRe[j]);
        }
    }
    free(sumRe);
    free(sumIm);
    free(sumIsComplex);
    freeFiniteGrid(&ga);
    freeFiniteGrid(&gb);
    return result;
}

Matrix *mulMatrix(const Matrix *a, const Matrix *b)
{
    if (!a || !b)
        fatalError(stderr, "mulMatrix(NULL)\n");
    if (a->cols != b->rows) {
        setError("* Error: Invalid dimension.");
        return nullptr;
    }
    if (!hasScalarElements(a) || !hasScalarElements(b))
        return mulNestedMatrix(a, b);
    if (Matrix *fast = mulFiniteMatrix(a, b))
        return fast;

    Matrix *result = newShapedMatrix(a->rows, b->cols);
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->cols; j++) {
            if (mustStop())
                return abandonMatrix(result);
            result->elements[countSlots(i, b->cols) + static_cast<size_t>(j)] = productElement(a, b, i, j);
        }
    return result;
}

// Element by element: slot i of the result is op(a[i], b[i]).
static Matrix *combineMatrix(const Matrix *a, const Matrix *b,
                             Number *(*op)(const Number *, const Number *))
{
    NestingLevel level;
    if (!level.entered)
        return nullptr;
    Matrix *result = newShapedMatrix(a->rows, a->cols);
    size_t count = countSlots(a->rows, a->cols);
    for (size_t i = 0; i < count; i++)
        if (mustStop() || !(result->elements[i] = op(a->elements[i], b->elements[i])))
            return abandonMatrix(result);
    return result;
}

Matrix *addMatrix(const Matrix *a, const Matrix *b)
{
    if (!a || !b)
        fatalError(stderr, "addMatrix(NULL)\n");
    if (a->rows != b->rows || a->cols != b->cols) {
        setError("+ Error: Invalid dimension.");
        return nullptr;
    }
    return combineMatrix(a, b, addNumber);
}

Matrix *subMatrix(const Matrix *a, const Matrix *b)
{
    if (!a || !b)
        fatalError(stderr, "subMatrix(NULL)\n");
    if (a->rows != b->rows || a->cols != b->cols) {
        setError("- Error: Invalid dimension.");
        return nullptr;
    }
    return combineMatrix(a, b, subNumber);
}

// Every element with the scalar on the right. One wrapper serves all
// elements: the operations never change their operands.
static Matrix *scaleMatrix(const Matrix *m, const Number *scalar,
                           Number *(*op)(const Number *, const Number *))
{
    NestingLevel level;
    if (!level.entered)
        return nullptr;
    Matrix *result = newShapedMatrix(m->rows, m->cols);
    size_t count = countSlots(m->rows, m->cols);
    for (size_t i = 0; i < count; i++)
        if (mustStop() || !(result->elements[i] = op(m->elements[i], scalar)))
            return abandonMatrix(result);
    return result;
}

static Matrix *scaleMatrixReal(const Matrix *m, const Real *x,
                               Number *(*op)(const Number *, const Number *))
{
    Number *scalar = setNumberReal(newNumber(), x);
    Matrix *result = scaleMatrix(m, scalar, op);
    freeNumber(scalar);
    return result;
}

static Matrix *scaleMatrixCmplx(const Matrix *m, const Cmplx *z,
                                Number *(*op)(const Number *, const Number *))
{
    Number *scalar = setNumberCmplx(newNumber(), z);
    Matrix *result = scaleMatrix(m, scalar, op);
    freeNumber(scalar);
    return result;
}

Matrix *mulMatrixReal(const Matrix *m, const Real *x)
{
    if (!m)
        fatalError(stderr, "mulMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, mulNumber);
}

Matrix *mulMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    if (!m)
        fatalError(stderr, "mulMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, mulNumber);
}

Matrix *divMatrixReal(const Matrix *m, const Real *x)
{
    if (!m)
        fatalError(stderr, "divMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, divNumber);
}

Matrix *divMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    if (!m)
        fatalError(stderr, "divMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, divNumber);
}

Matrix *addMatrixReal(const Matrix *m, const Real *x)
{
    if (!m)
        fatalError(stderr, "addMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, addNumber);
}

Matrix *addMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    if (!m)
        fatalError(stderr, "addMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, addNumber);
}

Matrix *subMatrixReal(const Matrix *m, const Real *x)
{
    if (!m)
        fatalError(stderr, "subMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, subNumber);
}

Matrix *subMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    if (!m)
        fatalError(stderr, "subMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, subNumber);
}

Matrix *divRealMatrix(const Real *, const Matrix *)
{
    setTypeError("/");
    return nullptr;
}

Matrix *divCmplxMatrix(const Cmplx *, const Matrix *)
{
    setTypeError("/");
    return nullptr;
}

Matrix *divMatrix(const Matrix *, const Matrix *)
{
    setTypeError("/");
    return nullptr;
}

Matrix *subRealMatrix(const Real *, const Matrix *)
{
    setTypeError("-");
    return nullptr;
}

Matrix *subCmplxMatrix(const Cmplx *, const Matrix *)
{
    setTypeError("-");
    return nullptr;
}

// The inverse.

// *slot = *slot / d. Two reals are divided in place, which gives what
// divNumber gives without a new record.
static void divEqElement(Number **slot, const Number *d)
{
    if ((*slot)->kind == REAL && d->kind == REAL) {
        divEqReal(getNumberReal(*slot), getNumberReal(d));
        return;
    }
    Number *q = divNumber(*slot, d);
    freeNumber(*slot);
    *slot = q;
}

// *slot = *slot - f * x, in place when all three are reals.
static void subMulEqElement(Number **slot, const Number *f, const Number *x)
{
    if ((*slot)->kind == REAL && f->kind == REAL && x->kind == REAL) {
        Real p;
        setRealReal(&p, getNumberReal(f));
        mulEqReal(&p, getNumberReal(x));
        subEqReal(getNumberReal(*slot), &p);
        return;
    }
    Number *p = mulNumber(f, x);
    Number *d = subNumber(*slot, p);
    freeNumber(p);
    freeNumber(*slot);
    *slot = d;
}

// The modulus of a real or complex element, as a new Real.
static Real *modulusElement(const Number *n)
{
    return n->kind == REAL ? absReal(getNumberReal(n)) : absCmplx(getNumberCmplx(n));
}

// Orders the pivot candidates: a NaN ranks below every number and Infinity
// above every finite one (compareReal alone does not order them).
static int isLargerModulus(const Real *a, const Real *b)
{
    if (a->type == REAL_NAN)
        return 0;
    if (b->type == REAL_NAN)
        return 1;
    if (b->type == REAL_INFINITY)
        return 0;
    if (a->type == REAL_INFINITY)
        return 1;
    return compareReal(a, b) == 1;
}

static void swapSlots(Number **slots, int n, int rowA, int rowB)
{
    for (int j = 0; j < n; j++) {
        Number *t = slots[countSlots(rowA, n) + static_cast<size_t>(j)];
        slots[countSlots(rowA, n) + static_cast<size_t>(j)] = slots[countSlots(rowB, n) + static_cast<size_t>(j)];
        slots[countSlots(rowB, n) + static_cast<size_t>(j)] = t;
    }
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

// The inverse of a matrix of finite reals by the fast path: the same
// elimination as below, step for step, in doubles. Returns 1 with *result set
// (null for a singular matrix, after its message) when it could finish; 0
// when the matrix has another element, or a step gave a value that is not
// finite, and the general path must do the work.
//
// Only pivots and factors steer the elimination, and every value of the
// working copy becomes one of them in its column's turn; every other step
// (v - f x, v / pivot with finite f and pivot) keeps a value that is not
// finite so. So checking each column before it is used, and the result at
// the end, finds any step that was not finite.
static int invFiniteRealMatrix(const Matrix *m, Matrix **result)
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
    for (int c = 0; c < n && finished && !singular; c++) {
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

    if (finished) {
        if (singular) {
            setError("Inv Error: Singular matrix.");
            *result = nullptr;
        } else {
            *result = newShapedMatrix(n, n);
            for (size_t i = 0; i < count; i++)
                (*result)->elements[i] = newFiniteRealNumber(r[i]);
        }
    }
    free(w);
    free(r);
    return finished;
}

// Gauss-Jordan elimination with partial pivoting on a working copy, every
// step through the Number operations so that complex and mixed matrices
// invert too. Only the columns right of the pivot are updated in the copy:
// the others are never read again.
Matrix *invMatrix(const Matrix *m)
{
    if (!m)
        fatalError(stderr, "invMatrix(NULL)\n");
    if (m->rows != m->cols) {
        setError("Inv Error: Invalid dimension.");
        return nullptr;
    }
    int n = m->rows;
    size_t count = countSlots(n, n);
    for (size_t i = 0; i < count; i++) {
        if (m->elements[i]->kind == MATRIX) {
            setError("Inv Error: Invalid Type.");
            return nullptr;
        }
        if (!isScalarKind(m->elements[i]->kind))
            fatalError(stderr, "Error: Unknown number type\n");
    }

    Matrix *fast;
    if (invFiniteRealMatrix(m, &fast))
        return fast;

    Matrix *work = newShapedMatrix(n, n);
    Matrix *result = newShapedMatrix(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            size_t at = countSlots(i, n) + static_cast<size_t>(j);
            work->elements[at] = setNumberNumber(newNumber(), m->elements[at]);
            result->elements[at] = setNumberReal(newNumber(), i == j ? oneReal : zeroReal);
        }
    Number **w = work->elements;
    Number **r = result->elements;

    for (int c = 0; c < n; c++) {
        int pivotRow = c;
        Real *best = modulusElement(w[countSlots(c, n) + static_cast<size_t>(c)]);
        for (int i = c + 1; i < n; i++) {
            Real *modulus = modulusElement(w[countSlots(i, n) + static_cast<size_t>(c)]);
            if (isLargerModulus(modulus, best)) {
                freeReal(best);
                best = modulus;
                pivotRow = i;
            } else {
                freeReal(modulus);
            }
        }
        int isZero = best->type == REAL_FINITE && compareReal(best, zeroReal) == 0;
        freeReal(best);
        if (isZero) {
            freeMatrix(work);
            freeMatrix(result);
            setError("Inv Error: Singular matrix.");
            return nullptr;
        }
        if (pivotRow != c) {
            swapSlots(w, n, c, pivotRow);
            swapSlots(r, n, c, pivotRow);
        }

        const Number *pivot = w[countSlots(c, n) + static_cast<size_t>(c)];
        Number **pivotW = &w[countSlots(c, n)];
        Number **pivotR = &r[countSlots(c, n)];
        for (int j = c + 1; j < n; j++)
            divEqElement(&pivotW[j], pivot);
        for (int j = 0; j < n; j++)
            divEqElement(&pivotR[j], pivot);

        for (int i = 0; i < n; i++) {
            if (i == c)
                continue;
            if (mustStop()) {
                freeMatrix(work);
                freeMatrix(result);
                return nullptr;
            }
            Number **rowW = &w[countSlots(i, n)];
            Number **rowR = &r[countSlots(i, n)];
            const Number *factor = rowW[c];
            for (int j = c + 1; j < n; j++)
                subMulEqElement(&rowW[j], factor, pivotW[j]);
            for (int j = 0; j < n; j++)
                subMulEqElement(&rowR[j], factor, pivotR[j]);
        }
    }
    freeMatrix(work);
    return result;
}
