// The value's text for Copy. Nested matrices are walked with a stack of frames
// of their own, so that no depth of nesting can exhaust the call stack.
#include "engine/valuetext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/modes.h"
#include "numbers/cmplx.h"
#include "numbers/fatal.h"
#include "numbers/realformat.h"

namespace {

bool sameReal(const Real *a, const Real *b)
{
    if (a->type != b->type)
        return false;
    return a->type != REAL_FINITE || memcmp(&a->value, &b->value, sizeof(double)) == 0;
}

// The shortest text of 1 to 17 significant digits of x that reads back to x:
// the fewest digits, unless more of them drop the exponent ("10", not the
// "1e+01" of one digit).
void appendShortestDecimal(std::string *out, double x)
{
    char text[40];
    char best[40] = "";
    for (int digits = 1; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, x);
        double back = strtod(text, nullptr);
        if (memcmp(&back, &x, sizeof x) == 0 && (!best[0] || strlen(text) < strlen(best)))
            memcpy(best, text, sizeof text);
    }
    *out += best;
}

void appendReal(std::string *out, const Real *r)
{
    if (r->type == REAL_NAN) {
        *out += "NaN";
        return;
    }
    if (r->type == REAL_INFINITY) {
        *out += "Infinity";
        return;
    }
    double x = r->value;
    if (getBaseMode() == DECIMAL) {
        appendShortestDecimal(out, x);
    } else {
        // The base's own digits would read back as a word: the floating
        // form is a real in every base.
        char text[40];
        snprintf(text, sizeof text, "%a", x);
        *out += text;
    }
}

// The part texts of the polar form that read back to c exactly: the fewest
// digits that do, else 17. Not every value has such a pair, since the
// modulus and the angle are rounded on the way; then it is the nearest.
void appendPolarParts(std::string *out, const Cmplx *c)
{
    Real *modulus = absCmplx(c);
    Real *angle = argModeCmplx(c);
    bool decimal = getBaseMode() == DECIMAL;
    bool finite = modulus->type == REAL_FINITE && angle->type == REAL_FINITE;
    std::string first, second;
    for (int digits = decimal && finite ? 1 : 18; digits <= 18; digits++) {
        first.clear();
        second.clear();
        if (digits == 18 || !finite) {
            appendReal(&first, modulus);
            appendReal(&second, angle);
            break;
        }
        char a[40], b[40];
        snprintf(a, sizeof a, "%.*g", digits, modulus->value);
        snprintf(b, sizeof b, "%.*g", digits, angle->value);
        first = a;
        second = b;
        Real *ra = setRealDouble(newReal(), strtod(a, nullptr));
        Real *rb = setRealDouble(newReal(), strtod(b, nullptr));
        Cmplx *back = setCmplxModeReal(newCmplx(), ra, rb);
        bool same = sameReal(back->re, c->re) && sameReal(back->im, c->im);
        freeCmplx(back);
        freeReal(ra);
        freeReal(rb);
        if (same || digits == 17)
            break;
    }
    freeReal(modulus);
    freeReal(angle);
    *out += first;
    *out += ", ";
    *out += second;
}

void appendCmplx(std::string *out, const Cmplx *c)
{
    *out += "(";
    if (getPolarMode() == POLAR) {
        appendPolarParts(out, c);
    } else {
        appendReal(out, c->re);
        *out += ", ";
        appendReal(out, c->im);
    }
    *out += ")";
}

// A matrix being written: the next element.
struct Frame {
    const Matrix *m;
    size_t next;
};

} // namespace

char *writeValueText(const Number *n)
{
    checkNumber(n, "writeValueText(NULL)\n");
    std::string out;
    std::vector<Frame> frames;
    for (;;) {
        switch (n->kind) {
        case REAL:
            appendReal(&out, getNumberReal(n));
            break;
        case COMPLEX:
            appendCmplx(&out, getNumberCmplx(n));
            break;
        case WORD: {
            char *word = printShortNumber(n); // "#ffh": a word in every base
            out += word;
            free(word);
            break;
        }
        case MATRIX:
            out += "[ ";
            frames.push_back(Frame{getNumberMatrix(n), 0});
            break;
        default:
            fatalError(stderr, "Error: Unknown number type\n");
        }
        n = nullptr;
        while (!frames.empty() && !n) {
            Frame &top = frames.back();
            size_t count = countSlots(top.m->rows, top.m->cols);
            if (top.next < count) {
                if (top.next > 0)
                    out += top.next % static_cast<size_t>(top.m->cols) == 0 ? "\n" : " ";
                n = top.m->elements[top.next++];
                checkNumber(n, "writeValueText(NULL)\n");
            } else {
                out += " ]";
                frames.pop_back();
            }
        }
        if (!n)
            break;
    }
    char *text = static_cast<char *>(checkedMalloc(out.size() + 1, "malloc"));
    memcpy(text, out.c_str(), out.size() + 1);
    return text;
}
