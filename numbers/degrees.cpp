// The trigonometric functions and arcs in degrees, reduced in degrees.
#include "numbers/degrees.h"

#include <cmath>


constexpr double RADIANS_PER_DEGREE = 3.14159265358979323846 / 180.0;
constexpr double DEGREES_PER_RADIAN = 180.0 / 3.14159265358979323846;

// The sine and cosine of d in [-45, 45]. At 0, 30 and 45 the exact values
// (0, 1/2, sqrt(3)/2, sqrt(1/2)) are taken as sqrt rounds them, once; the
// library's functions of the radian angle are an ulp off there.
static double sinSmall(double d)
{
    double a = std::fabs(d);
    double s;
    if (a == 30.0)
        s = 0.5;
    else if (a == 45.0)
        s = std::sqrt(0.5);
    else
        return std::sin(d * RADIANS_PER_DEGREE) + 0.0;
    return d < 0.0 ? -s : s;
}

static double cosSmall(double d)
{
    double a = std::fabs(d);
    if (a == 30.0)
        return std::sqrt(0.75);
    if (a == 45.0)
        return std::sqrt(0.5);
    return std::cos(d * RADIANS_PER_DEGREE);
}

// x = 90 q + d with d in [-45, 45] and q in 0 ... 3, for |x| below 360. The
// remainder by 360 is exact, and so is d: r and 90 q lie within a factor of
// two of each other wherever q is not 0.
static int reduceQuarters(double x, double *d)
{
    double r = std::fmod(std::fabs(x), 360.0);
    double q = std::nearbyint(r / 90.0);
    double rest = r - 90.0 * q;
    *d = x < 0.0 ? -rest : rest;
    int quarter = static_cast<int>(q) % 4;
    return x < 0.0 ? (4 - quarter) % 4 : quarter;
}

void sinCosDegrees(double degrees, double *sine, double *cosine)
{
    double d;
    int quarter = reduceQuarters(degrees, &d);
    double s = sinSmall(d);
    double c = cosSmall(d);
    switch (quarter) {
    case 0:
        *sine = s;
        *cosine = c;
        break;
    case 1:
        *sine = c;
        *cosine = -s;
        break;
    case 2:
        *sine = -s;
        *cosine = -c;
        break;
    default:
        *sine = -c;
        *cosine = s;
    }
    *sine += 0.0; // -0 becomes +0
    *cosine += 0.0;
}

static double tanDegrees(double degrees)
{
    double d;
    int quarter = reduceQuarters(degrees, &d);
    double a = std::fabs(d);
    double t = a == 45.0 ? (d < 0.0 ? -1.0 : 1.0) : std::tan(d * RADIANS_PER_DEGREE);
    if (quarter % 2 == 0)
        return t + 0.0;
    if (t == 0.0)
        return HUGE_VAL; // the unsigned Infinity of tan 90
    return -1.0 / t;
}

// The angles of the points on the axes and the diagonals, exactly; the
// others from the radian angle. The origin has the angle of the imaginary
// axis, 90, as argCmplx gives it.
double atan2Degrees(double y, double x)
{
    double ax = std::fabs(x);
    double ay = std::fabs(y);
    double a;
    if (x == 0.0)
        a = 90.0;
    else if (y == 0.0)
        a = x < 0.0 ? 180.0 : 0.0;
    else if (ax == ay)
        a = x < 0.0 ? 135.0 : 45.0;
    else
        return std::atan2(y, x) * DEGREES_PER_RADIAN + 0.0;
    return y < 0.0 ? -a : a;
}

// The kind rule of every unary function: only a finite operand is computed.
// A missing operand is an internal inconsistency, reported by message.
static Real *finiteResult(const Real *x, double (*f)(double), const char *message)
{
    checkReal(x, message);
    if (x->type != REAL_FINITE) {
        Real *r = newReal();
        r->type = x->type;
        return r;
    }
    return setRealDouble(newReal(), f(x->value));
}

static double sinDegrees(double x)
{
    double s;
    double c;
    sinCosDegrees(x, &s, &c);
    return s;
}

static double cosDegrees(double x)
{
    double s;
    double c;
    sinCosDegrees(x, &s, &c);
    return c;
}

// asin at 0, +-1/2 and +-1 and acos at the same points are whole multiples of 30.
static double asinDegrees(double x)
{
    double a = std::fabs(x);
    double r;
    if (a == 0.0)
        return 0.0;
    if (a == 0.5)
        r = 30.0;
    else if (a == 1.0)
        r = 90.0;
    else
        return std::asin(x) * DEGREES_PER_RADIAN;
    return x < 0.0 ? -r : r;
}

static double acosDegrees(double x)
{
    if (x == 0.0 || std::fabs(x) == 0.5 || std::fabs(x) == 1.0)
        return 90.0 - asinDegrees(x) + 0.0;
    return std::acos(x) * DEGREES_PER_RADIAN;
}

static double atanDegrees(double x)
{
    return atan2Degrees(x, 1.0);
}

Real *sinDegreesReal(const Real *x)
{
    return finiteResult(x, sinDegrees, "sinDegreesReal(NULL)\n");
}

Real *cosDegreesReal(const Real *x)
{
    return finiteResult(x, cosDegrees, "cosDegreesReal(NULL)\n");
}

Real *tanDegreesReal(const Real *x)
{
    return finiteResult(x, tanDegrees, "tanDegreesReal(NULL)\n");
}

Real *asinDegreesReal(const Real *x)
{
    return finiteResult(x, asinDegrees, "asinDegreesReal(NULL)\n");
}

Real *acosDegreesReal(const Real *x)
{
    return finiteResult(x, acosDegrees, "acosDegreesReal(NULL)\n");
}

Real *atanDegreesReal(const Real *x)
{
    return finiteResult(x, atanDegrees, "atanDegreesReal(NULL)\n");
}
