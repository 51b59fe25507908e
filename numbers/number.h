// Number and Matrix records: the tagged value the Stack holds, and the rectangle
// of Numbers a Matrix is. Every copy is deep and no record is ever shared; every
// text operation returns a new buffer that the caller frees with free. Copying
// and freeing walk nested matrices without recursion, so no depth of nesting
// can exhaust the call stack.
#pragma once
#include <cstddef>
#include <cstdint>
#include "numbers/real.h"
#include "numbers/cmplx.h"
#include "numbers/word.h"

// Kinds of Number; never combined.
constexpr int32_t REAL = 1;
constexpr int32_t COMPLEX = 2;
constexpr int32_t MATRIX = 4;
constexpr int32_t WORD = 8;

struct Number {
    int32_t kind; // REAL, COMPLEX, MATRIX or WORD
    void *value;  // the Real, Cmplx, Matrix or Word that kind names; owned
};

struct Matrix {
    int32_t rows;
    int32_t cols;
    Number **elements; // rows * cols slots, row-major, each owned; null in a new Matrix
};

// The value of a Number of a known kind.
inline Real *getNumberReal(const Number *n) { return static_cast<Real *>(n->value); }
inline Cmplx *getNumberCmplx(const Number *n) { return static_cast<Cmplx *>(n->value); }
inline Matrix *getNumberMatrix(const Number *n) { return static_cast<Matrix *>(n->value); }
inline Word *getNumberWord(const Number *n) { return static_cast<Word *>(n->value); }

// Ends the program with message (an operation's "name(NULL)\n") when the
// record is missing: an internal inconsistency, never a user's error.
void checkNumber(const Number *n, const char *message);
void checkMatrix(const Matrix *m, const char *message);

Number *newNumber(void);                              // kind and value set by one setNumber* call
void freeNumber(Number *n);                           // null is ignored
Number *setNumberReal(Number *n, const Real *r);      // fills a fresh n with a copy
Number *setNumberDouble(Number *n, double d);         // fills a fresh n with the real d
Number *setNumberCmplx(Number *n, const Cmplx *c);
Number *setNumberMatrix(Number *n, const Matrix *m);
Number *setNumberWord(Number *n, const Word *w);      // a copy, cut to the current word size
Number *setNumberNumber(Number *n, const Number *src);
char *printNumber(const Number *n);                   // long form; lines separated by '\n'
char *printShortNumber(const Number *n);              // short form; one line
// What a display of maxLines rows of width characters can show of the long
// (or, with shortForm, the short) form: its first maxLines lines joined by
// '\n', each whole when it has at most width characters, else cut to width + 1
// (so that the caller sees it was longer). *lineCount is the count of lines of
// the whole text. Only what is kept is made: a matrix's rows beyond maxLines,
// and its elements past width, are never printed.
char *printNumberPart(const Number *n, bool shortForm, int maxLines, size_t width, int *lineCount);

// The slots of a rows x cols Matrix.
inline size_t countSlots(int rows, int cols)
{
    return static_cast<size_t>(rows) * static_cast<size_t>(cols);
}

Matrix *newMatrix(void);                              // 0 x 0, no elements
// rows x cols null slots, for a result filled slot by slot; freeMatrix passes
// over the null ones, so a half-built result can be freed on failure.
Matrix *newShapedMatrix(int rows, int cols);
void freeMatrix(Matrix *m);                           // frees every element too
// A matrix that a failed or stopped command leaves behind (a working copy, a
// half-built result) is freed at the next freeLaterMatrices, which the engine
// calls once the frame with the command's message is drawn: freeing millions
// of elements takes longer than the person should wait for the message.
void freeMatrixLater(Matrix *m);                      // null is ignored
void freeLaterMatrices(void);
// Stores a deep copy of n at (row, col), growing m where needed; a slot that
// already holds a Number has it freed first. The caller keeps n.
void setMatrixElement(Matrix *m, const Number *n, int row, int col);
// The same, storing n itself: m takes ownership of it.
void wrapMatrixElement(Matrix *m, Number *n, int row, int col);
// A new Number holding the value itself: it takes ownership of it.
Number *wrapNumberReal(Real *r);
Number *wrapNumberCmplx(Cmplx *c);
Number *wrapNumberMatrix(Matrix *m);
Number *wrapNumberWord(Word *w);
// A new WORD Number of bits reduced to the current word size.
Number *newWordNumber(uint64_t bits);
Matrix *setMatrixMatrix(Matrix *dst, const Matrix *src); // deep copy into a fresh dst
// A deep copy, or null when the running command is told to stop while it
// copies (numbers/stopcheck.h): for a copy as large as the value, such as dup's.
Number *copyNumberUnlessStopped(const Number *src);
Matrix *copyMatrixUnlessStopped(const Matrix *src);    // the same for a Matrix
char *printMatrix(const Matrix *m);                   // "[ a b  \nc d ]", elements short
char *printShortMatrix(const Matrix *m);              // "[2 x 3 Matrix]"
