// The determinant's value to the last bit: whole-number matrices within 2^53
// are exact (elimination with pivoting leaves -2.9999999999999982 for the
// first row, -0.894 for the second), others agree with elimination.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numbers/matrixfunc.h"
#include "tests/support.h"

namespace {

struct DetCase {
    const char *name;
    int n;
    std::vector<double> values; // row by row
    double want;
};

TEST(Determinant, WholeNumbersAreExact)
{
    const double a = 60000000.0;
    static const DetCase rows[] = {
        {"1 ... 8 and 10", 3, {1, 2, 3, 4, 5, 6, 7, 8, 10}, -3},
        {"neighbours near 2^26", 2, {a + 1, a, a, a - 1}, -1},
        {"the second difference matrix", 3, {2, -1, 0, -1, 2, -1, 0, -1, 2}, 4},
        {"Vandermonde of 1 ... 4", 4, {1, 1, 1, 1, 1, 2, 4, 8, 1, 3, 9, 27, 1, 4, 16, 64}, 12},
        {"a zero first pivot swaps rows", 3, {0, 1, 2, 1, 0, 3, 4, -3, 8}, -2},
        {"singular", 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}, 0},
        {"a zero column", 2, {0, 1, 0, 2}, 0},
        {"1 x 1", 1, {-7}, -7},
        // 2^60 - 1 is no double: the exact path refuses, elimination rounds
        {"beyond 2^53", 2, {1073741824, 1, 1, 1073741824}, 1152921504606846976.0},
        {"fractions", 2, {0.5, 1, 1, 1}, -0.5},
    };
    for (const DetCase &row : rows) {
        SCOPED_TRACE(row.name);
        Number *m = makeRealMatrixNumber(row.n, row.n, row.values);
        Number *d = detNumber(m);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->kind, REAL);
        EXPECT_EQ(getNumberReal(d)->value, row.want);
        EXPECT_EQ(std::signbit(getNumberReal(d)->value), std::signbit(row.want)) << "no -0";
        freeNumber(d);
        freeNumber(m);
    }
}

TEST(Determinant, ComplexMatricesGoThroughElimination)
{
    // (1 + i)(4 - i) - 2 * 3 = -1 + 3i
    std::vector<Number *> e = {makeCmplxNumber(1, 1), makeRealNumber(2), makeRealNumber(3),
                               makeCmplxNumber(4, -1)};
    Number *m = wrapNumberMatrix(matrixOf(2, 2, e));
    Number *d = detNumber(m);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->kind, COMPLEX);
    expectCmplx(setCmplxCmplx(newCmplx(), getNumberCmplx(d)), -1, 3);
    freeNumber(d);
    freeNumber(m);
}

} // namespace
