// The shared constants, made once, and the radian conversions.
#include "numbers/constants.h"

#include "numbers/calcstate.h"
#include "numbers/fatal.h"

const Real *piReal = nullptr;
const Real *halfPiReal = nullptr;
const Real *zeroReal = nullptr;
const Real *halfReal = nullptr;
const Real *tenReal = nullptr;
const Real *oneReal = nullptr;
const Real *twoReal = nullptr;
const Real *minusOneReal = nullptr;
const Real *degPerRadReal = nullptr;
const Cmplx *iCmplx = nullptr;

static const Real *makeConstantReal(double value)
{
    return setRealDouble(newReal(), value);
}

void initConstants(void)
{
    if (piReal)
        return; // made already; the constants are never remade
    piReal = makeConstantReal(3.14159265358979323846);
    halfPiReal = makeConstantReal(1.57079632679489661923);
    zeroReal = makeConstantReal(0.0);
    halfReal = makeConstantReal(0.5);
    tenReal = makeConstantReal(10.0);
    oneReal = makeConstantReal(1.0);
    twoReal = makeConstantReal(2.0);
    minusOneReal = makeConstantReal(-1.0);

    Real *degrees = setRealDouble(newReal(), 180.0);
    degPerRadReal = divReal(degrees, piReal);
    freeReal(degrees);

    // setCmplxReal stores copies and ignores the coordinate mode, so the unit
    // is 0 + 1i whatever mode is in force.
    Real *one = setRealDouble(newReal(), 1.0);
    iCmplx = setCmplxReal(newCmplx(), zeroReal, one);
    freeReal(one);
}

// Any angle mode but degrees counts as radians.
Real *toRadiansReal(const Real *x)
{
    if (getRadixMode() == DEGREES)
        return divReal(x, degPerRadReal);
    checkReal(x, "toRadiansReal(NULL)\n");
    return setRealReal(newReal(), x);
}

Real *fromRadiansReal(const Real *x)
{
    if (getRadixMode() == DEGREES)
        return mulReal(x, degPerRadReal);
    checkReal(x, "fromRadiansReal(NULL)\n");
    return setRealReal(newReal(), x);
}
