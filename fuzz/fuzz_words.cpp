// libFuzzer target of the words reader: the first byte picks the modes, the
// rest is read as words. A bad word must leave its message; then every value
// the words made must read back from its Copy text bit for bit (in the polar
// mode, where no exact text may exist, as a value), and from its display
// text as a value of its kind that, in the standard format, displays the same. No input may end the
// program, leak or trip a sanitizer. tests/fuzz/test_words_replay.cpp runs
// the same function over the seeds (fuzz/words-corpus/) and the kept findings
// (fuzz/words-regressions/) in every build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/frontend.h"

namespace {

void ignoreQuit(void) {}

bool sameNumber(const Number *a, const Number *b);

bool sameReal(const Real *a, const Real *b)
{
    return a->type == b->type &&
           (a->type != REAL_FINITE || memcmp(&a->value, &b->value, sizeof(double)) == 0);
}

// Recursion is fine here: the fuzzer's texts nest a few thousand deep at most.
bool sameNumber(const Number *a, const Number *b)
{
    if (a->kind != b->kind)
        return false;
    if (a->kind == REAL)
        return sameReal(getNumberReal(a), getNumberReal(b));
    if (a->kind == COMPLEX)
        return sameReal(getNumberCmplx(a)->re, getNumberCmplx(b)->re) &&
               sameReal(getNumberCmplx(a)->im, getNumberCmplx(b)->im);
    if (a->kind == WORD)
        return getNumberWord(a)->bits == getNumberWord(b)->bits;
    const Matrix *m = getNumberMatrix(a);
    const Matrix *n = getNumberMatrix(b);
    if (m->rows != n->rows || m->cols != n->cols)
        return false;
    for (size_t k = 0; k < countSlots(m->rows, m->cols); k++)
        if (!sameNumber(m->elements[k], n->elements[k]))
            return false;
    return true;
}

// A real, itself or in a matrix: in the other bases its display digits read
// back as a word, so only its Copy text must give it back.
bool holdsReal(const Number *n)
{
    if (n->kind == REAL)
        return true;
    if (n->kind != MATRIX)
        return false;
    const Matrix *m = getNumberMatrix(n);
    for (size_t k = 0; k < countSlots(m->rows, m->cols); k++)
        if (holdsReal(m->elements[k]))
            return true;
    return false;
}

bool holdsComplex(const Number *n)
{
    if (n->kind == COMPLEX)
        return true;
    if (n->kind != MATRIX)
        return false;
    const Matrix *m = getNumberMatrix(n);
    for (size_t k = 0; k < countSlots(m->rows, m->cols); k++)
        if (holdsComplex(m->elements[k]))
            return true;
    return false;
}

// The one value a text reads as, alone on the Stack; aborts otherwise.
Number *readBack(const char *text)
{
    if (!readWords(text, strlen(text), nullptr, nullptr) || getStackDepth() != 1)
        abort();
    return popStack();
}

void checkRoundTrips(const Number *n)
{
    char *copied = writeValueText(n);
    Number *back = readBack(copied);
    free(copied);
    // In the polar mode the parts are rounded on the way: only a text is asked for.
    bool polar = getPolarMode() == POLAR && holdsComplex(n);
    if (!polar && !sameNumber(n, back))
        abort(); // Copy's text reads back bit for bit
    freeNumber(back);
    // A display text with no matrix inside a matrix ("[2 x 2 Matrix]") reads
    // back as one value of the same kind. In the standard format and the
    // other bases the value read is shown with the very same text; the other
    // formats round once more at their edges (in Fix 0, -0.48 shows as
    // -5e-01, and -0.5 as -1).
    char *shown = printNumber(n);
    bool realDigits = getBaseMode() != DECIMAL && holdsReal(n);
    if (!strstr(shown, "Matrix]") && !realDigits) {
        Number *again = readBack(shown);
        if (again->kind != n->kind)
            abort();
        char *againShown = printNumber(again);
        bool settled = getBaseMode() != DECIMAL || getFormatMode() == STANDARD;
        if (!polar && settled && strcmp(shown, againShown) != 0)
            abort();
        free(againShown);
        freeNumber(again);
    }
    free(shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started) {
        initConstants();
        initStack();
        setQuitHandler(ignoreQuit);
        setHistoryRecording(false);
        started = true;
    }
    static const int bases[] = {DECIMAL, HEXADECIMAL, OCTAL, BINARY};
    static const int formats[] = {STANDARD, FIXED, SCIENTIFIC, ENGINEERING};
    uint8_t modes = size > 0 ? data[0] : 0;
    setBaseMode(bases[modes & 3]);
    setPolarMode(modes & 4 ? POLAR : RECTANGULAR);
    setRadixMode(modes & 8 ? DEGREES : RADIANS);
    setFormatMode(formats[(modes >> 4) & 3], modes >> 6 ? (modes >> 6) * 5 : 0);
    if ((modes >> 4 & 3) == 0)
        setFormatMode(STANDARD, 0);
    const char *text = size > 0 ? reinterpret_cast<const char *>(data) + 1 : "";
    size_t length = size > 0 ? size - 1 : 0;

    // The word mode may have been changed by an earlier input's words.
    setWordSize(WORD_SIZE_DEFAULT);
    setWordUnsigned(0);
    clearError();
    if (!readWords(text, length, nullptr, nullptr) && !hasError())
        abort(); // a bad word always says so
    int depth = getStackDepth();
    Number **values = static_cast<Number **>(malloc(sizeof(Number *) * (depth + 1)));
    for (int k = 0; k < depth; k++)
        values[k] = popStack();
    // The format and mode commands the words ran stay for the check; the
    // display's matrices of reals are those a person can paste back.
    for (int k = 0; k < depth && k < 16; k++)
        checkRoundTrips(values[k]);
    for (int k = 0; k < depth; k++)
        freeNumber(values[k]);
    free(values);
    clearStack();
    clearEntry();
    clearError();
    return 0;
}
