// Real values: an IEEE double with an explicit kind (finite, NaN or the unsigned
// Infinity). Every new-result operation returns a new Real that the caller frees
// with freeReal; operands are never changed. The in-place forms (Eq before Real)
// change their first operand and return it. Functions work in radians.
#pragma once

constexpr signed char REAL_INFINITY = 1;
constexpr signed char REAL_NAN = 2;
constexpr signed char REAL_FINITE = 4;

struct Real {
    signed char type; // REAL_INFINITY, REAL_NAN or REAL_FINITE; nothing else is valid
    double value;     // finite for REAL_FINITE; 0.0 and meaningless otherwise
};

// Creation, copying and conversion.
// Ends the program with message (an operation's "name(NULL)\n") when r is
// missing: an internal inconsistency, never a user's error.
void checkReal(const Real *r, const char *message);
Real *newReal(void);                               // finite 0.0
void freeReal(Real *r);                            // null is ignored
Real *setRealDouble(Real *r, double d);            // finite d, then normalised
Real *setRealReal(Real *dst, const Real *src);     // null dst or src: nothing changes
double setDoubleReal(const Real *r);               // the value; warns and gives 0.0 when not finite
void normalizeReal(Real *r);                       // NaN -> REAL_NAN, +-inf -> REAL_INFINITY

// Tests.
int compareReal(const Real *a, const Real *b);     // 1, 0, -1; non-finite rules in real.cpp
int isIntegerReal(const Real *r);                  // finite, non-zero, integral, in int32 range

// Arithmetic and functions.
Real *addReal(const Real *a, const Real *b);
Real *addEqReal(Real *a, const Real *b);
Real *subReal(const Real *a, const Real *b);
Real *subEqReal(Real *a, const Real *b);
Real *mulReal(const Real *a, const Real *b);
Real *mulEqReal(Real *a, const Real *b);
Real *divReal(const Real *a, const Real *b);
Real *divEqReal(Real *a, const Real *b);
Real *powReal(const Real *a, const Real *b);
Real *powEqReal(Real *a, const Real *b);
Real *atan2Real(const Real *a, const Real *b);     // angle of the point (b, a)
Real *invReal(const Real *x);
Real *lnReal(const Real *x);                       // a negative x ends the program
Real *lnEqReal(Real *x);
Real *logReal(const Real *x);
Real *logEqReal(Real *x);
Real *expReal(const Real *x);
Real *expEqReal(Real *x);
Real *sinReal(const Real *x);
Real *sinEqReal(Real *x);
Real *cosReal(const Real *x);
Real *tanReal(const Real *x);
Real *asinReal(const Real *x);
Real *acosReal(const Real *x);
Real *atanReal(const Real *x);
Real *atanEqReal(Real *x);
Real *absReal(const Real *x);
Real *negReal(const Real *x);
Real *negEqReal(Real *x);
