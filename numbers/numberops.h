// Operations on Numbers: each dispatches on the kinds of its operands to the
// Real, Cmplx or Matrix routine, promoting a real to a complex number where no
// real result exists. The result is a new Number owned by the caller, or null
// after a message in the error line; operands are never changed or freed.
#pragma once
#include "numbers/number.h"

Number *negNumber(const Number *a);
Number *invNumber(const Number *a);
Number *lnNumber(const Number *a);
Number *logNumber(const Number *a);
Number *expNumber(const Number *a);
Number *sinNumber(const Number *a);
Number *cosNumber(const Number *a);
Number *tanNumber(const Number *a);
Number *asinNumber(const Number *a);
Number *acosNumber(const Number *a);
Number *atanNumber(const Number *a);
Number *powNumber(const Number *a, const Number *b);  // a to the power b
Number *mulNumber(const Number *a, const Number *b);
Number *divNumber(const Number *a, const Number *b);
Number *addNumber(const Number *a, const Number *b);
Number *subNumber(const Number *a, const Number *b);
