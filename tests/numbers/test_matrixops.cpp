// Matrix arithmetic: the product, element-wise sums and differences, a matrix
// with a scalar, the inverse, failures one level down in matrices of
// matrices, and the fatal paths.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "numbers/constants.h"
#include "numbers/fatal.h"
#include "numbers/matrixops.h"
#include "numbers/number.h"
#include "numbers/numberops.h"
#include "numbers/realformat.h"
#include "tests/support.h"

namespace {

typedef std::complex<double> cd;

// Values are listed row by row, rows * cols of them. The new Numbers pass to the matrix, so a
// caller frees the matrix alone.
Matrix *realMatrix(int rows, int cols, const std::vector<double> &values)
{
    std::vector<Number *> elements;
    for (double v : values)
        elements.push_back(makeRealNumber(v));
    return matrixOf(rows, cols, elements);
}

// Each value goes through makeCmplxNumber even when its imaginary part is 0, so cd(1, 0) is not
// turned into a real element here. Tests that need both kinds call matrixOf directly.
Matrix *cmplxMatrix(int rows, int cols, const std::vector<cd> &values)
{
    std::vector<Number *> elements;
    for (cd v : values)
        elements.push_back(makeCmplxNumber(v.real(), v.imag()));
    return matrixOf(rows, cols, elements);
}

// A matrix Number whose only element is m; m is freed.
Number *wrapped(Matrix *m)
{
    // The matrix is freed right after this call, so the Number has to hold its own copy of it.
    Number *n = setNumberMatrix(newNumber(), m);
    freeMatrix(m);
    return n;
}

// A matrix of rows x cols with an array of no slots (one side is 0).
Matrix *emptyMatrix(int rows, int cols)
{
    // The sizes are set by hand because there is no element to place: setMatrixElement, through
    // which referenceProduct gives a new matrix its size, would never be called for a 2 x 0 shape.
    Matrix *m = newMatrix();
    m->rows = rows;
    m->cols = cols;
    m->elements = static_cast<Number **>(checkedMalloc(0, "Malloc"));
    return m;
}

// Printed text shows shape and values in one comparison: inside a matrix a row ends with two
// spaces and a newline, as in "[ 1 2  \n3 4 ]". Where the last bit or the sign of a zero matters,
// sameBits is used instead.
std::string text(const Matrix *m)
{
    return takeText(printMatrix(m));
}

// Elements lie row after row: in a 2 x 3 matrix, (1, 2) is slot 1 * 3 + 2 = 5. There is no range
// check, and the Number returned still belongs to the matrix, so a caller must not free it.
Number *at(const Matrix *m, int row, int col)
{
    return m->elements[row * m->cols + col];
}

cd valueAt(const Matrix *m, int row, int col)
{
    const Number *n = at(m, row, col);
    // A real element is widened with an imaginary part of 0. Whatever is not REAL is read as a
    // Cmplx, so this must not be used on a matrix whose elements are matrices.
    if (n->kind == REAL)
        return {getNumberReal(n)->value, 0};
    const Cmplx *c = getNumberCmplx(n);
    return {c->re->value, c->im->value};
}

// The product as the Number operations compute it step by step: each element
// is ((0 + a(i,0) b(0,j)) + a(i,1) b(1,j)) + ... in increasing k.
Matrix *referenceProduct(const Matrix *a, const Matrix *b)
{
    // The new matrix has no size yet. Going from the last row and column down makes the first
    // setMatrixElement name the far corner, and later calls stay inside that size. The caller must
    // ensure that a->cols equals b->rows, since it is not checked here.
    Matrix *r = newMatrix();
    for (int i = a->rows - 1; i >= 0; i--)
        for (int j = b->cols - 1; j >= 0; j--) {
            // Starting from a real 0 matters twice. The sum stays REAL until a complex product
            // joins it, and 0 + -0.0 is +0, so a sum of negative zeros ends as +0, which a sum
            // begun with the first product would not.
            Number *sum = setNumberReal(newNumber(), zeroReal);
            for (int k = 0; k < a->cols; k++) {
                Number *p = mulNumber(at(a, i, k), at(b, k, j));
                // The new sum is built before the old one is freed, because addNumber reads the
                // old one.
                Number *next = addNumber(sum, p);
                freeNumber(p);
                freeNumber(sum);
                sum = next;
            }
            // The sum is freed on the next line, so the matrix has to keep a copy of it.
            setMatrixElement(r, sum, i, j);
            freeNumber(sum);
        }
    return r;
}

// The tolerance is absolute and applies to both parts of each element, so real and complex
// products can share this check. A matrix without elements passes, and the shape is not checked to
// be square.
void expectNearIdentity(const Matrix *m, double tolerance)
{
    for (int i = 0; i < m->rows; i++)
        for (int j = 0; j < m->cols; j++) {
            cd v = valueAt(m, i, j);
            EXPECT_NEAR(v.real(), i == j ? 1.0 : 0.0, tolerance) << i << "," << j;
            EXPECT_NEAR(v.imag(), 0.0, tolerance) << i << "," << j;
        }
}

TEST(MatrixProduct, ShapesValuesAndKinds)
{
    Matrix *a = realMatrix(2, 2, {1, 2, 3, 4});
    Matrix *b = realMatrix(2, 2, {5, 6, 7, 8});
    Matrix *r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    // Worked by hand: 1 * 5 + 2 * 7 = 19, 1 * 6 + 2 * 8 = 22, 3 * 5 + 4 * 7 = 43 and 3 * 6 + 4 * 8
    // = 50. Swapping the operands would give 23 first.
    EXPECT_EQ(text(r), "[ 19 22  \n43 50 ]");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(r->elements[i]->kind, REAL);
    EXPECT_EQ(text(a), "[ 1 2  \n3 4 ]");
    EXPECT_EQ(text(b), "[ 5 6  \n7 8 ]");
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);

