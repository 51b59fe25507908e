// Matrix arithmetic through the Number operations: the element-wise
// operations (negation, sums, a matrix with a scalar), the product and the
// inverse. Matrices of finite reals and complex numbers take the fast kernels
// of numbers/matrixfast.cpp first, which give the same results bit for bit;
// what they cannot finish is done here.
#include "numbers/matrixops.h"

#include <cstdio>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixfast.h"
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
    freeMatrixLater(partial);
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
    checkMatrix(m, "negMatrix(NULL)\n");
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
    return wrapNumberCmplx(setCmplxReal(newCmplx(), &sum->re, &sum->im));
}

// The zero a product's sum starts from: a word's when the first term is a
// word, so that a row of words sums as words do (wrapping at the word size)
// and a real among them still makes the sum a real; else the real zero.
static Number *newSumZero(const Number *firstTerm)
{
    if (firstTerm->kind == WORD)
        return newWordNumber(0);
    return setNumberReal(newNumber(), zeroReal);
}

// The product of matrices whose elements may be matrices or words: every step
// through the Number operations, which may fail one level down.
static Matrix *mulNestedMatrix(const Matrix *a, const Matrix *b)
{
    NestingLevel level;
    if (!level.entered)
        return nullptr;
    Matrix *result = newShapedMatrix(a->rows, b->cols);
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->cols; j++) {
            Number *sum = nullptr;
            for (int k = 0; k < a->cols; k++) {
                if (mustStop()) {
                    freeNumber(sum);
                    return abandonMatrix(result);
                }
                Number *p = mulNumber(elementAt(a, i, k), elementAt(b, k, j));
                if (p && !sum)
                    sum = newSumZero(p);
                Number *next = p ? addNumber(sum, p) : nullptr;
                freeNumber(p);
                freeNumber(sum);
                if (!next)
                    return abandonMatrix(result);
                sum = next;
            }
            if (!sum) // no terms
                sum = setNumberReal(newNumber(), zeroReal);
            result->elements[countSlots(i, b->cols) + static_cast<size_t>(j)] = sum;
        }
    return result;
}

// One element of the product of two matrices of reals and complex numbers,
// every step by the Real rules. Twin of mulFiniteRealRow and mulFiniteCmplxRow
// in numbers/matrixfast.cpp: MatrixProduct.FiniteMatricesGiveTheSameBits
// (tests/numbers/test_matrixops.cpp) holds them equal bit for bit.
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

