// Angles in degrees, computed in degrees where that keeps them exact: the
// sine, cosine and tangent reduce the angle by whole turns and quarter turns
// first (both exact in binary floating point), so that multiples of 90 give
// exact 0 and +-1 and 30 and 45 their correctly rounded values; the arcs and
// the angle of a point give whole multiples of 30 and 45 exactly. Every
// function returns a new Real that the caller frees; a zero is always +0.
#pragma once
#include "numbers/real.h"

Real *sinDegreesReal(const Real *x);
Real *cosDegreesReal(const Real *x);
Real *tanDegreesReal(const Real *x);
Real *asinDegreesReal(const Real *x);          // x in -1 ... 1
Real *acosDegreesReal(const Real *x);          // x in -1 ... 1
Real *atanDegreesReal(const Real *x);

// The same as doubles, for the polar forms of complex values: both at once,
// and the angle of the point (x, y) in (-180, 180].
void sinCosDegrees(double degrees, double *sine, double *cosine);
double atan2Degrees(double y, double x);
