// The fixed, scientific and engineering texts of a finite decimal real.
#include "numbers/displayformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/calcstate.h"

// The weight of the lowest set bit of a finite non-zero x, as a power of two:
// the exact decimal expansion of x ends at that place.
static int lowestBitExponent(double x)
{
    int exponent;
    double mantissa = std::frexp(std::fabs(x), &exponent); // in [0.5, 1)
    long long bits = static_cast<long long>(std::ldexp(mantissa, 53));
    int trailing = 0;
    while ((bits & 1) == 0) {
        bits >>= 1;
        trailing++;
    }
    return exponent - 53 + trailing;
}

// Is x exactly halfway between two texts with 'places' digits after the
// point? Then its expansion ends one place further with a 5: x is an odd
// multiple of 2^-(places + 1) for places >= 0, or for a negative places (a
// rounding left of the point) an integer whose remainder by 10^-places is
// exactly half of it.
static int isTieAt(double x, int places)
{
    if (x == 0.0)
        return 0;
    if (places >= 0)
        return lowestBitExponent(x) == -(places + 1);
    if (places < -22)
        return 0; // 10^23 and beyond are no doubles; no tie is exact there
    double unit = std::pow(10.0, -places);
    return std::fabs(std::fmod(x, unit)) == unit / 2.0;
}

// Adds one unit in the last digit of the digit string text (digits and at
// most one point, no sign), carrying leftwards; returns 1 when the carry ran
// out of the first digit, and then text is all zeros.
static int incrementDigits(char *text)
{
    for (int i = static_cast<int>(strlen(text)) - 1; i >= 0; i--) {
        if (text[i] == '.')
            continue;
        if (text[i] < '9') {
            text[i]++;
            return 0;
        }
        text[i] = '0';
    }
    return 1;
}

// |x| with 'places' digits after the point, a tie rounded up. The text at one
// more place is exact for a tie; its last digit, the 5, is dropped and the
// rest incremented.
static void fixedMagnitude(char *text, size_t size, double a, int places)
{
    if (!isTieAt(a, places)) {
        snprintf(text, size, "%.*f", places, a);
        return;
    }
    char exact[400];
    snprintf(exact, sizeof exact, "%.*f", places + 1, a);
    size_t length = strlen(exact);
    exact[length - 1] = '\0';
    if (places == 0)
        exact[length - 2] = '\0'; // the point before the dropped digit
    if (incrementDigits(exact))
        snprintf(text, size, "1%s", exact);
    else
        snprintf(text, size, "%s", exact);
}

// |x| as a mantissa of 'digits' places after the point and a decimal
// exponent, a tie rounded up. Returns the exponent.
static int scientificMagnitude(char *mantissa, size_t size, double a, int digits)
{
    char text[64];
    snprintf(text, sizeof text, "%.*e", digits, a);
    char *mark = strchr(text, 'e');
    int exponent = atoi(mark + 1);
    *mark = '\0';
    // The rounding place of the last digit kept: 10^(exponent - digits).
    // The exponent of the rounded text may be one above that of a (9.96 to
    // 1.0e1); a tie can only be a at its own exponent.
    int own = static_cast<int>(std::floor(std::log10(a)));
    if (own < exponent || !isTieAt(a, digits - own)) {
        snprintf(mantissa, size, "%s", text);
        return exponent;
    }
    snprintf(text, sizeof text, "%.*e", digits + 1, a);
    mark = strchr(text, 'e');
    exponent = atoi(mark + 1);
    *mark = '\0';
    text[strlen(text) - 1] = '\0';
    if (digits == 0)
        text[1] = '\0'; // "1." of "1.5" without its point
    if (incrementDigits(text)) {
        // 9.95 to 10.0: one digit more on the left, then back to d.ddd
        snprintf(mantissa, size, "1%s", text);
        char *point = strchr(mantissa, '.');
        if (point) {
            point[0] = point[-1];
            point[-1] = '.';
            size_t last = strlen(mantissa) - 1;
            mantissa[last] = '\0';
        } else {
            mantissa[1] = '\0';
        }
        return exponent + 1;
    }
    snprintf(mantissa, size, "%s", text);
    return exponent;
}

// The mantissa of scientific text with its point moved 'shift' places right
// (0 to 2), zeros added where it has too few digits.
static void shiftPoint(char *text, size_t size, const char *mantissa, int shift)
{
    char digits[64];
    // shift is 0 to 2; saying so bounds the zeros added below for the compiler.
    size_t whole = static_cast<size_t>(shift < 0 ? 0 : shift > 2 ? 2 : shift) + 1;
    size_t count = 0;
    for (const char *p = mantissa; *p && count < sizeof digits - 1; p++)
        if (*p != '.')
            digits[count++] = *p;
    while (count < whole)
        digits[count++] = '0';
    digits[count] = '\0';
    if (count == whole)
        snprintf(text, size, "%s", digits);
    else
        snprintf(text, size, "%.*s.%s", static_cast<int>(whole), digits, digits + whole);
}

void formatDisplayReal(char *text, size_t size, double x, int format, int digits)
{
    const char *sign = std::signbit(x) ? "-" : "";
    double a = std::fabs(x);
    char body[400];
    if (format == FIXED) {
        int showsAsZero = a != 0.0 && a < 0.5 * std::pow(10.0, -digits);
        if (a < 1e15 && !showsAsZero) {
            fixedMagnitude(body, sizeof body, a, digits);
            snprintf(text, size, "%s%s", sign, body);
            // Wider than an LCD row less the margin that complex texts keep,
            // it would lose its last digits at the row's end.
            if (numCols < 4 || strlen(text) <= static_cast<size_t>(numCols - 4))
                return;
        }
        format = SCIENTIFIC;
    }
    if (a == 0.0) {
        snprintf(body, sizeof body, "%.*e", digits, 0.0);
        snprintf(text, size, "%s%s", sign, body);
        return;
    }
    char mantissa[64];
    int exponent = scientificMagnitude(mantissa, sizeof mantissa, a, digits);
    if (format == ENGINEERING) {
        int shift = ((exponent % 3) + 3) % 3;
        shiftPoint(body, sizeof body, mantissa, shift);
        exponent -= shift;
    } else {
        snprintf(body, sizeof body, "%s", mantissa);
    }
    snprintf(text, size, "%s%se%c%02d", sign, body, exponent < 0 ? '-' : '+', std::abs(exponent));
}

double roundDisplayReal(double x, int format, int digits)
{
    if (!std::isfinite(x) || x == 0.0)
        return x;
    double a = std::fabs(x);
    char text[400];
    if (format == FIXED) {
        fixedMagnitude(text, sizeof text, a, digits);
    } else if (format == SCIENTIFIC || format == ENGINEERING) {
        char mantissa[64];
        int exponent = scientificMagnitude(mantissa, sizeof mantissa, a, digits);
        snprintf(text, sizeof text, "%se%d", mantissa, exponent);
    } else {
        snprintf(text, sizeof text, "%.15g", a);
    }
    double rounded = strtod(text, nullptr);
    return std::signbit(x) ? -rounded : rounded;
}