    a = realMatrix(2, 3, {1, 2, 3, 4, 5, 6});
    b = realMatrix(3, 1, {1, 0, -1});
    r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rows, 2);
    EXPECT_EQ(r->cols, 1);
    // The rows give 1 * 1 + 2 * 0 + 3 * -1 = -2 and 4 * 1 + 5 * 0 + 6 * -1 = -2. The result takes
    // its rows from the left operand and its columns from the right one.
    EXPECT_EQ(text(r), "[ -2  \n-2 ]");
    freeMatrix(r);

    // A 2 x 3 times a 2 x 3: nothing is built, the message says why.
    clearError();
    // The inner sizes differ, 3 columns against 2 rows. The same matrix serves as both operands,
    // so the text check below covers both of them.
    EXPECT_EQ(mulMatrix(a, a), nullptr);
    EXPECT_STREQ(getErrorText(), "* Error: Invalid dimension.");
    EXPECT_EQ(text(a), "[ 1 2 3  \n4 5 6 ]");
    freeMatrix(a);
    freeMatrix(b);
}

// An element becomes complex from the first complex product on, and stays
// complex even when its imaginary part cancels.
TEST(MatrixProduct, ComplexElementsChangeTheKind)
{
    // The first result element turns complex only at its second term, 2 * i, while the second one
    // is complex from its first term, i * 3.
    Matrix *a = matrixOf(2, 2, {makeRealNumber(1), makeRealNumber(2),
                                makeCmplxNumber(0, 1), makeRealNumber(1)});
    Matrix *b = matrixOf(2, 1, {makeRealNumber(3), makeCmplxNumber(0, 1)});
    Matrix *r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(at(r, 0, 0)->kind, COMPLEX);
    EXPECT_EQ(numberText(at(r, 0, 0)), "(3, 2)");   // 1 * 3 + 2 * i
    EXPECT_EQ(at(r, 1, 0)->kind, COMPLEX);
    EXPECT_EQ(numberText(at(r, 1, 0)), "(0, 4)");   // i * 3 + 1 * i
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);

    a = cmplxMatrix(1, 2, {cd(0, 1), cd(1, 0)});
    b = matrixOf(2, 1, {makeCmplxNumber(0, 1), makeRealNumber(1)});
    r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    // The sum is -1 + 1, so both parts are 0 and the value alone could pass for a real 0; the kind
    // must still be COMPLEX.
    EXPECT_EQ(at(r, 0, 0)->kind, COMPLEX);
    EXPECT_EQ(numberText(at(r, 0, 0)), "(0, 0)"); // i * i + 1
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);
}

