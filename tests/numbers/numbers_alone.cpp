// The number model linked whole without the engine: this file is the provider
// of everything numbers/calcstate.h declares, so the link fails as soon as the
// number model calls anything else above itself. The tests show that what the
// number model reads of the state reaches it through those declarations only.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "numbers/calcstate.h"
#include "numbers/cmplx.h"
#include "numbers/constants.h"
#include "numbers/matrixops.h"
#include "numbers/number.h"
#include "numbers/realformat.h"

// ---- The stand-in for the engine's side of numbers/calcstate.h.

namespace {
int baseMode = DECIMAL;
int radixMode = RADIANS;
int polarMode = RECTANGULAR;
int formatMode = STANDARD;
int formatDigits = 0;
std::string lastError;
} // namespace

int getBaseMode(void) { return baseMode; }
int getRadixMode(void) { return radixMode; }
int getPolarMode(void) { return polarMode; }
int getFormatMode(void) { return formatMode; }
int getFormatDigits(void) { return formatDigits; }
int getWordSize(void) { return 64; }
int isWordUnsigned(void) { return 0; }
int numCols = 0;
void setError(const char *text) { lastError = text; }
void setTypeError(const char *name) { lastError = std::string(name) + " (type)"; }
int isCommandStopped(void) { return 0; }

namespace {

std::string takeText(char *text)
{
    std::string copy = text ? text : "";
    free(text);
    return copy;
}

Cmplx *makeCmplx(double re, double im)
{
    Real *a = setRealDouble(newReal(), re);
    Real *b = setRealDouble(newReal(), im);
    Cmplx *c = setCmplxReal(newCmplx(), a, b);
    freeReal(a);
    freeReal(b);
    return c;
}

// A 1 x n matrix of the reals 1 .. n.
Matrix *makeRow(int n)
{
    Matrix *m = newMatrix();
    for (int col = n - 1; col >= 0; col--) {
        Real *r = setRealDouble(newReal(), col + 1);
        Number *element = setNumberReal(newNumber(), r);
        setMatrixElement(m, element, 0, col);
        freeNumber(element);
        freeReal(r);
    }
    return m;
}

TEST(NumbersAlone, ModesAndWidthComeFromTheProvider)
{
    initConstants();
    Real *r = setRealDouble(newReal(), 255.0);
    baseMode = HEXADECIMAL;
    EXPECT_EQ(takeText(printReal(r)), "0xff");
    baseMode = DECIMAL;
    EXPECT_EQ(takeText(printReal(r)), "255");
    formatMode = FIXED;
    formatDigits = 2;
    EXPECT_EQ(takeText(printReal(r)), "255.00");
    formatMode = STANDARD;
    freeReal(r);

    Cmplx *c = makeCmplx(1.5, -2.0);
    EXPECT_EQ(takeText(printCmplx(c)), "(1.5, -2)");
    numCols = 8; // narrower than the text and its margin of four: two lines
    EXPECT_EQ(takeText(printCmplx(c)), "(1.5,\n-2)");
    numCols = 0;

    polarMode = POLAR;
    radixMode = DEGREES;
    Cmplx *i = makeCmplx(0.0, 1.0);
    EXPECT_EQ(takeText(printCmplx(i)), "(1, 90)");
    polarMode = RECTANGULAR;
    radixMode = RADIANS;
    freeCmplx(i);
    freeCmplx(c);
}

TEST(NumbersAlone, MessagesGoToTheProvider)
{
    initConstants();
    Matrix *a = makeRow(2);
    Matrix *b = makeRow(3);
    lastError.clear();
    EXPECT_EQ(addMatrix(a, b), nullptr);
    EXPECT_EQ(lastError, "+ Error: Invalid dimension.");

    lastError.clear();
    EXPECT_EQ(divMatrix(a, b), nullptr);
    EXPECT_EQ(lastError, "/ (type)");
    freeMatrix(a);
    freeMatrix(b);
}

} // namespace
