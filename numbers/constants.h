// The shared numeric constants, made once by initConstants and never changed or
// freed, and the conversions between radians and the current angle unit.
#pragma once
#include "numbers/real.h"
#include "numbers/cmplx.h"

extern const Real *piReal;
extern const Real *halfPiReal;
extern const Real *zeroReal;
extern const Real *halfReal;
extern const Real *tenReal;
extern const Real *oneReal;
extern const Real *twoReal;
extern const Real *minusOneReal;
extern const Real *degPerRadReal; // 180 / pi
extern const Cmplx *iCmplx;       // 0 + 1i

// Makes the constants; later calls do nothing. Runs before any number is made.
void initConstants(void);

// New Reals that the caller frees; both follow the angle mode at each call.
Real *toRadiansReal(const Real *x);
Real *fromRadiansReal(const Real *x);
