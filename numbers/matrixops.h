// Matrix arithmetic. Every element is computed through the Number operations,
// so reals and complex numbers mix freely. Each routine returns a new Matrix
// owned by the caller, or null after a message in the error line; operands
// (matrices and scalars) are never changed or freed.
#pragma once
#include "numbers/number.h"

Matrix *negMatrix(const Matrix *m);
Matrix *invMatrix(const Matrix *m);   // Gauss-Jordan with partial pivoting
Matrix *mulMatrix(const Matrix *a, const Matrix *b);
Matrix *addMatrix(const Matrix *a, const Matrix *b);
Matrix *subMatrix(const Matrix *a, const Matrix *b);

// A matrix with a scalar: the matrix is always first, the scalar on the right
// of every element operation.
Matrix *mulMatrixReal(const Matrix *m, const Real *x);
Matrix *mulMatrixCmplx(const Matrix *m, const Cmplx *z);
Matrix *divMatrixReal(const Matrix *m, const Real *x);
Matrix *divMatrixCmplx(const Matrix *m, const Cmplx *z);
Matrix *addMatrixReal(const Matrix *m, const Real *x);
Matrix *addMatrixCmplx(const Matrix *m, const Cmplx *z);
Matrix *subMatrixReal(const Matrix *m, const Real *x);
Matrix *subMatrixCmplx(const Matrix *m, const Cmplx *z);

// The same with a scalar Number of any kind (a word).
Matrix *scaleMatrixNumber(const Matrix *m, const Number *scalar,
                          Number *(*op)(const Number *, const Number *));

// The combinations without a result: each sets its Invalid Type message.
Matrix *divRealMatrix(const Real *a, const Matrix *b);
Matrix *divCmplxMatrix(const Cmplx *a, const Matrix *b);
Matrix *divMatrix(const Matrix *a, const Matrix *b);
Matrix *subRealMatrix(const Real *a, const Matrix *b);
Matrix *subCmplxMatrix(const Cmplx *a, const Matrix *b);

// The choice of a pivot, shared with the determinant (numbers/matrixfunc):
// the modulus of a real or complex element as a new Real, and the order of
// the candidates, in which a NaN ranks below every number and Infinity above
// every finite one.
Real *modulusElement(const Number *n);
int isLargerModulus(const Real *a, const Real *b);
// The pivot of column col of a matrix of reals and complex numbers, among
// row col and the rows below it: the row whose element has the largest
// modulus (the first of equals), or -1 when that modulus is 0.
int choosePivotRow(const Matrix *m, int col);
void swapMatrixRows(Matrix *m, int rowA, int rowB); // the two rows trade places

// Products of matrices of finite reals and complex numbers, and inverses of
// matrices of finite reals, take a faster path with the same results bit for
// bit; 0 sends them through the Number operations too, so that tests and
// benchmarks can set one beside the other. On by default.
void setMatrixFastPaths(int enabled);
