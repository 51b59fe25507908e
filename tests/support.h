// Shared helpers for the tests: the engine's clean calculator before each test, small
// constructors for values, and whole files read and written.
#pragma once
#include <complex>
#include <string>
#include <vector>

#include "engine/reset.h" // resetCalculator, run before every test
#include "numbers/number.h"

Real *makeReal(double value);                         // NaN and +-inf give NaN and Infinity
Cmplx *makeCmplx(double re, double im);               // a new Cmplx of two such parts
Cmplx *makeCmplx(std::complex<double> z);
// A new Matrix holding copies of the given Numbers, row by row; frees the Numbers.
Matrix *matrixOf(int rows, int cols, std::vector<Number *> elements);

Number *makeRealNumber(double value);                 // a new REAL Number
Number *makeCmplxNumber(double re, double im);        // a new COMPLEX Number
// A new MATRIX Number of rows x cols reals, given row by row.
Number *makeRealMatrixNumber(int rows, int cols, const std::vector<double> &values);

std::string takeText(char *text);                     // copies and frees a text result
std::string numberText(const Number *n);              // printNumber, freed
std::vector<std::string> stackTexts(void);            // long texts, deepest level first

// A part must have the kind that want stands for (NaN and +-inf for the NaN
// and Infinity kinds, which hold 0.0) and, when finite, lie within 1e-12
// relative of want (values below 1e-15 are compared absolutely).
void expectPart(const Real *r, double want, const char *which);
// Checks c against (re, im) part by part and frees it.
void expectCmplx(Cmplx *c, double re, double im);
void expectCmplx(Cmplx *c, std::complex<double> want);

// A file's whole contents as bytes ("" when it cannot be read), and a file
// made or replaced with exactly text.
std::string readFileText(const std::string &path);
void writeFileText(const std::string &path, const std::string &text);

// An extended regular expression that matches exactly text, for EXPECT_EXIT.
std::string literalRegex(const std::string &text);