// The product of matrices of mixed kinds, NaN and Infinity included, is
// exactly what the Number operations give step by step.
TEST(MatrixProduct, SameAsTheNumberOperationsStepByStep)
{
    const double inf = INFINITY, nan = NAN;
    // Each row holds functions that build its operands, not the matrices themselves, so the loop
    // can create, use and free them one row at a time.
    struct Row {
        const char *name;
        std::function<Matrix *()> a, b;
    };
    const Row rows[] = {
        {"Infinity times 0 is Infinity, then plus NaN",
         [=] { return realMatrix(1, 2, {inf, 1}); },
         [=] { return realMatrix(2, 1, {0, nan}); }},
        {"Infinity minus Infinity inside a complex product",
         [=] { return matrixOf(1, 2, {makeCmplxNumber(inf, 1), makeCmplxNumber(0, inf)}); },
         [=] { return matrixOf(2, 1, {makeCmplxNumber(1, 1), makeRealNumber(2)}); }},
        {"mixed 3 x 3 times 3 x 2",
         [] {
             // In result element (0, 0), 1e308 is multiplied by -2, which leaves the range of a
             // double. An infinity therefore arises in the middle of the sum although each operand
             // here is finite.
             return matrixOf(3, 3, {makeRealNumber(0.1), makeCmplxNumber(1e308, 2), makeRealNumber(-3),
                                    makeCmplxNumber(0.5, -0.25), makeRealNumber(7), makeRealNumber(1e-300),
                                    makeRealNumber(2), makeCmplxNumber(-1, 1e300), makeCmplxNumber(3, 3)});
         },
         [] {
             return matrixOf(3, 2, {makeRealNumber(10), makeCmplxNumber(0.3, 0.7), makeCmplxNumber(-2, 5),
                                    makeRealNumber(1e10), makeRealNumber(1e300), makeCmplxNumber(0, -1)});
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *a = row.a();
        Matrix *b = row.b();
        Matrix *want = referenceProduct(a, b);
        Matrix *got = mulMatrix(a, b);
        ASSERT_NE(got, nullptr);
        // Comparing texts lets a NaN match a NaN, which comparing the doubles would not.
        EXPECT_EQ(text(got), text(want));
        for (int i = 0; i < want->rows * want->cols; i++)
            EXPECT_EQ(got->elements[i]->kind, want->elements[i]->kind) << i;
        freeMatrix(got);
        freeMatrix(want);
        freeMatrix(a);
        freeMatrix(b);
    }
    // The first row above, worked by hand: (0 + Infinity * 0) + 1 * NaN.
    Matrix *a = realMatrix(1, 2, {inf, 1});
    Matrix *b = realMatrix(2, 1, {0, nan});
    Matrix *r = mulMatrix(a, b);
    EXPECT_EQ(text(r), "[ NaN ]");
    freeMatrix(r);
    freeMatrix(b);
    // With 5 in place of NaN the result stays Infinity, which shows that Infinity * 0 itself gave
    // Infinity. IEEE arithmetic would give NaN here as well, so the first case could not tell the
    // two rules apart.
    b = realMatrix(2, 1, {0, 5});
    r = mulMatrix(a, b);
    EXPECT_EQ(text(r), "[ Infinity ]");
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);
}

// Two elements hold the same bits: kind, and for every part the Real's kind
// and its double, sign of zero included.
bool sameBits(const Number *x, const Number *y)
{
    auto sameReal = [](const Real *a, const Real *b) {
        // The bytes are compared because == would call 0.0 and -0.0 equal and would call a NaN
        // different from itself.
        return a->type == b->type && std::memcmp(&a->value, &b->value, sizeof(double)) == 0;
    };
    // The kinds must agree before either side is read, since the branches below fetch the same
    // kind from both. Elements are expected to be REAL or COMPLEX; anything not REAL is read as a
    // Cmplx.
    if (x->kind != y->kind)
        return false;
    if (x->kind == REAL)
        return sameReal(getNumberReal(x), getNumberReal(y));
    return sameReal(getNumberCmplx(x)->re, getNumberCmplx(y)->re) &&
           sameReal(getNumberCmplx(x)->im, getNumberCmplx(y)->im);
}

void expectSameBits(const Matrix *got, const Matrix *want)
{
    // The shapes are asserted first because the loop counts by the expected matrix: with a smaller
    // result it would read past the end of the array.
    ASSERT_EQ(got->rows, want->rows);
    ASSERT_EQ(got->cols, want->cols);
    for (int i = 0; i < want->rows * want->cols; i++)
        EXPECT_TRUE(sameBits(got->elements[i], want->elements[i]))
            << "element " << i << ": " << numberText(got->elements[i]) << " against "
            << numberText(want->elements[i]);
}

// Finite values over many magnitudes, so that some sums and products
// overflow, with zeros of both signs; complex ones when asked.
Matrix *randomMatrix(std::mt19937 &random, int rows, int cols, int complexPercent)
{
    // Of eight equally likely draws, one gives 0, one gives -0, one gives a whole number from
    // -1000 to 1000 times 2^1000, and five give a fraction between about -10.03 and 10.03. Two
    // nonzero huge values multiply to at least 2^2000 in size, which overflows, while a huge one
    // times an ordinary one stays finite.
    auto value = [&random]() {
        switch (random() % 8) {
        case 0: return 0.0;
        case 1: return -0.0;
        case 2: return std::ldexp(static_cast<double>(random() % 2001) - 1000, 1000);
        default: return (static_cast<double>(random() % 20001) - 10000) / 997.0;
        }
    };
    std::vector<Number *> elements;
    for (int k = 0; k < rows * cols; k++) {
        // A percentage of 0 never gives a complex element and 100 always does. The draw is made in
        // either case, so it advances the generator too.
        if (static_cast<int>(random() % 100) < complexPercent) {
            // The real part is drawn in a statement of its own because C++ leaves the order of
            // evaluating arguments open. With both draws inside the call, one seed could give
            // different matrices on different compilers.
            double re = value();
            elements.push_back(makeCmplxNumber(re, value()));
        } else {
            elements.push_back(makeRealNumber(value()));
        }
    }
    return matrixOf(rows, cols, elements);
}

// Products of finite matrices are the Number operations' own, bit for bit,
// also where a sum or product leaves the finite range on the way and the
// Real rules (Infinity - Infinity is Infinity) part from IEEE arithmetic.
TEST(MatrixProduct, FiniteMatricesGiveTheSameBits)
{
    struct Row {
        const char *name;
        std::function<Matrix *()> a, b;
    };
    // The fixed seed makes each run use the same matrices. The functions below share this
    // generator and draw when the loop calls them, so adding or moving a random row changes the
    // matrices of the rows after it.
    std::mt19937 random(17);
    // In the negative zeros row, the first result element adds -0.0 * 0.0 twice. With the starting
    // 0 that is (0 + -0) + -0 = +0, so a routine that began its sum with the first product would
    // return -0 and fail the bit comparison.
    const Row rows[] = {
        {"overflow to both infinities", [] { return realMatrix(1, 2, {1e300, -1e300}); },
         [] { return realMatrix(2, 1, {1e10, 1e10}); }},
        {"a complex product that overflows in one part",
         [] { return matrixOf(1, 2, {makeCmplxNumber(1e300, 1), makeRealNumber(2)}); },
         [] { return matrixOf(2, 1, {makeCmplxNumber(1e10, -1e300), makeCmplxNumber(0, 1)}); }},
        {"negative zeros", [] { return realMatrix(1, 2, {-0.0, -0.0}); },
         [] { return realMatrix(2, 2, {0.0, -0.0, 0.0, -0.0}); }},
        {"a complex product whose imaginary part is -0",
         [] { return matrixOf(1, 2, {makeRealNumber(1), makeCmplxNumber(-0.0, -0.0)}); },
         [] { return matrixOf(2, 1, {makeRealNumber(1), makeRealNumber(1)}); }},
        {"random reals 9 x 7 times 7 x 11", [&] { return randomMatrix(random, 9, 7, 0); },
         [&] { return randomMatrix(random, 7, 11, 0); }},
        {"random complex 6 x 5 times 5 x 6", [&] { return randomMatrix(random, 6, 5, 100); },
         [&] { return randomMatrix(random, 5, 6, 100); }},
        {"random mixed 8 x 8 times 8 x 5", [&] { return randomMatrix(random, 8, 8, 40); },
         [&] { return randomMatrix(random, 8, 5, 40); }},
        {"reals times complex", [&] { return randomMatrix(random, 4, 6, 0); },
         [&] { return randomMatrix(random, 6, 3, 100); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *a = row.a();
        Matrix *b = row.b();
        Matrix *want = referenceProduct(a, b);
        Matrix *got = mulMatrix(a, b);
        ASSERT_NE(got, nullptr);
        // The whole bit pattern is compared here, not the text, since a printed number can hide a
        // difference in the last bits.
        expectSameBits(got, want);
        freeMatrix(got);
        freeMatrix(want);
        freeMatrix(a);
        freeMatrix(b);
    }
    // The first row by hand: IEEE would give inf + -inf = NaN.
    Matrix *a = realMatrix(1, 2, {1e300, -1e300});
    Matrix *b = realMatrix(2, 1, {1e10, 1e10});
    Matrix *r = mulMatrix(a, b);
    EXPECT_EQ(text(r), "[ Infinity ]");
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);
}

TEST(MatrixProduct, EmptyShapes)
{
    // No columns on the left and no rows on the right: every element is 0.
    Matrix *a = emptyMatrix(2, 0);
    Matrix *b = emptyMatrix(0, 3);
    Matrix *r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(text(r), "[ 0 0 0  \n0 0 0 ]");
    // With no terms to add, each element is just the starting zero of the sum, and that is a real
    // one.
    EXPECT_EQ(at(r, 1, 2)->kind, REAL);
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);

    // Two matrices of no rows and no columns, new or copied.
    Matrix *fresh = newMatrix();
    Matrix *copy = setMatrixMatrix(newMatrix(), fresh);
    // All three routines take two matrices and return a new one or null, so one loop can run them
    // all. A 0 x 0 operand fits each of them and must give a result, not an error.
    std::function<Matrix *(const Matrix *, const Matrix *)> routines[] = {mulMatrix, addMatrix,
                                                                         subMatrix};
    for (auto &routine : routines)
        for (const Matrix *x : {fresh, copy}) {
            Matrix *e = routine(x, fresh);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->rows, 0);
            EXPECT_EQ(e->cols, 0);
            EXPECT_EQ(text(e), "[ ]");
            freeMatrix(e);
        }
    // A new Matrix prints as an empty text while a computed 0 x 0 matrix prints as "[ ]". The
    // check also shows that serving as an operand six times has not changed the new one.
    EXPECT_EQ(text(fresh), "");
    freeMatrix(fresh);
    freeMatrix(copy);
}

