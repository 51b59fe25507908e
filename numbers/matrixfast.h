// The fast kernels of the matrix product and inverse, private to the matrix
// arithmetic (numbers/matrixops.cpp): matrices of finite reals and complex
// numbers in doubles, with the general path's results bit for bit. The
// switch that turns them off, setMatrixFastPaths, is in numbers/matrixops.h.
#pragma once
#include "numbers/number.h"

// The product a x b (dimensions already checked), or null when an operand has
// an element that is not a finite real or complex number. An element whose sum
// is not finite is left null for the general path to compute, and so are the
// rows not reached when the command is told to stop (numbers/stopcheck.h).
Matrix *mulFiniteMatrix(const Matrix *a, const Matrix *b);

// The inverse of a square matrix of finite reals. Returns 1 with *result set
// (null for a singular matrix, after its message, or when told to stop) when
// it could finish; 0
// when the matrix has another element, or a step gave a value that is not
// finite, and the general path must do the work.
int invFiniteRealMatrix(const Matrix *m, Matrix **result);
