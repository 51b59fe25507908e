// Complex values, always held in rectangular form. Every operation returns a new
// Cmplx (or Real, or text) that the caller frees; operands are never changed.
// The set operations release the target's present parts and store copies.
#pragma once
#include "numbers/real.h"

struct Cmplx {
    Real *re; // real part, owned; null only in a fresh Cmplx
    Real *im; // imaginary part, owned; null only in a fresh Cmplx
};

Cmplx *newCmplx(void);                                        // both parts absent
void freeCmplx(Cmplx *c);                                     // null is ignored
Cmplx *wrapCmplx(Real *re, Real *im);                         // a new Cmplx that takes both parts
// Ends the program with message (an operation's "name(NULL)\n") when c or
// one of its parts is missing: an internal inconsistency, never a user's error.
void checkCmplx(const Cmplx *c, const char *message);
Cmplx *setCmplxReal(Cmplx *c, const Real *re, const Real *im);
Cmplx *setCmplxCmplx(Cmplx *c, const Cmplx *src);
Cmplx *setCmplxModeReal(Cmplx *c, const Real *a, const Real *b); // coordinates of the current mode

char *printCmplx(const Cmplx *c);       // long form: may break after the comma to fit numCols
char *printShortCmplx(const Cmplx *c);  // one line

Real *absCmplx(const Cmplx *c);
Real *argCmplx(const Cmplx *c);         // radians, in (-pi, pi]
Real *argModeCmplx(const Cmplx *c);     // in the current angle unit; degrees exact on axes and diagonals
Cmplx *toPolarCmplx(const Cmplx *c);    // re = modulus, im = argument
Cmplx *fromPolarCmplx(const Cmplx *p);  // from re = r, im = theta (radians)

Cmplx *negCmplx(const Cmplx *z);
Cmplx *conjCmplx(const Cmplx *z);       // a zero imaginary part stays +0
Cmplx *invCmplx(const Cmplx *z);
Cmplx *addCmplx(const Cmplx *a, const Cmplx *b);
Cmplx *subCmplx(const Cmplx *a, const Cmplx *b);
Cmplx *mulCmplx(const Cmplx *a, const Cmplx *b);
Cmplx *divCmplx(const Cmplx *a, const Cmplx *b);
Cmplx *addCmplxReal(const Cmplx *z, const Real *x);
Cmplx *subCmplxReal(const Cmplx *z, const Real *x);
Cmplx *subRealCmplx(const Real *x, const Cmplx *z);
Cmplx *mulCmplxReal(const Cmplx *z, const Real *x);
Cmplx *divCmplxReal(const Cmplx *z, const Real *x);
Cmplx *divRealCmplx(const Real *x, const Cmplx *z);