TEST(MatrixSum, ElementWiseAndDimensionErrors)
{
    Matrix *a = realMatrix(2, 2, {1, 2.5, -3, 4});
    // One matrix is both operands, so the routine must not alter its left operand while it still
    // reads the right one.
    Matrix *d = subMatrix(a, a);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d), "[ 0 0  \n0 0 ]");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(d->elements[i]->kind, REAL);
    freeMatrix(d);

    Matrix *b = matrixOf(2, 2, {makeRealNumber(10), makeCmplxNumber(0, 1), makeRealNumber(3),
                                makeRealNumber(-4)});
    Matrix *s = addMatrix(a, b);
    // Only the element with a complex partner turns complex: 2.5 + i. The others stay real: 1 + 10
    // = 11, -3 + 3 = 0 and 4 + -4 = 0.
    EXPECT_EQ(text(s), "[ 11 (2.5, 1)  \n0 0 ]");
    freeMatrix(s);
    d = subMatrix(a, b); // a - b, not b - a
    EXPECT_EQ(text(d), "[ -9 (2.5, -1)  \n-6 8 ]");
    freeMatrix(d);
    EXPECT_EQ(text(a), "[ 1 2.5  \n-3 4 ]");
    EXPECT_EQ(text(b), "[ 10 (0, 1)  \n3 -4 ]");
    freeMatrix(a);
    freeMatrix(b);

    // As many elements but another shape.
    Matrix *row = realMatrix(1, 3, {1, 2, 3});
    // Both shapes hold 3 elements, so a routine that compared only the element counts would add
    // them without complaint.
    Matrix *col = realMatrix(3, 1, {1, 2, 3});
    struct Row {
        std::function<Matrix *(const Matrix *, const Matrix *)> routine;
        const char *message;
    };
    const Row rows[] = {{addMatrix, "+ Error: Invalid dimension."},
                        {subMatrix, "- Error: Invalid dimension."}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.message);
        // The message is cleared before each call, so the text checked below can only come from
        // the routine of this row.
        clearError();
        EXPECT_EQ(r.routine(row, col), nullptr);
        EXPECT_STREQ(getErrorText(), r.message);
    }
    freeMatrix(row);
    freeMatrix(col);
}

// Every member of the scalar family puts the scalar on the right of the element.
TEST(MatrixScalar, EveryMemberElementByElement)
{
    // The functions in the table capture both scalars by reference, so the two must outlive the
    // loop. The imaginary unit is copied because this test frees its scalar, and the shared
    // constant must not be freed.
    Real *two = setRealDouble(newReal(), 2);
    Cmplx *i = setCmplxCmplx(newCmplx(), iCmplx);
    struct Row {
        const char *name;
        std::function<Matrix *(const Matrix *)> call;
        const char *text;
    };
    // Subtraction and division show on which side the scalar stands: 1 - 2 = -1 and 1 / i = -i,
    // where the other order would give 1 and i. The last element is i itself, so it gives i * i =
    // -1, i / i = 1 and i - i = 0, the last of which still prints as a complex (0, 0).
    const Row rows[] = {
        {"mulMatrixReal", [&](const Matrix *m) { return mulMatrixReal(m, two); },
         "[ 2 4  \n6 (0, 2) ]"},
        {"mulMatrixCmplx", [&](const Matrix *m) { return mulMatrixCmplx(m, i); },
         "[ (0, 1) (0, 2)  \n(0, 3) (-1, 0) ]"},
        {"divMatrixReal", [&](const Matrix *m) { return divMatrixReal(m, two); },
         "[ 0.5 1  \n1.5 (0, 0.5) ]"},
        {"divMatrixCmplx", [&](const Matrix *m) { return divMatrixCmplx(m, i); },
         "[ (0, -1) (0, -2)  \n(0, -3) (1, 0) ]"},
        {"addMatrixReal", [&](const Matrix *m) { return addMatrixReal(m, two); },
         "[ 3 4  \n5 (2, 1) ]"},
        {"addMatrixCmplx", [&](const Matrix *m) { return addMatrixCmplx(m, i); },
         "[ (1, 1) (2, 1)  \n(3, 1) (0, 2) ]"},
        {"subMatrixReal", [&](const Matrix *m) { return subMatrixReal(m, two); },
         "[ -1 0  \n1 (-2, 1) ]"},
        {"subMatrixCmplx", [&](const Matrix *m) { return subMatrixCmplx(m, i); },
         "[ (1, -1) (2, -1)  \n(3, -1) (0, 0) ]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *m = matrixOf(2, 2, {makeRealNumber(1), makeRealNumber(2), makeRealNumber(3),
                                    makeCmplxNumber(0, 1)});
        Matrix *r = row.call(m);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(text(r), row.text);
        EXPECT_EQ(text(m), "[ 1 2  \n3 (0, 1) ]");
        freeMatrix(r);
        freeMatrix(m);
    }
    // The scalars are printed after all the calls, so a member that worked in place on its scalar
    // would show up here.
    EXPECT_EQ(takeText(printReal(two)), "2");
    EXPECT_EQ(takeText(printShortCmplx(i)), "(0, 1)");
    freeReal(two);
    freeCmplx(i);
}