Matrix *mulMatrix(const Matrix *a, const Matrix *b)
{
    checkMatrix(a, "mulMatrix(NULL)\n");
    checkMatrix(b, "mulMatrix(NULL)\n");
    if (a->cols != b->rows) {
        setError("* Error: Invalid dimension.");
        return nullptr;
    }
    if (!hasScalarElements(a) || !hasScalarElements(b))
        return mulNestedMatrix(a, b);
    if (Matrix *fast = mulFiniteMatrix(a, b)) {
        for (int i = 0; i < a->rows; i++)
            for (int j = 0; j < b->cols; j++) {
                Number **slot = &fast->elements[countSlots(i, b->cols) + static_cast<size_t>(j)];
                if (*slot)
                    continue;
                if (mustStopAfter(a->cols + 1)) // an element is a->cols steps
                    return abandonMatrix(fast);
                *slot = productElement(a, b, i, j);
            }
        return fast;
    }

    Matrix *result = newShapedMatrix(a->rows, b->cols);
    for (int i = 0; i < a->rows; i++)
        for (int j = 0; j < b->cols; j++) {
            if (mustStopAfter(a->cols + 1)) // an element is a->cols steps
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
    checkMatrix(a, "addMatrix(NULL)\n");
    checkMatrix(b, "addMatrix(NULL)\n");
    if (a->rows != b->rows || a->cols != b->cols) {
        setError("+ Error: Invalid dimension.");
        return nullptr;
    }
    return combineMatrix(a, b, addNumber);
}

Matrix *subMatrix(const Matrix *a, const Matrix *b)
{
    checkMatrix(a, "subMatrix(NULL)\n");
    checkMatrix(b, "subMatrix(NULL)\n");
    if (a->rows != b->rows || a->cols != b->cols) {
        setError("- Error: Invalid dimension.");
        return nullptr;
    }
    return combineMatrix(a, b, subNumber);
}

// Every element with the scalar on the right. One wrapper serves all
// elements: the operations never change their operands.
Matrix *scaleMatrixNumber(const Matrix *m, const Number *scalar,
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
    Matrix *result = scaleMatrixNumber(m, scalar, op);
    freeNumber(scalar);
    return result;
}

static Matrix *scaleMatrixCmplx(const Matrix *m, const Cmplx *z,
                                Number *(*op)(const Number *, const Number *))
{
    Number *scalar = setNumberCmplx(newNumber(), z);
    Matrix *result = scaleMatrixNumber(m, scalar, op);
    freeNumber(scalar);
    return result;
}

Matrix *mulMatrixReal(const Matrix *m, const Real *x)
{
    checkMatrix(m, "mulMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, mulNumber);
}

Matrix *mulMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    checkMatrix(m, "mulMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, mulNumber);
}

Matrix *divMatrixReal(const Matrix *m, const Real *x)
{
    checkMatrix(m, "divMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, divNumber);
}

Matrix *divMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    checkMatrix(m, "divMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, divNumber);
}

Matrix *addMatrixReal(const Matrix *m, const Real *x)
{
    checkMatrix(m, "addMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, addNumber);
}

Matrix *addMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    checkMatrix(m, "addMatrixCmplx(NULL)\n");
    return scaleMatrixCmplx(m, z, addNumber);
}

Matrix *subMatrixReal(const Matrix *m, const Real *x)
{
    checkMatrix(m, "subMatrixReal(NULL)\n");
    return scaleMatrixReal(m, x, subNumber);
}

Matrix *subMatrixCmplx(const Matrix *m, const Cmplx *z)
{
    checkMatrix(m, "subMatrixCmplx(NULL)\n");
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
Real *modulusElement(const Number *n)
{
    return n->kind == REAL ? absReal(getNumberReal(n)) : absCmplx(getNumberCmplx(n));
}

// Orders the pivot candidates: a NaN ranks below every number and Infinity
// above every finite one (compareReal alone does not order them).
int isLargerModulus(const Real *a, const Real *b)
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

int choosePivotRow(const Matrix *m, int col)
{
    Number **slots = m->elements;
    int pivotRow = col;
    Real *best = modulusElement(slots[countSlots(col, m->cols) + static_cast<size_t>(col)]);
    for (int i = col + 1; i < m->rows; i++) {
        Real *modulus = modulusElement(slots[countSlots(i, m->cols) + static_cast<size_t>(col)]);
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
    return isZero ? -1 : pivotRow;
}

void swapMatrixRows(Matrix *m, int rowA, int rowB)
{
    Number **slots = m->elements;
    int n = m->cols;
    for (int j = 0; j < n; j++) {
        Number *t = slots[countSlots(rowA, n) + static_cast<size_t>(j)];
        slots[countSlots(rowA, n) + static_cast<size_t>(j)] = slots[countSlots(rowB, n) + static_cast<size_t>(j)];
        slots[countSlots(rowB, n) + static_cast<size_t>(j)] = t;
    }
}

// Gauss-Jordan elimination with partial pivoting on a working copy, every
// step through the Number operations so that complex and mixed matrices
// invert too. Twin of invFiniteRealMatrix in numbers/matrixfast.cpp:
// MatrixInverse.FiniteRealMatricesGiveTheSameBitsAsTheGeneralPath
// (tests/numbers/test_matrixops.cpp) holds the two equal bit for bit. Only the columns right of the pivot are updated in the copy:
// the others are never read again.
Matrix *invMatrix(const Matrix *m)
{
    checkMatrix(m, "invMatrix(NULL)\n");
    if (m->rows != m->cols) {
        setError("Inv Error: Invalid dimension.");
        return nullptr;
    }
    int n = m->rows;
    size_t count = countSlots(n, n);
    for (size_t i = 0; i < count; i++) {
        if (m->elements[i]->kind == MATRIX || m->elements[i]->kind == WORD) {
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
            // The copies alone take a large matrix a while.
            if (mustStop()) {
                freeMatrixLater(work);
                freeMatrixLater(result);
                return nullptr;
            }
            size_t at = countSlots(i, n) + static_cast<size_t>(j);
            work->elements[at] = setNumberNumber(newNumber(), m->elements[at]);
            result->elements[at] = setNumberReal(newNumber(), i == j ? oneReal : zeroReal);
        }
    Number **w = work->elements;
    Number **r = result->elements;

    for (int c = 0; c < n; c++) {
        int pivotRow = choosePivotRow(work, c);
        if (pivotRow < 0) {
            freeMatrixLater(work);
            freeMatrixLater(result);
            setError("Inv Error: Singular matrix.");
            return nullptr;
        }
        if (pivotRow != c) {
            swapMatrixRows(work, c, pivotRow);
            swapMatrixRows(result, c, pivotRow);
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
            // A row is as many steps as it has element operations, so that a
            // stop is heard within the same work as in every other loop.
            if (mustStopAfter(2 * n - c)) {
                freeMatrixLater(work);
                freeMatrixLater(result);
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
