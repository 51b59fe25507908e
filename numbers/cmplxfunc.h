// Elementary functions of complex values, built from the Real and Cmplx
// operations only. Angles are radians. Each returns a new Cmplx that the caller
// frees, except expEqCmplx, which overwrites its operand.
#pragma once
#include "numbers/cmplx.h"

Cmplx *lnCmplx(const Cmplx *z);
Cmplx *logCmplx(const Cmplx *z);
Cmplx *expCmplx(const Cmplx *z);
Cmplx *expEqCmplx(Cmplx *z);
// The powers are exp(b ln a), except for a whole exponent of at most 64 in
// size (repeated squaring, exact for Gaussian integers) and the exponent 1/2
// of powCmplxReal (the square root without logarithms).
Cmplx *powCmplx(const Cmplx *a, const Cmplx *b);
Cmplx *powCmplxReal(const Cmplx *a, const Real *x);
Cmplx *powRealCmplx(const Real *x, const Cmplx *b);
Cmplx *sinCmplx(const Cmplx *z);
Cmplx *cosCmplx(const Cmplx *z);
Cmplx *tanCmplx(const Cmplx *z);
Cmplx *asinCmplx(const Cmplx *z);
Cmplx *acosCmplx(const Cmplx *z);
Cmplx *atanCmplx(const Cmplx *z);