// A real matrix times or plus a complex number is a complex matrix.
TEST(MatrixScalar, RealMatrixWithComplexScalarIsComplex)
{
    Matrix *m = realMatrix(2, 3, {1, 2, 3, 4, 5, 6});
    // The shared constant is passed directly and stays alive, so only the two results and the
    // operand are freed below.
    Matrix *s = addMatrixCmplx(m, iCmplx);
    Matrix *p = mulMatrixCmplx(m, iCmplx);
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(s->elements[k]->kind, COMPLEX);
        EXPECT_EQ(p->elements[k]->kind, COMPLEX);
    }
    freeMatrix(s);
    freeMatrix(p);
    freeMatrix(m);
}

// Matrices whose elements are matrices: the element operations work one level
// down, and a failure there frees what was built and keeps its message.
TEST(NestedMatrix, ElementFailuresGiveNullAndKeepTheirMessage)
{
    // Builds a Number that holds a 1 x 1 matrix, the smallest element on which the inner
    // operations can still disagree about dimensions.
    auto one = [](double v) { return wrapped(realMatrix(1, 1, {v})); };
    struct Row {
        const char *name;
        std::function<Matrix *()> a, b;
        std::function<Matrix *(const Matrix *, const Matrix *)> routine;
        const char *message;
    };
    // In the failing sum both products succeed: 1 x 1 times 1 x 1 gives 1 x 1, and 1 x 2 times 2 x
    // 2 gives 1 x 2. Only adding these two fails, hence a message that begins with + although
    // mulMatrix was called. In the failing product, 1 x 1 meets 2 x 2 and the message begins with
    // *.
    const Row rows[] = {
        {"sum, last element mismatched",
         [&] { return matrixOf(1, 2, {one(1), one(2)}); },
         [&] { return matrixOf(1, 2, {one(3), wrapped(realMatrix(1, 2, {1, 2}))}); }, addMatrix,
         "+ Error: Invalid dimension."},
        {"difference, real minus matrix element",
         [&] { return matrixOf(1, 2, {makeRealNumber(1), makeRealNumber(2)}); },
         [&] { return matrixOf(1, 2, {makeRealNumber(3), one(4)}); }, subMatrix,
         "- Error: Invalid Type."},
        {"product, failing product of elements",
         [&] { return matrixOf(1, 2, {one(1), one(2)}); },
         [&] { return matrixOf(2, 1, {one(3), wrapped(realMatrix(2, 2, {1, 2, 3, 4}))}); },
         mulMatrix, "* Error: Invalid dimension."},
        {"product, failing sum of products",
         [&] { return matrixOf(1, 2, {one(1), wrapped(realMatrix(1, 2, {1, 2}))}); },
         [&] { return matrixOf(2, 1, {one(3), wrapped(realMatrix(2, 2, {1, 2, 3, 4}))}); },
         mulMatrix, "+ Error: Invalid dimension."},
        {"product, second result element fails",
         [&] { return matrixOf(1, 1, {one(1)}); },
         [&] { return matrixOf(1, 2, {one(3), wrapped(realMatrix(2, 2, {1, 2, 3, 4}))}); },
         mulMatrix, "* Error: Invalid dimension."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *a = row.a();
        Matrix *b = row.b();
        // The texts are taken before the call, so an operation that fails halfway can be shown to
        // have left both operands as they were.
        std::string aBefore = text(a), bBefore = text(b);
        clearError();
        EXPECT_EQ(row.routine(a, b), nullptr);
        EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(text(a), aBefore);
        EXPECT_EQ(text(b), bBefore);
        freeMatrix(a);
        freeMatrix(b);
    }
}

TEST(NestedMatrix, ProductOfMatricesOfMatrices)
{
    Matrix *a = matrixOf(1, 1, {wrapped(realMatrix(2, 2, {1, 2, 3, 4}))});
    Matrix *b = matrixOf(1, 1, {wrapped(realMatrix(2, 2, {5, 6, 7, 8}))});
    Matrix *r = mulMatrix(a, b);
    ASSERT_NE(r, nullptr);
    // Inside a matrix an inner matrix prints only as its shape, so its values are checked
    // separately, one level down.
    EXPECT_EQ(text(r), "[ [2 x 2 Matrix] ]");
    ASSERT_EQ(at(r, 0, 0)->kind, MATRIX);
    EXPECT_EQ(numberText(at(r, 0, 0)), "[ 19 22  \n43 50 ]");
    freeMatrix(r);
    freeMatrix(a);
    freeMatrix(b);
}

// A nest of 1 x 1 matrices around a real.
Number *nestAround(double value, int depth)
{
    // A depth of 0 gives the bare real. Each turn puts the Number so far into a new 1 x 1 matrix
    // and makes that the next Number. The wrap calls take over what they are given, so neither n
    // nor m is freed here and one freeNumber on the result releases the whole nest.
    Number *n = makeRealNumber(value);
    for (int i = 0; i < depth; i++) {
        Matrix *m = newMatrix();
        wrapMatrixElement(m, n, 0, 0);
        n = wrapNumberMatrix(m);
    }
    return n;
}

// The value at the core of a nest of the given depth, or NaN when it is not one.
double coreOf(const Number *n, int depth)
{
    // A null pointer, a nest too shallow or a nest too deep all end in NaN. As NaN equals nothing,
    // a caller's EXPECT_EQ then fails, without needing its own null check.
    for (int i = 0; i < depth; i++) {
        if (!n || n->kind != MATRIX)
            return NAN;
        n = getNumberMatrix(n)->elements[0];
    }
    return n && n->kind == REAL ? getNumberReal(n)->value : NAN;
}

// Arithmetic recurses once per level of nesting: up to 200 levels it computes,
// beyond it is refused with a message, so that no nest exhausts the call stack.
TEST(NestedMatrix, ArithmeticUpToTwoHundredLevels)
{
    struct Row {
        const char *name;
        std::function<Number *(const Number *nest, const Number *two)> op;
        double core; // of the nest around 5 with the 2
    };
    const Row rows[] = {
        {"neg", [](const Number *a, const Number *) { return negNumber(a); }, -5},
        {"nest + nest", [](const Number *a, const Number *) { return addNumber(a, a); }, 10},
        {"nest - nest", [](const Number *a, const Number *) { return subNumber(a, a); }, 0},
        {"nest * nest", [](const Number *a, const Number *) { return mulNumber(a, a); }, 25},
        {"nest * 2", [](const Number *a, const Number *b) { return mulNumber(a, b); }, 10},
        {"2 + nest", [](const Number *a, const Number *b) { return addNumber(b, a); }, 7},
        {"nest / 2", [](const Number *a, const Number *b) { return divNumber(a, b); }, 2.5},
    };
    Number *two = makeRealNumber(2);
    // The two nests stand on either side of the limit: 200 levels must still compute and 201 must
    // be refused. A limit that is off by one in either direction fails one of the two.
    Number *allowed = nestAround(5, 200);
    Number *refused = nestAround(5, 201);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clearError();
        Number *r = row.op(allowed, two);
        EXPECT_EQ(coreOf(r, 200), row.core);
        EXPECT_STREQ(getErrorText(), "");
        freeNumber(r);
        EXPECT_EQ(row.op(refused, two), nullptr);
        EXPECT_STREQ(getErrorText(), "Error: Matrix nested too deeply.");
        // The refusal leaves nothing behind that would refuse the next one.
        clearError();
        // The same operation is repeated on the permitted nest: a level count left raised by the
        // refused call would make this one fail.
        r = row.op(allowed, two);
        EXPECT_EQ(coreOf(r, 200), row.core);
        freeNumber(r);
    }
    freeNumber(refused);
    freeNumber(allowed);
    freeNumber(two);
}

