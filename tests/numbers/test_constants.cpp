// The shared constants and the conversions between radians and the angle unit.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/modes.h"
#include "numbers/constants.h"

namespace {

// The constants are made here, before main and the per-test reset, while the
// coordinate mode is polar: the imaginary unit must not depend on that mode.
const bool madeInPolarMode = [] {
    // The mode must be polar before initConstants runs and rectangular again after it; otherwise
    // the check in ImaginaryUnit would say nothing about polar mode.
    setPolarMode(POLAR);
    initConstants();
    setPolarMode(RECTANGULAR);
    return true;
}();

// Compares exactly, so a literal must round to the very double expected. The ASSERT ends only this
// helper, not the calling test, and 0.0 also passes for -0.0.
void expectFinite(const Real *r, double value)
{
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, REAL_FINITE);
    EXPECT_EQ(r->value, value);
}

TEST(Constants, Values)
{
    ASSERT_TRUE(madeInPolarMode);
    const struct {
        const char *name;
        const Real *const *constant;
        double value;
    } rows[] = {
        {"pi", &piReal, 3.141592653589793},
        {"pi/2", &halfPiReal, 1.5707963267948966},
        {"zero", &zeroReal, 0.0},
        {"half", &halfReal, 0.5},
        {"ten", &tenReal, 10.0},
        {"one", &oneReal, 1.0},
        {"two", &twoReal, 2.0},
        {"minus one", &minusOneReal, -1.0},
        {"degrees per radian", &degPerRadReal, 57.29577951308232},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        expectFinite(*row.constant, row.value);
    }
    // Halving a double is exact, so half of pi has to match to the last bit, not just
    // approximately.
    EXPECT_EQ(piReal->value, std::acos(-1.0));
    EXPECT_EQ(halfPiReal->value, piReal->value / 2);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of zero needs its own check.
    EXPECT_FALSE(std::signbit(zeroReal->value));

    // The constant has to be the same double that divReal gives for 180 / pi; a differently
    // rounded last bit would fail here.
    Real *degrees = setRealDouble(newReal(), 180.0);
    Real *quotient = divReal(degrees, piReal);
    EXPECT_EQ(degPerRadReal->value, quotient->value);
    freeReal(quotient);
    freeReal(degrees);
}

TEST(Constants, ImaginaryUnit)
{
    ASSERT_NE(iCmplx, nullptr);
    expectFinite(iCmplx->re, 0.0);
    expectFinite(iCmplx->im, 1.0);
    // Copies, not the constants themselves.
    EXPECT_NE(iCmplx->re, zeroReal);
    EXPECT_NE(iCmplx->im, oneReal);
}

TEST(Constants, MadeOnlyOnce)
{
    // The addresses are kept because a repeated initConstants must not allocate new constants:
    // pointers taken earlier would then no longer be the shared ones.
    const Real *pi = piReal;
    const Real *degPerRad = degPerRadReal;
    const Cmplx *i = iCmplx;
    initConstants();
    initConstants();
    EXPECT_EQ(piReal, pi);
    EXPECT_EQ(degPerRadReal, degPerRad);
    EXPECT_EQ(iCmplx, i);
    expectFinite(piReal, 3.141592653589793);
}

typedef Real *(*Conversion)(const Real *);

TEST(AngleConversion, Degrees)
{
    setRadixMode(DEGREES);
    const struct {
        const char *name;
        Conversion convert;
        double x, result;
    } rows[] = {
        {"180 degrees", toRadiansReal, 180, M_PI},
        {"90 degrees", toRadiansReal, 90, M_PI / 2},
        {"-45 degrees", toRadiansReal, -45, -M_PI / 4},
        {"0 degrees", toRadiansReal, 0, 0},
        {"pi radians", fromRadiansReal, M_PI, 180},
        {"1 radian", fromRadiansReal, 1, 57.29577951308232},
        {"-pi/2 radians", fromRadiansReal, -M_PI / 2, -90},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Real *x = setRealDouble(newReal(), row.x);
        Real *r = row.convert(x);
        // A conversion that returned its operand would make the two frees below release the same
        // Real twice, so the test stops here.
        ASSERT_NE(r, x);
        EXPECT_EQ(r->type, REAL_FINITE);
        // The conversion uses a rounded pi, so the result may be a few last-place units off; the
        // operand, checked next, must be exactly unchanged.
        EXPECT_DOUBLE_EQ(r->value, row.result);
        EXPECT_EQ(x->value, row.x);
        freeReal(r);
        freeReal(x);
    }
}

TEST(AngleConversion, RadiansGiveAnEqualCopy)
{
    // No mode is set here: the test relies on radians being in force when it starts.
    const Conversion conversions[] = {toRadiansReal, fromRadiansReal};
    for (Conversion convert : conversions) {
        Real *x = setRealDouble(newReal(), 1.2345);
        Real *r = convert(x);
        ASSERT_NE(r, x);
        EXPECT_EQ(r->type, REAL_FINITE);
        EXPECT_EQ(r->value, 1.2345);
        freeReal(r);
        freeReal(x);
    }
}

TEST(AngleConversion, NonFiniteKeepsItsKind)
{
    const Conversion conversions[] = {toRadiansReal, fromRadiansReal};
    const int modes[] = {DEGREES, RADIANS};
    const double values[] = {std::nan(""), HUGE_VAL};
    for (int mode : modes)
        for (Conversion convert : conversions)
            for (double v : values) {
                setRadixMode(mode);
                Real *x = setRealDouble(newReal(), v);
                SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << int(x->type));
                Real *r = convert(x);
                // The kinds are compared, not the values, because a NaN never equals itself.
                EXPECT_EQ(r->type, x->type);
                freeReal(r);
                freeReal(x);
            }
}

} // namespace
