// Functions of a whole matrix: the (conjugate) transpose and the determinant.
// Each returns a new Number owned by the caller, or null after a message in
// the error line; the operand is never changed or freed.
#pragma once
#include "numbers/number.h"

// The transpose; complex elements are conjugated on the way (the conjugate
// transpose), elements that are matrices move as they are.
Number *trnNumber(const Number *a);
// The determinant of a square matrix of reals and complex numbers. A matrix
// of whole numbers whose determinant and every intermediate value stay within
// 2^53 is exact (fraction-free elimination); any other by elimination with
// partial pivoting.
Number *detNumber(const Number *a);