// The inverse: Gauss-Jordan with partial pivoting.
TEST(MatrixInverse, RealThreeByThreeNeedsPivoting)
{
    // The top-left element is 0, so the first pivot must come from below.
    Matrix *a = realMatrix(3, 3, {0, 1, 2, 1, 0, 3, 4, -3, 8});
    Matrix *inv = invMatrix(a);
    ASSERT_NE(inv, nullptr);
    EXPECT_FALSE(hasError());
    // The determinant is -2 and each entry is a cofactor divided by it; the first is (0 * 8 - 3 *
    // -3) / -2 = -4.5.
    const double want[] = {-4.5, 7, -1.5, -2, 4, -1, 1.5, -2, 0.5};
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(inv->elements[k]->kind, REAL);
        EXPECT_NEAR(getNumberReal(inv->elements[k])->value, want[k], 1e-12) << k;
    }
    // Elimination rounds, so the product is only near the identity. Both orders are tried, because
    // a small error on one side does not promise an equally small one on the other.
    Matrix *p = mulMatrix(a, inv);
    expectNearIdentity(p, 1e-12);
    freeMatrix(p);
    p = mulMatrix(inv, a);
    expectNearIdentity(p, 1e-12);
    freeMatrix(p);
    // Elimination overwrites its working values, so the operand's unchanged text shows that this
    // was not done in the caller's matrix.
    EXPECT_EQ(text(a), "[ 0 1 2  \n1 0 3  \n4 -3 8 ]");
    freeMatrix(inv);
    freeMatrix(a);
}

TEST(MatrixInverse, ExactSmallCases)
{
    struct Row {
        const char *name;
        std::function<Matrix *()> make;
        const char *inverse;
    };
    // The pivots are 1 or powers of two in size, apart from the factor i in the complex case, so
    // the reciprocals such as 1 / 4 = 0.25 and 1 / 2i = -0.5i are exact and the texts can be
    // compared without a tolerance.
    const Row rows[] = {
        {"diagonal", [] { return realMatrix(2, 2, {2, 0, 0, 4}); }, "[ 0.5 0  \n0 0.25 ]"},
        {"swap", [] { return realMatrix(2, 2, {0, 1, 1, 0}); }, "[ 0 1  \n1 0 ]"},
        {"1 x 1", [] { return realMatrix(1, 1, {-8}); }, "[ -0.125 ]"},
        {"1 x 1 complex", [] { return cmplxMatrix(1, 1, {cd(0, 2)}); }, "[ (0, -0.5) ]"},
        {"0 x 0 copy",
         [] {
             Matrix *fresh = newMatrix();
             Matrix *copy = setMatrixMatrix(newMatrix(), fresh);
             freeMatrix(fresh);
             return copy;
         },
         "[ ]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *m = row.make();
        Matrix *inv = invMatrix(m);
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(text(inv), row.inverse);
        freeMatrix(inv);
        freeMatrix(m);
    }
    // A new Matrix without an element array inverts to a 0 x 0 matrix.
    Matrix *fresh = newMatrix();
    Matrix *inv = invMatrix(fresh);
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->rows, 0);
    EXPECT_EQ(inv->cols, 0);
    freeMatrix(inv);
    freeMatrix(fresh);
}

