// The functions people reach for on any Number: the size, the angle and the
// conjugate, and the floored remainder. Each returns a new Number owned by the
// caller, or null after a message in the error line ("abs Error: Invalid
// Type."); operands are never changed or freed.
#pragma once
#include "numbers/number.h"

// |x| of a real, the modulus of a complex number, the Frobenius norm of a
// matrix of reals and complex numbers.
Number *absNumber(const Number *a);
// The angle of a complex number in the current angle unit; of a real, 0 or
// the half turn (180 or pi) below zero.
Number *argNumber(const Number *a);
// The complex conjugate; a real is itself, a matrix is conjugated element by
// element.
Number *conjNumber(const Number *a);
// y mod x of two reals, floored: the result has the sign of x, and x = 0
// gives y. A NaN or an Infinity gives NaN.
Number *modNumber(const Number *y, const Number *x);