TEST(MatrixInverse, ComplexAndMixed)
{
    struct Row {
        const char *name;
        std::function<Matrix *()> make;
    };
    // The first column of the mixed matrix is 0, 3i and 4, so choosing a pivot means comparing
    // real and complex elements by modulus: 0, 3 and 4. Taking the top-left element would mean
    // dividing by 0.
    const Row rows[] = {
        {"complex 2 x 2", [] { return cmplxMatrix(2, 2, {cd(1, 1), cd(2, 0), cd(0, 1), cd(1, -1)}); }},
        {"mixed 3 x 3",
         [] {
             return matrixOf(3, 3, {makeRealNumber(0), makeCmplxNumber(2, -1), makeRealNumber(1),
                                    makeCmplxNumber(0, 3), makeRealNumber(1), makeRealNumber(-2),
                                    makeRealNumber(4), makeCmplxNumber(1, 1), makeCmplxNumber(0.5, 0)});
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *a = row.make();
        std::string before = text(a);
        Matrix *inv = invMatrix(a);
        ASSERT_NE(inv, nullptr);
        Matrix *p = mulMatrix(a, inv);
        expectNearIdentity(p, 1e-12);
        freeMatrix(p);
        p = mulMatrix(inv, a);
        expectNearIdentity(p, 1e-12);
        freeMatrix(p);
        EXPECT_EQ(text(a), before);
        freeMatrix(inv);
        freeMatrix(a);
    }
    // (1+i, 2; i, 1-i) has determinant 2 - 2i; its inverse's first element is
    // (1-i) / (2-2i) = 1/2.
    Matrix *a = cmplxMatrix(2, 2, {cd(1, 1), cd(2, 0), cd(0, 1), cd(1, -1)});
    Matrix *inv = invMatrix(a);
    EXPECT_NEAR(valueAt(inv, 0, 0).real(), 0.5, 1e-15);
    EXPECT_NEAR(valueAt(inv, 0, 0).imag(), 0, 1e-15);
    // For a 2 x 2 matrix the upper right element of the inverse is the negated upper right element
    // over the determinant: -2 / (2 - 2i) = -0.5 - 0.5i.
    cd want01 = cd(-2, 0) / cd(2, -2);
    EXPECT_NEAR(valueAt(inv, 0, 1).real(), want01.real(), 1e-15);
    EXPECT_NEAR(valueAt(inv, 0, 1).imag(), want01.imag(), 1e-15);
    freeMatrix(inv);
    freeMatrix(a);
}

// The inverse of a matrix of finite reals is the general path's, bit for
// bit: the same result, or the same null and message, also where the
// elimination overflows and the general path must take over.
TEST(MatrixInverse, FiniteRealMatricesGiveTheSameBitsAsTheGeneralPath)
{
    struct Row {
        const char *name;
        std::function<Matrix *()> make;
    };
    std::mt19937 random(19);
    // Adds n on the diagonal, whose slots are the multiples of n + 1: for n = 12 these are 0, 13,
    // 26 and so on. The random part stays within about 3.2 of 0, so the larger diagonal makes a
    // nearly singular matrix unlikely.
    auto wellConditioned = [&random](int n) {
        std::vector<double> v;
        for (int i = 0; i < n * n; i++)
            v.push_back((static_cast<double>(random() % 2001) - 1000) / 313.0 + (i % (n + 1) == 0 ? n : 0));
        return realMatrix(n, n, v);
    };
    // With equal moduli, -2 and 2 in the first column, either row could be the pivot. Both paths
    // must settle the tie the same way, since another order of steps can round differently.
    const Row rows[] = {
        {"needs pivoting", [] { return realMatrix(3, 3, {0, 1, 2, 1, 0, 3, 4, -3, 8}); }},
        {"equal moduli in the pivot column", [] { return realMatrix(2, 2, {-2, 1, 2, 3}); }},
        {"negative zeros", [] { return realMatrix(2, 2, {-0.0, 1, 1, -0.0}); }},
        {"1 x 1", [] { return realMatrix(1, 1, {-8}); }},
        {"singular", [] { return realMatrix(3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}); }},
        {"singular after overflow", [] { return realMatrix(2, 2, {1e-300, 1e300, 1e300, 1e300}); }},
        // -1.5e308 - 1.5e308 becomes the last pivot: by the Real rules every
        // element is then NaN, in IEEE arithmetic they would all be finite.
        {"a pivot that overflowed", [] { return realMatrix(2, 2, {1, 1.5e308, 1, -1.5e308}); }},
        {"a factor that overflowed", [] { return realMatrix(2, 2, {1e-300, 1e300, 1e-301, 1}); }},
        // 1 / 1e-310 overflows in the result only; then 0 times it is
        // Infinity by the Real rules and NaN in IEEE arithmetic.
        {"a reciprocal pivot that overflows", [] { return realMatrix(2, 2, {1e-310, 0, 0, 1}); }},
        {"random 12 x 12", [&] { return wellConditioned(12); }},
        {"random 30 x 30", [&] { return wellConditioned(30); }},
    };
    // The switch is global, so it must be on again however the test ends. The destructor sees to
    // that even when an ASSERT returns early, and later tests do not run with the general path by
    // accident.
    struct FastPathsBack {
        ~FastPathsBack() { setMatrixFastPaths(1); }
    } restore;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *m = row.make();
        clearError();
        // The general path runs first and supplies the expected result; the same operand then goes
        // through the fast path. The switch must be set before each call, as the previous row left
        // it on.
        setMatrixFastPaths(0);
        Matrix *want = invMatrix(m);
        // The message is copied into a string at once, because clearError and the second inversion
        // may change the stored text.
        std::string wantError = hasError() ? getErrorText() : "";
        clearError();
        setMatrixFastPaths(1);
        Matrix *got = invMatrix(m);
        std::string gotError = hasError() ? getErrorText() : "";
        EXPECT_EQ(gotError, wantError);
        // Two nulls count as agreement, as with a singular matrix; one null alone ends the test
        // before the elements are read. Null results also reach the frees below, so freeMatrix has
        // to accept them.
        ASSERT_EQ(got == nullptr, want == nullptr);
        if (got)
            expectSameBits(got, want);
        freeMatrix(got);
        freeMatrix(want);
        freeMatrix(m);
    }
}

// A failed inverse: null, one message, nothing on the standard output, the
// operand unchanged; through invNumber too.
TEST(MatrixInverse, FailuresLeaveTheOperand)
{
    struct Row {
        const char *name;
        std::function<Matrix *()> make;
        const char *message;
    };
    // The rows fail at different stages: the first two by shape, the last by the kind of an
    // element. With the zero column last, two pivots are found before the third is missing. In the
    // complex case the second row is 1 + i times the first, so the determinant is 4i - 4i = 0.
    const Row rows[] = {
        {"2 x 3", [] { return realMatrix(2, 3, {1, 2, 3, 4, 5, 6}); }, "Inv Error: Invalid dimension."},
        {"3 x 1", [] { return realMatrix(3, 1, {1, 2, 3}); }, "Inv Error: Invalid dimension."},
        {"rows in proportion", [] { return realMatrix(2, 2, {1, 2, 2, 4}); }, "Inv Error: Singular matrix."},
        {"zero", [] { return realMatrix(2, 2, {0, 0, 0, 0}); }, "Inv Error: Singular matrix."},
        {"zero column last",
         [] { return realMatrix(3, 3, {1, 2, 0, 3, 4, 0, 5, 6, 0}); }, "Inv Error: Singular matrix."},
        {"complex rows in proportion",
         [] { return cmplxMatrix(2, 2, {cd(1, 1), cd(2, 0), cd(0, 2), cd(2, 2)}); },
         "Inv Error: Singular matrix."},
        {"matrix element",
         [] { return matrixOf(2, 2, {makeRealNumber(1), makeRealNumber(0), makeRealNumber(0),
                                     wrapped(realMatrix(1, 1, {1}))}); },
         "Inv Error: Invalid Type."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *m = row.make();
        std::string before = text(m);
        clearError();
        testing::internal::CaptureStdout();
        Matrix *inv = invMatrix(m);
        // The capture ends before the first check, so that the test's own failure reports are not
        // swallowed with the output of invMatrix.
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(inv, nullptr);
        EXPECT_EQ(out, "");
        EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(text(m), before);

        // The Number has its own copy of the matrix, which is why both are freed. The message is
        // cleared again so that invNumber has to produce it itself.
        Number *n = setNumberMatrix(newNumber(), m);
        clearError();
        EXPECT_EQ(invNumber(n), nullptr);
        EXPECT_STREQ(getErrorText(), row.message);
        freeNumber(n);
        freeMatrix(m);
    }
}

TEST(MatrixInverse, ThroughInvNumber)
{
    Number *n = wrapped(realMatrix(2, 2, {4, 7, 2, 6})); // determinant 10
    Number *r = invNumber(n);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->kind, MATRIX);
    // These are the elements of (6, -7; -2, 4) divided by the determinant 4 * 6 - 7 * 2 = 10.
    // Tenths have no exact double, hence the tolerance.
    const double want[] = {0.6, -0.7, -0.2, 0.4};
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(getNumberReal(getNumberMatrix(r)->elements[k])->value, want[k], 1e-15);
    EXPECT_EQ(numberText(n), "[ 4 7  \n2 6 ]");
    freeNumber(r);
    freeNumber(n);
}

TEST(MatrixOpsDeathTest, NullOperands)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement under test, so the setup below is executed again in each child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A static variable can be used in a lambda without being captured, which keeps the entries
    // below free of captures.
    static Matrix *m = realMatrix(1, 1, {1});
    struct Row {
        const char *name;
        std::function<void()> call;
        const char *message;
    };
    // The message names the function and not the operand, so a null on the left and a null on the
    // right of mulMatrix give the same text. Each entry passes one null and otherwise valid
    // operands.
    const Row rows[] = {
        {"neg", [] { negMatrix(nullptr); }, "negMatrix(NULL)\n"},
        {"inv", [] { invMatrix(nullptr); }, "invMatrix(NULL)\n"},
        {"mul a", [] { mulMatrix(nullptr, m); }, "mulMatrix(NULL)\n"},
        {"mul b", [] { mulMatrix(m, nullptr); }, "mulMatrix(NULL)\n"},
        {"add", [] { addMatrix(m, nullptr); }, "addMatrix(NULL)\n"},
        {"sub", [] { subMatrix(nullptr, m); }, "subMatrix(NULL)\n"},
        {"mulMatrixReal", [] { mulMatrixReal(nullptr, oneReal); }, "mulMatrixReal(NULL)\n"},
        {"mulMatrixCmplx", [] { mulMatrixCmplx(nullptr, iCmplx); }, "mulMatrixCmplx(NULL)\n"},
        {"divMatrixReal", [] { divMatrixReal(nullptr, oneReal); }, "divMatrixReal(NULL)\n"},
        {"divMatrixCmplx", [] { divMatrixCmplx(nullptr, iCmplx); }, "divMatrixCmplx(NULL)\n"},
        {"addMatrixReal", [] { addMatrixReal(nullptr, oneReal); }, "addMatrixReal(NULL)\n"},
        {"addMatrixCmplx", [] { addMatrixCmplx(nullptr, iCmplx); }, "addMatrixCmplx(NULL)\n"},
        {"subMatrixReal", [] { subMatrixReal(nullptr, oneReal); }, "subMatrixReal(NULL)\n"},
        {"subMatrixCmplx", [] { subMatrixCmplx(nullptr, iCmplx); }, "subMatrixCmplx(NULL)\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both the exit code 1 and the text on the standard error output must match. The pattern
        // is a regular expression, in which the parentheses of the message would have a special
        // meaning, so it goes through literalRegex.
        EXPECT_EXIT(row.call(), ::testing::ExitedWithCode(1), literalRegex(row.message));
    }
}

} // namespace
